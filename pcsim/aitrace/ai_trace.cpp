// The AI trace: detection of the entry table and of each call, what the call did, and
// its text form.
#include "pcsim/ai_trace.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "ai/layouts.h"
#include "pcsim/vga/ports.h"

namespace pcsim {

namespace {

constexpr uint32_t video_begin = 0xA0000, video_end = 0xB0000;
constexpr uint32_t text_begin = 0xB8000, text_end = 0xC0000;

AccessCounts operator-(const AccessCounts& a, const AccessCounts& b) {
    AccessCounts d;
    for (int i = 0; i < 3; ++i) d.reads[i] = a.reads[i] - b.reads[i], d.writes[i] = a.writes[i] - b.writes[i];
    return d;
}

// `n` bytes at seg:off, the offset wrapping inside the segment as the CPU's does.  Blocks
// in video memory or above it are not read: a read of the board has side effects.
std::vector<uint8_t> read_far(Machine& m, FarPtr at, uint16_t n) {
    std::vector<uint8_t> bytes;
    for (uint16_t i = 0; i < n; ++i) {
        const uint32_t a = PhysicalMemory::linear(at.segment, uint16_t(at.offset + i));
        if (a >= Machine::ram_size) return {};
        bytes.push_back(m.read8(a));
    }
    return bytes;
}

// The bytes of a block that function `n` takes with the block's length word, bounded.
std::vector<uint8_t> read_block(Machine& m, int n, FarPtr at) {
    const std::vector<uint8_t> head = read_far(m, at, 2);
    if (head.empty()) return {};
    const uint16_t length = uint16_t(head[0] | head[1] << 8);
    const uint16_t size = std::min<uint16_t>(ai::find(n)->block_size(length), 2 + AiCall::max_block);
    return read_far(m, at, size);
}

bool writes_results(const ai::Layout& layout) {
    auto out = [](const ai::Field& f) { return f.dir != ai::Dir::in; };
    return std::ranges::any_of(layout.fields, out) || (layout.tail && std::ranges::any_of(layout.tail->fields, out));
}

// The bytes in hexadecimal, 32 to a line; later lines are indented under the first.
std::string hex_bytes(const std::vector<uint8_t>& bytes) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) s += i % 32 ? " " : "\n           ";
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        s += buf;
    }
    return s;
}

// "none", or "12 reads (8-bit 12), 640 writes (8-bit 320, 16-bit 320)".
std::string accesses(const AccessCounts& c) {
    if (c.total_reads() + c.total_writes() == 0) return "none";
    auto one = [](const char* what, uint64_t total, const uint64_t (&by_width)[3]) {
        std::string s = std::to_string(total) + " " + what + (total == 1 ? "" : "s");
        if (total == 0) return s;
        static const char* widths[] = {"8-bit", "16-bit", "32-bit"};
        std::string parts;
        for (int i = 0; i < 3; ++i)
            if (by_width[i]) parts += (parts.empty() ? "" : ", ") + std::string(widths[i]) + " " + std::to_string(by_width[i]);
        return s + " (" + parts + ")";
    };
    return one("read", c.total_reads(), c.reads) + ", " + one("write", c.total_writes(), c.writes);
}

