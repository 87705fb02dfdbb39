// The checking harness: a driver program resident in pcsim, calls made with random
// registers, and after each call the checks of what it may write, change and leave.
#include "fuzz/fuzz.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ai/layouts.h"
#include "symbols/symbols.h"
#include "pcsim/vga/vga.h"

namespace fuzz {

namespace {

constexpr uint8_t HEAR = 6, HOPEN = 8, HEGS = 13, HBBCHN = 24, HSMODE = 28, HCLOSE = 34,
                  HINIT = 48, HSYNC = 49, HSMARK = 52, HLDPAL = 19,
                  HCHST = 38, HCCHST = 39, ABLKMFI = 40, ABLKCGA = 41, HMRK = 50, HCMRK = 51;

std::string hex(uint32_t v, int digits) {
    std::ostringstream s;
    s << std::hex << std::uppercase;
    s.width(digits);
    s.fill('0');
    s << v;
    return s.str();
}

// The constant sections of a driver program's resident data (the input sections
// .rodata* that its link map places before the end of the resident data).
std::vector<pcsim::Range> read_constants(const std::string& path, uint16_t resident_end) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<pcsim::Range> ranges;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(".transient", 0) == 0) break;
        if (line.rfind(" .rodata", 0) != 0) continue;
        std::istringstream fields(line);
        std::string name, address, size;
        fields >> name >> address >> size;
        if (address.empty() && std::getline(in, line)) {
            std::istringstream next(line);
            next >> address >> size;
        }
        if (address.rfind("0x", 0) != 0 || size.rfind("0x", 0) != 0) continue;
        const uint32_t begin = uint32_t(std::stoul(address, nullptr, 16));
        const uint32_t end = begin + uint32_t(std::stoul(size, nullptr, 16));
        if (end <= resident_end && end > begin) ranges.push_back({begin, end});
    }
    return ranges;
}

// Fields of the driver's display variables: the last bank the 256-colour record uses, and
// the 16-colour image save area's bank and first offset.
constexpr uint16_t dv_save_bank = 3, dv_save_area_bank = 30, dv_save_area_offset = 32;

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// The byte ranges of a block that the function writes back (its output fields, and
// output tails by the length word).
void output_ranges(const Call& call, uint32_t base, std::vector<pcsim::Range>& out) {
    const ai::Layout* layout = ai::find(call.function);
    const uint16_t length = uint16_t(call.block[0] | call.block[1] << 8);
    for (const ai::Field& f : layout->fields)
        if (f.dir != ai::Dir::in && length >= f.min_length) out.push_back({base + f.offset, base + f.end()});
    if (layout->tail) {
        bool writes = false;
        for (const ai::Field& f : layout->tail->fields) writes = writes || f.dir != ai::Dir::in;
        if (writes)
            out.push_back({base + layout->tail->offset,
                           base + layout->tail->offset + uint32_t(layout->tail_count(length)) * layout->tail->stride});
    }
}

// Bytes of the block a function may read: its fixed fields whatever the length says,
// the whole elements of its tail that the length covers; HSMARK only what its length
// gives, up to its 16 bytes.
uint32_t readable_bytes(const Call& call) {
    const ai::Layout& layout = *ai::find(call.function);
    const uint16_t length = uint16_t(call.block[0] | call.block[1] << 8);
    if (call.function == HSMARK) return std::min<uint32_t>(16, 2u + length);
    return std::max<uint32_t>(layout.fixed_size(0xFFFF), layout.block_size(length));
}

// Paragraphs of padding to allocate before the program (in the memory its resident part
// goes to) so that its resident code begins a 4 KB page (found by installing it once in
// a PC of its own).  The CPU emulator checks
// every write to a page that holds translated code against that code, and the driver's
// stack and last variables lie just below its code.
uint16_t code_padding(const pcsim::PcConfig& config, const Target& target) {
    const auto pc = pcsim::make_pc(config);
    const pcsim::RunResult run = pc->run(target.program + ".COM", "/I");
    if (!run.ok()) throw std::runtime_error(target.program + " did not install: " + run.message + run.console);
    pcsim::Registers in;
    in.ss = pc->dos().allocate(0x100);
    in.esp = 0xFFE;
    in.eflags = 0x0202;
    in.set_ax(0x0105);
    return uint16_t(-pc->machine().interrupt(0x7F, in).cx() & 0xFF);
}

}  // namespace

