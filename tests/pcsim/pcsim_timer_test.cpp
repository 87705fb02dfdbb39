// pcsim's timer interrupt (IRQ 0 through INT 08h and the ROM's handler), the stack watch
// that sees interrupts on a stack, and the read watch.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc_fixture.h"

namespace {

using pcsim::Machine;
using pcsim::Registers;

class TimerTest : public PcFixture {
protected:
    // Routine code at offset 0 of a stack block of its own; SS:SP at the block's top.
    Registers routine(const std::vector<uint8_t>& code) {
        Registers in = stack_registers(0x2000);
        write(in.ss, 0, code);
        return in;
    }
};

// mov cx, 3000; loop $; retf: 3002 instructions with interrupts enabled.
const std::vector<uint8_t> busy_loop = {0xB9, 0xB8, 0x0B, 0xE2, 0xFE, 0xCB};

TEST_F(TimerTest, OffByDefaultAndCountsExactly) {
    Registers in = routine(busy_loop);
    EXPECT_EQ(machine().timer_period(), 0u);
    const uint64_t before = machine().instructions();
    call_far(in.ss, 0, in);
    EXPECT_EQ(machine().instructions() - before, 3002u);
    EXPECT_EQ(machine().timer_interrupts(), 0u);
}

// Interrupts arrive every period; the handler leaves every register as it found it
// (32-bit halves, segment registers, the direction flag), overwrites the 70 bytes below
// the interrupted SP and nothing below those; the stack watch sees its depth.
TEST_F(TimerTest, HandlerKeepsRegistersAndUsesSeventyBytesOfTheCurrentStack) {
    Registers in = routine(busy_loop);
    in.eax = 0x11112222, in.ebx = 0x33334444, in.edx = 0x55556666;
    in.esi = 0x77778888, in.edi = 0x9999AAAA, in.ebp = 0xBBBBCCCC;
    in.ds = 0x1234, in.es = 0x2345, in.fs = 0x3456, in.gs = 0x4567;
    const uint16_t sp_in_loop = uint16_t(in.sp() - 4);  // below pcsim's return address
    write(in.ss, uint16_t(sp_in_loop - 0x100), std::vector<uint8_t>(0x100, 0));
    machine().watch_stack(in.ss);
    machine().enable_timer(100);
    const uint64_t before = machine().instructions();
    const Registers out = call_far(in.ss, 0, in);
    machine().stop_watching_stack();

    // One per 100 instructions, the handler's own included.
    EXPECT_GE(machine().timer_interrupts(), 30u);
    EXPECT_NEAR(double(machine().timer_interrupts()), double(machine().instructions() - before) / 100, 1.0);
    EXPECT_EQ(out.eax, in.eax);
    EXPECT_EQ(out.ebx, in.ebx);
    EXPECT_EQ(out.cx(), 0);
    EXPECT_EQ(out.edx, in.edx);
    EXPECT_EQ(out.esi, in.esi);
    EXPECT_EQ(out.edi, in.edi);
    EXPECT_EQ(out.ebp, in.ebp);
    EXPECT_EQ(out.sp(), in.sp());
    EXPECT_EQ(std::vector<uint16_t>({out.ds, out.es, out.fs, out.gs, out.ss}),
              std::vector<uint16_t>({in.ds, in.es, in.fs, in.gs, in.ss}));
    EXPECT_EQ(out.eflags & 0x0701, in.eflags & 0x0701) << "IF, DF and carry";

    const std::vector<uint8_t> below = read(in.ss, uint16_t(sp_in_loop - 0x100), 0x100);
    const size_t used = Machine::timer_stack_bytes;
    EXPECT_EQ(used, 70u);
    EXPECT_EQ(std::vector<uint8_t>(below.begin(), below.end() - used), std::vector<uint8_t>(0x100 - used, 0));
    EXPECT_NE(std::count(below.end() - used, below.end(), 0), 0x46) << "the 70 bytes were written";
    const auto& low = machine().stack_low();
    ASSERT_TRUE(low.any && low.interruptible);
    EXPECT_EQ(low.any->sp, sp_in_loop - used);
    EXPECT_EQ(low.any->cs, machine().timer_handler().segment);
    EXPECT_EQ(low.interruptible->sp, sp_in_loop);
    EXPECT_EQ(low.interruptible->ss, in.ss);
}

// The stack watch looks only where SS, SP or IF can have changed; it must find what a
// look at every instruction finds.  Each routine lowers SP in one way between
// instructions that change none of them (with the timer: interrupts as well).
struct StackMove {
    const char* name;
    std::vector<uint8_t> code;  // leaves SP as it found it
    bool timer;
};

const StackMove stack_moves[] = {
    {"SubSpImm8", {0x83, 0xEC, 0x40, 0x90, 0x83, 0xC4, 0x40}, false},          // sub sp, 40h; nop; add sp, 40h
    {"SubSpImm16", {0x81, 0xEC, 0x00, 0x01, 0x90, 0x81, 0xC4, 0x00, 0x01}, false},
    {"SubEsp", {0x66, 0x83, 0xEC, 0x40, 0x90, 0x66, 0x83, 0xC4, 0x40}, false},
    {"DecSp", {0x4C, 0x4C, 0x90, 0x44, 0x44}, false},
    // mov ax, sp; sub ax, 40h; mov sp, ax; nop; add sp, 40h
    {"MovSpReg", {0x89, 0xE0, 0x2D, 0x40, 0x00, 0x89, 0xC4, 0x90, 0x83, 0xC4, 0x40}, false},
    // mov bp, sp; lea sp, [bp-40h]; nop; mov sp, bp
    {"LeaSp", {0x89, 0xE5, 0x8D, 0x66, 0xC0, 0x90, 0x89, 0xEC}, false},
    // mov ax, sp; sub ax, 40h; xchg ax, sp; nop; xchg ax, sp
    {"XchgSp", {0x89, 0xE0, 0x2D, 0x40, 0x00, 0x94, 0x90, 0x94}, false},
    {"PushPop", {0x50, 0x66, 0x50, 0x90, 0x66, 0x58, 0x58}, false},
    // cli; sub sp, 50h; nop; add sp, 50h; sti; sub sp, 48h (held off); add sp, 48h;
    // mov ax, ss; mov ss, ax; sub sp, 44h (held off); add sp, 44h
    {"HeldOff",
     {0xFA, 0x83, 0xEC, 0x50, 0x90, 0x83, 0xC4, 0x50, 0xFB, 0x83, 0xEC, 0x48, 0x83, 0xC4, 0x48, 0x8C, 0xD0, 0x8E,
      0xD0, 0x83, 0xEC, 0x44, 0x83, 0xC4, 0x44},
     false},
    // mov cx, 40h; l: sub sp, 20h; add sp, 1Eh; nop; loop l; add sp, 80h: each round a
    // word lower, the timer interrupting
    {"LoopWithTimer",
     {0xB9, 0x40, 0x00, 0x83, 0xEC, 0x20, 0x83, 0xC4, 0x1E, 0x90, 0xE2, 0xF7, 0x81, 0xC4, 0x80, 0x00},
     true},
};

void PrintTo(const StackMove& m, std::ostream* os) { *os << m.name; }

class StackWatch : public TimerTest, public testing::WithParamInterface<StackMove> {};

TEST_P(StackWatch, SeesWhatEveryInstructionShows) {
    std::vector<uint8_t> code = {0x90, 0x90};
    code.insert(code.end(), GetParam().code.begin(), GetParam().code.end());
    code.insert(code.end(), {0x90, 0x90, 0xCB});  // nop; nop; retf
    Registers in = routine(code);
    std::optional<pcsim::StackLow> any, interruptible;
    uint32_t previous = 0;
    machine().set_instruction_hook([&](uint32_t address) {
        const Registers r = machine().registers();
        const uint8_t op = machine().read8(previous);
        const bool held = op == 0xFB || op == 0x17 || (op == 0x8E && (machine().read8(previous + 1) >> 3 & 7) == 2);
        previous = address;
        if (r.ss != in.ss) return;
        // (EIP holds the linear address inside the hook)
        const pcsim::StackLow here{r.ss, r.sp(), r.cs, uint16_t(address - (uint32_t(r.cs) << 4))};
        if (!any || here.sp < any->sp) any = here;
        if ((r.eflags & Registers::interrupt_flag) && !held && (!interruptible || here.sp < interruptible->sp))
            interruptible = here;
    });
    machine().watch_stack(in.ss);
    if (GetParam().timer) machine().enable_timer(101);
    call_far(in.ss, 0, in);
    machine().stop_watching_stack();
    machine().set_instruction_hook({});
    EXPECT_EQ(machine().timer_interrupts() > 0, GetParam().timer);
    auto where = [](const std::optional<pcsim::StackLow>& low) {
        return low ? std::to_string(low->sp) + " at " + std::to_string(low->cs) + ":" + std::to_string(low->ip) : "none";
    };
    const auto& low = machine().stack_low();
    ASSERT_TRUE(any && interruptible);
    EXPECT_LT(any->sp, in.sp() - 4) << "the routine goes below the return address";
    EXPECT_EQ(where(low.any), where(any));
    EXPECT_EQ(where(low.interruptible), where(interruptible));
}

INSTANTIATE_TEST_SUITE_P(Moves, StackWatch, testing::ValuesIn(stack_moves),
                         [](const auto& info) { return std::string(info.param.name); });

// A request that comes while interrupts cannot be taken waits for the first instruction
// where they can; requests meanwhile merge into it.  The interrupt frame left below SP
// holds the IP of the instruction it came before.
struct HeldOff {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t taken_before;  // offset of the instruction the interrupt must come before
};

const HeldOff held_off_cases[] = {
    // cli; mov bx, sp; mov cx, 1500; loop $; mov ax, ss; sti; mov ss, ax; mov sp, bx; nop; retf
    {"CliThenStiMovSsMovSp",
     {0xFA, 0x89, 0xE3, 0xB9, 0xDC, 0x05, 0xE2, 0xFE, 0x8C, 0xD0, 0xFB, 0x8E, 0xD0, 0x89, 0xDC, 0x90, 0xCB},
     15},
    // cli; mov cx, 1500; loop $; push ss; sti; pop ss; nop; nop; retf
    {"CliThenStiPopSs", {0xFA, 0xB9, 0xDC, 0x05, 0xE2, 0xFE, 0x16, 0xFB, 0x17, 0x90, 0x90, 0xCB}, 10},
    // mov cx, 1500; mov al, 1; out 21h, al (IRQ 0 masked); loop $; xor al, al; out 21h, al; nop; retf
    {"MaskedThenUnmasked",
     {0xB9, 0xDC, 0x05, 0xB0, 0x01, 0xE6, 0x21, 0xE2, 0xFE, 0x30, 0xC0, 0xE6, 0x21, 0x90, 0xCB}, 13},
};

class TimerHeldOff : public TimerTest, public testing::WithParamInterface<HeldOff> {};

TEST_P(TimerHeldOff, TakenAtTheFirstInstructionThatAllowsIt) {
    Registers in = routine(GetParam().code);
    machine().enable_timer(1000);
    call_far(in.ss, 0, in);
    EXPECT_EQ(machine().timer_interrupts(), 1u);
    const uint16_t sp_at_nop = uint16_t(in.sp() - 4);
    const std::vector<uint8_t> frame = read(in.ss, uint16_t(sp_at_nop - 6), 6);
    EXPECT_EQ(frame[0] | frame[1] << 8, GetParam().taken_before) << "interrupted IP";
    EXPECT_EQ(frame[2] | frame[3] << 8, in.ss) << "interrupted CS";
    EXPECT_TRUE(machine().unclaimed_ports().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerHeldOff, testing::ValuesIn(held_off_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler that never sends the EOI leaves IRQ 0 in service: one interrupt only.
TEST_F(TimerTest, NoEoiNoFurtherInterrupts) {
    Registers in = routine(busy_loop);
    write(in.ss, 0x10, {0xCF});  // iret
    machine().set_vector(0x08, {in.ss, 0x10});
    machine().enable_timer(100);
    call_far(in.ss, 0, in);
    EXPECT_EQ(machine().timer_interrupts(), 1u);
}

// Reads of watched bytes outside the allowed ranges are reported once per access with
// where they came from; writes, allowed reads and reads outside the watch are not.
TEST_F(TimerTest, ReadWatchReportsReadsOutsideTheAllowedBytes) {
    Registers in = routine({
        0xA0, 0x00, 0x01,              // 0: mov al, [100h]       allowed
        0xA1, 0x07, 0x01,              // 3: mov ax, [107h]       half outside
        0x66, 0xA1, 0xFE, 0x00,        // 6: mov eax, [0FEh]      below the watch, then allowed
        0xA2, 0x0A, 0x01,              // 10: mov [10Ah], al      a write
        0xA0, 0x0F, 0x01,              // 13: mov al, [10Fh]      outside
        0xA0, 0x10, 0x01,              // 16: mov al, [110h]      beyond the watch
        0x66, 0xA1, 0x0E, 0x01,        // 19: mov eax, [10Eh]     reaches beyond the watch
        0xBE, 0x08, 0x01, 0xAC,        // 23: mov si, 108h; 26: lodsb
        0xCB});
    const uint32_t base = pcsim::PhysicalMemory::linear(in.ss, 0);
    machine().watch_reads({base + 0x100, base + 0x110}, {{base + 0x100, base + 0x107}});
    call_far(in.ss, 0, in);
    machine().stop_watching_reads();
    std::vector<std::string> seen;
    for (const pcsim::ReadRecord& r : machine().stray_reads())
        seen.push_back(std::to_string(r.address - base) + "/" + std::to_string(r.size) + " at " +
                       std::to_string(r.ip));
    EXPECT_EQ(seen, (std::vector<std::string>{"263/2 at 3", "271/1 at 13", "270/4 at 19", "264/1 at 26"}));

    // After the watch, the same code runs unobserved and the record stays.
    call_far(in.ss, 0, in);
    EXPECT_EQ(machine().stray_reads().size(), 4u);
}

// Watching again while watching (as a series of checked calls does, without stopping
// in between): the new allowed ranges apply to the code already run under the watches,
// and only the new call's strays are listed.
TEST_F(TimerTest, WatchesStartedAgainApplyTheirNewRanges) {
    Registers in = routine({
        0xA0, 0x00, 0x01,  // mov al, [100h]
        0xA0, 0x08, 0x01,  // mov al, [108h]
        0xA2, 0x20, 0x01,  // mov [120h], al
        0xA2, 0x28, 0x01,  // mov [128h], al
        0xCB});            // retf
    const uint32_t base = pcsim::PhysicalMemory::linear(in.ss, 0);
    const pcsim::Range stack = {base + 0x1000, base + 0x10000};
    auto strays = [&] {
        std::vector<uint32_t> seen;
        for (const pcsim::ReadRecord& r : machine().stray_reads()) seen.push_back(r.address - base);
        for (const pcsim::WriteRecord& w : machine().stray_writes()) seen.push_back(w.address - base);
        return seen;
    };
    machine().watch_reads({base + 0x100, base + 0x110}, {{base + 0x100, base + 0x101}});
    machine().watch_writes({stack, {base + 0x120, base + 0x121}});
    call_far(in.ss, 0, in);
    EXPECT_EQ(strays(), (std::vector<uint32_t>{0x108, 0x128}));
    machine().watch_reads({base + 0x100, base + 0x110}, {{base + 0x108, base + 0x109}});
    machine().watch_writes({stack, {base + 0x128, base + 0x129}});
    call_far(in.ss, 0, in);
    EXPECT_EQ(strays(), (std::vector<uint32_t>{0x100, 0x120}));
    machine().stop_watching_reads();
    machine().stop_watching_writes();
}

}  // namespace