// What a port access means on the VGA and the board, for the port list.  An indexed
// controller's data access names the index last written to it (within the call; "?"
// when the call did not write it); a word OUT to an index port carries both.
class PortMeaning {
public:
    std::string operator()(const PortAccess& a) {
        char buf[64];
        switch (a.port) {
        case vga::port_seq_index: case vga::port_gc_index: case vga::port_crtc_index: {
            Controller& c = controller(a.port);
            if (!a.out) return std::string(c.name) + " index";
            c.index = int(a.value & 0xFF);
            if (a.size == 1) return std::string(c.name) + " index " + register_name(c);
            std::snprintf(buf, sizeof buf, " = %02Xh", unsigned(a.value >> 8) & 0xFF);
            return std::string(c.name) + " " + register_name(c) + buf;
        }
        case vga::port_seq_data: case vga::port_gc_data: case vga::port_crtc_data: {
            Controller& c = controller(uint16_t(a.port - 1));
            std::snprintf(buf, sizeof buf, a.out ? " = %02Xh" : " read", unsigned(a.value) & 0xFF);
            return std::string(c.name) + " " + register_name(c) + buf;
        }
        case vga::port_bank:
            std::snprintf(buf, sizeof buf, "bank: write %u, read %u", unsigned(a.value) & 0x0F, (unsigned(a.value) >> 4) & 0x0F);
            return buf;
        case vga::port_dac_read_index: return a.out ? "DAC read index" : "DAC state";
        case vga::port_dac_write_index: return "DAC write index";
        case vga::port_dac_data: return "DAC data";
        case vga::port_pel_mask: return "DAC pixel mask";
        case vga::port_attr_index_data: return "attribute index/data";
        case vga::port_attr_read: return "attribute data";
        case vga::port_misc_write: case vga::port_misc_read: return "miscellaneous output";
        case vga::port_input_status: return "input status";
        default: return "";
        }
    }

private:
    struct Controller {
        const char* name;
        std::span<const char* const> registers;  // names by index, as far as named
        int index = -1;
    };
    static constexpr const char* seq_names[] = {"reset", "clocking mode", "map mask", "character map", "memory mode"};
    static constexpr const char* gc_names[] = {"set/reset", "enable set/reset", "colour compare", "data rotate",
                                               "read map", "mode", "miscellaneous", "colour don't care", "bit mask"};
    Controller& controller(uint16_t index_port) {
        return index_port == vga::port_seq_index ? seq_ : index_port == vga::port_gc_index ? gc_ : crtc_;
    }
    static std::string register_name(const Controller& c) {
        if (c.index < 0) return "?";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02Xh", unsigned(c.index));
        if (size_t(c.index) < c.registers.size()) return buf + std::string(" ") + c.registers[size_t(c.index)];
        return buf;
    }
    Controller seq_{"SEQ", seq_names}, gc_{"GC", gc_names}, crtc_{"CRTC", {}};
};

std::string plural(uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Function numbers by what they need and do.
enum : int {
    f_hline = 0, f_hcrline = 3, f_hbar = 5, f_hear = 6, f_hopen = 8, f_hint = 16, f_hldpal = 19, f_hbbr = 23,
    f_hbbchn = 24, f_hbbc = 25, f_hscoord = 26, f_hqcoord = 27, f_hsmode = 28, f_hqdps = 31, f_hrect = 32,
    f_hclose = 34, f_hesc = 35, f_hscs = 37, f_hchst = 38, f_hcchst = 39, f_ablkmfi = 40, f_ascur = 45,
    f_hinit = 48, f_hsync = 49, f_hmrk = 50, f_hcmrk = 51, f_hsmark = 52, f_hqdfpal = 56, f_hrpal = 58,
    f_hegs = 13, f_hqmode = 29, f_hqmodes = 30, f_hspal = 57,
};

// The functions that work without a task state (the adapter, the modes, the palette).
bool needs_task_state(int n) {
    static constexpr int without[] = {f_hopen, f_hclose, f_hsmode, f_hqmode, f_hqmodes, f_hqdps, f_hinit, f_hsync,
                                      f_hegs, f_hint, f_hscoord, f_hesc, f_hldpal, f_hqdfpal, f_hspal, f_hrpal,
                                      f_hqcoord};
    return !std::ranges::count(without, n);
}

// The functions that draw on the screen (or read it: HBBR).
bool draws(int n) {
    return n <= f_hcrline || n == f_hear || n == f_hegs || n == f_hbbr || n == f_hbbchn || n == f_hbbc ||
           n == f_hrect || n == f_hchst || n == f_hcchst || (n >= f_ablkmfi && n <= f_ascur) || n == f_hmrk ||
           n == f_hcmrk;
}

int64_t field_value(const AiCall& c, const char* name) {
    const ai::Field* f = ai::find(c.function)->field(name);
    return f && f->end() <= c.block_before.size() ? ai::get(*f, c.block_before) : 0;
}

}  // namespace