pcsim::vga::BoardConfig Target::board() const {
    pcsim::vga::BoardConfig b;
    if (vesa) {
        pcsim::vga::VesaConfig v;
        v.windows = uint8_t(windows);
        v.granularity_kb = uint16_t(granularity_kb);
        return pcsim::vga::vesa_board(v, board_kb);
    }
    if (board_kb == 512) {
        b.crtc37_reset = 0x0A;
        b.memory_kb = 512;
    }
    return b;
}

struct Harness::Symbols {
    std::map<std::string, uint16_t> names;
    std::vector<pcsim::Range> constants;  // offsets in the data segment
    uint16_t operator[](const std::string& name) const {
        const auto it = names.find(name);
        if (it == names.end()) throw std::runtime_error("no symbol " + name);
        return it->second;
    }
};

Harness::Harness(const std::string& dos_dir, const Target& target) : target_(target) {
    pcsim::PcConfig config;
    config.drive = dos_dir;
    config.board = target.board();
    config.upper_memory_kb = target.upper_memory ? 64 : 0;
    const uint16_t padding = code_padding(config, target);
    pc_ = pcsim::make_pc(config);
    if (padding) pc_->dos().allocate(uint16_t(padding - 1), target.upper_memory);  // the block and its header
    symbols_ = std::make_unique<Symbols>();
    symbols_->names = symbols::read(dos_dir + "/" + target.program + ".sym");
    symbols_->constants = read_constants(dos_dir + "/" + target.program + ".map", (*symbols_)["resident_data_end"]);

    // Resident low, or moved to upper memory (the program itself then exits).
    const pcsim::RunResult run = pc_->run(target.program + ".COM", "/I");
    if (!run.ok()) throw std::runtime_error(target.program + " did not install: " + run.message + run.console);
    pcsim::Dos& dos = pc_->dos();
    caller_stack_ = dos.allocate(0x1000);
    for (uint16_t& ts : places_.task_state) ts = dos.allocate(12);
    // The parameter block just below the sandbox, so that one read watch sees both and
    // no pointer into the sandbox reaches the block (offsets wrap round the sandbox's
    // segment).
    places_.block = dos.allocate(0x100);
    places_.sandbox = dos.allocate(0x1000);

    pcsim::Machine& m = pc_->machine();
    pcsim::Registers in;
    in.ss = in.ds = in.es = caller_stack_;
    in.esp = 0xFFF0;
    in.eflags = 0x0202;
    in.set_ax(0x0105);
    const pcsim::Registers out = m.interrupt(0x7F, in);
    entry_table_ = {out.cx(), out.dx()};
    code_segment_ = entry_table_.segment;
    if (out.carry() || entry_table_.offset != (*symbols_)["entry_table"])
        throw std::runtime_error(target.program + ": INT 7Fh did not return the entry table");
    stack_top_ = m.read16(code(uint16_t((*symbols_)["driver_stack"] + 2)));
    data_segment_ = m.read16(code((*symbols_)["driver_data"]));
    hash_ = protected_hash();
    m.enable_timer(timer_period);
    const auto& words = pc_->vga().memory_words();
    off_screen_.assign(words.begin() + visible_plane_bytes(), words.end());
}

Harness::~Harness() = default;

void Harness::load_sandbox(const std::vector<uint8_t>& bytes) {
    pc_->machine().write(pcsim::PhysicalMemory::linear(places_.sandbox, 0), bytes.data(), bytes.size());
}

// The driver's code, its constant tables and the copied board record (whose first word
// is the offset of its end).
uint64_t Harness::protected_hash() {
    pcsim::Machine& m = pc_->machine();
    const Symbols& s = *symbols_;
    const uint16_t record_end = m.read16(code(uint16_t(s["board_space"])));
    if (record_end <= s["board_space"] || record_end > s["board_space"] + 0x280) return 0;  // the end word itself changed
    std::vector<uint8_t> bytes = m.read_bytes(code(s["entry_table"]), size_t(record_end - s["entry_table"]));
    for (const pcsim::Range& r : s.constants) {
        const auto part = m.read_bytes(data(uint16_t(r.begin)), r.end - r.begin);
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    uint64_t h = bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = mix(h, w);
    }
    for (; i < bytes.size(); ++i) h = mix(h, bytes[i]);
    return h;
}

