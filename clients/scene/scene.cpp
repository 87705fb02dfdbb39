// SCENE: runs a compiled scene script against the resident AI.  It makes the script's
// calls through the INT 7Fh entry table with the blocks and buffers the script gives,
// and writes what its dump steps ask for (screen, DAC, text buffer, cursor, blocks and
// buffers the driver wrote, the video mode) into a dump file.  Usage: SCENE SCRIPT
// [DUMPFILE]; the dump file is SCENE.DMP unless named.  Formats: scene/script_format.h.
#include <cstdint>

#include "lib/ai.h"
#include "lib/file.h"
#include "lib/print.h"
#include "platform/bios.h"
#include "platform/far.h"
#include "scene/capture.h"
#include "scene/script_format.h"

namespace {

using namespace scene;

alignas(16) uint8_t arena[arena_bytes];  // the script's buffers, each on a paragraph
uint16_t buffer_start[max_buffers];      // offset of each buffer in the arena
uint16_t buffer_size[max_buffers];
uint16_t buffer_count;

uint8_t block[max_block];  // the parameter block of the current call
uint16_t block_size;
Fixup fixups[max_fixups];

int script = files::no_handle;
int dump = files::no_handle;
uint16_t line;  // of the step being run

// Ends the run with a message naming the script line (once steps run) and, when
// given, the file concerned.
[[noreturn]] void fail(const char* what, const char* file = nullptr) {
    out::text("SCENE: ");
    if (line) {
        out::text("line ");
        out::dec(line);
        out::text(": ");
    }
    out::text(what);
    if (file) {
        out::text(" ");
        out::text(file);
    }
    out::text("\r\n");
    dos::exit(1);
}

void read_exact(void* to, uint16_t size) {
    auto* p = static_cast<uint8_t*>(to);
    while (size) {
        const int n = files::read(script, p, size);
        if (n <= 0) fail("script file ends early");
        p += n;
        size = uint16_t(size - n);
    }
}

bool to_dump(const void* data, uint16_t size) { return files::write_to(dump, data, size); }

// Reads a payload's fixup list; returns the payload bytes left after it.
uint16_t read_fixups(uint16_t payload, uint16_t& count) {
    if (payload < 2) fail("step too short");
    read_exact(&count, 2);
    if (count > max_fixups || 2 + count * sizeof(Fixup) > payload) fail("too many fixups");
    read_exact(fixups, uint16_t(count * sizeof(Fixup)));
    return uint16_t(payload - 2 - count * sizeof(Fixup));
}

// Writes the far pointers and segments of the fixups into `target` (of `size` bytes).
void apply_fixups(uint8_t* target, uint16_t size, uint16_t count) {
    const uint16_t ds = far::own_segment();
    for (uint16_t i = 0; i < count; ++i) {
        const Fixup& f = fixups[i];
        if (f.buffer >= buffer_count || f.offset > buffer_size[f.buffer]) fail("fixup names no buffer byte");
        const uint16_t offset = uint16_t(reinterpret_cast<uintptr_t>(arena) + buffer_start[f.buffer] + f.offset);
        const uint16_t width = f.kind == fixup_far_ptr ? 4 : 2;
        if (uint32_t(f.at) + width > size) fail("fixup outside its block");
        const uint16_t words[2] = {f.kind == fixup_far_ptr ? offset : uint16_t(ds + offset / 16), ds};
        for (uint16_t b = 0; b < width; ++b) target[f.at + b] = uint8_t(words[b / 2] >> (8 * (b & 1)));
    }
}

// The call through the entry table with AX = 5343h ("SC") and BX = the script line:
// registers the AI ignores, by which pcsim's AI trace shows the line beside the call.
// A static target: the pushes move ESP, so no stack operand may follow them.
[[gnu::used]] FarPtr scene_entry asm("scene_entry_target");
void call_at_line(FarPtr table, uint8_t function, void* parameters) {
    scene_entry = far::read_ptr(table.segment, uint16_t(table.offset + 4 * function));
    asm volatile("pushw %%ds\n\tpushw %w0\n\tlcallw *scene_entry_target"
                 : : "r"(parameters), "a"(uint16_t(0x5343)), "b"(line) : "memory", "cc");
}

void run_call(FarPtr table, uint8_t function, uint16_t payload) {
    if (function >= 59) fail("no such AI function");
    uint16_t count;
    block_size = read_fixups(payload, count);
    if (block_size > max_block) fail("parameter block too large");
    read_exact(block, block_size);
    apply_fixups(block, block_size, count);
    call_at_line(table, function, block);
}

void run_fill(uint8_t id, uint16_t payload) {
    if (id >= buffer_count) fail("no such buffer");
    uint16_t count;
    const uint16_t bytes = read_fixups(payload, count);
    uint8_t* buffer = arena + buffer_start[id];
    if (bytes > buffer_size[id]) fail("more bytes than the buffer holds");
    for (uint16_t i = 0; i < buffer_size[id]; ++i) buffer[i] = 0;
    read_exact(buffer, bytes);
    apply_fixups(buffer, buffer_size[id], count);
}

bool write_head(DumpKind kind, uint32_t size, uint16_t buffer = 0, const capture::ScreenGeometry* g = nullptr) {
    const DumpHead head{kind, uint8_t(g ? g->planes : 0), line, buffer, uint16_t(g ? g->row_bytes : 0),
                        uint16_t(g ? g->rows : 0), size};
    return to_dump(&head, sizeof head);
}

void run_dump(uint8_t kind, uint16_t payload) {
    if (payload != 2) fail("bad dump step");
    uint16_t id;
    read_exact(&id, 2);
    bool ok = false;
    switch (kind) {
    case dump_screen: {
        const capture::ScreenGeometry g = capture::screen_geometry();
        if (const char* why = capture::unreadable(g)) fail(why);
        ok = write_head(dump_screen, g.plane_bytes() * g.planes, 0, &g) && capture::screen(g, to_dump);
        break;
    }
    case dump_dac: ok = write_head(dump_dac, 768) && capture::dac(to_dump); break;
    case dump_text: ok = write_head(dump_text, 4000) && capture::text(to_dump); break;
    case dump_cursor: ok = write_head(dump_cursor, 8) && capture::cursor(to_dump); break;
    case dump_mode: ok = write_head(dump_mode, 2) && capture::mode(to_dump); break;
    case dump_block: ok = write_head(dump_block, block_size) && to_dump(block, block_size); break;
    case dump_buffer:
        if (id >= buffer_count) fail("no such buffer");
        ok = write_head(dump_buffer, buffer_size[id], id) && to_dump(arena + buffer_start[id], buffer_size[id]);
        break;
    default: fail("unknown dump kind");
    }
    if (!ok) fail("cannot write the dump file");
}

// Mode 3 through the BIOS, the step's characters written into the text buffer and the
// cursor put after them.
void run_text_screen(uint8_t attribute, uint16_t payload) {
    if (payload < 2 || payload > max_block) fail("bad text screen step");
    read_exact(block, payload);
    const FarPtr video = far::vector(0x10);
    bios::set_mode(video, 3);
    const uint8_t row = block[0], column = block[1];
    uint16_t at = uint16_t((row * 80 + column) * 2);
    for (uint16_t i = 2; i < payload && at < 4000; ++i, at = uint16_t(at + 2))
        far::write16(far::text_buffer, at, uint16_t(block[i] | attribute << 8));
    const uint16_t end = uint16_t(at / 2);
    bios::set_cursor(video, uint16_t((end / 80) << 8 | end % 80));
}

// Reads the header and lays the buffers out in the arena.
void read_buffers() {
    ScriptHeader header;
    read_exact(&header, sizeof header);
    for (int i = 0; i < 4; ++i)
        if (header.magic[i] != script_magic[i]) fail("not a scene script");
    if (header.buffer_count > max_buffers) fail("too many buffers");
    buffer_count = header.buffer_count;
    uint32_t next = 0;
    for (uint16_t i = 0; i < buffer_count; ++i) {
        BufferDecl decl;
        read_exact(&decl, sizeof decl);
        buffer_start[i] = uint16_t(next);
        buffer_size[i] = decl.size;
        next = (next + decl.size + 15) & ~uint32_t(15);
        if (next > arena_bytes) fail("buffers too large");
    }
}

// The words of the command tail at PSP:80h, NUL-terminated in place.
int split_tail(uint16_t psp, char* words[2]) {
    static char tail[128];
    const uint8_t length = far::read8(psp, 0x80);
    for (uint8_t i = 0; i < length && i < 126; ++i) tail[i] = char(far::read8(psp, uint16_t(0x81 + i)));
    int count = 0;
    char* p = tail;
    while (*p && count < 2) {
        while (*p == ' ' || *p == '\t') *p++ = 0;
        if (!*p || *p == '\r') break;
        words[count++] = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r') ++p;
        if (*p == '\r') *p = 0;
    }
    return count;
}

}  // namespace