uint64_t AiCall::port_reads() const {
    return uint64_t(std::ranges::count_if(ports, [](const PortAccess& a) { return !a.out; }));
}
uint64_t AiCall::port_writes() const { return ports.size() - port_reads(); }

AiTrace::AiTrace(Machine& machine, std::function<void(const AiCall&)> on_call)
    : machine_(machine), on_call_(std::move(on_call)) {
    video_watch_ = machine_.count_accesses(video_begin, video_end);
    text_watch_ = machine_.count_accesses(text_begin, text_end);
    machine_.set_instruction_hook([this](uint32_t linear) { instruction(linear); });
    machine_.set_port_hook([this](const PortAccess& a) {
        if (open_) open_->call.ports.push_back(a);
    });
}

AiTrace::~AiTrace() {
    machine_.set_instruction_hook({});
    machine_.set_port_hook({});
}

// Per instruction: inside a call only the return is looked for; outside, the return of
// a pending query, an entry of the table, and the next INT 7Fh (CD 7F) with AX = 0105h.
void AiTrace::instruction(uint32_t linear) {
    Machine& m = machine_;
    if (open_) {
        if (linear == open_->return_linear) {
            const Registers r = m.registers();
            const uint16_t up = uint16_t(r.sp() - open_->sp);  // the return address popped: SP above
            if (r.ss == open_->ss && up != 0 && up < 0x8000) {
                open_->call.stack_change = up;
                end_call(true);
            }
        }
        return;
    }
    if (query_ && linear == query_->resume) query_returned();
    if (linear >= lowest_ && linear <= highest_) {
        const int n = entry_at(linear);
        if (n >= 0) return start_call(n);
    }
    if (m.read8(linear) == 0xCD && m.read8(linear + 1) == 0x7F) {
        const Registers r = m.registers();
        if (r.ax() == 0x0105) query_ = PendingQuery{linear + 2, r.ss, r.sp()};
    }
}

// The query is back after its INT: with carry clear, CX:DX is the entry table.
void AiTrace::query_returned() {
    const Registers r = machine_.registers();
    if (r.ss != query_->ss || r.sp() != query_->sp) return;
    query_.reset();
    if (r.carry()) return;
    if (FarPtr{r.cx(), r.dx()} != table_) setup_ = Setup{};  // another driver: nothing set up yet
    table_ = {r.cx(), r.dx()};
    lowest_ = ~0u, highest_ = 0;
    for (int n = 0; n < int(entries_.size()); ++n) {
        const uint32_t slot = table_.linear() + 4u * n;
        entries_[n] = FarPtr{machine_.read16(slot + 2), machine_.read16(slot)}.linear();
        lowest_ = std::min(lowest_, entries_[n]);
        highest_ = std::max(highest_, entries_[n]);
    }
}

// The entry at `linear`, if the table still holds it there (memory of a removed driver
// may hold other code by now), or -1.
int AiTrace::entry_at(uint32_t linear) const {
    const auto it = std::ranges::find(entries_, linear);
    if (it == entries_.end()) return -1;
    const int n = int(it - entries_.begin());
    const uint32_t slot = table_.linear() + 4u * n;
    const FarPtr held{machine_.read16(slot + 2), machine_.read16(slot)};
    return held.linear() == linear ? n : -1;
}

// At the entry the caller's stack holds the return address, then the block's pointer.
void AiTrace::start_call(int function) {
    const Registers r = machine_.registers();
    auto word = [&](uint16_t at) { return machine_.read16(PhysicalMemory::linear(r.ss, uint16_t(r.sp() + at))); };
    OpenCall o;
    o.call.function = function;
    o.call.caller = {word(2), word(0)};
    o.call.block = {word(6), word(4)};
    o.call.first_instruction = machine_.instructions();
    o.call.block_before = read_block(machine_, function, o.call.block);
    if (r.ax() == scene_call_tag) o.call.scene_line = r.bx();
    o.return_linear = o.call.caller.linear();
    o.ss = r.ss, o.sp = r.sp();
    o.video_start = machine_.access_counts(video_watch_);
    o.text_start = machine_.access_counts(text_watch_);
    open_ = std::move(o);
    open_->task_state_before = task_state_bytes();
}

