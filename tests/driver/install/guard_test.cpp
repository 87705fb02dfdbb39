// The driver's INT 10h guard in pcsim: with the adapter open it swallows every video
// BIOS request but the font query; closed, it passes requests on, enabling the text
// planes first in a text mode and touching nothing in a graphics mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_image.h"
#include "install_fixture.h"
#include "pcsim/vga/video_bios.h"

namespace {

using namespace install_test;

struct Request {
    const char* name;
    uint16_t ax, bx, cx, dx;
};

const Request requests[] = {
    {"Teletype", 0x0E41, 0x0007, 0, 0},
    {"SetCursor", 0x0200, 0x0000, 0, 0x0A05},
    {"ReadCursor", 0x0300, 0x0000, 0, 0},
    {"ReadMode", 0x0F00, 0, 0, 0},
    {"SetMode", 0x0012, 0, 0, 0},
    {"DisplayCombination", 0x1A00, 0, 0, 0},
    {"FontInformation", 0x1130, 0x0600, 0, 0},
    // The other character-generator functions, and neighbours of the font query.
    {"LoadUserFont", 0x1100, 0x1000, 0x0100, 0},
    {"SetBlockSpecifier", 0x1103, 0x0000, 0, 0},
    {"LoadFont8x16", 0x1104, 0x0000, 0, 0},
    {"LoadFont8x16AndSetMode", 0x1114, 0x0000, 0, 0},
    {"GraphicsFont8x16", 0x1124, 0x0002, 0, 0},
    {"CharacterGenerator31", 0x1131, 0x0600, 0, 0},
    {"Palette30", 0x1030, 0x0600, 0, 0},
};
constexpr uint16_t font_query = 0x1130;

// Requests that only read, so that the BIOS gives the same answer twice.
const Request* const queries[] = {&requests[2], &requests[3], &requests[5], &requests[6]};

class Guard : public DriverFixture, public testing::WithParamInterface<const DriverImage*> {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        if (IsSkipped()) return;
        copy_ = install(*GetParam(), "", GetParam()->records().back());
        ASSERT_EQ(machine().vector(0x10), (pcsim::FarPtr{copy_.code, GetParam()->symbol("int10_guard")}));
        stack_ = stack_registers();
    }

    // The request with every other register patterned and the given flags.
    pcsim::Registers registers(const Request& q, uint32_t flags = 0x0202) {
        pcsim::Registers r = stack_;
        r.eax = 0x5A5A0000u | q.ax;
        r.ebx = 0x11220000u | q.bx;
        r.ecx = 0x33440000u | q.cx;
        r.edx = 0x55660000u | q.dx;
        r.esi = 0x2468ACE0u;
        r.edi = 0x13579BDFu;
        r.ebp = 0xFEDC0000u;
        r.ds = 0x1D1D;
        r.es = 0x2E2E;
        r.fs = 0x3F3F;
        r.gs = 0x4B4B;
        r.eflags = flags;
        return r;
    }

    void set_open(bool open) { set8(copy_, "open_flag", open ? 1 : 0); }

    // The AX of every call that reached the BIOS during `f`.
    template <typename F> std::vector<uint16_t> reaching_the_bios(F f) {
        pcsim::vga::VideoBios& bios = pc().video_bios();
        bios.clear_call_log();
        bios.enable_call_log(true);
        f();
        bios.enable_call_log(false);
        std::vector<uint16_t> ax;
        for (const pcsim::Registers& r : bios.call_log()) ax.push_back(r.ax());
        return ax;
    }

    std::vector<std::string> screen() {
        std::vector<std::string> rows;
        for (int row = 0; row < 25; ++row) rows.push_back(screen_row(row));
        return rows;
    }

    Resident copy_;
    pcsim::Registers stack_;
};

// The registers a caller can see, for comparisons.
std::vector<uint32_t> visible(const pcsim::Registers& r) {
    return {r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi, r.ebp, r.esp, r.ds, r.es, r.fs, r.gs, r.ss};
}

// Port accesses without their instruction numbers.
std::vector<pcsim::PortAccess> accesses(const std::vector<pcsim::PortAccess>& log) {
    std::vector<pcsim::PortAccess> out = log;
    for (auto& a : out) a.instruction = 0;
    return out;
}

