// HOOKTSR: a small resident program that takes over an interrupt vector on top of
// whatever owns it, as other resident software would.  Command tail:
//   /S  INT 7Fh: a handler that returns at once without answering
//   /C  INT 7Fh: a handler that passes every request on to the previous one
//   /V  INT 10h: a handler that passes every request on to the previous one
#include <cstdint>

#include "lib/print.h"
#include "platform/dos.h"
#include "platform/far.h"

extern "C" {
void silent_handler();
void chain_7f();
void chain_10();
extern FarPtr old_7f, old_10;
extern char client_end[];
}

namespace {

FarPtr handler(void (*f)()) { return far::own(reinterpret_cast<const void*>(f)); }

char first_switch(uint16_t psp) {
    const uint16_t length = far::read8(psp, 0x80);
    for (uint16_t i = 0; i + 1 < length; ++i)
        if (far::read8(psp, uint16_t(0x81 + i)) == '/') return char(far::read8(psp, uint16_t(0x82 + i)) & ~0x20);
    return 0;
}

}  // namespace

extern "C" int main(uint16_t psp) {
    switch (first_switch(psp)) {
        case 'S':
            old_7f = dos::get_vector(0x7F);
            dos::set_vector(0x7F, handler(silent_handler));
            out::text("HOOKTSR: INT 7Fh taken, not answering\r\n");
            break;
        case 'C':
            old_7f = dos::get_vector(0x7F);
            dos::set_vector(0x7F, handler(chain_7f));
            out::text("HOOKTSR: INT 7Fh hooked\r\n");
            break;
        case 'V':
            old_10 = dos::get_vector(0x10);
            dos::set_vector(0x10, handler(chain_10));
            out::text("HOOKTSR: INT 10h hooked\r\n");
            break;
        default:
            out::text("HOOKTSR: use /S, /C or /V\r\n");
            return 1;
    }
    // Keep the PSP and the program; its stack is not needed any more.
    dos::keep(uint16_t((reinterpret_cast<uintptr_t>(client_end) + 15) / 16), 0);
}
