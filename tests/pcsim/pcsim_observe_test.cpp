// pcsim's observation: the port log, memory access counts, the stack probe, the write
// watch and the vector-table and memory-chain snapshots.
#include <gtest/gtest.h>

#include <string>

#include "pc_fixture.h"

using pcsim::PortAccess;

namespace {

class ObserveTest : public PcFixture {
protected:
    // Calls `f(psp)` when the next program starts; returns the instruction count then.
    uint64_t* on_start(std::function<void(uint16_t)> f) {
        dos().set_start_hook([this, f](uint16_t psp) {
            start_count_ = machine().instructions();
            if (f) f(psp);
        });
        return &start_count_;
    }
    uint64_t start_count_ = 0;
};

// Each access with its width, direction, value and instruction number; ports nobody
// claims read as all ones.
TEST_F(ObserveTest, PortLogRecordsEveryAccess) {
    uint64_t* start = on_start(nullptr);
    machine().enable_port_log(true);
    run_ok(test_program("ports"));
    std::vector<PortAccess> expected = {
        {0x80, 1, true, 0x55, *start + 2},
        {0xE0, 1, false, 0xFF, *start + 4},
        {0x3C4, 2, true, 0x0F02, *start + 7},
        {0xE4, 4, false, 0xFFFFFFFF, *start + 9},
    };
    EXPECT_EQ(machine().port_log(), expected);
    auto unclaimed = machine().unclaimed_ports();
    EXPECT_NE(std::find(unclaimed.begin(), unclaimed.end(), expected[1]), unclaimed.end());
    EXPECT_NE(std::find(unclaimed.begin(), unclaimed.end(), expected[3]), unclaimed.end());

    machine().enable_port_log(false);
    machine().clear_port_log();
    run_ok(test_program("ports"));
    EXPECT_TRUE(machine().port_log().empty());
}

// The same counts through a range of the window alone and one that also covers RAM below
// it: the device's accesses are counted once.
TEST_F(ObserveTest, AccessCountsByRangeAndWidth) {
    const pcsim::Range ranges[] = {{0xA0000, 0xB0000}, {0x9F000, 0xB0000}};
    for (const pcsim::Range& range : ranges) {
        SCOPED_TRACE(range.begin);
        size_t window = machine().count_accesses(range.begin, range.end);
        size_t text = machine().count_accesses(0xB8000, 0xC0000);
        run_ok(test_program("access"));
        const auto& w = machine().access_counts(window);
        EXPECT_EQ(w.reads[0], 1u);
        EXPECT_EQ(w.reads[1], 1u);
        EXPECT_EQ(w.reads[2], 1u);
        EXPECT_EQ(w.writes[0], 1u);
        EXPECT_EQ(w.writes[1], 9u);  // one MOV and eight REP STOSW words
        EXPECT_EQ(w.writes[2], 1u);
        EXPECT_EQ(machine().access_counts(text).total_reads() + machine().access_counts(text).total_writes(), 0u);
        machine().stop_counting_accesses();
    }
}

// RETF and RETF n run right while RAM and the video window are counted, and the stack's
// reads and writes are counted by width (counting starts when the program does).
TEST_F(ObserveTest, FarReturnsWhileCounting) {
    size_t stack = 0, window = 0;
    on_start([&](uint16_t psp) {
        uint32_t base = pcsim::PhysicalMemory::linear(psp, 0);
        stack = machine().count_accesses(base + 0xFF00, base + 0x10000);
        window = machine().count_accesses(0xA0000, 0xB0000);
    });
    auto r = run(test_program("farret"));
    EXPECT_EQ(r.end, pcsim::RunEnd::exited) << r.message;
    const auto& s = machine().access_counts(stack);
    EXPECT_EQ(s.reads[0], 1u);
    EXPECT_EQ(s.reads[1], 5u);  // two per far return, one MOV
    EXPECT_EQ(s.reads[2], 1u);
    EXPECT_EQ(s.writes[1], 8u);  // five pushes, the exit's INT 21h frame
    EXPECT_EQ(s.writes[0] + s.writes[2], 0u);
    EXPECT_EQ(machine().access_counts(window).total_reads() + machine().access_counts(window).total_writes(), 0u);
    machine().stop_counting_accesses();
}

// A routine that reads a word and far-returns, run before counting, while counting (the
// CPU has translated it already) and after.  It lies a page away from the stack, whose
// writes would drop its translation.
TEST_F(ObserveTest, FarCallsBeforeWhileAndAfterCounting) {
    pcsim::Registers in = stack_registers(0x2000);
    const uint32_t base = pcsim::PhysicalMemory::linear(in.ss, 0);
    write(in.ss, 0, {0x8B, 0x07, 0xCB});  // mov ax, [bx]; retf
    write(in.ss, 0x10, {0x34, 0x12});
    in.set_bx(0x10);
    for (const char* when : {"before counting", "counting", "after counting"}) {
        SCOPED_TRACE(when);
        const bool counting = std::string(when) == "counting";
        const size_t block = counting ? machine().count_accesses(base, base + 0x2000) : 0;
        EXPECT_EQ(call_far(in.ss, 0, in).ax(), 0x1234);
        if (counting) {
            const auto& c = machine().access_counts(block);
            EXPECT_EQ(c.reads[1], 3u);  // the word and the return address
            EXPECT_EQ(c.total_reads(), 3u);
            EXPECT_EQ(c.total_writes(), 0u);  // pcsim pushed the return address itself
            machine().stop_counting_accesses();
        }
    }
}

// The instruction hook runs before each counted instruction, so the accesses between two
// calls are one instruction's.  REP STOSW is hooked once per word and once more when CX
// has reached 0; with CX = 0 at the start, once.
TEST_F(ObserveTest, InstructionHookSeesEachCountedInstruction) {
    pcsim::Registers in = stack_registers(0x2000);
    const uint32_t base = pcsim::PhysicalMemory::linear(in.ss, 0);
    write(in.ss, 0,
          {0xB8, 0x00, 0xA0, 0x8E, 0xC0, 0x31, 0xFF,  // mov ax, A000h; mov es, ax; xor di, di
           0xB9, 0x03, 0x00, 0xF3, 0xAB,              // mov cx, 3; rep stosw
           0xB9, 0x00, 0x00, 0xF3, 0xAB,              // mov cx, 0; rep stosw
           0xCB});                                    // retf
    const size_t window = machine().count_accesses(0xA0000, 0xB0000);
    std::vector<std::pair<uint32_t, uint64_t>> seen;  // offset, window writes made before it
    machine().set_instruction_hook(
        [&](uint32_t address) { seen.emplace_back(address - base, machine().access_counts(window).total_writes()); });
    const uint64_t start = machine().instructions();
    call_far(in.ss, 0, in);
    machine().set_instruction_hook({});
    machine().stop_counting_accesses();
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {
        {0, 0}, {3, 0}, {5, 0}, {7, 0}, {10, 0}, {10, 1}, {10, 2}, {10, 3}, {12, 3}, {15, 3}, {17, 3}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(machine().instructions() - start, expected.size());
}

// Only instructions inside the probed range count: the deeper pushes outside it do not.
TEST_F(ObserveTest, LowestStackInsideACodeRange) {
    on_start([this](uint16_t psp) {
        uint32_t base = pcsim::PhysicalMemory::linear(psp, 0);
        machine().probe_stack(base + 0x110, base + 0x130);
    });
    auto r = run_ok(test_program("stack"));
    auto low = machine().lowest_stack();
    ASSERT_TRUE(low.has_value());
    EXPECT_EQ(low->sp, 0xFFF2);
    EXPECT_EQ(low->ss, r.psp);
    EXPECT_EQ(low->cs, r.psp);
    EXPECT_EQ(low->ip, 0x121);  // the POP after the nested routine's PUSH
    machine().stop_probing_stack();
}

// Code that already ran before the probe started (and was translated then) is probed too.
TEST_F(ObserveTest, LowestStackOfCodeThatRanBeforeTheProbe) {
    pcsim::Registers in = stack_registers();
    write(in.ss, 0, {0x50, 0x53, 0x5B, 0x58, 0xCB});  // push ax; push bx; pop bx; pop ax; retf
    const uint32_t base = pcsim::PhysicalMemory::linear(in.ss, 0);
    call_far(in.ss, 0, in);
    for (int run = 0; run < 2; ++run) {
        machine().probe_stack(base, base + 5);
        call_far(in.ss, 0, in);
        machine().stop_probing_stack();
        auto low = machine().lowest_stack();
        ASSERT_TRUE(low.has_value()) << "run " << run;
        EXPECT_EQ(low->sp, in.sp() - 8) << "the return address and two words";
    }
}

// Writes outside the allowed ranges are reported with their address, size and CS:IP;
// DOS and the video BIOS doing their work for the program are not the program's writes.
TEST_F(ObserveTest, WriteWatchReportsStrayWrites) {
    on_start([this](uint16_t psp) {
        uint32_t base = pcsim::PhysicalMemory::linear(psp, 0);
        machine().watch_writes({{base, base + 0x10000}});
    });
    auto r = run_ok(test_program("watch"));
    machine().stop_watching_writes();
    EXPECT_EQ(r.console, "watched");
    const auto& stray = machine().stray_writes();
    ASSERT_EQ(stray.size(), 2u);
    EXPECT_EQ(stray[0].address, 0x200u);
    EXPECT_EQ(stray[0].size, 2);
    EXPECT_EQ(stray[1].address, 0x4F0u);
    EXPECT_EQ(stray[1].size, 1);
    for (const auto& s : stray) EXPECT_EQ(s.cs, r.psp);
    EXPECT_EQ(read(r.psp, stray[0].ip, 3), (std::vector<uint8_t>{0x26, 0xC7, 0x06}));  // mov word es:[200h]
    EXPECT_EQ(read(r.psp, stray[1].ip, 3), (std::vector<uint8_t>{0x26, 0xC6, 0x06}));  // mov byte es:[0F0h]
}

TEST_F(ObserveTest, WriteWatchSeesAWriteToRom) {
    machine().watch_writes({{0, 0xA0000}});
    run(test_program("romwrite"));
    ASSERT_EQ(machine().stray_writes().size(), 1u);
    EXPECT_EQ(machine().stray_writes()[0].address, 0xF0000u);
}

// Snapshots compare equal exactly when nothing changed.
TEST_F(ObserveTest, VectorTableAndChainSnapshots) {
    auto ivt = machine().ivt();
    auto chain = dos().mcb_chain();
    run_ok(test_program("hello"));
    EXPECT_EQ(machine().ivt(), ivt);
    EXPECT_EQ(dos().mcb_chain(), chain);

    auto r = run_ok(test_program("hook10"));
    auto after = machine().ivt();
    for (int v = 0; v < 256; ++v) {
        if (v == 0x10) continue;
        EXPECT_EQ(after[v], ivt[v]) << "vector " << v;
    }
    EXPECT_EQ(after[0x10], (pcsim::FarPtr{r.psp, 0x10C}));
    EXPECT_NE(dos().mcb_chain(), chain);
}

}  // namespace

namespace {

// The FLAGS, CS and IP that INT n pushes are CPU writes like any other.
TEST_F(ObserveTest, WriteWatchSeesTheInterruptFrame) {
    pcsim::Registers r = stack_registers();
    uint32_t top = pcsim::PhysicalMemory::linear(r.ss, r.sp());
    machine().watch_writes({});
    interrupt(0x11, r);
    machine().stop_watching_writes();
    const auto& stray = machine().stray_writes();
    ASSERT_EQ(stray.size(), 3u);
    EXPECT_EQ(stray[0].address, top - 2);  // FLAGS
    EXPECT_EQ(stray[2].address, top - 6);  // IP
    EXPECT_EQ(stray[2].size, 2);
}

}  // namespace
