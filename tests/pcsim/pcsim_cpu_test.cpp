// pcsim's CPU side: vectoring through the table, far calls into emulated code, faults,
// program ends and the exact instruction count.
#include <gtest/gtest.h>

#include "pc_fixture.h"

using pcsim::Registers;
using pcsim::RunEnd;

namespace {

class CpuTest : public PcFixture {};

// A resident INT 10h hook sees every character DOS prints, and its chain through the
// saved vector (pushf; lcall) still reaches the ROM teletype, which fills the screen.
TEST_F(CpuTest, HookedVectorIsReachedAndChainsToTheRomService) {
    auto rom10 = machine().vector(0x10);
    auto hook = run_ok(test_program("hook10"));
    ASSERT_EQ(hook.end, RunEnd::resident);
    EXPECT_EQ(machine().vector(0x10), (pcsim::FarPtr{hook.psp, 0x10C}));
    EXPECT_EQ(machine().read32(pcsim::PhysicalMemory::linear(hook.psp, 0x104)),
              (uint32_t(rom10.segment) << 16) | rom10.offset);

    auto hello = run_ok(test_program("hello"));
    EXPECT_EQ(machine().read16(pcsim::PhysicalMemory::linear(hook.psp, 0x108)), hello.console.size());
    EXPECT_EQ(machine().read8(pcsim::PhysicalMemory::linear(hook.psp, 0x10A)), '\n');
    EXPECT_EQ(screen_row(0), "Hello, world");
    EXPECT_EQ(screen_row(1), "AC");
}

// INT n pushes FLAGS, CS and IP and enters the handler with IF and TF clear; IRET
// restores the caller's flags.
TEST_F(CpuTest, SoftwareInterruptPushesTheFrameAndClearsIf) {
    Registers r = stack_registers();
    uint16_t code = dos().allocate(1);
    // mov bp,sp; mov ax,[bp]; mov bx,[bp+2]; mov cx,[bp+4]; pushf; pop dx; iret
    write(code, 0, {0x89, 0xE5, 0x8B, 0x46, 0x00, 0x8B, 0x5E, 0x02, 0x8B, 0x4E, 0x04, 0x9C, 0x5A, 0xCF});
    machine().set_vector(0x60, {code, 0});
    r.eflags = 0x0203;  // IF and carry set
    Registers out = interrupt(0x60, r);
    EXPECT_EQ(out.bx(), pcsim::Machine::rom_segment);  // the caller's CS
    EXPECT_EQ(out.ax(), out.ip);                       // the return offset: right after INT 60h
    EXPECT_EQ(out.cx() & 0x0301, 0x0201);              // the caller's flags, as pushed
    EXPECT_EQ(out.dx() & 0x0300, 0);                   // inside: IF and TF clear
    EXPECT_EQ(out.eflags & 0x0201, 0x0201u);           // IRET gave the caller's flags back
    EXPECT_EQ(out.sp(), r.sp());
}

// A far call pushes the words given, then the return address; the callee's RETF 4
// removes both, and every register it does not touch comes back unchanged.
TEST_F(CpuTest, FarCallPassesStackWordsAndKeepsRegisters) {
    uint16_t code = dos().allocate(1);
    // push bp; mov bp,sp; mov ax,[bp+6]; mov dx,[bp+8]; pop bp; retf 4
    write(code, 0, {0x55, 0x89, 0xE5, 0x8B, 0x46, 0x06, 0x8B, 0x56, 0x08, 0x5D, 0xCA, 0x04, 0x00});
    Registers in = stack_registers();
    in.eax = 0x11110000, in.ebx = 0x22222222, in.ecx = 0x33333333, in.edx = 0x44440000;
    in.esi = 0x55555555, in.edi = 0x66666666, in.ebp = 0x77777777;
    in.fs = 0x1234, in.gs = 0x5678;
    Registers out = call_far(code, 0, in, {0xBEEF, 0xCAFE});  // segment word, then offset word
    EXPECT_EQ(out.eax, 0x1111CAFEu);
    EXPECT_EQ(out.edx, 0x4444BEEFu);
    EXPECT_EQ(out.ebx, in.ebx);
    EXPECT_EQ(out.ecx, in.ecx);
    EXPECT_EQ(out.esi, in.esi);
    EXPECT_EQ(out.edi, in.edi);
    EXPECT_EQ(out.ebp, in.ebp);
    EXPECT_EQ(out.esp, in.esp);  // 4 bytes of parameters and 4 of return address removed
    EXPECT_EQ(out.ss, in.ss);
    EXPECT_EQ(out.ds, in.ds);
    EXPECT_EQ(out.es, in.es);
    EXPECT_EQ(out.fs, in.fs);
    EXPECT_EQ(out.gs, in.gs);

    // Code rewritten by the host runs in its new form (no stale translation).
    write(code, 0, {0xB8, 0x34, 0x12, 0xCA, 0x04, 0x00});  // mov ax,1234h; retf 4
    EXPECT_EQ(call_far(code, 0, in, {0, 0}).ax(), 0x1234);
}

TEST_F(CpuTest, CallThatNeverReturnsThrowsWithTheBudget) {
    uint16_t code = dos().allocate(1);
    write(code, 0, {0xEB, 0xFE});  // jmp $
    EXPECT_THROW(machine().call_far(code, 0, stack_registers(), {}, 10000), pcsim::Fault);
}

struct FaultCase {
    const char* program;
    RunEnd end;
    const char* message;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.program; }

class FaultTest : public PcFixture, public ::testing::WithParamInterface<FaultCase> {};

// Each way a program can go wrong ends its run with a clear message, gives its memory
// back, and the next program of the batch runs normally.
TEST_P(FaultTest, EndsTheRunWithAMessage) {
    const FaultCase& c = GetParam();
    auto before = dos().mcb_chain();
    auto r = dos().run(test_program(c.program), "", 100000);
    EXPECT_EQ(r.end, c.end) << r.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_EQ(dos().mcb_chain(), before);
    EXPECT_EQ(run_ok(test_program("exit4c")).exit_code, 5);
}

INSTANTIATE_TEST_SUITE_P(Programs, FaultTest,
                         ::testing::Values(FaultCase{"badop", RunEnd::fault, "invalid instruction at"},
                                           FaultCase{"divzero", RunEnd::fault, "(divide error) at"},
                                           FaultCase{"romwrite", RunEnd::fault, "write to ROM at F0000h"},
                                           FaultCase{"above1mb", RunEnd::fault, "unmapped memory at 100000h"},
                                           FaultCase{"nullvec", RunEnd::fault, "vector table"},
                                           FaultCase{"forever", RunEnd::budget, "budget"}),
                         [](const auto& info) { return std::string(info.param.program); });

TEST_F(CpuTest, FaultMessageNamesTheFaultingInstruction) {
    auto r = run(test_program("badop"));
    EXPECT_NE(r.message.find(":0100 (bytes 0F 0B"), std::string::npos) << r.message;
    r = run(test_program("romwrite"));
    EXPECT_NE(r.message.find(":0105"), std::string::npos) << r.message;
}

struct ExitCase {
    const char* program;
    RunEnd end;
    uint8_t exit_code;
    uint16_t kept;  // paragraphs of the program's block after a resident end
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.program; }

class ExitTest : public PcFixture, public ::testing::WithParamInterface<ExitCase> {};

// Every way to end: the exit code, and what stays in memory.
TEST_P(ExitTest, EndsWithItsCodeAndMemory) {
    const ExitCase& c = GetParam();
    auto before = dos().mcb_chain();
    auto r = run_ok(test_program(c.program));
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.exit_code, c.exit_code);
    if (c.end == RunEnd::exited) {
        EXPECT_EQ(dos().mcb_chain(), before);
        return;
    }
    auto chain = dos().mcb_chain();
    uint16_t env = machine().read16(pcsim::PhysicalMemory::linear(r.psp, 0x2C));
    auto owned = [&](uint16_t segment) {
        for (auto& e : chain)
            if (e.segment + 1 == segment) return e;
        return pcsim::McbEntry{};
    };
    EXPECT_EQ(owned(r.psp).owner, r.psp);
    EXPECT_EQ(owned(r.psp).size, c.kept);
    EXPECT_EQ(owned(env).owner, r.psp);
    EXPECT_EQ(chain.back().owner, 0);
    EXPECT_EQ(chain.back().type, 'Z');
}

INSTANTIATE_TEST_SUITE_P(Programs, ExitTest,
                         ::testing::Values(ExitCase{"exit4c", RunEnd::exited, 5, 0},
                                           ExitCase{"exit20", RunEnd::exited, 0, 0},
                                           ExitCase{"exitret", RunEnd::exited, 0, 0},
                                           ExitCase{"resident", RunEnd::resident, 3, 0x20},
                                           ExitCase{"keep27", RunEnd::resident, 0, 0x30},
                                           ExitCase{"hook10", RunEnd::resident, 7, 0x14}),
                         [](const auto& info) { return std::string(info.param.program); });

// MOV, 100 LOOPs, MOV, INT 21h: the count is exact, and the DOS call that ends the
// program adds nothing.
TEST_F(CpuTest, InstructionCountIsExact) {
    uint64_t before = machine().instructions();
    auto r = run_ok(test_program("count"));
    EXPECT_EQ(r.instructions, 103u);
    EXPECT_EQ(machine().instructions() - before, 103u);
}

}  // namespace