std::vector<uint8_t> AiTrace::task_state_bytes() {
    if (!setup_.task_state || *setup_.task_state == 0) return {};
    return read_far(machine_, {*setup_.task_state, 0}, std::min<uint16_t>(setup_.task_state_size, 1024));
}

// The first reason that the calls seen so far give for a call that drew nothing (a
// drawing function) or did nothing at all; "" when there is none.
std::string AiTrace::why_nothing(const AiCall& c, bool task_state_changed) const {
    const bool drew = c.video.total_reads() + c.video.total_writes() + c.text.total_reads() + c.text.total_writes() > 0;
    const bool changed = task_state_changed || c.block_after != c.block_before || c.port_writes() > 0;
    if (drew || (!draws(c.function) && changed)) return "";
    const bool has_task_state = setup_.task_state && *setup_.task_state != 0;
    if (needs_task_state(c.function) && !has_task_state && setup_.task_state) return "no task state (HINIT with segment 0)";
    if (needs_task_state(c.function) && !has_task_state) return "no task state (HINIT or HSYNC first)";
    if (c.function <= f_hcrline && setup_.area) return "";  // recorded into the area
    if (draws(c.function) && !setup_.graphics)
        return setup_.closed ? "no driver graphics mode in force (HCLOSE gave the display back)"
                             : "no driver graphics mode in force (HOPEN or HSMODE first)";
    const uint16_t ts = has_task_state ? *setup_.task_state : 0;
    auto known = [&](const std::map<uint16_t, bool>& m, bool value) { auto it = m.find(ts); return it != m.end() && it->second == value; };
    if ((c.function == f_hchst || c.function == f_hcchst) && known(setup_.char_set, false))
        return "no character set (HSCS first)";
    if ((c.function == f_hmrk || c.function == f_hcmrk) && known(setup_.empty_marker, true))
        return "zero-sized marker (HSMARK gave width or height 0)";
    if (c.function == f_hear && field_value(c, "flags") != 0) return "flags not 0: the area ends without a fill";
    if (!changed) return "no video access and no task-state change";
    return "";
}

// What a call sets up for the calls after it.
void AiTrace::follow(const AiCall& c) {
    Setup& s = setup_;
    const uint16_t ts = s.task_state.value_or(0);
    switch (c.function) {
    case f_hinit:
        s.task_state = uint16_t(field_value(c, "segment"));
        s.char_set[*s.task_state] = false;
        s.empty_marker.erase(*s.task_state);
        break;
    case f_hsync: s.task_state = uint16_t(field_value(c, "segment")); break;
    case f_hopen: s.graphics = true, s.closed = false; break;
    case f_hsmode:
        s.graphics = true, s.closed = false;
        if (ts) s.char_set[ts] = false;  // the task state is reset
        break;
    case f_hclose: s.graphics = false, s.closed = true; break;
    case f_hbar: s.area = true; break;
    case f_hear: s.area = false; break;
    case f_hscs: if (ts) s.char_set[ts] = field_value(c, "char_set") != 0; break;
    case f_hsmark:
        if (ts) s.empty_marker[ts] = field_value(c, "width") == 0 || field_value(c, "height") == 0;
        break;
    case f_hqdps:
        if (const ai::Field* f = ai::find(f_hqdps)->field("task_state_size"); f && f->end() <= c.block_after.size())
            s.task_state_size = uint16_t(ai::get(*f, c.block_after));
        break;
    default: break;
    }
}