// Bytes of each plane that the screen of the mode in force covers (0 while no
// graphics mode of the driver is in force).
uint32_t Harness::visible_plane_bytes() {
    pcsim::Machine& m = pc_->machine();
    const Symbols& s = *symbols_;
    if (!m.read8(data(s["drawing_enabled"]))) return 0;
    const uint16_t record = m.read16(data(s["mode_record"]));
    const uint32_t width = m.read16(data(uint16_t(record + 10))), height = m.read16(data(uint16_t(record + 12)));
    const uint32_t bytes = target_.program == "PELVO256" ? width * height / 4 : width / 8 * height;
    return std::min<uint32_t>(bytes, pc_->vga().plane_bytes());
}

std::vector<pcsim::Range> Harness::allowed_writes(const Call& call, uint16_t sp) {
    pcsim::Machine& m = pc_->machine();
    const Symbols& s = *symbols_;
    std::vector<pcsim::Range> allowed;
    // The driver's data segment (its variables and its stack; the constants are hashed)
    // and the caller's stack slot in front of the entry table.
    allowed.push_back({data(0), data(stack_top_)});
    allowed.push_back({code(s["caller_stack"]), code(uint16_t(s["caller_stack"] + 4))});
    // The caller's stack below its SP: the gateway's frame and interrupts.
    allowed.push_back({pcsim::PhysicalMemory::linear(caller_stack_, uint16_t(sp - 0x400)),
                       pcsim::PhysicalMemory::linear(caller_stack_, sp)});
    // Video memory: what changes there is judged by the board model's memory.
    allowed.push_back({0xA0000, 0xB0000});
    // The current task state, and the one HINIT or HSYNC names.
    const uint16_t ts = m.read16(data(uint16_t(s["task_state"] + 2)));
    if (ts || m.read16(data(s["task_state"])))
        allowed.push_back({pcsim::PhysicalMemory::linear(ts, m.read16(data(s["task_state"]))),
                           pcsim::PhysicalMemory::linear(ts, m.read16(data(s["task_state"]))) + 183});
    const uint32_t block = pcsim::PhysicalMemory::linear(places_.block, 0);
    if (call.function == HINIT || call.function == HSYNC) {
        const uint16_t named = uint16_t(call.block[2] | call.block[3] << 8);
        allowed.push_back({pcsim::PhysicalMemory::linear(named, 0), pcsim::PhysicalMemory::linear(named, 0) + 183});
    }
    output_ranges(call, block, allowed);
    // A reading chunk (the driver's transfer direction says which): its bytes (a pointer
    // into the video window names the video-memory image buffers).
    if (call.function == HBBCHN && m.read8(data(s["image_direction"])) == 0) {
        const uint16_t offset = uint16_t(call.block[2] | call.block[3] << 8);
        const uint16_t segment = uint16_t(call.block[4] | call.block[5] << 8);
        const uint16_t size = uint16_t(call.block[6] | call.block[7] << 8);
        const uint32_t at = pcsim::PhysicalMemory::linear(segment, offset);
        allowed.push_back({at, at + size});
    }
    // Opening, closing and mode changes: the text screen and the BIOS data bytes.
    if (call.function == HOPEN || call.function == HCLOSE || call.function == HSMODE) {
        allowed.push_back({0xB8000, 0xC0000});
        allowed.push_back({0x400, 0x500});
    }
    return allowed;
}

