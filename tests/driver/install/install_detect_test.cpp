// Board detection through installation in pcsim: each board identity the installer may
// meet, the record it picks (its display line tells which), whether it probes video
// memory, and that it leaves the board's registers and memory as it found them.
#include <gtest/gtest.h>

#include <string>

#include "board_variants.h"
#include "install_text.h"
#include "install_fixture.h"
#include "install_resident.h"
#include "pcsim/vga/video_bios.h"

namespace {

using namespace install_test;
using pcsim::vga::BoardConfig;
using pcsim::vga::VesaFault;

// Negative, so it matches no record index. The tests return on it before the entry is converted to
// size_t, where -1 would become the largest value and select the last record.
constexpr int no_board = -1;

struct DetectCase {
    const char* name;
    BoardConfig board;  // display code, CRTC 33h reset and writable bits, CRTC 37h, memory KB
    int entry;          // board-table entry chosen, or no_board
    bool probes;        // the memory probe runs (it writes the bank register)
};

// With CRTC 37h bits 1 and 3 set, bit 7 decides where the memory size comes from. If it is clear,
// bit 0 gives the size: 0Ah means entry 0 even with 768 KB fitted, 7Bh means entry 1 even with 512
// KB. If it is set, the probe counts 64 KB banks and bit 0 does not matter: 8Ah and 8Bh with 512
// KB both give 8 banks and entry 0. 12 or 4 banks match no record.
const DetectCase detect_cases[] = {
    {"Board1MB", {0x08, 0x00, 0x0F, 0x0F, 1024}, 1, false},
    {"MonochromeDisplayCode", {0x07, 0x00, 0x0F, 0x0F, 1024}, 1, false},
    {"EgaDisplayCode", {0x02, 0x00, 0x0F, 0x0F, 1024}, no_board, false},
    {"NoDisplayCode", {0x00, 0x00, 0x0F, 0x0F, 1024}, no_board, false},
    {"Crtc33HighBitsSet", {0x08, 0x10, 0x0F, 0x0F, 1024}, no_board, false},
    {"Crtc33LowBitsNotWritable", {0x08, 0x00, 0x07, 0x0F, 1024}, no_board, false},
    {"Crtc37Bit1Clear", {0x08, 0x00, 0x0F, 0x09, 1024}, no_board, false},
    {"Crtc37Bit3Clear", {0x08, 0x00, 0x0F, 0x03, 1024}, no_board, false},
    {"Crtc37Says512KB", {0x08, 0x00, 0x0F, 0x0A, 512}, 0, false},
    {"Crtc37Says512KBNoProbeOn768KB", {0x08, 0x00, 0x0F, 0x0A, 768}, 0, false},
    {"Crtc37Says1MBNoProbeOn512KB", {0x08, 0x00, 0x0F, 0x7B, 512}, 1, false},
    {"Probe16Banks", {0x08, 0x00, 0x0F, 0x8A, 1024}, 1, true},
    {"Probe8Banks", {0x08, 0x00, 0x0F, 0x8A, 512}, 0, true},
    {"Probe8BanksBit0Set", {0x08, 0x00, 0x0F, 0x8B, 512}, 0, true},
    {"Probe12Banks", {0x08, 0x00, 0x0F, 0x8A, 768}, no_board, true},
    {"Probe4Banks", {0x08, 0x00, 0x0F, 0x8B, 256}, no_board, true},
};

struct Param {
    const DriverImage* program;
    const DetectCase* c;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Param; without it a failure would print the parameter as raw bytes.
void PrintTo(const Param& p, std::ostream* os) { *os << p.program->name() << " " << p.c->name; }

class Detection : public DriverFixture, public testing::WithParamInterface<Param> {
protected:
    BoardConfig board() const override { return GetParam().c->board; }
};

// The board state detection may touch: registers, extended ports and video memory.
struct BoardState {
    // Values are told apart by position alone, so two states compare correctly because board_state
    // pushes them in one fixed order.
    std::vector<uint8_t> registers;
    std::vector<uint8_t> memory;
    bool operator==(const BoardState&) const = default;
};
BoardState board_state(pcsim::vga::Vga& vga) {
    BoardState s;
    for (uint8_t i : {2, 4}) s.registers.push_back(vga.seq(i));
    for (uint8_t i : {1, 3, 5, 6, 8}) s.registers.push_back(vga.gc(i));
    for (uint8_t i : {0x33, 0x37}) s.registers.push_back(vga.crtc(i));
    s.registers.push_back(vga.bank_register());
    s.registers.push_back(vga.hercules_compat());
    s.registers.push_back(vga.mode_control());
    // Samples one byte in every 16 KB of each plane, at the offsets the test marks beforehand: a
    // plane of 256 KB gives 16 samples. A change between those offsets does not show.
    for (int p = 0; p < 4; ++p)
        for (uint32_t off = 0; off < vga.plane_bytes(); off += 0x4000) s.memory.push_back(vga.plane(p, off));
    return s;
}

TEST_P(Detection, PicksTheRecordOrRefuses) {
    const DriverImage& image = *GetParam().program;
    const DetectCase& c = *GetParam().c;
    // Marks in video memory where the probe writes, so that a probe which does not
    // put memory back shows.
    for (int p = 0; p < 4; ++p)
        for (uint32_t off = 0; off < vga().plane_bytes(); off += 0x4000) vga().set_plane(p, off, uint8_t(0x40 + p + off / 0x4000));
    const pcsim::IvtSnapshot ivt_before = machine().ivt();
    const pcsim::McbSnapshot chain_before = dos().mcb_chain();
    // Must follow the marking loop, or the marks themselves would count as a change. Plane 2 at
    // offset C000h, for example, holds 45h (40h + 2 + 3).
    const BoardState state_before = board_state(vga());

    // Logging covers just the program's run, so port accesses from the test's own preparation and
    // checks cannot be taken for the probe.
    machine().enable_port_log(true);
    const pcsim::RunResult r = run_ok(image.com());
    machine().enable_port_log(false);

    bool bank_written = false;
    // Only writes to 3CDh count; reading the bank register does not make a run a probing one.
    for (const pcsim::PortAccess& a : machine().port_log()) bank_written = bank_written || (a.out && a.port == 0x3CD);
    EXPECT_EQ(bank_written, c.probes) << "memory probe";
    EXPECT_TRUE(board_state(vga()) == state_before) << "detection left the board changed";
    // A refusal also exits with 0, so the message and the way the run ended tell the outcomes
    // apart.
    EXPECT_EQ(r.exit_code, 0);

    const std::string message = split_banner(image, r.console).second;
    // A refused board must leave no resident copy, changed vector or memory block behind. The
    // return also keeps -1 away from the index below.
    if (c.entry == no_board) {
        EXPECT_EQ(message, text::no_board + text::not_installed);
        EXPECT_EQ(r.end, pcsim::RunEnd::exited);
        EXPECT_TRUE(machine().ivt() == ivt_before) << differing_vectors(machine().ivt(), ivt_before);
        EXPECT_TRUE(dos().mcb_chain() == chain_before) << describe(dos().mcb_chain());
        return;
    }
    const auto& records = image.records();
    // A program with fewer records than the entry number uses its last one: with a single record,
    // entry 1 becomes min(1, 0) = 0. The list must not be empty, since size() - 1 would wrap
    // round.
    const std::string record = records[std::min<size_t>(c.entry, records.size() - 1)];
    EXPECT_EQ(message, text::installed + image.display_line(record));
    expect_installed(machine(), dos(), image, record, r.psp, true, ivt_before, chain_before);
}

std::vector<Param> detect_params() {
    std::vector<Param> params;
    for (const DetectCase& c : detect_cases) {
        // c is a reference, so &c is the address of the element in detect_cases, which lives as
        // long as the program. Looping by value would leave pointers to a dead copy.
        params.push_back({&pelvo16(), &c});
        params.push_back({&pelvo256(), &c});
    }
    return params;
}

// A video BIOS that does not know the display combination function returns AL
// unchanged: no board.
class OlderBios : public DriverFixture, public testing::WithParamInterface<const DriverImage*> {};

TEST_P(OlderBios, WithoutDisplayCombinationNoBoard) {
    // Function 1A00h comes back with AL still 00h, where a BIOS that supports it returns 1Ah;
    // other calls go on to the normal video BIOS. The service is set before the vector snapshot,
    // so setting it cannot count as a change made by the program.
    machine().set_interrupt_service(0x10, [this](pcsim::Registers& r, pcsim::PhysicalMemory& m) {
        if (r.ax() != 0x1A00) pc().video_bios().handle(r, m);
    });
    const pcsim::IvtSnapshot ivt_before = machine().ivt();
    const pcsim::McbSnapshot chain_before = dos().mcb_chain();
    const pcsim::RunResult r = run_ok(GetParam()->com());
    EXPECT_EQ(split_banner(*GetParam(), r.console).second, text::no_board + text::not_installed);
    EXPECT_EQ(r.end, pcsim::RunEnd::exited);
    EXPECT_TRUE(machine().ivt() == ivt_before) << differing_vectors(machine().ivt(), ivt_before);
    EXPECT_TRUE(dos().mcb_chain() == chain_before) << describe(dos().mcb_chain());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, OlderBios, testing::Values(&pelvo16(), &pelvo256()),
                         ProgramTestName());

INSTANTIATE_TEST_SUITE_P(BothPrograms, Detection, testing::ValuesIn(detect_params()),
                         [](const testing::TestParamInfo<Param>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. A program name such as PELVO-16 has a hyphen, so it
                             // goes through test_name first.
                             return test_name(*info.param.program) + "_" + info.param.c->name;
                         });

// ---- Boards known by their VESA BIOS Extension alone

// What a VESA board's case gives each program.
enum class Outcome { refused, installed, installed_640 };  // installed_640: PELVO256 without 1024 x 768

struct VesaCase {
    // Owns its text, because some names are put together at run time, such as those ending in
    // TwoWindows.
    std::string name;
    BoardConfig board;
    Outcome pelvo16, pelvo256;
};

// A fault_mode of 0 applies the fault to every mode; a mode number limits it to that mode. The
// base is copied, so the shared board variants stay unchanged.
BoardConfig with_fault(VesaFault fault, uint16_t fault_mode = 0, const BoardConfig& base = vesa_dosbox.board) {
    BoardConfig b = base;
    b.vesa.fault = fault;
    b.vesa.fault_mode = fault_mode;
    return b;
}
// The major version is in the high byte and the minor in the low byte: 0101h is 1.1.
BoardConfig with_version(uint16_t version) {
    BoardConfig b = vesa_dosbox.board;
    b.vesa.version = version;
    return b;
}
BoardConfig without_mode(uint16_t mode) {
    BoardConfig b = vesa_dosbox.board;
    b.vesa.missing_mode = mode;
    return b;
}

std::vector<VesaCase> vesa_cases() {
    using O = Outcome;
    std::vector<VesaCase> cases;
    // Every layout the records serve.
    for (const BoardVariant& v : vesa_variants())
        cases.push_back({v.name, v.board, O::installed, v.board.memory_kb >= 1024 ? O::installed : O::installed_640});
    // 768 KB is under the 1024 KB limit used in the loop above, so PELVO256 is expected without
    // its wide mode.
    cases.push_back({"Vesa768KB", vesa_variant(1, 64, 768), O::installed, O::installed_640});
    // The BIOS.
    cases.push_back({"Vbe11", with_version(0x0101), O::refused, O::refused});
    cases.push_back({"BadSignature", with_fault(VesaFault::bad_signature), O::refused, O::refused});
    cases.push_back({"BadStatus", with_fault(VesaFault::bad_status), O::refused, O::refused});
    // Neither program's picture fits in 256 KB: 1024 x 768 in 16 colours takes 384 KB, and 640 x
    // 480 in 256 colours takes 300 KB.
    cases.push_back({"Memory256KB", vesa_variant(1, 64, 256), O::refused, O::refused});
    // The modes each program needs, and 105h, which PELVO256 can do without.
    cases.push_back({"No104h", without_mode(0x104), O::refused, O::installed});
    // 101h is the 640 x 480 mode in 256 colours that PELVO256 cannot do without; PELVO-16 needs
    // only 104h, so it still installs.
    cases.push_back({"No101h", without_mode(0x101), O::installed, O::refused});
    cases.push_back({"No105h", without_mode(0x105), O::installed, O::installed_640});
    // Mode information the records cannot serve, in every mode.
    const std::pair<const char*, VesaFault> unusable[] = {
        {"WindowNotAtA000h", VesaFault::window_segment},  {"WindowNot64KB", VesaFault::window_size},
        {"WindowNotReadable", VesaFault::window_not_readable}, {"WindowNotWritable", VesaFault::window_not_writable},
        {"OtherPitch", VesaFault::pitch},                  {"ModeNotSupported", VesaFault::not_supported},
        {"Monochrome", VesaFault::monochrome},             {"TextMode", VesaFault::text},
        {"NotVgaCompatible", VesaFault::not_vga},          {"NoWindowedAccess", VesaFault::no_windows},
        {"OtherMemoryModel", VesaFault::memory_model},
    };
    // Each fault is tried on two window layouts, so a check that looks at only one of them fails a
    // case.
    for (const auto& [name, fault] : unusable) {
        cases.push_back({name, with_fault(fault), O::refused, O::refused});
        cases.push_back({std::string(name) + "TwoWindows", with_fault(fault, 0, vesa_two_windows_4kb.board), O::refused,
                         O::refused});
    }
    // Before VBE 2.0 attribute bit 6 means nothing.
    cases.push_back({"Bit6OnVbe12", with_fault(VesaFault::no_windows, 0, vesa_vbe12.board), O::installed, O::installed});
    // The record turns a 64 KB bank number into a window position by a shift, so 64 KB must be a
    // power of two times the granularity. Doubling 24 KB gives 48 and then 96, never 64.
    cases.push_back({"Granularity24KB", vesa_variant(1, 24, 2048), O::refused, O::refused});
    // A fault in one mode only.
    cases.push_back({"Unusable104h", with_fault(VesaFault::pitch, 0x104), O::refused, O::installed});
    cases.push_back({"Unusable101h", with_fault(VesaFault::memory_model, 0x101), O::installed, O::refused});
    cases.push_back({"Unusable105h", with_fault(VesaFault::window_size, 0x105), O::installed, O::installed_640});
    return cases;
}

struct VesaParam {
    const DriverImage* program;
    // Held by value, because vesa_cases() returns a temporary list; a pointer into it would dangle
    // once the parameters are built.
    VesaCase c;
    // Programs are compared by address, which relies on pelvo16() returning the same object at
    // each call.
    Outcome outcome() const { return program == &pelvo16() ? c.pelvo16 : c.pelvo256; }
};
void PrintTo(const VesaParam& p, std::ostream* os) { *os << p.program->name() << " " << p.c.name; }

class VesaDetection : public DriverFixture, public testing::WithParamInterface<VesaParam> {
protected:
    BoardConfig board() const override { return GetParam().c.board; }
};

// The records' parameter block as the installer must fill it for the board.
TEST_P(VesaDetection, PicksTheVbeRecordOrRefuses) {
    const DriverImage& image = *GetParam().program;
    const BoardConfig& b = GetParam().c.board;
    const Outcome outcome = GetParam().outcome();
    const pcsim::IvtSnapshot ivt_before = machine().ivt();
    const pcsim::McbSnapshot chain_before = dos().mcb_chain();
    const pcsim::RunResult r = run_ok(image.com());
    EXPECT_EQ(r.exit_code, 0);
    const std::string message = split_banner(image, r.console).second;
    if (outcome == Outcome::refused) {
        EXPECT_EQ(message, text::no_board + text::not_installed);
        EXPECT_EQ(r.end, pcsim::RunEnd::exited);
        EXPECT_TRUE(machine().ivt() == ivt_before) << differing_vectors(machine().ivt(), ivt_before);
        EXPECT_TRUE(dos().mcb_chain() == chain_before) << describe(dos().mcb_chain());
        return;
    }
    const std::string record = image.name() == "PELVO-16" ? "v16" : "bvbe";
    // Whole megabytes are shown in MB and other sizes in KB: 2048 gives "2 MB", 768 gives "768
    // KB".
    const std::string memory = b.memory_kb % 1024 ? std::to_string(b.memory_kb) + " KB" : std::to_string(b.memory_kb / 1024) + " MB";
    const std::string line = "VESA BIOS, " + memory + (record == "v16" ? ", 16 colours\r\n" : ", 256 colours\r\n");
    EXPECT_EQ(message, text::installed + line);
    expect_installed(machine(), dos(), image, record, r.psp, true, ivt_before, chain_before);

    // The resident code follows the resident data, so its segment is the data segment plus
    // code_paragraphs().
    const uint16_t code = uint16_t(DriverImage::resident_data(r.psp) + image.code_paragraphs());
    // Real-mode address: segment times 16 plus offset, so 1234h:0100h is 12440h. The result can
    // need 20 bits, hence uint32_t.
    const uint32_t copy = uint32_t(code) * 16 + image.symbol("board_space");
    auto byte = [&](uint16_t at) { return machine().read8(copy + at); };
    auto word = [&](uint16_t at) { return machine().read16(copy + at); };
    // In memory a far pointer has its offset first and its segment two bytes later, while FarPtr
    // takes the segment first.
    const pcsim::FarPtr function{word(vbe_record::window_function + 2), word(vbe_record::window_function)};
    // A board that offers no window function must leave 0:0 in the record, not an old or made-up
    // address.
    const pcsim::FarPtr expected_function = b.vesa.window_function ? machine().window_function() : pcsim::FarPtr{0, 0};
    EXPECT_EQ(describe(function), describe(expected_function)) << "window function";
    // Finds how often the granularity must be doubled to reach 64 KB: 4 KB gives 4, 64 KB gives 0.
    // The loop needs a nonzero granularity, and the 24 KB board has already returned as refused.
    int shift = 0;
    while ((b.vesa.granularity_kb << shift) < 64) ++shift;
    EXPECT_EQ(byte(vbe_record::position_shift), shift);
    EXPECT_EQ(byte(vbe_record::read_window), b.read_window());
    EXPECT_EQ(byte(vbe_record::write_window), b.write_window());
    // PELVO-16 is never expected as installed_640, so it must have 1 here even on the 768 KB
    // board; PELVO256 has 0 there.
    EXPECT_EQ(byte(vbe_record::wide_mode), outcome == Outcome::installed ? 1 : 0);
    // Memory is kept in units of 64 KB: 2048 KB is 32, 768 KB is 12.
    EXPECT_EQ(word(vbe_record::memory), b.memory_kb / 64);
}

std::vector<VesaParam> vesa_params() {
    std::vector<VesaParam> params;
    for (const VesaCase& c : vesa_cases()) {
        params.push_back({&pelvo16(), c});
        params.push_back({&pelvo256(), c});
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, VesaDetection, testing::ValuesIn(vesa_params()),
                         [](const testing::TestParamInfo<VesaParam>& info) {
                             return test_name(*info.param.program) + "_" + info.param.c.name;
                         });

}  // namespace
