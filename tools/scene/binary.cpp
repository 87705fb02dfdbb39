// Reading the binary files back: compiled scripts and SCENE's dump files.
#include <cstring>

#include "scene/compiler.h"

namespace scene {

namespace {

// Takes `n` bytes from the front of `rest`; throws when fewer are left.
std::span<const uint8_t> take(std::span<const uint8_t>& rest, size_t n, const char* what) {
    if (rest.size() < n) throw std::runtime_error(std::string("script ends inside ") + what);
    const std::span<const uint8_t> part = rest.first(n);
    rest = rest.subspan(n);
    return part;
}

uint16_t word(std::span<const uint8_t> b) { return uint16_t(b[0] | b[1] << 8); }

}  // namespace

Script read_script(std::span<const uint8_t> file) {
    std::span<const uint8_t> rest = file;
    const auto head = take(rest, sizeof(ScriptHeader), "the header");
    if (std::memcmp(head.data(), script_magic, 4) != 0) throw std::runtime_error("not a scene script");
    Script script;
    for (uint16_t n = word(head.subspan(4)); n > 0; --n) script.buffer_sizes.push_back(word(take(rest, 2, "a buffer")));
    for (;;) {
        StepHead h;
        std::memcpy(&h, take(rest, sizeof h, "a step head").data(), sizeof h);
        if (h.kind == step_end) return script;
        std::span<const uint8_t> payload = take(rest, h.size, "a step");
        Step step{StepKind(h.kind), h.arg, h.line, {}, {}};
        if (h.kind == step_call || h.kind == step_fill) {
            const uint16_t count = word(take(payload, 2, "a fixup count"));
            step.fixups.resize(count);
            if (count) std::memcpy(step.fixups.data(), take(payload, count * sizeof(Fixup), "fixups").data(), count * sizeof(Fixup));
        }
        step.data.assign(payload.begin(), payload.end());
        script.steps.push_back(std::move(step));
    }
}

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
        if (file.size() - at < head.size) throw std::runtime_error("dump file ends inside a record");
        Dump d{DumpKind(head.kind), head.line, head.planes, head.row_bytes, head.rows, head.buffer, {}};
        d.bytes.assign(file.begin() + at, file.begin() + at + head.size);
        at += head.size;
        dumps.push_back(std::move(d));
    }
    return dumps;
}

const char* to_string(DumpKind kind) {
    switch (kind) {
    case dump_screen: return "screen";
    case dump_dac: return "dac";
    case dump_text: return "text";
    case dump_cursor: return "cursor";
    case dump_block: return "block";
    case dump_buffer: return "buffer";
    }
    return "unknown";
}

}  // namespace scene
