// InstalledDriver: boots pcsim, installs a driver program and counts calls into it.
#include "installed_driver.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "pcsim/vga/vga.h"
#include "symbols/symbols.h"

namespace bench {

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A record's display line starts at its byte 10 and ends with CR LF '$'.
template <typename ByteAt>
std::string display_line(ByteAt byte_at, uint32_t start) {
    std::string line;
    for (uint32_t i = start + 10; i < start + 0x200; ++i) {
        const char c = char(byte_at(i));
        if (c == '$' || c == '\r') break;
        line += c;
    }
    return line;
}

}  // namespace

InstalledDriver::InstalledDriver(const std::string& dos_dir, const std::string& program,
                                 const pcsim::vga::BoardConfig& board)
    : image_(read_file(dos_dir + "/" + program + ".COM")), symbols_(symbols::read(dos_dir + "/" + program + ".sym")) {
    pcsim::PcConfig config;
    config.drive = dos_dir;
    config.board = board;
    config.upper_memory_kb = 0;  // resident low, where its block and PSP are the run's
    pc_ = pcsim::make_pc(config);

    pcsim::RunResult run;
    // Runs before segment_, stack_top_ and resident_bytes_ are known, so it observes no stack.
    installation_ = measure([&] { run = pc_->run(program + ".COM", "/I"); }, video);
    if (run.end != pcsim::RunEnd::resident)
        throw std::runtime_error(program + " did not stay resident: " + run.message + run.console);
    segment_ = uint16_t(run.psp + 6);  // the resident data lies over the PSP from 60h on
    // A DOS memory block starts one paragraph after its control block, so the program's own block
    // is the one whose header lies just below the PSP; sizes are in paragraphs of 16 bytes.
    for (const pcsim::McbEntry& block : pc_->dos().mcb_chain())
        if (block.segment + 1 == run.psp) resident_bytes_ = uint32_t(block.size) * 16;
    pcsim::Machine& m = pc_->machine();

    // A 64 KB caller stack (its SP stays above any SP the driver's stack reaches), a
    // parameter block and the board-routine trampoline, all in blocks above the
    // resident copy (the trampoline within reach of the driver's code segment).
    const uint16_t trampoline_block = pc_->dos().allocate(1);
    block_segment_ = pc_->dos().allocate(1);
    caller_stack_ = pc_->dos().allocate(0x1000);

    pcsim::Registers in = caller_registers();
    in.set_ax(0x0105);
    const pcsim::Registers out = m.interrupt(0x7F, in);
    entry_table_ = {out.cx(), out.dx()};
    code_ = entry_table_.segment;
    // Also checks that the .sym file belongs to the running program: the table offset and the data
    // segment stored at driver_data must agree with it, as later calls go through symbol offsets.
    if (out.carry() || entry_table_.offset != symbol("entry_table") ||
        m.read16(pcsim::PhysicalMemory::linear(code_, symbol("driver_data"))) != segment_)
        throw std::runtime_error(program + ": INT 7Fh did not return the entry table");
    stack_top_ = m.read16(pcsim::PhysicalMemory::linear(code_, uint16_t(symbol("driver_stack") + 2)));
    // A trampoline block below the code segment gives a negative difference, which becomes a large
    // unsigned number here and is refused as well; the limit leaves its 16 bytes within a 16-bit
    // offset.
    if (uint32_t(trampoline_block - code_) * 16 > 0xFFF0)
        throw std::runtime_error("no memory for the trampoline inside the driver's code segment");
    trampoline_ = uint16_t((trampoline_block - code_) * 16);
}

pcsim::Registers InstalledDriver::caller_registers() const {
    pcsim::Registers r;
    r.ss = r.ds = r.es = caller_stack_;
    r.esp = 0xFFF0;
    r.eflags = 0x0202;  // IF set
    return r;
}

uint16_t InstalledDriver::symbol(const std::string& name) const {
    const auto it = symbols_.find(name);
    if (it == symbols_.end()) throw std::runtime_error("no symbol " + name);
    return it->second;
}

std::string InstalledDriver::installed_display_line() {
    const uint32_t base = pcsim::PhysicalMemory::linear(code_, 0);
    return display_line([&](uint32_t i) { return pc_->machine().read8(base + i); }, symbol("board_space"));
}

std::string InstalledDriver::image_display_line(const std::string& record) const {
    const uint32_t code = symbol("code_file_offset");
    // Offsets beyond the file read as '$', so a line at the end of a short image ends instead of
    // reading past it.
    return display_line([&](uint32_t i) { return code + i < image_.size() ? image_[code + i] : uint8_t('$'); },
                        symbol("board_record_" + record + "_start"));
}

