// MEMFREE: prints the largest free block of conventional memory and of upper memory
// (in paragraphs; "none" without upper memory), with DOS's allocation strategy and
// upper-memory link put back as they were.
#include <cstdint>

#include "lib/print.h"

extern "C" int main(uint16_t psp) {
    dos::resize_block(psp, 0x1000);  // a .COM program holds all memory: keep its 64 KB
    const uint16_t strategy = dos::allocation_strategy();
    const uint8_t linked = dos::upper_memory_link();
    dos::set_allocation_strategy(0x00);
    dos::set_upper_memory_link(0);  // (fails harmlessly without upper memory)
    out::text("Largest free block: conventional ");
    out::dec(dos::largest_free_block());
    out::text(" paragraphs, upper ");
    if (dos::set_upper_memory_link(1)) {
        dos::set_allocation_strategy(0x40);
        out::dec(dos::largest_free_block());
        out::text(" paragraphs\r\n");
    } else {
        out::text("none\r\n");
    }
    dos::set_allocation_strategy(strategy);
    dos::set_upper_memory_link(linked);
    return 0;
}