void AiTrace::end_call(bool returned) {
    AiCall& c = open_->call;
    c.returned = returned;
    // Back at the caller, the counter already counts the caller's next instruction;
    // after a stop, it counts the last one that ran.
    c.instructions = machine_.instructions() - c.first_instruction + (returned ? 0 : 1);
    c.block_after = read_far(machine_, c.block, uint16_t(c.block_before.size()));
    c.video = machine_.access_counts(video_watch_) - open_->video_start;
    c.text = machine_.access_counts(text_watch_) - open_->text_start;
    if (returned && !c.block_before.empty()) {
        // HINIT makes its buffer the task state, which it writes whole: a change even
        // when no port is touched (in text mode the plane mask stays in the driver).
        c.why = why_nothing(c, c.function == f_hinit || task_state_bytes() != open_->task_state_before);
        follow(c);
    }
    const AiCall done = std::move(c);
    open_.reset();
    if (on_call_) on_call_(done);
}

void AiTrace::finish() {
    query_.reset();
    if (open_) end_call(false);
}

std::string format_call(const AiCall& c, bool detail) {
    const ai::Layout& layout = *ai::find(c.function);
    char head[160];
    std::snprintf(head, sizeof head, "AI %s (%d) from %04X:%04X, block %04X:%04X, instruction %llu",
                  std::string(layout.name).c_str(), c.function, c.caller.segment, c.caller.offset, c.block.segment,
                  c.block.offset, (unsigned long long)c.first_instruction);
    std::string s = head;
    if (c.scene_line) s += ", scene line " + std::to_string(c.scene_line);
    s += "\n";
    auto line = [&s](const char* label, const std::string& text) { s += "  " + std::string(label) + text + "\n"; };
    if (c.block_before.empty()) {
        line("block    ", "(not read: outside conventional memory)");
    } else {
        const uint16_t length = uint16_t(c.block_before[0] | c.block_before[1] << 8);
        const std::string cut = layout.block_size(length) > c.block_before.size()  // the bound cut it short
                                    ? " (shown: " + std::to_string(c.block_before.size() - 2) + " of " + std::to_string(length) + " bytes)"
                                    : "";
        line("block    ", ai::decode(layout, c.block_before, ai::Show::in) + cut);
        std::string short_of;  // fields the function reads that the length word leaves out
        for (const ai::Field& f : layout.fields.subspan(1))
            if (layout.reads(f, c.block_before) && f.end() > 2 + length) short_of += (short_of.empty() ? "" : ", ") + std::string(f.name);
        if (!short_of.empty())
            line("warning  ", "length=" + std::to_string(length) + " is shorter than the fields " + std::string(layout.name) +
                                  " reads: " + short_of + " left out");
        if (writes_results(layout)) line("result   ", ai::decode(layout, c.block_after, ai::Show::out));
    }
    line("ran      ", plural(c.instructions, "instruction") + (c.returned ? "" : ", then the run ended inside the call"));
    line("ports    ", plural(c.port_reads(), "read") + ", " + plural(c.port_writes(), "write"));
    line("video    ", accesses(c.video));
    line("text     ", accesses(c.text));
    if (!c.why.empty()) line("why      ", c.why);
    if (c.returned && c.stack_change != 8)
        line("stack    ", "SP up by " + std::to_string(c.stack_change) + " after the return (8 expected: address and pointer)");
    if (!detail) return s;
    if (!c.block_before.empty()) {
        line("bytes    ", hex_bytes(c.block_before));
        if (c.block_after != c.block_before) line("after    ", hex_bytes(c.block_after));
    }
    PortMeaning meaning;
    for (const PortAccess& a : c.ports) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "+%-6llu %-3s %04X/%u %-8.*X  ", (unsigned long long)(a.instruction - c.first_instruction),
                      a.out ? "OUT" : "IN", a.port, a.size, a.size * 2, a.value);
        std::string text = buf + meaning(a);
        text.erase(text.find_last_not_of(' ') + 1);
        line("port     ", text);
    }
    return s;
}

}  // namespace pcsim