Counts InstalledDriver::measure(const std::function<void()>& body, unsigned observe) {
    pcsim::Machine& m = pc_->machine();
    // The log is emptied before and after, as its entries are the port counts: whatever was left
    // from an earlier call would be added to this one.
    m.clear_port_log();
    m.enable_port_log(true);
    const size_t video_watch = observe & video ? m.count_accesses(0xA0000, 0xB0000) : 0;
    // The driver's code: from its segment's start to the end of the block DOS keeps.
    const uint32_t psp_base = pcsim::PhysicalMemory::linear(uint16_t(segment_ - 0x10), 0);
    if (observe & stack) m.probe_stack(psp_base + 0x100, psp_base + resident_bytes_);
    std::optional<InstructionMeter> meter;
    // model contains the video bit, so the whole mask is compared: a plain test would also be true
    // for video alone. It also means that the watch the meter reads exists.
    if ((observe & model) == model) meter.emplace(m, video_watch);
    const uint64_t start = m.instructions();
    body();

    Counts c;
    // Taken from the machine, this includes the extra pass of a finished repeated string
    // instruction, which the meter leaves out; the two instruction counts can differ.
    c.instructions = m.instructions() - start;
    for (const pcsim::PortAccess& a : m.port_log()) ++(a.out ? c.port_writes : c.port_reads);
    if (observe & video) c.video = m.access_counts(video_watch);
    if (meter) c.model = meter->finish();
    if (observe & stack) {
        m.stop_probing_stack();
        const auto low = m.lowest_stack();
        // Left empty when the lowest stack seen was not the driver's, so that an SP of another
        // segment is not subtracted from stack_top_.
        if (low && low->ss == segment_) c.stack_bytes = unsigned(stack_top_ - low->sp);
    }
    m.stop_counting_accesses();
    m.enable_port_log(false);
    m.clear_port_log();
    return c;
}

Counts InstalledDriver::query() {
    pcsim::Registers in = caller_registers();
    in.set_ax(0x0105);
    return measure([&] { pc_->machine().interrupt(0x7F, in); }, 0);
}

Counts InstalledDriver::ai_call(int n, const std::vector<uint8_t>& block, bool modelled) {
    pcsim::Machine& m = pc_->machine();
    m.write(pcsim::PhysicalMemory::linear(block_segment_, 0), block.data(), block.size());
    // Each table entry is an offset word followed by a segment word, so function 3 is at byte 12;
    // call_far gets the block's far pointer as the argument.
    const uint32_t at = entry_table_.linear() + uint32_t(4 * n);
    const pcsim::FarPtr entry{m.read16(at + 2), m.read16(at)};
    pcsim::Registers in = caller_registers();
    return measure([&] { m.call_far(entry.segment, entry.offset, in, {block_segment_, 0}); },
                   stack | (modelled ? unsigned(model) : 0u));
}

uint16_t InstalledDriver::new_task_state() { return pc_->dos().allocate(12); }  // 183 bytes

pcsim::FarPtr InstalledDriver::put_data(const std::vector<uint8_t>& bytes) {
    // Rounds up to paragraphs: 17 bytes take 2. The offset is 0, which callers rely on when they
    // step through the data by segment.
    const pcsim::FarPtr at{pc_->dos().allocate(uint16_t((bytes.size() + 15) / 16)), 0};
    pc_->machine().write(at.linear(), bytes.data(), bytes.size());
    return at;
}

std::map<std::string, uint64_t> InstalledDriver::profile(const std::string& dos_dir, const std::string& program,
                                                         int n, const std::vector<uint8_t>& block) {
    std::map<uint32_t, std::string> code;
    std::ifstream in(dos_dir + "/" + program + ".sym");
    std::string line;
    while (std::getline(in, line)) {
        // Symbol lines hold an 8-digit hex value, a space, a type letter and the name from column
        // 11; symbols that are not code are left out.
        if (line.size() < 11 || (line[9] != 't' && line[9] != 'T')) continue;
        code[uint32_t(std::stoul(line.substr(0, 8), nullptr, 16))] = line.substr(11);
    }
    std::map<std::string, uint64_t> counts;
    pcsim::Machine& m = pc_->machine();
    const uint32_t base = pcsim::PhysicalMemory::linear(code_, 0);
    m.set_instruction_hook([&](uint32_t address) {
        const uint32_t offset = address - base;
        // upper_bound finds the first symbol past the offset, so the one before it contains the
        // instruction. An address below base wraps offset around, hence the separate test.
        auto it = code.upper_bound(offset);
        if (address < base || it == code.begin() || offset > 0xFFFF) { ++counts["(outside)"]; return; }
        ++counts[std::prev(it)->second];
    });
    // Not modelled: the meter would replace this hook with its own.
    ai_call(n, block);
    m.set_instruction_hook({});
    return counts;
}

uint8_t InstalledDriver::plane_byte(int plane, uint32_t offset) const { return pc_->vga().plane(plane, offset); }

Counts InstalledDriver::board_call(int routine, uint16_t argument) {
    pcsim::Machine& m = pc_->machine();
    // calll *board_routines[routine]; lretw (back to the return address call_far pushed).
    const uint16_t slot = uint16_t(symbol("board_routines") + 4 * routine);
    const std::vector<uint8_t> code = {0x66, 0xFF, 0x16, uint8_t(slot), uint8_t(slot >> 8), 0xCB};
    m.write(pcsim::PhysicalMemory::linear(code_, trampoline_), code.data(), code.size());
    pcsim::Registers in;
    // The routine runs as if called from the driver's back end: the driver's data segment in all
    // three registers and an empty driver stack.
    in.ds = in.es = in.ss = segment_;
    in.esp = stack_top_;
    in.eax = symbol("display_vars");
    in.edx = argument;
    in.eflags = 0x0202;
    Counts c = measure([&] { m.call_far(code_, trampoline_, in); }, video);
    c.instructions -= 2;  // the trampoline's own instructions
    return c;
}

}  // namespace bench