TEST_P(Guard, OpenSwallowsEveryRequestButTheFontQuery) {
    set_open(true);
    const uint8_t mode = machine().read8(0x449);
    const uint16_t cursor = machine().read16(0x450);
    const auto rows = screen();
    for (const Request& q : requests) {
        if (q.ax == font_query) continue;
        SCOPED_TRACE(q.name);
        const pcsim::Registers in = registers(q, 0x0ED5);  // OF, DF, IF, SF, ZF, AF, PF, CF
        pcsim::Registers out;
        EXPECT_EQ(reaching_the_bios([&] { out = interrupt(0x10, in); }), std::vector<uint16_t>{});
        EXPECT_EQ(visible(out), visible(in));
        EXPECT_EQ(out.eflags & 0x0FD5, in.eflags & 0x0FD5);
    }
    EXPECT_EQ(machine().read8(0x449), mode);
    EXPECT_EQ(machine().read16(0x450), cursor);
    EXPECT_EQ(screen(), rows);

    // The font query still reaches the BIOS.
    const pcsim::Registers in = registers(requests[6]);
    pcsim::Registers from_guard;
    EXPECT_EQ(reaching_the_bios([&] { from_guard = interrupt(0x10, in); }), std::vector<uint16_t>{font_query});
    EXPECT_EQ(visible(from_guard), visible(call_bios(in)));
    EXPECT_NE(visible(from_guard), visible(in));
}

TEST_P(Guard, OpenKeepsConsoleOutputOffTheScreen) {
    set_open(true);
    const auto rows = screen();
    const uint16_t cursor = machine().read16(0x450);
    const pcsim::RunResult r = run("HOOKTSR.COM");  // prints its usage line and exits
    EXPECT_NE(r.console, "");
    EXPECT_EQ(screen(), rows);
    EXPECT_EQ(machine().read16(0x450), cursor);

    set_open(false);
    run("HOOKTSR.COM");
    EXPECT_NE(screen(), rows) << "closed, the same output reaches the screen";
}

TEST_P(Guard, ClosedInTextModeEnablesTheTextPlanes) {
    for (const Request& q : requests) {
        if (q.ax == 0x0012) continue;  // stays in mode 3
        SCOPED_TRACE(q.name);
        vga().set_seq(0x02, 0x0C);
        const pcsim::Registers in = registers(q, 0x0ED5 & ~0x0400);
        pcsim::Registers out;
        EXPECT_EQ(reaching_the_bios([&] { out = interrupt(0x10, in); }), std::vector<uint16_t>{q.ax});
        EXPECT_EQ(vga().seq(0x02), 0x03);
        EXPECT_EQ(out.eflags & 0x0FD5, in.eflags & 0x0FD5) << "the caller's flags come back";
    }
    // What the guard is for: text written with the map mask left elsewhere still
    // reaches the screen.
    run("HOOKTSR.COM");
    const auto rows = screen();
    vga().set_seq(0x02, 0x0C);
    const pcsim::Registers home = registers({"", 0x0200, 0, 0, 0});
    interrupt(0x10, home);
    interrupt(0x10, registers({"", 0x0E21, 0x0007, 0, 0}));
    EXPECT_EQ(screen_row(0).substr(0, 1), "!") << "was: " << rows[0];
}

TEST_P(Guard, ClosedInTextModeAnswersAsTheBios) {
    for (const Request* q : queries) {
        SCOPED_TRACE(q->name);
        const pcsim::Registers in = registers(*q);
        EXPECT_EQ(visible(interrupt(0x10, in)), visible(call_bios(in)));
    }
}

TEST_P(Guard, ClosedInGraphicsModeTouchesNothing) {
    call_bios(registers({"", 0x0012, 0, 0, 0}));
    ASSERT_EQ(machine().read8(0x449), 0x12);
    vga().set_seq(0x02, 0x05);
    for (const Request* q : queries) {
        SCOPED_TRACE(q->name);
        const pcsim::Registers in = registers(*q);
        machine().clear_port_log();
        machine().enable_port_log(true);
        const pcsim::Registers direct = call_bios(in);
        const auto bios_ports = accesses(machine().port_log());
        machine().clear_port_log();
        const pcsim::Registers guarded = interrupt(0x10, in);
        const auto guard_ports = accesses(machine().port_log());
        machine().enable_port_log(false);
        EXPECT_EQ(visible(guarded), visible(direct));
        EXPECT_EQ(guard_ports, bios_ports);
        EXPECT_EQ(vga().seq(0x02), 0x05);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Guard, testing::Values(&pelvo16(), &pelvo256()),
                         ProgramTestName());

}  // namespace
