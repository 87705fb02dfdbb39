// pcsim's DOS: boot-time setup, program loading and termination, INT 21h dispatch.
#include "pcsim/dos.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "dos_file.h"
#include "dos_layout.h"

namespace pcsim {

using namespace dos_layout;

// The names cover all listed outcomes; "?" is returned only for a value outside them.
const char* run_end_name(RunEnd e) {
    switch (e) {
    case RunEnd::exited: return "exited";
    case RunEnd::resident: return "resident";
    case RunEnd::fault: return "fault";
    case RunEnd::budget: return "budget exhausted";
    case RunEnd::not_loaded: return "not loaded";
    }
    return "?";
}

namespace {

constexpr uint16_t psp_paragraphs = 0x10;
constexpr uint16_t min_resident = 6;  // DOS keeps at least the PSP's first 60h bytes

// The cast to unsigned char matters: std::toupper is undefined for the negative values that bytes
// above 7Fh take where char is signed.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

uint32_t lin(uint16_t segment, uint16_t offset = 0) { return PhysicalMemory::linear(segment, offset); }

}  // namespace

// Registers DOS with the machine but sets up no memory: the MCB chain and the shell's PSP appear
// when boot() runs the reset hook, so a boot must precede the first program. The hook and the
// services capture this, so the object must stay alive and in place while the machine can boot or
// run. Upper memory is kept as an end segment, 64 paragraphs per KB: 64 KB adds 1000h. An end of 0
// means there is none.
Dos::Dos(Machine& machine, std::filesystem::path drive, uint16_t upper_kb)
    : m_(machine), drive_(std::move(drive)), upper_end_(upper_kb ? uint16_t(upper_start + upper_kb * 64u) : 0) {
    m_.add_reset_hook([this](Machine&) { reset(); });
    m_.set_interrupt_service(0x21, [this](Registers& r, PhysicalMemory& m) { int21(r, m); });
    m_.set_interrupt_service(0x20, [this](Registers&, PhysicalMemory&) { terminate(Stop::exited, 0, 0); });
    // INT 27h gives its resident size in bytes, so it is rounded up to paragraphs: DX = 0123h
    // becomes (291 + 15) / 16 = 19. Function 31h passes paragraphs directly.
    m_.set_interrupt_service(0x27, [this](Registers& r, PhysicalMemory&) {
        terminate(Stop::resident, 0, uint16_t((uint32_t(r.dx()) + 15) / 16));
    });
}

Dos::~Dos() = default;

// Power-on state: the shell's PSP in the first block, all other memory free.
void Dos::reset() {
    files_.clear();
    console_.clear();
    unknown_.clear();
    m_.write32(lin(data_segment, out_ptr), 0);
    m_.write16(lin(data_segment, out_count), 0);

    // A block's memory starts one paragraph after its MCB, so segment - 1 is the MCB of any block.
    // Byte 0 holds 'M' or, for the last in the chain, 'Z'; word 1 the owner (0 = free); word 3 the
    // size in paragraphs without the MCB.
    shell_psp_ = first_mcb + 1;
    uint16_t free_mcb = shell_psp_ + psp_paragraphs;
    m_.write8(lin(first_mcb), 'M');
    m_.write16(lin(first_mcb, 1), shell_psp_);
    m_.write16(lin(first_mcb, 3), psp_paragraphs);
    const char name[8] = {'C', 'O', 'M', 'M', 'A', 'N', 'D', 0};
    m_.write(lin(first_mcb, 8), name, 8);
    const uint16_t low_end = upper_end_ ? link_mcb : memory_end;
    m_.write8(lin(free_mcb), upper_end_ ? 'M' : 'Z');
    m_.write16(lin(free_mcb, 1), 0);
    // The size must make MCB + 1 + size equal the next MCB or the end of memory; otherwise a walk
    // of the chain lands in the wrong place.
    m_.write16(lin(free_mcb, 3), uint16_t(low_end - free_mcb - 1));
    if (upper_end_) {  // the link MCB (not linked), then one free block of upper memory
        const char system[8] = {'S', 'C', 0, 0, 0, 0, 0, 0};
        // 'Z' ends the chain here, which hides upper memory from a walk that starts at the first
        // MCB. The size already reaches up to upper_start, so changing this one byte to 'M' joins
        // the two parts.
        m_.write8(lin(link_mcb), 'Z');
        m_.write16(lin(link_mcb, 1), system_owner);
        m_.write16(lin(link_mcb, 3), uint16_t(upper_start - link_mcb - 1));
        m_.write(lin(link_mcb, 8), system, 8);
        m_.write8(lin(upper_start), 'Z');
        m_.write16(lin(upper_start, 1), 0);
        m_.write16(lin(upper_start, 3), uint16_t(upper_end_ - upper_start - 1));
    }
    strategy_ = 0;

    // Stored low byte first, the word is CD 20, the INT 20h instruction at offset 0 of a PSP.
    m_.write16(lin(shell_psp_, 0), 0x20CD);
    m_.write16(lin(shell_psp_, 2), low_end);
    // The shell is its own parent, which ends the chain of parent PSPs.
    m_.write16(lin(shell_psp_, 0x16), shell_psp_);
    m_.write16(lin(shell_psp_, 0x2C), 0);
    current_psp_ = shell_psp_;
    dta_segment_ = shell_psp_;
    dta_offset_ = 0x80;
}

// ---------------------------------------------------------------- running programs

std::filesystem::path Dos::find_program(const std::string& program) {
    std::filesystem::path p(program);
    if (program.find('/') != std::string::npos) return p;
    std::string want = upper(program);
    if (want.find('.') == std::string::npos) want += ".COM";
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(drive_, ec))
        if (upper(entry.path().filename().string()) == want) return entry.path();
    return drive_ / program;
}

