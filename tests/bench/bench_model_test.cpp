// The benchmark's cost model on small synthetic counts: instruction times and the floors.
#include <gtest/gtest.h>

#include <string>

#include "cost_model.h"
#include "pc_fixture.h"

namespace {

using bench::Layout;
using bench::Rect;
using pcsim::AccessCounts;

AccessCounts reads(uint64_t w8, uint64_t w16, uint64_t w32) { return {{w8, w16, w32}, {0, 0, 0}}; }
AccessCounts writes(uint64_t w8, uint64_t w16, uint64_t w32) { return {{0, 0, 0}, {w8, w16, w32}}; }

struct InstructionCase {
    const char* name;
    AccessCounts video;
    uint64_t ports;
    double us;
};
void PrintTo(const InstructionCase& c, std::ostream* os) { *os << c.name; }

// An instruction takes 0.14 µs or its own bus time, whichever is longer; 32-bit accesses
// are two bus accesses.
const InstructionCase instruction_cases[] = {
    {"NoAccess", {}, 0, 0.14},
    {"ByteWrite", writes(1, 0, 0), 0, 0.375},
    {"WordWrite", writes(0, 1, 0), 0, 0.375},
    {"DwordWrite", writes(0, 0, 1), 0, 0.75},
    {"WordRead", reads(0, 1, 0), 0, 0.625},
    {"DwordRead", reads(0, 0, 1), 0, 1.25},
    {"ReadAndWrite", {{1, 0, 0}, {1, 0, 0}}, 0, 1.0},
    {"Port", {}, 1, 1.1},
    {"TwoPortsAndAWrite", writes(0, 1, 0), 2, 2.575},
};

class InstructionTime : public testing::TestWithParam<InstructionCase> {};

TEST_P(InstructionTime, LongerOfInstructionAndBus) {
    EXPECT_DOUBLE_EQ(bench::instruction_time_us(GetParam().video, GetParam().ports), GetParam().us);
}

INSTANTIATE_TEST_SUITE_P(CostModel, InstructionTime, testing::ValuesIn(instruction_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The maximum is taken per instruction: a port access beside instructions without bus
// accesses does not hide them, and the totals keep the accesses by width.
TEST(CostModel, RunSumsEachInstruction) {
    bench::ModelledRun run;
    run.add_instruction({}, 0);
    run.add_instruction({}, 1);
    run.add_instruction(writes(0, 1, 0), 0);
    run.add_instruction(writes(0, 1, 0), 0);
    run.add_instruction(reads(1, 0, 0), 0);
    EXPECT_EQ(run.instructions, 5u);
    EXPECT_EQ(run.ports, 1u);
    EXPECT_EQ(run.video.writes[1], 2u);
    EXPECT_EQ(run.video.reads[0], 1u);
    EXPECT_DOUBLE_EQ(run.time_us, 0.14 + 1.1 + 2 * 0.375 + 0.625);
}

struct FloorCase {
    const char* name;
    Layout layout;
    Rect rect;
    double replacing_us, mixing_us;
};
void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.name; }

// One row each unless said otherwise.  16 colours: whole bytes in aligned words, a read and
// a write per partial edge byte; XOR a byte read and write per byte.  256 colours: aligned
// words covering the row.
const FloorCase floor_cases[] = {
    {"PlanarOneWholeByte", Layout::planar16, {8, 0, 8, 1}, 0.375, 1.0},
    {"PlanarAlignedWord", Layout::planar16, {0, 0, 16, 1}, 0.375, 2.0},
    {"PlanarWholeBytesAtAnOddByte", Layout::planar16, {8, 0, 16, 1}, 2 * 0.375, 2.0},
    {"PlanarInsideOneByte", Layout::planar16, {9, 0, 5, 1}, 1.0, 1.0},
    {"PlanarPartialLeftOnly", Layout::planar16, {3, 0, 13, 1}, 1.0 + 0.375, 2.0},
    {"PlanarPartialBothEdges", Layout::planar16, {3, 0, 14, 1}, 2.0 + 0.375, 3.0},
    {"PlanarFullScreen", Layout::planar16, {0, 0, 1024, 768}, 768 * 64 * 0.375, 768 * 128 * 1.0},
    {"PlanarBigRectangle", Layout::planar16, {3, 20, 1000, 700}, 700 * (63 * 0.375 + 2.0), 700 * 126 * 1.0},
    {"PackedOddStart", Layout::packed256, {3, 0, 4, 2}, 2 * 3 * 0.375, 2 * 3 * 1.0},
    {"PackedBigRectangle", Layout::packed256, {3, 20, 1000, 700}, 700 * 501 * 0.375, 700 * 501 * 1.0},
};

class Floor : public testing::TestWithParam<FloorCase> {};

TEST_P(Floor, BusAccessesOfTheRows) {
    const FloorCase& c = GetParam();
    EXPECT_DOUBLE_EQ(bench::replacing_fill_floor_us(c.layout, c.rect), c.replacing_us);
    EXPECT_DOUBLE_EQ(bench::mixing_fill_floor_us(c.layout, c.rect), c.mixing_us);
}

INSTANTIATE_TEST_SUITE_P(CostModel, Floor, testing::ValuesIn(floor_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The erase of two banks is the 65536 word writes of 128 KB.
TEST(CostModel, EraseFloor) { EXPECT_DOUBLE_EQ(bench::erase_floor_us(2), 65536 * 0.375); }

// Lines: a horizontal segment of 20 pixels from x = 4 touches bytes 0, 1 and 2 in 16
// colours (a read and a write each) and is 20 writes in 256; its last pixel is not drawn.
// A vertical segment across the bank boundary pays one port access for the change.
TEST(CostModel, LineFloor) {
    EXPECT_DOUBLE_EQ(bench::line_floor_us(Layout::planar16, 128, {{4, 10}, {24, 10}}), 3 * 1.0);
    EXPECT_DOUBLE_EQ(bench::line_floor_us(Layout::packed256, 1024, {{4, 10}, {24, 10}}), 20 * 0.375);
    EXPECT_DOUBLE_EQ(bench::line_floor_us(Layout::packed256, 1024, {{7, 62}, {7, 66}}), 4 * 0.375 + 1.1);
    EXPECT_DOUBLE_EQ(bench::line_floor_us(Layout::planar16, 128, {{7, 510}, {7, 514}}), 4 * 1.0 + 1.1);
}

// Spans are the rectangle's rules row by row.
TEST(CostModel, SpanFloors) {
    const std::vector<bench::Span> spans = {{0, 3, 16}, {1, 8, 15}};
    EXPECT_DOUBLE_EQ(bench::replacing_spans_floor_us(Layout::planar16, spans), (2.0 + 0.375) + 0.375);
    EXPECT_DOUBLE_EQ(bench::mixing_spans_floor_us(Layout::planar16, spans), 3.0 + 1.0);
}

// Transparent text: a glyph byte with foreground bits is one read and write in 16 colours;
// in 256 colours each aligned pair holding foreground is one write.
TEST(CostModel, TransparentTextFloor) {
    EXPECT_DOUBLE_EQ(bench::transparent_text_floor_us(Layout::planar16, {0x00, 0x81, 0xFF}), 2 * 1.0);
    EXPECT_DOUBLE_EQ(bench::transparent_text_floor_us(Layout::packed256, {0x00, 0x81, 0xC0, 0x50}), 5 * 0.375);
}

// The meter on running code: each REP STOSW word is an instruction with its own write,
// the extra count at the end of the repetition is none, and a REP STOSW with CX = 0 is one
// instruction; the OUT takes the port time.
class InstructionMeterTest : public PcFixture {};

TEST_F(InstructionMeterTest, EachIterationIsOneInstruction) {
    pcsim::Registers in = stack_registers(0x2000);
    write(in.ss, 0,
          {0xB8, 0x00, 0xA0, 0x8E, 0xC0, 0x31, 0xFF,  // mov ax, A000h; mov es, ax; xor di, di
           0xB9, 0x03, 0x00, 0xF3, 0xAB,              // mov cx, 3; rep stosw
           0xB9, 0x00, 0x00, 0xF3, 0xAB,              // mov cx, 0; rep stosw
           0xBA, 0x80, 0x00, 0xEE,                    // mov dx, 80h; out dx, al
           0xCB});                                    // retf
    machine().enable_port_log(true);
    const size_t window = machine().count_accesses(0xA0000, 0xB0000);
    bench::InstructionMeter meter(machine(), window);
    const uint64_t start = machine().instructions();
    call_far(in.ss, 0, in);
    const bench::ModelledRun run = meter.finish();
    machine().stop_counting_accesses();
    machine().enable_port_log(false);

    EXPECT_EQ(machine().instructions() - start, 13u);  // pcsim's count has the repetition's end
    EXPECT_EQ(run.instructions, 12u);
    EXPECT_EQ(run.video.writes[1], 3u);
    EXPECT_EQ(run.instructions_to_first_access, 5u);  // the first STOSW
    EXPECT_EQ(run.ports, 1u);
    EXPECT_DOUBLE_EQ(run.time_us, 8 * 0.14 + 3 * 0.375 + 1.1);
}

}  // namespace