extern "C" int main(uint16_t psp) {
    char* words[2] = {nullptr, const_cast<char*>("SCENE.DMP")};
    if (split_tail(psp, words) < 1) {
        out::text("usage: SCENE SCRIPT [DUMPFILE]\r\n");
        return 2;
    }
    const FarPtr table = ai::find_entry_table();
    if (table.is_null()) fail("no AI driver answers on INT 7Fh");
    script = files::open_read(words[0]);
    if (script == files::no_handle) fail("cannot open the script", words[0]);
    read_buffers();
    capture::find_vbe_windows();
    dump = files::create(words[1]);
    const DumpFileHeader header{{dump_magic[0], dump_magic[1], dump_magic[2], dump_magic[3]}};
    if (dump == files::no_handle || !to_dump(&header, sizeof header)) fail("cannot create the dump file", words[1]);

    uint16_t calls = 0, dumps = 0;
    for (;;) {
        StepHead step;
        read_exact(&step, sizeof step);
        line = step.line;
        if (step.kind == step_end) break;
        switch (step.kind) {
        case step_call: run_call(table, step.arg, step.size); ++calls; break;
        case step_fill: run_fill(step.arg, step.size); break;
        case step_dump: run_dump(step.arg, step.size); ++dumps; break;
        case step_text_screen: run_text_screen(step.arg, step.size); break;
        default: fail("unknown step");
        }
    }
    files::close(dump);
    files::close(script);
    out::text("SCENE: ");
    out::dec(calls);
    out::text(" calls, ");
    out::dec(dumps);
    out::text(" dumps\r\n");
    return 0;
}
