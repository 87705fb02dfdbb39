// VGA model ports: index/data groups, word OUTs, attribute flip-flop, DAC, retrace, board registers.
#include <gtest/gtest.h>

#include "pcsim/vga/vga.h"
#include "vga_test_support.h"

using namespace pcsim::vga;

namespace {

uint8_t in8(Vga& v, uint16_t port) { return uint8_t(v.in(port, 1)); }
void out8(Vga& v, uint16_t port, uint8_t value) { v.out(port, 1, value); }

// Word OUTs to each index port reach the register and read back through index and data.
TEST(IndexedRegisters, WordOutSplitsIntoIndexAndDataAndReadsBack) {
    Vga v;
    struct Group { uint16_t index_port; uint8_t index, value; };
    for (Group g : {Group{port_seq_index, seq_map_mask, 0x05}, Group{port_seq_index, seq_memory_mode, 0x0E},
                    Group{port_gc_index, gc_bit_mask, 0x3C}, Group{port_gc_index, gc_colour_dont_care, 0x07},
                    Group{port_crtc_index, crtc_cursor_low, 0x50}, Group{port_crtc_index, crtc_offset, 0x40}}) {
        // A word OUT puts its low byte in the index port and its high byte in the data port one
        // above, which is why the value is shifted up by 8. Both halves must then read back one
        // byte at a time.
        v.out(g.index_port, 2, uint32_t(g.value) << 8 | g.index);
        EXPECT_EQ(in8(v, g.index_port), g.index);
        EXPECT_EQ(in8(v, g.index_port + 1), g.value);
    }
    EXPECT_EQ(v.seq(seq_map_mask), 0x05);
    EXPECT_EQ(v.gc(gc_bit_mask), 0x3C);
    // The graphics index still selects the last graphics register the loop wrote, because the CRTC
    // cases after it go through another index port. Index 07h in the low byte and value 07h in the
    // high byte give 0707h.
    EXPECT_EQ(v.in(port_gc_index, 2), 0x0707u);  // word IN: index, then data
}

TEST(IndexedRegisters, MiscOutputReadsBackAt3CC) {
    // Writing and reading use different ports here, so the value must come back at another address
    // than the one it went to.
    Vga v;
    out8(v, port_misc_write, 0xE3);
    EXPECT_EQ(in8(v, port_misc_read), 0xE3);
}

TEST(IndexedRegisters, CrtcProtectBitGuardsTimingRegisters) {
    Vga v;
    // This write must come before the protect bit is set: it puts 5Fh in register 00h, and the 12h
    // sent after the lock has to leave it there.
    v.out(port_crtc_index, 2, 0x5F00);
    v.out(port_crtc_index, 2, 0x8011);      // protect 00h-07h
    v.out(port_crtc_index, 2, 0x1200);
    v.out(port_crtc_index, 2, 0xFF07);
    EXPECT_EQ(v.crtc(0x00), 0x5F);
    // FFh was sent, so 10h shows that bit 4 passed the lock and that the other bits kept their
    // reset value of zero.
    EXPECT_EQ(v.crtc(0x07), 0x10);           // only the line-compare bit is writable
}

TEST(AttributeController, FlipFlopAlternatesIndexAndDataAndResetsOnStatusRead) {
    Vga v;
    in8(v, port_input_status);
    out8(v, port_attr_index_data, 0x05);     // index 5, palette access open (bit 5 clear)
    EXPECT_FALSE(v.palette_access_done());
    out8(v, port_attr_index_data, 0x2A);
    EXPECT_EQ(v.attr(5), 0x2A);
    EXPECT_EQ(in8(v, port_attr_read), 0x2A);
    out8(v, port_attr_index_data, 0x06);     // an index again
    // Without this read the 07h that follows would be stored as data in register 6, and the check
    // for 00h there would fail.
    in8(v, port_input_status);               // back to index state before the data
    out8(v, port_attr_index_data, 0x07);
    out8(v, port_attr_index_data, 0x15);
    EXPECT_EQ(v.attr(6), 0x00);
    EXPECT_EQ(v.attr(7), 0x15);
    // The flip-flop expects an index again after the pair above, so this byte closes palette
    // access instead of landing in register 7.
    out8(v, port_attr_index_data, attr_palette_access);
    EXPECT_TRUE(v.palette_access_done());
    EXPECT_EQ(in8(v, port_attr_index_data), 0x20);
    // The palette loop of the display code: read 3DAh, then index i and value i, then 20h.
    in8(v, port_input_status);
    // Each value goes out twice, first as index and then as data. The status read before the loop
    // matters: the 20h sent earlier still waits for its data, so without the read the pairs would
    // slip by one and register 0 would end up holding 1.
    for (uint8_t i = 0; i < 16; ++i) { out8(v, port_attr_index_data, i); out8(v, port_attr_index_data, i); }
    out8(v, port_attr_index_data, 0x20);
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(v.attr(i), i);
    EXPECT_TRUE(v.palette_access_done());
}

TEST(Dac, TriplesAutoIncrementAndKeepSixBits) {
    Vga v;
    out8(v, port_dac_write_index, 0x10);
    // Six bytes fill entries 10h and 11h, which moves the write index on to 12h. Bits 6 and 7 are
    // dropped, so 41h is kept as 01h and C5h as 05h.
    for (uint8_t c : {0x3F, 0x41, 0x02, 0x03, 0x04, 0xC5}) out8(v, port_dac_data, c);
    EXPECT_EQ(in8(v, port_dac_write_index), 0x12);
    EXPECT_EQ(in8(v, port_dac_read_index), 0x00);  // DAC state: writing
    out8(v, port_dac_read_index, 0x10);
    EXPECT_EQ(in8(v, port_dac_read_index), 0x03);  // DAC state: reading
    const uint8_t expected[] = {0x3F, 0x01, 0x02, 0x03, 0x04, 0x05};
    for (uint8_t e : expected) EXPECT_EQ(in8(v, port_dac_data), e);
    // A partial triple is not stored; a new write index starts a new triple.
    out8(v, port_dac_write_index, 0x20);
    out8(v, port_dac_data, 0x11);
    out8(v, port_dac_write_index, 0x21);
    for (uint8_t c : {0x01, 0x02, 0x03}) out8(v, port_dac_data, c);
    // The lone 11h would have been the red of entry 20h. It must neither appear there nor count as
    // the first byte of entry 21h, whose blue is therefore the third byte, 03h.
    EXPECT_EQ(v.dac(0x20).r, 0);
    EXPECT_EQ(v.dac(0x21).b, 3);
    out8(v, port_pel_mask, 0x0F);
    EXPECT_EQ(in8(v, port_pel_mask), 0x0F);
}

TEST(Retrace, PollingLoopSeesTheBitRiseAndFallOncePerFrame) {
    uint64_t clock = 0;
    Vga v({}, [&clock] { return clock; });
    // Time moves only here, by 4 instructions a poll, and the Vga sees it through the captured
    // reference.
    auto poll = [&] { clock += 4; return in8(v, port_input_status) & status_vertical_retrace; };
    // bk_wait_retrace: wait while in retrace, then until the retrace starts.
    std::vector<uint64_t> starts;
    for (int frame = 0; frame < 3; ++frame) {
        // Leaving a retrace already in progress first makes the second loop stop at the start of
        // one, not somewhere in its middle.
        while (poll()) {}
        while (!poll()) {}
        starts.push_back(clock);
    }
    // Exact equality holds only while the frame and retrace lengths are multiples of 4, the step
    // of a poll. With other lengths a start would be noticed up to 3 instructions late.
    EXPECT_EQ(starts[1] - starts[0], frame_instructions);
    EXPECT_EQ(starts[2] - starts[1], frame_instructions);
    // The retrace takes up the last part of each frame, so it starts retrace_instructions before
    // the frame ends.
    EXPECT_EQ(starts[0] % frame_instructions, frame_instructions - retrace_instructions);
}

TEST(Retrace, WithoutAClockStatusReadsStillAdvance) {
    Vga v;
    int rises = 0;
    bool last = false;
    for (int i = 0; i < 20000; ++i) {
        bool now = in8(v, port_input_status) & status_vertical_retrace;
        // Only a change from clear to set counts. A second rise proves that the bit also fell in
        // between, so both kinds of polling loop can end.
        rises += now && !last;
        last = now;
    }
    EXPECT_GE(rises, 2);
}

TEST(BoardRegisters, BankRegisterReadsBack) {
    Vga v;
    out8(v, port_bank, 0x3A);
    EXPECT_EQ(in8(v, port_bank), 0x3A);
}

TEST(BoardRegisters, ExtendedEnablePortsAreRecorded) {
    Vga v;
    out8(v, port_hercules_compat, 0x03);
    out8(v, port_mode_control, 0xA0);
    EXPECT_EQ(v.hercules_compat(), 0x03);
    EXPECT_EQ(in8(v, port_mode_control), 0xA0);
    out8(v, port_hercules_compat, 0x00);
    EXPECT_EQ(in8(v, port_hercules_compat), 0x00);
}

// Board detection as the installer does it, against boards of every kind.
uint16_t detect(Vga& v) {
    // FFFFh means no usable board. Other display codes leave before any register is touched.
    if (v.board().display_code != 7 && v.board().display_code != 8) return 0xFFFF;
    out8(v, port_crtc_index, crtc_ext_start);
    uint8_t old = in8(v, port_crtc_data);
    out8(v, port_crtc_data, uint8_t(~old));
    uint8_t back = in8(v, port_crtc_data);
    // The old value goes back before the result is judged, so a refusal leaves the register
    // unchanged too.
    out8(v, port_crtc_data, old);
    // With old = 00h and a writable low nibble, FFh reads back as 0Fh, whose complement masked
    // with 0Fh is 00h again. A read-only register gives 0Fh instead, and an old value above 0Fh
    // can never match.
    if ((uint8_t(~back) & 0x0F) != old) return 0xFFFF;
    out8(v, port_crtc_index, crtc_ext_id);
    // Bits 3 and 1 must both be set. With bit 7 clear, bit 0 alone chooses the result; with bit 7
    // set, the probed memory size decides.
    uint8_t c = in8(v, port_crtc_data) & 0x8B;
    if ((c & 0x0A) != 0x0A) return 0xFFFF;
    if (c == 0x0A) return 0;
    if (c == 0x0B) return 1;
    uint32_t kb = probe_memory(v);
    return kb == 512 ? 0 : kb == 1024 ? 1 : 0xFFFF;
}

struct DetectCase { const char* name; BoardConfig board; uint16_t result; };
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class Detection : public testing::TestWithParam<DetectCase> {};

TEST_P(Detection, BoardSettingReachesEveryPath) {
    Vga v(GetParam().board);
    EXPECT_EQ(detect(v), GetParam().result);
    EXPECT_EQ(v.crtc(crtc_ext_start), GetParam().board.crtc33_reset);
}

// The probe_512kb row has bit 0 of its id set and still expects 0, because 8Bh sends detection to
// the memory probe. 03h fails since 03h AND 0Ah is 02h.
INSTANTIATE_TEST_SUITE_P(Table, Detection, testing::Values(
    DetectCase{"default_1mb", {}, 1},
    DetectCase{"id_0A_512kb", {0x08, 0x00, 0x0F, 0x0A, 512}, 0},
    DetectCase{"probe_1mb", {0x08, 0x00, 0x0F, 0x8A, 1024}, 1},
    DetectCase{"probe_512kb", {0x08, 0x00, 0x0F, 0x8B, 512}, 0},
    DetectCase{"probe_768kb", {0x08, 0x00, 0x0F, 0x8A, 768}, 0xFFFF},
    DetectCase{"mono_display", {0x07, 0x00, 0x0F, 0x0F, 1024}, 1},
    DetectCase{"ega_display", {0x02, 0x00, 0x0F, 0x0F, 1024}, 0xFFFF},
    DetectCase{"crtc33_high_bits_set", {0x08, 0x10, 0x0F, 0x0F, 1024}, 0xFFFF},
    DetectCase{"crtc33_read_only", {0x08, 0x00, 0x00, 0x0F, 1024}, 0xFFFF},
    DetectCase{"id_bits_missing", {0x08, 0x00, 0x0F, 0x03, 1024}, 0xFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