// Reads in the sandbox's segment: the parameter block's fixed fields and the whole
// elements of its tail; the rest of the sandbox, except where a call's data has a size
// (the chunk of HBBCHN, the palette entries of HLDPAL).
std::vector<pcsim::Range> Harness::allowed_reads(const Call& call) {
    const uint32_t sandbox = pcsim::PhysicalMemory::linear(places_.sandbox, 0);
    const uint32_t block = pcsim::PhysicalMemory::linear(places_.block, 0);
    std::vector<pcsim::Range> allowed = {{block, block + readable_bytes(call)}};
    auto word = [&](size_t at) { return uint16_t(call.block[at] | call.block[at + 1] << 8); };
    // The data at segment:offset, wrapping round its segment as real-mode offsets do.
    auto data_at = [&](uint16_t segment, uint16_t offset, uint32_t size) {
        const uint32_t base = pcsim::PhysicalMemory::linear(segment, 0);
        if (uint32_t(offset) + size <= 0x10000) allowed.push_back({base + offset, base + offset + size});
        else allowed.push_back({base, base + 0x10000});
    };
    if (call.function == HBBCHN) data_at(word(4), word(2), word(6));
    else if (call.function == HLDPAL && call.block[2] == 0) data_at(word(10), word(8), uint32_t(word(6)) * 4);
    else allowed.push_back({sandbox, sandbox + 0x10000});
    return allowed;
}

