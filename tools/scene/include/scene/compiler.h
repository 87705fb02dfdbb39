// Scene scripts on the host: the text form compiled into the binary script SCENE.COM
// runs, and the dump file it writes read back.
//
// The text form (steps, buffers and pointers, dumps, the fields of each function) is
// described in tools/scene/README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scene/script_format.h"

namespace scene {

// A fault in a text script; what() names the line.
struct CompileError : std::runtime_error {
    int line;
    CompileError(int line, const std::string& what);
};

// The binary script of a text script; throws CompileError.
std::vector<uint8_t> compile(std::string_view text);

// A binary script read back: its buffers and steps (for calls and fills the fixups and
// the bytes after them, for dumps the buffer-id word).
struct Step {
    StepKind kind{};
    uint8_t arg = 0;
    uint16_t line = 0;
    std::vector<Fixup> fixups;
    std::vector<uint8_t> data;
};
struct Script {
    std::vector<uint16_t> buffer_sizes;
    std::vector<Step> steps;
};
// Throws std::runtime_error for a malformed script.
Script read_script(std::span<const uint8_t> file);
// The binary form of a script read back (after its steps were changed, for example).
std::vector<uint8_t> write_script(const Script& script);

// One record of a dump file.
struct Dump {
    DumpKind kind{};
    uint16_t line = 0;
    uint8_t planes = 0;
    uint16_t row_bytes = 0, rows = 0, buffer = 0;
    std::vector<uint8_t> bytes;
};

// The records of a dump file; throws std::runtime_error for a malformed file.
std::vector<Dump> read_dumps(std::string_view file);
// The dump file of the records, as SCENE writes it.
std::string write_dumps(const std::vector<Dump>& dumps);

// Where two dumps of one step differ: "plane 2 row 17 x 40: 0Fh, not 00h; 812 bytes
// differ" (or a different kind, line or size), "" when they are equal.
std::string difference(const Dump& got, const Dump& want);

// "screen", "dac", "text", "cursor", "block", "buffer", "mode".
const char* to_string(DumpKind kind);

}  // namespace scene
