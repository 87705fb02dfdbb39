// The binary scene script that SCENE.COM runs and the dump file it writes; shared by
// the client and the host tool that compiles text scripts (all values little-endian).
//
// Script file:
//   ScriptHeader, then `buffer_count` BufferDecl (buffer ids are their positions),
//   then steps, each a StepHead and `size` bytes of payload, up to a step of kind end:
//   - call: `arg` = AI function number; payload = u16 fixup count, the Fixups, then the
//     parameter block.  SCENE copies the block into its own memory, applies the fixups
//     and calls the entry with a pointer to it; the block stays there until the next call.
//   - fill: `arg` = buffer id; payload = u16 fixup count, the Fixups, then the bytes that
//     the buffer starts with (the rest of the buffer becomes 0).
//   - dump: `arg` = a DumpKind; payload = u16 buffer id (used by dump_buffer only).
//   - text screen: a known text screen to start from (not an AI call): the BIOS sets
//     mode 3, SCENE writes the payload's characters from its third byte on with the
//     attribute in `arg` at the row and column of its first two bytes, and the BIOS puts
//     the cursor after them.
//   All buffers exist, zero-filled, from the start of the run, so fixups may name any.
//
// Dump file: DumpFileHeader, then one DumpHead and `size` bytes per dump step.
//   - screen: the visible screen read from the video window.  16-colour planar modes:
//     planes 0 to 3 one after the other, each `rows` × `row_bytes` bytes, read through
//     the graphics controller's read map in read mode 0; packed modes: `planes` 1.
//     Geometry from the CRTC (offset register, vertical display end).
//   - dac: 256 entries of red, green, blue (768 bytes, 6 bits each).
//   - text: the 4000 bytes at B800h:0.
//   - cursor: 8 bytes: the BIOS cursor position of page 0 (0040h:0050h, column then row),
//     the BIOS cursor shape (0040h:0060h, end then start line), CRTC 0Ah, 0Bh, 0Eh, 0Fh.
//   - block: the parameter block of the last call as it is now (results written back).
//   - buffer: the whole buffer.
//   - mode: 2 bytes: the BIOS video mode (0040h:0049h) and the graphics controller's
//     miscellaneous register (06h; bit 0 set in graphics modes).
#pragma once
#include <cstdint>

namespace scene {

constexpr char script_magic[4] = {'S', 'C', 'N', '1'};
constexpr char dump_magic[4] = {'S', 'C', 'D', '1'};

constexpr uint16_t max_buffers = 64;
constexpr uint16_t arena_bytes = 0x9000;  // room for all buffers of a script, paragraph-aligned
constexpr uint16_t max_block = 2048;      // a parameter block
constexpr uint16_t max_fixups = 32;       // per call or fill

struct __attribute__((packed)) ScriptHeader {
    char magic[4];
    uint16_t buffer_count;
};

struct __attribute__((packed)) BufferDecl {
    uint16_t size;  // bytes; every buffer starts on a paragraph boundary
};

enum StepKind : uint8_t { step_end = 0, step_call = 1, step_fill = 2, step_dump = 3, step_text_screen = 4 };

struct __attribute__((packed)) StepHead {
    uint8_t kind;   // StepKind
    uint8_t arg;
    uint16_t line;  // line of the text script, for messages and dump records
    uint16_t size;  // payload bytes that follow
};

enum FixupKind : uint8_t {
    fixup_far_ptr = 1,  // 4 bytes at `at`: offset, segment of the buffer's byte `offset`
    fixup_segment = 2,  // 2 bytes at `at`: the segment whose offset 0 is that byte (`offset` a multiple of 16)
};

struct __attribute__((packed)) Fixup {
    uint16_t at;       // place in the block or buffer being written
    uint8_t kind;      // FixupKind
    uint8_t buffer;    // buffer id pointed at
    uint16_t offset;   // byte of that buffer
};

enum DumpKind : uint8_t {
    dump_screen = 1, dump_dac = 2, dump_text = 3, dump_cursor = 4, dump_block = 5, dump_buffer = 6, dump_mode = 7
};

struct __attribute__((packed)) DumpFileHeader {
    char magic[4];
};

struct __attribute__((packed)) DumpHead {
    uint8_t kind;        // DumpKind
    uint8_t planes;      // screen: 4 planar, 1 packed; otherwise 0
    uint16_t line;       // line of the dump step in the text script
    uint16_t buffer;     // dump_buffer: its id; otherwise 0
    uint16_t row_bytes;  // screen: bytes per row and plane; otherwise 0
    uint16_t rows;       // screen: visible rows; otherwise 0
    uint32_t size;       // bytes that follow
};

}  // namespace scene
