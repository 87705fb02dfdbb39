# Speed benchmark like BENCH, with the data right after the code in the same page, as in
# many .COM programs (the CPU emulator checks such writes for self-modifying code).
        .include "bench_loop.inc"
buffer: .space  128
