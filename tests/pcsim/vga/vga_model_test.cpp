// VGA model: write modes, latches, read modes, chain-4 and planar banking, the memory maps, memory beyond the board.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "pcsim/vga/vga.h"
#include "vga_test_support.h"

using namespace pcsim::vga;

namespace {

// Drives the VGA model through its CPU window with read_byte and write_byte, then compares the
// planes with values worked out by hand. planar() and chain4() choose the addressing, and a test
// then changes the registers it is about. set_word() and word() reach the four planes directly,
// past the window. Where a write depends on the latches, the planes are filled first, then a
// window read loads the latches, and the write comes last. Each test or table case builds its own
// Vga, so no state passes between them.
constexpr uint32_t a000 = 0xA0000;

// Planar 16-colour addressing, as the BIOS leaves it in modes 12h and 37h.
void planar(Vga& v) {
    // Only these four registers are set. The bank register, bit mask, rotate count and set/reset
    // keep their values, so tests that don't set them rely on those of a new Vga: bank 0 and a bit
    // mask of FFh.
    v.set_seq(seq_memory_mode, 0x06);
    v.set_seq(seq_map_mask, 0x0F);
    v.set_gc(gc_mode, 0x00);
    v.set_gc(gc_misc, 0x05);
}

// Chain-4 packed addressing, as in modes 2Eh and 38h.
void chain4(Vga& v) {
    // Unlike planar(), this sets bit 3 of the sequencer's memory mode (chain-4) and bit 6 of the
    // graphics mode. A test that writes gc_mode afterwards has to include 40h again to keep the
    // latter.
    v.set_seq(seq_memory_mode, 0x0E);
    v.set_seq(seq_map_mask, 0x0F);
    v.set_gc(gc_mode, 0x40);
    v.set_gc(gc_misc, 0x05);
}

// Byte p of the word goes to plane p: 44332211h puts 11h in plane 0 and 44h in plane 3. This is
// also the order in which latches() returns the four latches.
void set_word(Vga& v, uint32_t offset, uint32_t w) {
    for (int p = 0; p < 4; ++p) v.set_plane(p, offset, uint8_t(w >> (8 * p)));
}

uint32_t word(const Vga& v, uint32_t offset) {
    uint32_t w = 0;
    for (int p = 0; p < 4; ++p) w |= uint32_t(v.plane(p, offset)) << (8 * p);
    return w;
}

// Words below are plane 3 (high byte) to plane 0 (low byte).
struct WriteCase {
    const char* name;
    uint8_t write_mode, function, set_reset, enable_set_reset, bit_mask, map_mask;
    uint32_t latch_offset;  // read here first to load the latches
    uint8_t cpu;
    uint32_t expected;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// The two offsets hold different data, so a result shows whether the kept bits came from the
// latches or from the memory being written.
constexpr uint32_t target = 0x10, other = 0x20;
constexpr uint32_t target_initial = 0x11223344, other_initial = 0xFFFFFFFF;

// With bit mask 0Fh and CPU byte A5h, plane 3 keeps the latched high half of 11h and takes the low
// half of A5h: 15h. Loading the latches from the other offset and writing 00h gives F0h instead.
// In mode 3 the CPU byte is ANDed with the bit mask and set/reset supplies the data: 3Ch and 0Fh
// leave 0Ch, so with set/reset 6 plane 2 goes from 22h to 2Eh and plane 3 keeps 11h.
const WriteCase write_cases[] = {
    {"mode0_replace_all_planes", 0, function_replace, 0, 0x0, 0xFF, 0xF, target, 0xA5, 0xA5A5A5A5},
    {"mode0_map_mask_planes_0_2", 0, function_replace, 0, 0x0, 0xFF, 0x5, target, 0xA5, 0x11A533A5},
    {"mode0_bit_mask_keeps_latched_bits", 0, function_replace, 0, 0x0, 0x0F, 0xF, target, 0xA5, 0x15253545},
    {"mode0_bit_mask_takes_latch_not_memory", 0, function_replace, 0, 0x0, 0x0F, 0xF, other, 0x00, 0xF0F0F0F0},
    {"mode0_set_reset_all_planes", 0, function_replace, 0xA, 0xF, 0xFF, 0xF, target, 0xA5, 0xFF00FF00},
    {"mode0_set_reset_planes_0_1_only", 0, function_replace, 0xA, 0x3, 0xFF, 0xF, target, 0xA5, 0xA5A5FF00},
    {"mode0_and", 0, function_and, 0, 0x0, 0xFF, 0xF, target, 0xF0, 0x10203040},
    {"mode0_or", 0, function_or, 0, 0x0, 0xFF, 0xF, target, 0x0F, 0x1F2F3F4F},
    {"mode0_xor", 0, function_xor, 0, 0x0, 0xFF, 0xF, target, 0xFF, 0xEEDDCCBB},
    {"mode0_xor_set_reset_bit_mask", 0, function_xor, 0xF, 0xF, 0x81, 0xF, target, 0x00, 0x90A3B2C5},
    {"mode1_copies_latches", 1, function_xor, 0xF, 0xF, 0x00, 0xF, other, 0x00, 0xFFFFFFFF},
    {"mode1_map_mask", 1, function_replace, 0, 0x0, 0xFF, 0x6, other, 0x00, 0x11FFFF44},
    {"mode2_colour_per_plane", 2, function_replace, 0, 0xF, 0xFF, 0xF, target, 0x05, 0x00FF00FF},
    {"mode2_bit_mask", 2, function_replace, 0, 0x0, 0xF0, 0xF, target, 0x05, 0x01F203F4},
    {"mode2_or", 2, function_or, 0, 0x0, 0xFF, 0xF, target, 0x0C, 0xFFFF3344},
    {"mode3_set_reset_under_cpu_mask", 3, function_replace, 0x6, 0x0, 0xFF, 0xF, target, 0x3C, 0x013E3F40},
    {"mode3_cpu_and_bit_mask", 3, function_replace, 0x6, 0xF, 0x0F, 0xF, target, 0x3C, 0x112E3F40},
    {"mode3_xor", 3, function_xor, 0xF, 0x0, 0xFF, 0xF, target, 0xFF, 0xEEDDCCBB},
    {"mode3_map_mask", 3, function_replace, 0xF, 0x0, 0xFF, 0x8, target, 0xFF, 0xFF223344},
    {"mode3_xor_under_mask", 3, function_xor, 0x5, 0x0, 0x3C, 0xF, other, 0x0F, 0xFFF3FFF3},
};

class WriteModes : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteModes, PlanarWriteGivesPlanes) {
    const WriteCase& c = GetParam();
    Vga v;
    planar(v);
    set_word(v, target, target_initial);
    set_word(v, other, other_initial);
    // The latches take what the planes hold at this moment, so the read must follow both set_word
    // calls and precede the write.
    v.read_byte(a000 + c.latch_offset);
    v.set_gc(gc_mode, c.write_mode);
    // The function sits in bits 3 and 4 of this register; the rotate count in the low bits stays
    // 0.
    v.set_gc(gc_data_rotate, uint8_t(c.function << 3));
    v.set_gc(gc_set_reset, c.set_reset);
    v.set_gc(gc_enable_set_reset, c.enable_set_reset);
    v.set_gc(gc_bit_mask, c.bit_mask);
    v.set_seq(seq_map_mask, c.map_mask);
    v.write_byte(a000 + target, c.cpu);
    EXPECT_EQ(word(v, target), c.expected) << std::hex << word(v, target);
    // When the latches come from the other offset, the write must still change the target alone.
    EXPECT_EQ(word(v, other), other_initial);
}

INSTANTIATE_TEST_SUITE_P(Table, WriteModes, testing::ValuesIn(write_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// 81h turned by four is 18h in either direction; the second write settles the direction, since 03h
// turned right by one is 81h and turned left would be 06h. The table suite is registered as
// Table/WriteModes, so this plain test can share the name.
TEST(WriteModes, RotateTurnsTheCpuByteRight) {
    Vga v;
    planar(v);
    v.set_gc(gc_data_rotate, 0x04);
    v.write_byte(a000, 0x81);
    EXPECT_EQ(word(v, 0), 0x18181818u);
    v.set_gc(gc_data_rotate, 0x01);
    v.write_byte(a000, 0x03);
    EXPECT_EQ(word(v, 0), 0x81818181u);
}

// In chain-4 the graphics controller works as in the planar modes on the one plane the
// address selects; the latches hold all four planes of the plane offset.
struct Chain4WriteCase { const char* name; uint8_t write_mode, function, set_reset, enable, bit_mask; uint16_t latch_from; uint8_t cpu, plane2; };
void PrintTo(const Chain4WriteCase& c, std::ostream* os) { *os << c.name; }

class Chain4Writes : public testing::TestWithParam<Chain4WriteCase> {};

TEST_P(Chain4Writes, GraphicsControllerActsOnTheAddressedPlane) {
    const auto& c = GetParam();
    Vga v;
    chain4(v);
    set_word(v, 0x40, 0x443C2211);           // linear 100h-103h
    set_word(v, 0x41, 0x55992266);           // linear 104h-107h
    // Reading 106h loads the latches from plane offset 41h, whose plane 2 holds 99h. The mode 1
    // case must copy that byte to 102h, although its CPU byte is 00h.
    v.read_byte(a000 + c.latch_from);
    v.set_gc(gc_mode, uint8_t(0x40 | c.write_mode));
    v.set_gc(gc_data_rotate, uint8_t(c.function << 3));
    v.set_gc(gc_set_reset, c.set_reset);
    v.set_gc(gc_enable_set_reset, c.enable);
    v.set_gc(gc_bit_mask, c.bit_mask);
    v.write_byte(a000 + 0x102, c.cpu);
    // Address 102h selects plane 2, so that byte alone may change; the other three must keep 44h,
    // 22h and 11h even with the map mask at 0Fh.
    EXPECT_EQ(word(v, 0x40), (0x44002211u | uint32_t(c.plane2) << 16)) << std::hex << word(v, 0x40);
}

// Plane 2 starts as 3Ch. Bit mask F0h takes the high half of 5Ah and keeps the latched low half:
// 5Ch. Mode 2 uses bit 2 of the CPU byte for this plane, so 04h means FFh, and under mask 0Fh the
// result is 3Fh. Mode 3 with set/reset 0 clears the bits set in F0h: 0Ch.
INSTANTIATE_TEST_SUITE_P(Table, Chain4Writes, testing::Values(
    Chain4WriteCase{"mode0_set_reset", 0, function_replace, 0x4, 0xF, 0xFF, 0x102, 0x00, 0xFF},
    Chain4WriteCase{"mode0_bit_mask", 0, function_replace, 0x0, 0x0, 0xF0, 0x102, 0x5A, 0x5C},
    Chain4WriteCase{"mode0_xor", 0, function_xor, 0x0, 0x0, 0xFF, 0x102, 0xFF, 0xC3},
    Chain4WriteCase{"mode1_latch_copy", 1, function_replace, 0x0, 0x0, 0xFF, 0x106, 0x00, 0x99},
    Chain4WriteCase{"mode2_bit_mask", 2, function_replace, 0x0, 0x0, 0x0F, 0x102, 0x04, 0x3F},
    Chain4WriteCase{"mode3", 3, function_replace, 0x0, 0x0, 0xFF, 0x102, 0xF0, 0x0C}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Latches, EveryReadLoadsAllFourPlanes) {
    Vga v;
    planar(v);
    set_word(v, 0x1234, 0x44332211);
    v.set_gc(gc_read_map, 2);
    // The read map picks the one plane that is returned (plane 2, 33h), but the latches load from
    // all four.
    EXPECT_EQ(v.read_byte(a000 + 0x1234), 0x33);
    EXPECT_EQ(v.latches(), 0x44332211u);
    // Read mode 1 returns a comparison, not a plane, and must load the latches too. Offset 1235h
    // was never written, so they become 0.
    v.set_gc(gc_mode, gc_mode_read_mode1);
    v.read_byte(a000 + 0x1235);
    EXPECT_EQ(v.latches(), 0u);
}

struct ReadMode1Case { uint8_t compare, dont_care, expected; };
std::string name_of(const ReadMode1Case& c) {
    char s[32];
    std::snprintf(s, sizeof s, "Compare%02XDontCare%02X", c.compare, c.dont_care);
    return s;
}
void PrintTo(const ReadMode1Case& c, std::ostream* os) { *os << name_of(c); }

class ReadMode1 : public testing::TestWithParam<ReadMode1Case> {};

// Read mode 1 returns a 1 for each pixel whose colour equals the compare value in the planes whose
// don't-care bit is 1; a 0 there leaves the plane out.
TEST_P(ReadMode1, ColourCompareWithDontCare) {
    const auto& c = GetParam();
    Vga v;
    planar(v);
    set_word(v, 0, 0x00AACCF0);  // plane 0 F0h, plane 1 CCh, plane 2 AAh, plane 3 00h
    v.set_gc(gc_mode, gc_mode_read_mode1);
    v.set_gc(gc_colour_compare, c.compare);
    v.set_gc(gc_colour_dont_care, c.dont_care);
    EXPECT_EQ(v.read_byte(a000), c.expected);
}

// Bit 7 is set in planes 0, 1 and 2, so the leftmost pixel has colour 7 and comparing with 07h
// gives 80h. Compare 02h with mask 03h looks for plane 1 set and plane 0 clear: CCh without F0h is
// 0Ch. With mask 00h no plane is compared and every pixel matches.
INSTANTIATE_TEST_SUITE_P(Table, ReadMode1, testing::Values(
    ReadMode1Case{0x07, 0x0F, 0x80}, ReadMode1Case{0x00, 0x0F, 0x01}, ReadMode1Case{0x05, 0x00, 0xFF},
    ReadMode1Case{0x01, 0x01, 0xF0}, ReadMode1Case{0x02, 0x03, 0x0C}, ReadMode1Case{0x08, 0x08, 0x00}),
    [](const auto& info) { return name_of(info.param); });

// (bank register, window offset) -> (plane, plane offset) in chain-4.
struct Chain4Case { uint8_t bank; uint16_t offset; int plane; uint32_t plane_offset; };
std::string name_of(const Chain4Case& c) {
    char s[32];
    std::snprintf(s, sizeof s, "Bank%dOffset%04X", c.bank, c.offset);
    return s;
}
void PrintTo(const Chain4Case& c, std::ostream* os) { *os << name_of(c); }

class Chain4 : public testing::TestWithParam<Chain4Case> {};

TEST_P(Chain4, LinearAddressSelectsPlaneAndOffset) {
    const auto& c = GetParam();
    Vga v;
    chain4(v);
    // The high half of the register is the read bank and the low half the write bank. Both get the
    // same number here, so that the read at the end finds the byte just written.
    v.set_bank_register(uint8_t(c.bank << 4 | c.bank));
    v.write_byte(a000 + c.offset, 0x5A);
    EXPECT_EQ(v.plane(c.plane, c.plane_offset), 0x5A);
    for (int p = 0; p < 4; ++p)
        if (p != c.plane) EXPECT_EQ(v.plane(p, c.plane_offset), 0) << p;
    EXPECT_EQ(v.read_byte(a000 + c.offset), 0x5A);
}

// The linear address is bank * 64 KB + offset; its low two bits give the plane and the rest the
// plane offset. Bank 4 with B002h is 4B002h: plane 2, offset 12C00h.
INSTANTIATE_TEST_SUITE_P(Table, Chain4, testing::Values(
    Chain4Case{0, 0x0000, 0, 0x0000}, Chain4Case{0, 0x0005, 1, 0x0001}, Chain4Case{0, 0xFFFF, 3, 0x3FFF},
    Chain4Case{1, 0x0000, 0, 0x4000}, Chain4Case{4, 0xB002, 2, 0x12C00}, Chain4Case{15, 0xFFFE, 2, 0x3FFFF}),
    [](const auto& info) { return name_of(info.param); });

TEST(Chain4Banks, ReadBankAndWriteBankAreSeparate) {
    Vga v;
    chain4(v);
    v.set_bank_register(0x00);
    v.write_byte(a000 + 8, 0x22);           // linear 8 in bank 0
    v.set_bank_register(0x21);               // read bank 2, write bank 1
    v.write_byte(a000 + 8, 0x11);            // lands in bank 1
    // Linear 10008h, divided by four, is plane offset 4002h.
    EXPECT_EQ(v.plane(0, 0x4002), 0x11);
    v.set_bank_register(0x20);
    v.write_byte(a000 + 8, 0x33);            // bank 0 again: linear 8
    EXPECT_EQ(v.plane(0, 2), 0x33);
    v.set_plane(0, 0x8002, 0x77);            // linear 8 of bank 2
    EXPECT_EQ(v.read_byte(a000 + 8), 0x77);
}

TEST(Chain4Banks, BitMaskActsThroughTheLatches) {
    Vga v;
    chain4(v);
    v.set_plane(1, 0x100, 0xC3);             // linear 401h
    v.read_byte(a000 + 0x401);
    v.set_gc(gc_bit_mask, 0x0F);
    // The latch holds C3h for plane 1: its high half stays and the low half comes from 5Ah, which
    // gives CAh.
    v.write_byte(a000 + 0x401, 0x5A);
    EXPECT_EQ(v.plane(1, 0x100), 0xCA);
    v.set_seq(seq_map_mask, 0x0D);           // plane 1 masked off: the write is lost
    v.write_byte(a000 + 0x401, 0x00);
    EXPECT_EQ(v.plane(1, 0x100), 0xCA);
}

// Planar banks: plane offset = bank * 64 KB + offset, wrapping at 256 KB.
TEST(PlanarBanks, BankAddsSixtyFourKilobytesAndWrapsEveryFour) {
    Vga v;
    planar(v);
    // Bank 4 would start at 40000h, the end of a plane, so 44h lands where 00h does. For FFh,
    // F1234h wraps to 31234h.
    const std::pair<uint8_t, uint32_t> cases[] = {{0x00, 0x01234}, {0x11, 0x11234}, {0x33, 0x31234}, {0x44, 0x01234}, {0xFF, 0x31234}};
    for (auto [bank, plane_offset] : cases) {
        // Cases share offsets (00h with 44h, 33h with FFh), so without clearing, a byte left by an
        // earlier case could hide a lost write.
        v.clear_memory();
        v.set_bank_register(bank);
        v.write_byte(a000 + 0x1234, 0x9C);
        EXPECT_EQ(word(v, plane_offset), 0x9C9C9C9Cu) << int(bank);
    }
}

// Where a window access lands for each memory map of GC 06h: (addressing, GC 06h, bank
// register, CPU address) -> (plane, plane offset); in planar addressing every plane.
struct WindowCase {
    const char* name;
    bool packed;  // chain-4
    uint8_t misc, bank;
    uint32_t address;
    int plane;
    uint32_t plane_offset;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowAddressing : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowAddressing, AccessLandsInTheBankOfItsMap) {
    const WindowCase& c = GetParam();
    Vga v;
    c.packed ? chain4(v) : planar(v);
    // Must come after planar() or chain4(), since both of them write this register.
    v.set_gc(gc_misc, c.misc);
    v.set_bank_register(c.bank);
    v.write_byte(c.address, 0x5A);
    std::vector<std::pair<int, uint32_t>> written, expected;
    // The scan covers every byte of every plane, so a write that also lands somewhere else fails
    // the test. It finds bytes by their not being 0, which needs a new Vga's empty memory and a
    // CPU byte other than 0.
    for (uint32_t offset = 0; offset < v.plane_bytes(); ++offset)
        for (int p = 0; p < 4; ++p)
            if (v.plane(p, offset)) written.emplace_back(p, offset);
    for (int p = 0; p < 4; ++p)
        if (!c.packed || p == c.plane) expected.emplace_back(p, c.plane_offset);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(v.read_byte(c.address), 0x5A);
}

// In chain-4, B0021h is 10021h past the window's start; bank 1 adds 10000h, and 20021h is plane 1,
// offset 8008h. In planar addressing B0020h keeps only its low 16 bits, 0020h, and bank 1 makes
// that 10020h. The plane column is ignored in the planar rows.
INSTANTIATE_TEST_SUITE_P(Table, WindowAddressing, testing::Values(
    // Map 1 (A0000h-AFFFFh), the maps of the BIOS modes.
    WindowCase{"planar_map1_bank0", false, 0x05, 0x00, 0xA0010, 0, 0x00010},
    WindowCase{"planar_map1_bank1", false, 0x05, 0x11, 0xA0010, 0, 0x10010},
    WindowCase{"packed_map1_bank1", true, 0x05, 0x11, 0xA0011, 1, 0x04004},
    // Map 0 (A0000h-BFFFFh, 128 KB): the bank applies as in map 1.  A plane is
    // addressed with the CPU's low 16 address bits, so in planar addressing the upper
    // 64 KB repeat the lower; in chain-4 the upper 64 KB run on into the next bank.
    WindowCase{"planar_map0_bank0", false, 0x01, 0x00, 0xA0010, 0, 0x00010},
    WindowCase{"planar_map0_bank1", false, 0x01, 0x11, 0xA0010, 0, 0x10010},
    WindowCase{"planar_map0_bank1_upper_half", false, 0x01, 0x11, 0xB0020, 0, 0x10020},
    WindowCase{"planar_map0_bank3_last_byte", false, 0x01, 0x33, 0xBFFFF, 0, 0x3FFFF},
    WindowCase{"packed_map0_bank0_upper_half", true, 0x01, 0x00, 0xB0020, 0, 0x04008},
    WindowCase{"packed_map0_bank1", true, 0x01, 0x11, 0xA0010, 0, 0x04004},
    WindowCase{"packed_map0_bank1_upper_half", true, 0x01, 0x11, 0xB0021, 1, 0x08008},
    WindowCase{"packed_map0_bank14_last_byte", true, 0x01, 0xEE, 0xBFFFF, 3, 0x3FFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissingMemory, BanksBeyondTheBoardHoldNothing) {
    BoardConfig board;
    board.memory_kb = 512;
    Vga v(board);
    // 512 KB are eight banks of 64 KB, numbered 0 to 7, so bank 8 is the first one missing.
    chain4(v);
    v.set_bank_register(0x77);               // last bank of a 512 KB board
    v.write_byte(a000 + 0xFFFF, 0x12);
    EXPECT_EQ(v.read_byte(a000 + 0xFFFF), 0x12);
    v.set_bank_register(0x88);
    v.write_byte(a000, 0x12);
    EXPECT_EQ(v.read_byte(a000), 0xFF);
    planar(v);
    v.set_bank_register(0x22);               // planar: 128 KB per plane, banks 2 and 3 missing
    v.write_byte(a000, 0x12);
    EXPECT_EQ(v.read_byte(a000), 0xFF);
    // A read of missing memory fills the latches with ones as well, in all four planes.
    EXPECT_EQ(v.latches(), 0xFFFFFFFFu);
}

TEST(MissingMemory, ProbeCountsInstalledMemory) {
    // Steps of one bank cover sizes that are no power of two, such as 320 KB. The largest, 1024
    // KB, uses all sixteen banks that four bits can number.
    for (uint32_t kb = 256; kb <= 1024; kb += 64) {
        BoardConfig board;
        board.memory_kb = kb;
        Vga v(board);
        EXPECT_EQ(probe_memory(v), kb);
    }
}

TEST(TextBuffer, OddEvenPutsCharactersAndAttributesInPlanes0And1) {
    Vga v;
    v.set_seq(seq_memory_mode, 0x02);
    v.set_seq(seq_map_mask, 0x03);
    v.set_gc(gc_mode, 0x10);
    v.set_gc(gc_misc, 0x0E);
    v.set_plane(2, 0, 0x3C);
    // The low byte goes to the even address and plane 0, the high byte to the odd address and
    // plane 1. Both land at plane offset 0, and the next character is at offset 2, not 1.
    v.write(0xB8000, 2, 0x1E41);  // 'A' on blue
    v.write(0xB8002, 1, 'B');
    EXPECT_EQ(v.plane(0, 0), 'A');
    EXPECT_EQ(v.plane(1, 0), 0x1E);
    EXPECT_EQ(v.plane(0, 2), 'B');
    EXPECT_EQ(v.plane(2, 0), 0x3C);           // the font plane is not touched
    EXPECT_EQ(v.read(0xB8000, 2), 0x1E41u);
    EXPECT_EQ(v.read_byte(a000), 0xFF);       // A000h is not mapped in this memory map
    v.set_seq(seq_map_mask, 0x01);
    // With plane 1 masked off, the character changes from 41h to 43h while the attribute stays
    // 1Eh, hence 1E43h.
    v.write(0xB8000, 2, 0x7043);
    EXPECT_EQ(v.read(0xB8000, 2), 0x1E43u);
}

}  // namespace
