# Speed benchmark: the benchmark loop with its data in a page of its own.
        .include "bench_loop.inc"
        .org    0x1000                  # the data one page away from the code
buffer: .space  128