RunResult Dos::run(const std::string& program, const std::string& args, uint64_t budget, bool high) {
    // The tail in a PSP includes the blank that separates it from the program name, so "/u" is
    // passed as " /u".
    return run_with_tail(program, args.empty() ? "" : " " + args, budget, high);
}

// Loads the image, builds its environment and PSP, runs it and then does the cleanup of
// termination itself. Every early return leaves result.end at its default and happens with no
// memory block held.
RunResult Dos::run_with_tail(const std::string& program, const std::string& tail, uint64_t budget, bool high) {
    RunResult result;
    result.program = program;
    std::filesystem::path path = find_program(program);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.message = "cannot open program " + path.string();
        return result;
    }
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // FE00h bytes at most: with the PSP's 100h before the image and 100h for the stack after it,
    // that fills a 64 KB segment exactly.
    if (image.size() > 0xFF00 - 0x100) {
        result.message = "program too large for a .COM file: " + path.string();
        return result;
    }
    // The tail starts at 81h and needs a closing 0Dh; with 126 bytes that lands on FFh, the last
    // byte of the PSP.
    if (tail.size() > 126) {
        result.message = "command tail longer than 126 bytes";
        return result;
    }

    // Environment block: the variables, then a word 1 and the program's full name.
    std::string dos_name = "C:\\" + upper(path.filename().string());
    std::string env = std::string("COMSPEC=C:\\COMMAND.COM") + '\0' + "PATH=C:\\" + '\0' + '\0';
    // The explicit length 2 keeps the 0 byte of the word; as a plain C string the literal would
    // end after the 01h.
    env += std::string("\x01\x00", 2) + dos_name + '\0';
    // Environment, then the largest block for the program: in upper memory first when
    // loading high and the program fits there, otherwise in conventional memory.
    uint16_t env_segment = 0, psp = 0, paragraphs = 0;
    for (bool upper : {true, false}) {
        if (upper && (!high || !upper_end_)) continue;
        uint16_t max = 0;
        env_segment = psp = 0;
        // The environment is allocated first because the program then takes the largest block
        // left. Both belong to the shell until the PSP segment is known.
        if (!mcb_allocate_in(uint16_t((env.size() + 15) / 16), shell_psp_, upper, 0, false, env_segment, max) &&
            !mcb_allocate_in(0xFFFF, shell_psp_, upper, 0, true, psp, max)) {
            paragraphs = m_.read16(lin(psp - 1, 3));
            // The block must hold the PSP, the image and at least 100h bytes of stack: a 1000-byte
            // image needs 1512 bytes, so 95 paragraphs.
            if (uint32_t(paragraphs) * 16 >= image.size() + 0x200) break;
        }
        // Undo a partial or too small attempt before trying the other area, or its blocks would
        // stay allocated to the shell.
        if (psp) mcb_free(psp);
        if (env_segment) mcb_free(env_segment);
        env_segment = psp = 0;
    }
    if (!psp) {
        result.message = "not enough memory to load " + program;
        return result;
    }
    // Both blocks now get the program as owner, so that free_all_of() finds the environment too.
    m_.write16(lin(env_segment - 1, 1), psp);
    m_.write16(lin(psp - 1, 1), psp);
    std::string mcb_name = upper(path.stem().string()).substr(0, 8);
    mcb_name.resize(8, '\0');
    m_.write(lin(psp - 1, 8), mcb_name.data(), 8);
    m_.write(lin(env_segment), env.data(), env.size());

    // Program segment prefix.
    std::vector<uint8_t> zeros(0x100, 0);
    m_.write(lin(psp), zeros.data(), zeros.size());
    m_.write16(lin(psp, 0x00), 0x20CD);
    m_.write16(lin(psp, 0x02), uint16_t(psp + paragraphs));
    // Offsets go to 0Ah, 0Eh and 12h, each followed by its segment. The end of this function reads
    // them back from here, so they must be saved before the program can change the vectors.
    for (int v = 0x22; v <= 0x24; ++v) {
        FarPtr p = m_.vector(uint8_t(v));
        m_.write16(lin(psp, uint16_t(0x0A + 4 * (v - 0x22))), p.offset);
        m_.write16(lin(psp, uint16_t(0x0C + 4 * (v - 0x22))), p.segment);
    }
    m_.write16(lin(psp, 0x16), current_psp_);
    // One byte per handle: the first five are open on the standard devices, FFh marks a free one.
    // The words at 32h to 36h give the table's length and its far address.
    const uint8_t handles[20] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    m_.write(lin(psp, 0x18), handles, sizeof handles);
    m_.write16(lin(psp, 0x2C), env_segment);
    m_.write16(lin(psp, 0x32), 20);
    m_.write16(lin(psp, 0x34), 0x18);
    m_.write16(lin(psp, 0x36), psp);
    // CD 21 CB is INT 21h followed by a far return, an entry that programs may call.
    m_.write8(lin(psp, 0x50), 0xCD), m_.write8(lin(psp, 0x51), 0x21), m_.write8(lin(psp, 0x52), 0xCB);
    for (uint16_t fcb : {0x5C, 0x6C}) {
        m_.write8(lin(psp, fcb), 0);
        for (int i = 1; i <= 11; ++i) m_.write8(lin(psp, uint16_t(fcb + i)), ' ');
    }
    m_.write8(lin(psp, 0x80), uint8_t(tail.size()));
    m_.write(lin(psp, 0x81), tail.data(), tail.size());
    m_.write8(lin(psp, uint16_t(0x81 + tail.size())), 0x0D);
    m_.write(lin(psp, 0x100), image.data(), image.size());

    // Registers as DOS starts a .COM program: a 0 word on the stack returns to INT 20h.
    uint16_t sp = paragraphs >= 0x1000 ? 0xFFFE : uint16_t(paragraphs * 16 - 2);
    m_.write16(lin(psp, sp), 0);
    Registers r;
    r.ecx = 0x00FF;
    r.edx = psp;
    r.esi = 0x0100;
    r.edi = sp;
    r.ebp = 0x091C;
    r.esp = sp;
    r.cs = r.ds = r.es = r.ss = psp;
    r.ip = 0x0100;
    // Interrupts are enabled at the start (IF, 200h); bit 1 of FLAGS always reads as 1.
    r.eflags = 0x0202;
    m_.set_registers(r);

    uint16_t parent = current_psp_;
    current_psp_ = psp;
    dta_segment_ = psp, dta_offset_ = 0x80;
    run_console_.clear();
    // Cleared here because only terminate() sets them: a program that faults or runs out of budget
    // reports exit code 0.
    exit_code_ = 0;
    keep_paragraphs_ = 0;
    // The hook sees the program fully loaded, with its registers set, before its first
    // instruction.
    if (start_hook_) start_hook_(psp);
    uint64_t start = m_.instructions();
    StopInfo s = m_.run(budget);
    result.instructions = m_.instructions() - start;
    result.psp = psp;
    result.console = run_console_;
    result.message = s.message;
    switch (s.reason) {
    case Stop::exited:
        result.end = RunEnd::exited;
        break;
    case Stop::resident:
        result.end = RunEnd::resident;
        break;
    case Stop::budget:
        result.end = RunEnd::budget;
        break;
    // Anything but an exit, residency or the budget counts as a fault, including a return to the
    // machine's return stub.
    default:
        result.end = RunEnd::fault;
        if (result.message.empty()) result.message = std::string("stopped: ") + stop_name(s.reason);
        break;
    }
    result.exit_code = exit_code_;
    last_exit_code_ = exit_code_;

    // Termination: restore the vectors saved in the PSP; a resident program keeps its
    // memory (its block shrunk to what it asked for), any other gives all of it back.
    for (int v = 0x22; v <= 0x24; ++v)
        m_.set_vector(uint8_t(v), {m_.read16(lin(psp, uint16_t(0x0C + 4 * (v - 0x22)))),
                                   m_.read16(lin(psp, uint16_t(0x0A + 4 * (v - 0x22))))});
    // A resident program also keeps its environment block and open files, as neither is released
    // here. A request below six paragraphs, such as INT 27h with DX = 0, is raised to that
    // minimum.
    if (result.end == RunEnd::resident) {
        uint16_t max = 0;
        mcb_resize(psp, std::max(keep_paragraphs_, min_resident), max);
    } else {
        close_files_of(psp);
        free_all_of(psp);
    }
    // The saved parent is used, not the current value, because the program may have switched PSPs
    // with function 50h.
    current_psp_ = parent;
    dta_segment_ = parent, dta_offset_ = 0x80;
    // Moves CS and the stack out of the program's memory, which may be free by now. The other
    // registers stay as the program left them.
    Registers idle = m_.registers();
    idle.cs = Machine::rom_segment;
    idle.ss = data_segment;
    idle.esp = idle_stack_top;
    m_.set_registers(idle);
    return result;
}

