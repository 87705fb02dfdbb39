// Board detection through installation in pcsim: each board identity the installer may
// meet, the record it picks (its display line tells which), whether it probes video
// memory, and that it leaves the board's registers and memory as it found them.
#include <gtest/gtest.h>

#include <string>

#include "install_text.h"
#include "install_fixture.h"
#include "install_resident.h"
#include "pcsim/vga/video_bios.h"

namespace {

using namespace install_test;
using pcsim::vga::BoardConfig;

// Runs the installer on a series of simulated boards and compares its message, its effect on DOS
// memory and vectors, and its port writes with a table of expected outcomes. Each table row is
// paired with both driver programs, and the fixture builds its machine from the row's board. A
// test snapshots vectors, memory chain and board state first, runs the program, then compares, so
// nothing may disturb the machine between snapshot and run. A second, smaller suite keeps the
// fixture's own board and changes the video BIOS answer instead.
constexpr int no_board = -1;

struct DetectCase {
    const char* name;
    BoardConfig board;  // display code, CRTC 33h reset and writable bits, CRTC 37h, memory KB
    int entry;          // board-table entry chosen, or no_board
    bool probes;        // the memory probe runs (it writes the bank register)
};

// CRTC 37h decides most rows. Bits 1 and 3 must both be set: 09h lacks bit 1 and 03h lacks bit 3,
// so both are refused. With bit 7 clear, bit 0 picks the entry whatever memory is fitted: 0Ah
// gives entry 0 even with 768 KB, 7Bh gives entry 1 even with 512 KB. With bit 7 set the probe
// decides and bit 0 is ignored: 8Bh with 512 KB still gives entry 0. Only 16 or 8 banks are
// accepted.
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
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Param;
// without it a failure would show the raw bytes of two pointers.
void PrintTo(const Param& p, std::ostream* os) { *os << p.program->name() << " " << p.c->name; }

class Detection : public DriverFixture, public testing::WithParamInterface<Param> {
protected:
    BoardConfig board() const override { return GetParam().c->board; }
};

// The board state detection may touch: registers, extended ports and video memory.
struct BoardState {
    // Compared by position, so both snapshots must come from board_state, which fixes the order.
    std::vector<uint8_t> registers;
    std::vector<uint8_t> memory;
    bool operator==(const BoardState&) const = default;
};
// Samples one byte every 16 KB in each plane: with 40000h bytes per plane that is 16 samples per
// plane, 64 in all. A change between the sampled offsets goes unnoticed.
BoardState board_state(pcsim::vga::Vga& vga) {
    BoardState s;
    for (uint8_t i : {2, 4}) s.registers.push_back(vga.seq(i));
    for (uint8_t i : {1, 3, 5, 6, 8}) s.registers.push_back(vga.gc(i));
    for (uint8_t i : {0x33, 0x37}) s.registers.push_back(vga.crtc(i));
    s.registers.push_back(vga.bank_register());
    s.registers.push_back(vga.hercules_compat());
    s.registers.push_back(vga.mode_control());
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
    // Taken after the marks are written, so they are part of the expected state. Plane 2 at offset
    // C000h, for example, holds 40h + 2 + 3 = 45h.
    const BoardState state_before = board_state(vga());

    machine().enable_port_log(true);
    const pcsim::RunResult r = run_ok(image.com());
    machine().enable_port_log(false);

    bool bank_written = false;
    // Only writes count; reading the bank register is not a probe. The log is needed because a
    // probe that restores the bank leaves no trace in the final state.
    for (const pcsim::PortAccess& a : machine().port_log()) bank_written = bank_written || (a.out && a.port == 0x3CD);
    EXPECT_EQ(bank_written, c.probes) << "memory probe";
    EXPECT_TRUE(board_state(vga()) == state_before) << "detection left the board changed";
    // Holds for a refusal too: finding no board is not reported through the exit code.
    EXPECT_EQ(r.exit_code, 0);

    const std::string message = split_banner(image, r.console).second;
    if (c.entry == no_board) {
        EXPECT_EQ(message, text::no_board + text::not_installed);
        EXPECT_EQ(r.end, pcsim::RunEnd::exited);
        EXPECT_TRUE(machine().ivt() == ivt_before) << differing_vectors(machine().ivt(), ivt_before);
        EXPECT_TRUE(dos().mcb_chain() == chain_before) << describe(dos().mcb_chain());
        return;
    }
    const auto& records = image.records();
    // An image with a single record uses it for either entry: entry 1 becomes min(1, 0) = 0. The
    // no_board case has to return earlier, since -1 converted to size_t would be clamped to the
    // last record.
    const std::string record = records[std::min<size_t>(c.entry, records.size() - 1)];
    EXPECT_EQ(message, text::installed + image.display_line(record));
    expect_installed(machine(), dos(), image, record, r.psp, true, ivt_before, chain_before);
}

std::vector<Param> detect_params() {
    std::vector<Param> params;
    for (const DetectCase& c : detect_cases) {
        params.push_back({&pelvo16(), &c});
        params.push_back({&pelvo256(), &c});
    }
    return params;
}

// A video BIOS that does not know the display combination function returns AL
// unchanged: no board.
class OlderBios : public DriverFixture, public testing::WithParamInterface<const DriverImage*> {};

TEST_P(OlderBios, WithoutDisplayCombinationNoBoard) {
    // Only AX=1A00h goes unanswered, with all registers as the caller set them; other requests
    // still reach the simulated BIOS.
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
                             return test_name(*info.param.program) + "_" + info.param.c->name;
                         });

}  // namespace
