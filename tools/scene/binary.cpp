// Reading the binary files back: compiled scripts and SCENE's dump files.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scene/compiler.h"

namespace scene {

namespace {

// Takes `n` bytes from the front of `rest`; throws when fewer are left.
std::span<const uint8_t> take(std::span<const uint8_t>& rest, size_t n, const char* what) {
    // Checked first, because first() and subspan() are undefined for more bytes than the span
    // holds.
    if (rest.size() < n) throw std::runtime_error(std::string("script ends inside ") + what);
    const std::span<const uint8_t> part = rest.first(n);
    rest = rest.subspan(n);
    return part;
}

uint16_t word(std::span<const uint8_t> b) { return uint16_t(b[0] | b[1] << 8); }

// Low byte first, the order word() reads; only the low 16 bits of `w` are kept.
void put_word(std::vector<uint8_t>& out, size_t w) { out.push_back(uint8_t(w)), out.push_back(uint8_t(w >> 8)); }

}  // namespace

// The reverse of write_script. Each take moves `rest` on, so the order of the reads is the file
// format. Only an end step returns; a file without one runs out of bytes and throws, and whatever
// follows the end step is not looked at.
Script read_script(std::span<const uint8_t> file) {
    std::span<const uint8_t> rest = file;
    const auto head = take(rest, sizeof(ScriptHeader), "the header");
    if (std::memcmp(head.data(), script_magic, 4) != 0) throw std::runtime_error("not a scene script");
    Script script;
    for (uint16_t n = word(head.subspan(4)); n > 0; --n) script.buffer_sizes.push_back(word(take(rest, 2, "a buffer")));
    for (;;) {
        StepHead h;
        // Copied rather than cast, as a step may start at an address not aligned for StepHead.
        std::memcpy(&h, take(rest, sizeof h, "a step head").data(), sizeof h);
        if (h.kind == step_end) return script;
        // Cutting the whole step out first confines the reads below to it: a fixup count that is
        // too large throws instead of running into the next step.
        std::span<const uint8_t> payload = take(rest, h.size, "a step");
        Step step{StepKind(h.kind), h.arg, h.line, {}, {}};
        // Only these two kinds begin their payload with a fixup count; for the others the whole
        // payload is data.
        if (h.kind == step_call || h.kind == step_fill) {
            const uint16_t count = word(take(payload, 2, "a fixup count"));
            step.fixups.resize(count);
            if (count) std::memcpy(step.fixups.data(), take(payload, count * sizeof(Fixup), "fixups").data(), count * sizeof(Fixup));
        }
        step.data.assign(payload.begin(), payload.end());
        script.steps.push_back(std::move(step));
    }
}

std::vector<uint8_t> write_script(const Script& script) {
    std::vector<uint8_t> out(script_magic, script_magic + 4);
    put_word(out, script.buffer_sizes.size());
    for (uint16_t size : script.buffer_sizes) put_word(out, size);
    for (const Step& step : script.steps) {
        const bool has_fixups = step.kind == step_call || step.kind == step_fill;
        const size_t fixup_bytes = has_fixups ? 2 + step.fixups.size() * sizeof(Fixup) : 0;
        out.push_back(step.kind), out.push_back(step.arg);
        put_word(out, step.line);
        // The size covers the count word, the fixups and the data, since the reader uses it to
        // find the next head.
        put_word(out, fixup_bytes + step.data.size());
        if (has_fixups) {
            put_word(out, step.fixups.size());
            const auto* fixups = reinterpret_cast<const uint8_t*>(step.fixups.data());
            out.insert(out.end(), fixups, fixups + step.fixups.size() * sizeof(Fixup));
        }
        out.insert(out.end(), step.data.begin(), step.data.end());
    }
    out.insert(out.end(), sizeof(StepHead), 0);  // the end step
    return out;
}

// Records follow one another to the end of the file with no count or end mark, so a file with only
// the header gives an empty list.
std::vector<Dump> read_dumps(std::string_view file) {
    if (file.size() < sizeof(DumpFileHeader) || std::memcmp(file.data(), dump_magic, 4) != 0)
        throw std::runtime_error("not a scene dump file");
    std::vector<Dump> dumps;
    size_t at = sizeof(DumpFileHeader);
    while (at < file.size()) {
        DumpHead head;
        if (file.size() - at < sizeof head) throw std::runtime_error("dump file ends inside a record head");
        std::memcpy(&head, file.data() + at, sizeof head);
        at += sizeof head;
        // Compared as what is left, since `at` never passes the file size and the subtraction
        // cannot wrap.
        if (file.size() - at < head.size) throw std::runtime_error("dump file ends inside a record");
        Dump d{DumpKind(head.kind), head.line, head.planes, head.row_bytes, head.rows, head.buffer, {}};
        d.bytes.assign(file.begin() + at, file.begin() + at + head.size);
        at += head.size;
        dumps.push_back(std::move(d));
    }
    return dumps;
}

std::string write_dumps(const std::vector<Dump>& dumps) {
    std::string file(dump_magic, sizeof(DumpFileHeader));
    for (const Dump& d : dumps) {
        // The head has its fields in another order than Dump: planes come before the line, and the
        // buffer before the row figures.
        const DumpHead head{d.kind, d.planes, d.line, d.buffer, d.row_bytes, d.rows, uint32_t(d.bytes.size())};
        file.append(reinterpret_cast<const char*>(&head), sizeof head);
        file.append(d.bytes.begin(), d.bytes.end());
    }
    return file;
}

// An empty string means equal. Kind and line, then shape, then size are compared before the bytes,
// so both dumps can be indexed alike below.
std::string difference(const Dump& got, const Dump& want) {
    char buf[160];
    if (got.kind != want.kind || got.line != want.line)
        return std::string("a ") + to_string(got.kind) + " dump of line " + std::to_string(got.line) +
               " in place of a " + to_string(want.kind) + " dump of line " + std::to_string(want.line);
    if (got.planes != want.planes || got.row_bytes != want.row_bytes || got.rows != want.rows) {
        std::snprintf(buf, sizeof buf, "screen of %u planes x %u rows x %u bytes, not %u x %u x %u", got.planes,
                      got.rows, got.row_bytes, want.planes, want.rows, want.row_bytes);
        return buf;
    }
    if (got.bytes.size() != want.bytes.size())
        return std::to_string(got.bytes.size()) + " bytes, not " + std::to_string(want.bytes.size());
    size_t first = got.bytes.size(), count = 0;
    for (size_t i = 0; i < got.bytes.size(); ++i)
        if (got.bytes[i] != want.bytes[i]) first = std::min(first, i), ++count;
    if (!count) return "";
    std::string where = "byte " + std::to_string(first);
    // Turns the byte index into a place on the screen. With 4 planes of 480 rows of 80 bytes a
    // plane has 38400 bytes, so byte 38565 is byte 165 of plane 1: row 2, byte 5, x 40. The test
    // for row_bytes keeps the division from zero.
    if (got.kind == dump_screen && got.row_bytes) {
        const size_t plane_bytes = size_t(got.row_bytes) * got.rows, in_plane = first % plane_bytes;
        const size_t pixels_per_byte = got.planes > 1 ? 8 : 1;
        where = "plane " + std::to_string(first / plane_bytes) + " row " + std::to_string(in_plane / got.row_bytes) +
                " x " + std::to_string(in_plane % got.row_bytes * pixels_per_byte);
    }
    std::snprintf(buf, sizeof buf, "%s: %02Xh, not %02Xh; %zu bytes differ", where.c_str(), got.bytes[first],
                  want.bytes[first], count);
    return buf;
}

const char* to_string(DumpKind kind) {
    switch (kind) {
    case dump_screen: return "screen";
    case dump_dac: return "dac";
    case dump_text: return "text";
    case dump_cursor: return "cursor";
    case dump_block: return "block";
    case dump_buffer: return "buffer";
    case dump_mode: return "mode";
    }
    // Reached for a value that is no enumerator, which read_dumps can produce because it casts the
    // kind byte unchecked.
    return "unknown";
}

}  // namespace scene