std::optional<Failure> Harness::call(const Call& call) {
    pcsim::Machine& m = pc_->machine();
    const Symbols& s = *symbols_;
    std::vector<uint8_t> block = call.block;
    block.resize(0x1000, 0);
    m.write(pcsim::PhysicalMemory::linear(places_.block, 0), block.data(), block.size());

    std::mt19937 r(call.registers_seed);
    pcsim::Registers in;
    in.eax = r(), in.ebx = r(), in.ecx = r(), in.edx = r(), in.esi = r(), in.edi = r(), in.ebp = r();
    // SP above the driver's stack top: between the gateway's loads of SS and SP the
    // driver's SS holds the caller's SP for one instruction, which must not count as depth.
    const uint16_t sp = uint16_t(0x8000 + (r() % 0x7FF0 & ~1u));
    in.esp = (r() & 0xFFFF0000u) | sp;
    in.ss = caller_stack_;
    in.ds = uint16_t(r()), in.es = uint16_t(r()), in.fs = uint16_t(r()), in.gs = uint16_t(r());
    // Arithmetic flags, the direction flag and the interrupt flag at random.
    in.eflags = 0x0002 | (r() & 0x08D5) | (r() & 1 ? pcsim::Registers::direction_flag : 0) |
                (r() % 4 ? pcsim::Registers::interrupt_flag : 0);

    // The budget: fixed, as the generator keeps counts small, but the area fill sorts
    // its edges on every row and may fill every pixel of a row in stretches of a pattern
    // (a few hundred instructions each), so HEAR gets time for the vertices recorded and
    // a whole screen.
    uint64_t budget = target_.budget;
    if (call.function == HEAR) {
        const uint64_t vertices = m.read16(data(s["area_vertex_count"]));
        budget = std::max<uint64_t>(budget, 4'000'000 + 768 * (2 * vertices * vertices + 1024 * 400));
    }
    // Text draws each character or cell in its font's own size (up to 255 x 255 pixels
    // from the caller's character set), so strings and cell blocks get time for that: a
    // multi-plane character may take a pass over its cell for each of its eight values
    // (up to 600 instructions per pixel in PELVO-16).
    const uint16_t ts_segment = m.read16(data(uint16_t(s["task_state"] + 2)));
    auto font_pixels = [&](uint16_t pointer_at) -> uint64_t {
        const pcsim::FarPtr set{m.read16(pcsim::PhysicalMemory::linear(ts_segment, uint16_t(pointer_at + 2))),
                                m.read16(pcsim::PhysicalMemory::linear(ts_segment, pointer_at))};
        if (!ts_segment || set == pcsim::FarPtr{}) return 0;
        return uint64_t(m.read8(set.linear() + 7)) * m.read8(set.linear() + 8);
    };
    if (call.function == HCHST || call.function == HCCHST) {
        const uint64_t codes = ai::find(call.function)->tail_count(uint16_t(call.block[0] | call.block[1] << 8));
        budget = std::max<uint64_t>(budget, 10'000'000 + codes * (font_pixels(0x4B) + 64) * 1000);
    }
    if (call.function == HMRK || call.function == HCMRK) {  // markers of up to 255 x 255 pixels
        const uint64_t points = ai::find(call.function)->tail_count(uint16_t(call.block[0] | call.block[1] << 8)) + 1;
        const uint64_t pixels = ts_segment ? uint64_t(m.read8(pcsim::PhysicalMemory::linear(ts_segment, 0x97 + 2))) *
                                                 m.read8(pcsim::PhysicalMemory::linear(ts_segment, 0x97 + 3))
                                           : 0;
        budget = std::max<uint64_t>(budget, 10'000'000 + points * (pixels + 64) * 100);
    }
    if (call.function == ABLKMFI || call.function == ABLKCGA) {
        uint64_t pixels = 32 * 32;
        for (uint16_t slot = 0; slot < 4; ++slot) pixels = std::max(pixels, font_pixels(uint16_t(0x82 + 4 * slot)));
        const uint64_t cells = uint64_t(std::min<uint8_t>(call.block[4], 128)) * std::min<uint8_t>(call.block[5], 64);
        budget = std::max<uint64_t>(budget, 10'000'000 + cells * (pixels + 64) * 100);
    }
    const uint32_t at = entry_table_.linear() + uint32_t(4 * call.function);
    const pcsim::FarPtr entry{m.read16(at + 2), m.read16(at)};
    m.watch_writes(allowed_writes(call, sp));
    const uint32_t block_at = pcsim::PhysicalMemory::linear(places_.block, 0);
    m.watch_reads({block_at, pcsim::PhysicalMemory::linear(places_.sandbox, 0) + 0x10000}, allowed_reads(call));
    m.watch_stack(data_segment_);
    const uint64_t start = m.instructions();
    std::optional<Failure> failure;
    pcsim::Registers out;
    try {
        out = m.call_far(entry.segment, entry.offset, in, {places_.block, 0}, budget);
    } catch (const pcsim::Fault& f) {
        const std::string what = f.what();
        failure = Failure{what.find("budget") != std::string::npos ? "hang" : "fault", what};
    }
    // The write and read watches stay on until the next call replaces their ranges, so
    // that the CPU's translated code stays from call to call.
    m.stop_watching_stack();
    ++stats_.calls;
    stats_.timer_interrupts = m.timer_interrupts();
    const uint64_t used = m.instructions() - start;
    stats_.instructions += used;
    stats_.most_instructions[call.function] = std::max(stats_.most_instructions[call.function], used);
    stats_.function_instructions[call.function] += used;
    const std::string name(ai::find(call.function)->name);
    if (failure) return failure;

    if (!m.stray_writes().empty()) {
        std::string list;
        const auto& strays = m.stray_writes();
        for (size_t i = 0; i < strays.size() && i < 4; ++i)
            list += " " + hex(strays[i].address, 5) + "h (" + std::to_string(strays[i].size) + " bytes, from " +
                    hex(strays[i].cs, 4) + ":" + hex(strays[i].ip, 4) + ")";
        return Failure{"stray write", name + ": " + std::to_string(strays.size()) + " writes outside the allowed ranges:" + list};
    }

    std::string regs;
    auto same = [&](const char* what, uint32_t a, uint32_t b) {
        if (a != b) regs += std::string(" ") + what + " " + hex(a, 8) + " -> " + hex(b, 8);
    };
    same("EAX", in.eax, out.eax), same("EBX", in.ebx, out.ebx), same("ECX", in.ecx, out.ecx);
    same("EDX", in.edx, out.edx), same("ESI", in.esi, out.esi), same("EDI", in.edi, out.edi);
    same("EBP", in.ebp, out.ebp), same("ESP", in.esp, out.esp);
    same("DS", in.ds, out.ds), same("ES", in.es, out.es), same("FS", in.fs, out.fs), same("GS", in.gs, out.gs);
    same("SS", in.ss, out.ss);
    if (out.eflags & pcsim::Registers::direction_flag) regs += " DF set";
    if (!(out.eflags & pcsim::Registers::interrupt_flag)) regs += " IF clear";
    if (!regs.empty()) return Failure{"registers", name + ":" + regs};

    if (!m.stray_reads().empty()) {
        const pcsim::ReadRecord& r = m.stray_reads().front();
        const uint32_t sandbox_at = pcsim::PhysicalMemory::linear(places_.sandbox, 0);
        const std::string where = r.address < sandbox_at ? "block byte " + std::to_string(r.address - block_at)
                                                         : "sandbox byte " + std::to_string(r.address - sandbox_at);
        return Failure{"over-read", name + ": read of " + where + " (" + std::to_string(r.size) + " bytes, from " +
                                        hex(r.cs, 4) + ":" + hex(r.ip, 4) + "); the block gives " +
                                        std::to_string(readable_bytes(call))};
    }

    // The driver's stack: the deepest it went, and the deepest a timer interrupt taken
    // anywhere in the call could have taken it.
    const pcsim::SegmentStackLow& low = m.stack_low();
    auto depth = [&](const std::optional<pcsim::StackLow>& at, unsigned extra) -> unsigned {
        return at && at->sp <= stack_top_ ? stack_top_ - at->sp + extra : 0;
    };
    const unsigned deepest = std::max(depth(low.any, 0), depth(low.interruptible, pcsim::Machine::timer_stack_bytes));
    if (deepest > stats_.deepest_stack) {
        const pcsim::StackLow& at = depth(low.any, 0) >= deepest ? *low.any : *low.interruptible;
        stats_.deepest_stack = deepest;
        stats_.deepest_where = name + " at " + hex(at.cs, 4) + ":" + hex(at.ip, 4);
    }
    if (deepest > 512) return Failure{"stack", name + ": " + std::to_string(deepest) + " bytes of the driver's stack"};

    if (protected_hash() != hash_) return Failure{"changed", name + ": the driver's code, constants or board record changed"};

    // Video memory past the visible screen: changed only by the erase, opening, closing
    // and mode changes (font area, erase), and by HBBCHN with a buffer in the video
    // window in the video-memory image buffers (16 colours: the mode's image save area,
    // in every plane; 256 colours: past the screen, up to the saved font area at E000h of
    // the last bank the driver uses).  The rest of the board's memory, also past what
    // the driver uses of a larger board, stays as it is.
    const auto& words = pc_->vga().memory_words();
    const uint32_t visible = visible_plane_bytes();
    const uint16_t chunk_segment = uint16_t(call.block[4] | call.block[5] << 8);
    const bool reopened = call.function == HOPEN || call.function == HCLOSE || call.function == HSMODE ||
                          call.function == HEGS || visible + off_screen_.size() != words.size();
    uint32_t saves_begin = visible, saves_end = visible;
    if (call.function == HBBCHN && (chunk_segment & 0xF000) == 0xA000) {
        const uint32_t all = uint32_t(words.size());
        const uint32_t vars = data(s["display_vars"]);
        if (target_.program == "PELVO256") {
            const uint32_t banks = m.read16(vars + dv_save_bank) + 1u;
            saves_end = std::max(visible, (banks * 0x10000 - 0x2000) / 4);
        } else {
            const uint32_t bank = m.read16(vars + dv_save_area_bank) * 0x10000u;
            saves_begin = std::max(visible, bank + m.read16(vars + dv_save_area_offset));
            saves_end = std::max(saves_begin, std::min(all, bank + 0x10000));
        }
    }
    if (reopened) {
        off_screen_.assign(words.begin() + visible, words.end());
        return std::nullopt;
    }
    // The words before and after the saves compared a range at a time (at memory speed),
    // then the saves taken over.
    const uint32_t all = uint32_t(words.size());
    saves_begin = std::min(saves_begin, all), saves_end = std::min(std::max(saves_end, saves_begin), all);
    for (const auto& [begin, end] : {std::pair{visible, saves_begin}, std::pair{saves_end, all}}) {
        const auto kept = off_screen_.begin() + (begin - visible);
        if (std::equal(kept, kept + (end - begin), words.begin() + begin)) continue;
        const uint32_t first = begin + uint32_t(std::mismatch(kept, kept + (end - begin), words.begin() + begin).first - kept);
        return Failure{"off-screen", name + ": video memory past the visible screen changed, first at plane offset " +
                                         hex(first, 5) + "h"};
    }
    std::copy(words.begin() + saves_begin, words.begin() + saves_end, off_screen_.begin() + (saves_begin - visible));

    return std::nullopt;
}

}  // namespace fuzz
