// pcsim's DOS: program start state, console output, the memory functions and chain,
// residency, file functions and unknown functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "pc_fixture.h"

using pcsim::McbEntry;
using pcsim::PhysicalMemory;
using pcsim::Registers;
using pcsim::RunEnd;

namespace {

class DosTest : public PcFixture {
protected:
    // INT 21h from the host, with the shell as the current program.
    Registers dos_call(uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
        Registers r = stack();
        r.set_ax(ax), r.set_bx(bx);
        if (es) r.es = es;
        return interrupt(0x21, r);
    }
    Registers stack() {
        if (!stack_.ss) stack_ = stack_registers();
        return stack_;
    }
    McbEntry block_of(uint16_t segment) {
        for (auto& e : dos().mcb_chain())
            if (e.segment + 1 == segment) return e;
        return {};
    }
    Registers stack_;
};

struct StartCase {
    const char* name;
    const char* args;
    std::string tail;  // bytes 80h.. of the PSP: length, text, 0Dh
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public DosTest, public ::testing::WithParamInterface<StartCase> {};

// What a .COM program finds at its first instruction.
TEST_P(StartTest, ProgramStartsLikeUnderDos) {
    Registers at_start;
    std::vector<uint8_t> psp_bytes, env_bytes;
    McbEntry env_block, program_block;
    dos().set_start_hook([&](uint16_t psp) {
        at_start = machine().registers();
        psp_bytes = read(psp, 0, 0x100);
        uint16_t env = uint16_t(psp_bytes[0x2C] | (psp_bytes[0x2D] << 8));
        env_bytes = read(env, 0, 64);
        env_block = block_of(env);
        program_block = block_of(psp);
    });
    auto r = run_ok(test_program("exit4c"), GetParam().args);
    uint16_t psp = r.psp;
    EXPECT_EQ(at_start.cs, psp);
    EXPECT_EQ(at_start.ds, psp);
    EXPECT_EQ(at_start.es, psp);
    EXPECT_EQ(at_start.ss, psp);
    EXPECT_EQ(at_start.ip, 0x100);
    EXPECT_EQ(at_start.sp(), 0xFFFE);
    EXPECT_EQ(read(psp, 0xFFFE, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(psp_bytes[0], 0xCD);
    EXPECT_EQ(psp_bytes[1], 0x20);
    EXPECT_EQ(psp_bytes[2] | (psp_bytes[3] << 8), psp + program_block.size);
    const std::string& tail = GetParam().tail;
    EXPECT_EQ(std::string(psp_bytes.begin() + 0x80, psp_bytes.begin() + 0x80 + long(tail.size())), tail);

    std::string env = std::string("COMSPEC=C:\\COMMAND.COM") + '\0' + "PATH=C:\\" + '\0' + '\0' +
                      std::string("\x01\x00", 2) + "C:\\EXIT4C.COM" + '\0';
    EXPECT_EQ(std::string(env_bytes.begin(), env_bytes.begin() + long(env.size())), env);
    EXPECT_EQ(env_block.owner, psp);
    EXPECT_EQ(program_block.owner, psp);
    EXPECT_EQ(program_block.type, 'Z');  // the program owns the largest block: all the rest
}

INSTANTIATE_TEST_SUITE_P(Tails, StartTest,
                         ::testing::Values(StartCase{"NoArguments", "", std::string("\x00\x0D", 2)},
                                           StartCase{"TwoSwitches", "/F /i", "\x06 /F /i\x0D"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DosTest, ConsoleOutputIsCapturedAndGoesThroughTheTeletype) {
    auto r = run_ok(test_program("hello"));
    EXPECT_EQ(r.exit_code, 42);
    EXPECT_EQ(r.console, "Hello, world\r\nAB\bC\r\n");
    EXPECT_EQ(dos().console(), r.console);
    EXPECT_EQ(screen_row(0), "Hello, world");
    EXPECT_EQ(screen_row(1), "AC");
    EXPECT_EQ(machine().read16(0x450), 0x0200);  // cursor: column 0, row 2
    EXPECT_EQ(run_ok(test_program("exit4c")).console, "");
}

// 48h, 49h and 4Ah called with chosen registers, the chain checked after each.
TEST_F(DosTest, MemoryFunctionsAllocateFirstFitFreeAndResize) {
    auto initial = dos().mcb_chain();
    stack();
    Registers a = dos_call(0x4800, 0x10);
    ASSERT_FALSE(a.carry());
    Registers b = dos_call(0x4800, 0x20);
    ASSERT_FALSE(b.carry());
    EXPECT_EQ(b.ax(), a.ax() + 0x11);
    EXPECT_EQ(block_of(a.ax()).owner, dos().shell_psp());

    const auto with_a = dos().mcb_chain();
    EXPECT_FALSE(dos_call(0x4900, 0, a.ax()).carry());
    Registers exact = dos_call(0x4800, 0x10);  // exactly the hole A left: taken whole, no split
    EXPECT_EQ(exact.ax(), a.ax());
    EXPECT_EQ(dos().mcb_chain(), with_a);
    EXPECT_FALSE(dos_call(0x4900, 0, a.ax()).carry());
    Registers c = dos_call(0x4800, 0x08);  // first fit: the hole A left
    EXPECT_EQ(c.ax(), a.ax());

    uint16_t largest = dos().mcb_chain().back().size;
    Registers too_big = dos_call(0x4800, 0xFFFF);
    EXPECT_TRUE(too_big.carry());
    EXPECT_EQ(too_big.ax(), 8);
    EXPECT_EQ(too_big.bx(), largest);

    EXPECT_FALSE(dos_call(0x4A00, 0x30, b.ax()).carry());  // grows into the free rest
    EXPECT_EQ(block_of(b.ax()).size, 0x30);
    Registers grow = dos_call(0x4A00, 0xFFFF, b.ax());
    EXPECT_TRUE(grow.carry());
    EXPECT_EQ(grow.ax(), 8);
    EXPECT_EQ(grow.bx(), 0x30 + largest - 0x10 + 1);  // the free block and its header
    EXPECT_FALSE(dos_call(0x4A00, 0x04, b.ax()).carry());  // shrinks, the rest joins the free block
    EXPECT_EQ(block_of(b.ax()).size, 0x04);

    Registers bad = dos_call(0x4900, 0, 0x0040);
    EXPECT_TRUE(bad.carry());
    EXPECT_EQ(bad.ax(), 9);

    dos_call(0x4900, 0, b.ax());
    dos_call(0x4900, 0, c.ax());
    dos().free(stack_.ss);
    EXPECT_EQ(dos().mcb_chain(), initial);  // freed blocks merge back into one
}

// A program shrinks itself, allocates a block, frees its environment and stays resident:
// its two blocks stay, the environment's place is free.
TEST_F(DosTest, ProgramFreesItsEnvironmentAndStaysResident) {
    auto r = run_ok(test_program("memory"));
    ASSERT_EQ(r.end, RunEnd::resident);
    auto chain = dos().mcb_chain();
    ASSERT_EQ(chain.size(), 5u) << r.console;
    char largest[8];
    std::snprintf(largest, sizeof largest, "%04X", chain[4].size);
    EXPECT_EQ(r.console, std::string("++-0008 ") + largest + " +-0009 ");
    EXPECT_EQ(chain[1].owner, 0);  // the environment block, freed
    EXPECT_EQ(chain[2], (McbEntry{uint16_t(r.psp - 1), 'M', r.psp, 0x20}));
    EXPECT_EQ(chain[3].owner, r.psp);  // the allocated block stays with the resident program
    EXPECT_EQ(chain[3].size, 0x10);
    EXPECT_EQ(chain[4].owner, 0);
    EXPECT_EQ(chain[4].type, 'Z');
}

// DOS 31h keeps the paragraphs asked for, but never fewer than 6 (the PSP's first 60h bytes).
TEST_F(DosTest, StayingResidentKeepsAtLeastSixParagraphs) {
    const std::pair<const char*, uint16_t> cases[] = {{"0", 6}, {"1", 6}, {"5", 6}, {"6", 6}, {"7", 7}, {"F", 0x0F}};
    for (const auto& [asked, kept] : cases) {
        SCOPED_TRACE(std::string("asked for ") + asked);
        auto r = run_ok(test_program("keep"), asked);
        ASSERT_EQ(r.end, RunEnd::resident);
        const McbEntry block = block_of(r.psp);
        EXPECT_EQ(block.owner, r.psp);
        EXPECT_EQ(block.size, kept);
        EXPECT_EQ(dos().mcb_chain().back().type, 'Z');
    }
}

// A batch: the resident program stays, a later program's blocks are returned.
TEST_F(DosTest, BatchKeepsResidentProgramsAndReturnsTheOthers) {
    auto results = pc().run_batch({{test_program("resident"), ""}, {test_program("hello"), ""},
                                   {test_program("exit4c"), "x"}});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].end, RunEnd::resident);
    EXPECT_EQ(results[1].exit_code, 42);
    EXPECT_EQ(results[2].exit_code, 5);
    EXPECT_NE(results[1].psp, results[0].psp);
    auto chain = dos().mcb_chain();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[1].owner, results[0].psp);  // environment
    EXPECT_EQ(chain[2].owner, results[0].psp);  // program
    EXPECT_EQ(chain[3].owner, 0);
    auto after_resident = chain;
    EXPECT_EQ(run_ok(test_program("hello")).exit_code, 42);
    EXPECT_EQ(dos().mcb_chain(), after_resident);
}

TEST_F(DosTest, FileFunctionsWorkOnTheDriveFolder) {
    auto r = run_ok(test_program("files"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, "000A 0005 hello000A 0002 0002 ");
    EXPECT_EQ(read_drive_file("KEEP.TXT"), "hello file");
    EXPECT_FALSE(std::filesystem::exists(drive() / "TEST.TXT"));
}

TEST_F(DosTest, OpenFindsHostFilesWithoutRegardToCase) {
    { std::ofstream(drive() / "Data.Txt") << "abc"; }
    uint16_t name = dos().allocate(1);
    write(name, 0, {'c', ':', '\\', 'D', 'A', 'T', 'A', '.', 'T', 'X', 'T', 0});
    Registers r = stack();
    r.set_ax(0x3D00), r.ds = name, r.set_dx(0);
    Registers open = interrupt(0x21, r);
    ASSERT_FALSE(open.carry());
    r = stack();
    r.set_ax(0x3F00), r.set_bx(open.ax()), r.set_cx(16), r.ds = name, r.set_dx(0x10);
    Registers got = interrupt(0x21, r);
    EXPECT_EQ(got.ax(), 3);
    EXPECT_EQ(read(name, 0x10, 3), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST_F(DosTest, UnknownFunctionSetsCarryAndIsRecorded) {
    Registers r = dos_call(0x7712);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax(), 1);
    ASSERT_EQ(dos().unknown_calls().size(), 1u);
    EXPECT_EQ(dos().unknown_calls()[0].ah, 0x77);
    EXPECT_EQ(dos().unknown_calls()[0].al, 0x12);
    EXPECT_FALSE(dos_call(0x3000).carry());
    EXPECT_EQ(dos_call(0x3000).ax(), 0x0005);  // version 5.0
}

TEST_F(DosTest, SetAndGetVector) {
    Registers r = stack();
    r.set_ax(0x2560), r.ds = 0x1234, r.set_dx(0x5678);
    interrupt(0x21, r);
    EXPECT_EQ(machine().vector(0x60), (pcsim::FarPtr{0x1234, 0x5678}));
    Registers got = dos_call(0x3560);
    EXPECT_EQ(got.es, 0x1234);
    EXPECT_EQ(got.bx(), 0x5678);
}

}  // namespace

// Device information (4400h): standard input is not the console, since pcsim has no
// keyboard (programs that wait for keys only when it is can run in a batch); output
// handles are the console; an open file is on drive C:; other handles are errors.
TEST_F(DosTest, DeviceInformationTellsDevicesFromFiles) {
    { std::ofstream(drive() / "A.TXT") << "x"; }
    uint16_t name = dos().allocate(1);
    write(name, 0, {'A', '.', 'T', 'X', 'T', 0});
    Registers r = stack();
    r.set_ax(0x3D00), r.ds = name, r.set_dx(0);
    const uint16_t file = interrupt(0x21, r).ax();

    struct Case {
        uint16_t handle;
        bool error;
        uint16_t dx;
    };
    const Case cases[] = {{0, false, 0x84}, {1, false, 0x82}, {2, false, 0x82}, {3, false, 0x80},
                          {file, false, 0x02}, {19, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        Registers got = dos_call(0x4400, c.handle);
        EXPECT_EQ(got.carry(), c.error);
        if (c.error) EXPECT_EQ(got.ax(), 6);
        else EXPECT_EQ(got.dx(), c.dx);
    }
    EXPECT_TRUE(dos().unknown_calls().empty());
}

namespace {

// Upper memory: 64 KB at D0000h behind the link MCB at 9FFFh.
class UpperMemoryTest : public DosTest {
protected:
    uint16_t upper_memory_kb() const override { return 64; }
};

TEST_F(UpperMemoryTest, ChainEndsInTheLinkMcbAndUpperMemoryFollows) {
    const auto chain = dos().mcb_chain();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[1], (McbEntry{0x0111, 'M', 0, 0x9FFF - 0x0112}));
    EXPECT_EQ(chain[2], (McbEntry{0x9FFF, 'Z', 0x0008, 0xD000 - 0xA000}));  // not linked at boot
    EXPECT_EQ(machine().read_string(PhysicalMemory::linear(0x9FFF, 8), 8), "SC");
    EXPECT_EQ(chain[3], (McbEntry{0xD000, 'Z', 0, 0x0FFF}));
    machine().write8(0xD0010, 0x5A);  // RAM that programs can write
    EXPECT_EQ(machine().read8(0xD0010), 0x5A);

    auto link_type = [&] { return char(machine().read8(0x9FFF0)); };

    EXPECT_EQ(dos_call(0x5802).al(), 0);
    EXPECT_FALSE(dos_call(0x5803, 1).carry());
    EXPECT_EQ(dos_call(0x5802).al(), 1);
    EXPECT_EQ(link_type(), 'M');
    EXPECT_TRUE(dos_call(0x5803, 2).carry());
    EXPECT_FALSE(dos_call(0x5803, 0).carry());
    EXPECT_EQ(link_type(), 'Z');
}

// Each strategy with the link on and off: where 48h puts a block of 10h paragraphs.
TEST_F(UpperMemoryTest, AllocationFollowsStrategyAndLink) {
    struct Case {
        uint16_t strategy;
        bool linked;
        uint16_t expected;  // segment of the block; 0: error 8
    };
    stack();
    // Two free upper blocks, 20h and the rest, and one low hole of 10h after a stack.
    const uint16_t small = dos().allocate(0x20, true);
    dos().allocate(1, true);
    dos().free(small);
    const uint16_t low_rest = uint16_t(dos().mcb_chain()[2].segment + 1);  // after the stack block
    const uint16_t low_top = uint16_t(0x9FFF - 0x10);                      // last fit in conventional memory
    const Case cases[] = {
        {0x00, true, low_rest},  {0x01, true, low_rest},   {0x02, true, low_top},
        {0x40, true, small},     {0x41, true, small},      {0x42, true, uint16_t(0xE000 - 0x10)},
        {0x80, true, small},     {0x81, true, small},      {0x40, false, low_rest},
        {0x80, false, low_rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "strategy " << std::hex << c.strategy << " linked " << c.linked);
        const auto before = dos().mcb_chain();
        ASSERT_FALSE(dos_call(0x5801, c.strategy).carry());
        EXPECT_EQ(dos_call(0x5800).ax(), c.strategy);
        dos_call(0x5803, c.linked);
        const Registers r = dos_call(0x4800, 0x10);
        ASSERT_FALSE(r.carry());
        EXPECT_EQ(r.ax(), c.expected);
        EXPECT_EQ(block_of(r.ax()).size, 0x10);
        EXPECT_FALSE(dos_call(0x4900, 0, r.ax()).carry());
        dos_call(0x5803, 0);
        EXPECT_EQ(dos().mcb_chain(), before);
    }
    // Upper memory only fails when no upper block is large enough; 80h then takes low memory.
    dos_call(0x5803, 1);
    dos_call(0x5801, 0x41);
    const Registers none = dos_call(0x4800, 0x1000);
    EXPECT_TRUE(none.carry());
    EXPECT_EQ(none.ax(), 8);
    EXPECT_EQ(none.bx(), dos().largest_free(true));
    dos_call(0x5801, 0x80);
    const Registers low = dos_call(0x4800, 0x1000);
    ASSERT_FALSE(low.carry());
    EXPECT_LT(low.ax(), 0xA000);
    EXPECT_TRUE(dos_call(0x5801, 0x03).carry());  // no such strategy
    EXPECT_EQ(dos_call(0x5800).ax(), 0x80);
}

TEST(UpperMemoryAbsent, LinkCannotBeSetAndTheChainIsAsBefore) {
    pcsim::PcConfig c;
    c.upper_memory_kb = 0;
    const auto pc = pcsim::make_pc(c);
    const auto chain = pc->dos().mcb_chain();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1], (McbEntry{0x0111, 'Z', 0, 0xA000 - 0x0112}));
    Registers r;
    r.ss = pc->dos().allocate(0x80);
    r.esp = 0x7FE;
    r.set_ax(0x5803), r.set_bx(1);
    const Registers out = pc->machine().interrupt(0x21, r);
    EXPECT_TRUE(out.carry());
    EXPECT_EQ(out.ax(), 1);
}

// A program run high gets the largest upper block with its environment there too; one
// that does not fit there loads low; its blocks are freed at its end.
TEST_F(UpperMemoryTest, ProgramsLoadHighOnlyWhenAskedAndWhereTheyFit) {
    uint16_t at_start = 0;
    dos().set_start_hook([&](uint16_t psp) { at_start = psp; });
    const auto before = dos().mcb_chain();
    run_ok(test_program("hello"));
    EXPECT_LT(at_start, 0xA000);
    EXPECT_TRUE(pc().run(test_program("hello"), "", true).ok());
    EXPECT_GT(at_start, 0xD000);
    EXPECT_GT(machine().read16(PhysicalMemory::linear(at_start, 0x2C)), 0xD000);
    EXPECT_EQ(dos().mcb_chain(), before);
    dos().allocate(0x0FF0, true);  // leaves too little for a program and its stack
    EXPECT_TRUE(pc().run(test_program("hello"), "", true).ok());
    EXPECT_LT(at_start, 0xA000);
}

}  // namespace
