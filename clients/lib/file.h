// Files of client programs through DOS (INT 21h 3Ch create, 3Dh open, 3Fh read, 40h write,
// 3Eh close); names and data in the program's own memory.
#pragma once
#include <cstdint>

namespace files {

constexpr int no_handle = -1;

// Opens an existing file for reading; its handle, or no_handle.
inline int open_read(const char* name) {
    uint16_t ax;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %b1" : "=a"(ax), "=q"(failed) : "a"(uint16_t(0x3D00)), "d"(name) : "memory", "cc");
    return failed ? no_handle : ax;
}

// Creates or truncates a file for writing; its handle, or no_handle.
inline int create(const char* name) {
    uint16_t ax;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %b1" : "=a"(ax), "=q"(failed)
                 : "a"(uint16_t(0x3C00)), "c"(uint16_t(0)), "d"(name) : "memory", "cc");
    return failed ? no_handle : ax;
}

// Reads up to `size` bytes; the count read (0 at the end), or -1 on an error.
inline int read(int handle, void* data, uint16_t size) {
    uint16_t ax;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %b1" : "=a"(ax), "=q"(failed)
                 : "a"(uint16_t(0x3F00)), "b"(uint16_t(handle)), "c"(size), "d"(data) : "memory", "cc");
    return failed ? -1 : ax;
}

// Writes `size` bytes to an open file; true when all were written.
inline bool write_to(int handle, const void* data, uint16_t size) {
    uint16_t ax;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %b1" : "=a"(ax), "=q"(failed)
                 : "a"(uint16_t(0x4000)), "b"(uint16_t(handle)), "c"(size), "d"(data) : "memory", "cc");
    return !failed && ax == size;
}

inline void close(int handle) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x3E00)), "b"(uint16_t(handle)) : "memory", "cc");
}

// `size` bytes of the program's own memory into a new file; false on failure.
inline bool write(const char* name, const void* data, uint16_t size) {
    const int handle = create(name);
    if (handle == no_handle) return false;
    const bool written = write_to(handle, data, size);
    close(handle);
    return written;
}

}  // namespace files