// Only records the outcome and stops the CPU. Memory, files and vectors are dealt with in
// run_with_tail() once run() has returned.
void Dos::terminate(Stop how, uint8_t code, uint16_t keep_paragraphs) {
    exit_code_ = code;
    keep_paragraphs_ = keep_paragraphs;
    m_.stop(how);
}

// ---------------------------------------------------------------- console

void Dos::print(uint16_t segment, uint16_t offset, uint16_t count) {
    // With nothing to print, the pending count stays at the 0 that int21() stored on entry.
    if (!count) return;
    std::vector<uint8_t> bytes = m_.read_bytes(lin(segment, offset), count);
    run_console_.append(bytes.begin(), bytes.end());
    console_.append(bytes.begin(), bytes.end());
    // The ROM's INT 21h routine prints these through INT 10h after this function returns.
    m_.write16(lin(data_segment, out_ptr), offset);
    m_.write16(lin(data_segment, out_ptr + 2), segment);
    m_.write16(lin(data_segment, out_count), count);
}

void Dos::print_char(uint8_t c) {
    // Output is handed over by address, so the character first needs a place in emulated memory.
    m_.write8(lin(data_segment, out_char), c);
    print(data_segment, out_char, 1);
}

// ---------------------------------------------------------------- INT 21h

void Dos::int21(Registers& r, PhysicalMemory& m) {
    // Without this, a call that prints nothing would make the ROM routine print the previous text
    // again.
    m_.write16(lin(data_segment, out_count), 0);  // the previous call's output is printed
    // Success is the default; the failing cases below set carry again.
    r.set_carry(false);
    switch (r.ah()) {
    case 0x02: print_char(r.dl()); r.set_al(r.dl()); break;
    case 0x06:  // direct console I/O: output, or no key waiting
        // DL = FFh asks for input; the zero flag set tells the program that no key is waiting.
        if (r.dl() == 0xFF) r.set_al(0), r.eflags |= Registers::zero_flag;
        else print_char(r.dl()), r.set_al(r.dl());
        break;
    case 0x09: {
        uint16_t n = 0;
        while (n < 0xFFFF && m.read8(lin(r.ds, uint16_t(r.dx() + n))) != '$') ++n;
        print(r.ds, r.dx(), n);
        r.set_al('$');
        break;
    }
    case 0x0E: r.set_al(5); break;  // select drive: only C: exists; five drive letters
    case 0x19: r.set_al(2); break;  // current drive C:
    case 0x1A: dta_segment_ = r.ds, dta_offset_ = r.dx(); break;
    case 0x25: m_.set_vector(r.al(), {r.ds, r.dx()}); break;
    case 0x2F: r.es = dta_segment_, r.set_bx(dta_offset_); break;
    case 0x30: r.set_ax(0x0005), r.set_bx(0), r.set_cx(0); break;  // version 5.0
    case 0x31: terminate(Stop::resident, r.al(), r.dx()); break;
    case 0x33:  // Ctrl-Break checking: always off
        if (r.al() == 0x00) r.set_dl(0);
        break;
    case 0x35: {
        FarPtr p = m_.vector(r.al());
        r.es = p.segment, r.set_bx(p.offset);
        break;
    }
    case 0x48: {
        uint16_t segment = 0, max = 0;
        // While upper memory is not linked, the strategy's area bits have no effect. Once linked,
        // 41h searches upper memory only and 82h upper memory first, then low; the low two bits
        // select the fit.
        const Area area = !upper_linked() ? Area::low
                          : strategy_ & 0x40 ? Area::upper
                          : strategy_ & 0x80 ? Area::upper_then_low
                                             : Area::low;
        int error = mcb_allocate(r.bx(), current_psp_, area, strategy_ & 3, false, segment, max);
        // On failure BX carries max back to the program, which can then ask again for less.
        if (error) r.set_carry(true), r.set_ax(uint16_t(error)), r.set_bx(max);
        else r.set_ax(segment);
        break;
    }
    case 0x49: {
        int error = mcb_free(r.es);
        if (error) r.set_carry(true), r.set_ax(uint16_t(error));
        break;
    }
    case 0x4A: {
        uint16_t max = 0;
        int error = mcb_resize(r.es, r.bx(), max);
        if (error) r.set_carry(true), r.set_ax(uint16_t(error)), r.set_bx(max);
        break;
    }
    case 0x4C: terminate(Stop::exited, r.al(), 0); break;
    // AH is 0 however the program ended, since the code fits in a byte; reading it does not clear
    // it.
    case 0x4D: r.set_ax(last_exit_code_); break;
    // This also changes the owner given to blocks that function 48h allocates from now on.
    case 0x50: current_psp_ = r.bx(); break;
    case 0x58: memory_strategy(r); break;
    case 0x51: case 0x62: r.set_bx(current_psp_); break;
    default:
        // The file functions get their turn first; only what they do not handle is recorded as
        // unknown and fails with carry set.
        if (file_function(r)) break;
        unknown_.push_back({r.ah(), r.al(), current_psp_, {r.cs, r.ip}});
        r.set_carry(true);
        r.set_ax(1);  // invalid function
        break;
    }
}

}  // namespace pcsim
