// Files of client programs through DOS.
#pragma once
#include <cstdint>

namespace files {

// DOS functions 3Ch (create), 40h (write) and 3Eh (close): `size` bytes of the
// program's own memory into a new file; false on failure.
inline bool write(const char* name, const void* data, uint16_t size) {
    uint16_t handle;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %b1" : "=a"(handle), "=q"(failed)
                 : "a"(uint16_t(0x3C00)), "c"(uint16_t(0)), "d"(name) : "memory", "cc");
    if (failed) return false;
    uint16_t written;
    asm volatile("int $0x21\n\tsetc %b1" : "=a"(written), "=q"(failed)
                 : "a"(uint16_t(0x4000)), "b"(handle), "c"(size), "d"(data) : "memory", "cc");
    asm volatile("int $0x21" : : "a"(uint16_t(0x3E00)), "b"(handle) : "memory", "cc");
    return !failed && written == size;
}

}  // namespace files
