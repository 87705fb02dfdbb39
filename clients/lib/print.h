// Console output of client programs through DOS.
#pragma once
#include <cstdint>

#include "platform/dos.h"

namespace out {

// Prints a NUL-terminated string (DOS function 09h stops at '$', so it goes in
// pieces through a small buffer).
inline void text(const char* s) {
    char buf[65];
    while (*s) {
        int n = 0;
        while (*s && n < 64) buf[n++] = *s++;
        buf[n] = '$';
        dos::print(buf);
    }
}

inline void hex(uint16_t v, int digits = 4) {
    char buf[6];
    for (int i = digits - 1; i >= 0; --i, v >>= 4) buf[i] = "0123456789ABCDEF"[v & 15];
    buf[digits] = 0;
    text(buf);
}

inline void dec(uint16_t v) {
    char buf[6];
    int i = 5;
    buf[i] = 0;
    do buf[--i] = char('0' + v % 10); while (v /= 10);
    text(buf + i);
}

}  // namespace out
