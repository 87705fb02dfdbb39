// Both programs on boards known by their VESA BIOS alone: HCLOSE gives back the text
// screen, cursor, DAC, attribute palette and font found at the first HOPEN; HOPEN
// without erase brings back the graphics left at HCLOSE (the font area kept off the
// screen in between); /U leaves the vectors and memory as they were before the
// installation.
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "board_variants.h"
#include "install_text.h"

namespace {

struct VesaAdapterCase {
    const char* program;
    BoardVariant board;
};
void PrintTo(const VesaAdapterCase& c, std::ostream* os) { *os << c.program << " " << c.board.name; }

class VesaAdapter : public AdapterFixture, public testing::WithParamInterface<VesaAdapterCase> {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = GetParam().board.board;
        return c;
    }
    const DriverImage& image() const { return driver_image(GetParam().program); }
    bool wide() const { return !is_256() || GetParam().board.board.memory_kb >= 1024; }
    // The screen's bytes in each plane for the AI mode in force.
    uint32_t screen_plane_bytes(uint16_t mode) const {
        const bool big = (mode & 3) != 1 && wide();
        if (!is_256()) return big ? 128u * 768 : 80u * 480;
        return (big ? 1024u * 768 : 640u * 480) / 4;
    }
};

TEST_P(VesaAdapter, CloseGivesBackTheTextStateOfTheFirstOpen) {
    install(GetParam().program);
    prepare_text_state();
    const TextState before = text_state();
    hopen(0x00, 0);
    hinit();
    hrect(10, 10, 300, 200);
    set_dac(patterned_dac());
    hopen(0x00, 1);
    hrect(20, 20, 100, 100);
    hclose();
    expect_same(text_state(), before);
    EXPECT_EQ(global8("open_flag"), 0);
}

TEST_P(VesaAdapter, ReopenBringsBackTheGraphicsLeftAtClose) {
    install(GetParam().program);
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        hopen(0x00, mode);
        const uint32_t bytes = screen_plane_bytes(mode);
        fill_planes(0, bytes);
        const std::vector<uint8_t> graphics = planes(0, bytes);
        hclose();
        const std::vector<uint8_t> text(text_bytes, 0x2E);
        machine().write(text_address, text.data(), text.size());
        hopen(0x80, mode);
        const std::vector<uint8_t> back = planes(0, bytes);
        std::vector<uint32_t> lost;
        for (uint32_t at : changed_offsets(graphics, back)) {
            // PELVO256 keeps the first 16 bytes of each 32-byte character slot of plane 2
            // (packed bytes 4k + 2): the text mode's font load clears the rest.
            if (is_256() && at < 512 * 32 && at % 32 >= 16) continue;
            lost.push_back(at);
        }
        EXPECT_TRUE(lost.empty()) << lost.size() << " bytes differ, the first at " << std::hex << lost[0];
        hclose();
        EXPECT_EQ(machine().read_bytes(text_address, text_bytes), text);
    }
}

TEST_P(VesaAdapter, RemovalLeavesVectorsAndMemoryAsBefore) {
    const pcsim::IvtSnapshot ivt_before = machine().ivt();
    const pcsim::McbSnapshot chain_before = dos().mcb_chain();
    install(GetParam().program, "");
    hopen(0x00, 0);
    hinit();
    hrect(0, 0, 50, 50);
    hclose();
    const uint16_t psp = machine().read16(pcsim::PhysicalMemory::linear(code_segment(), symbol("resident_psp")));
    // The BIOS's mode sets point INT 43h at their fonts: only the driver's two vectors
    // are compared with the time before the installation.
    pcsim::IvtSnapshot expected = machine().ivt();
    expected[0x10] = ivt_before[0x10];
    expected[0x7F] = ivt_before[0x7F];
    const pcsim::RunResult r = run_ok(dos_program(image().com()), "/U");
    EXPECT_EQ(install_test::split_banner(image(), r.console).second, install_test::text::removed);
    const pcsim::IvtSnapshot ivt = machine().ivt();
    for (int v = 0; v < 256; ++v) EXPECT_TRUE(ivt[v] == expected[v]) << "vector " << std::hex << v;
    // The driver's blocks are free again (the test's own blocks for its calls stay).
    for (const pcsim::McbEntry& e : dos().mcb_chain()) EXPECT_NE(e.owner, psp) << "block at " << e.segment;
    for (const pcsim::McbEntry& e : chain_before)
        if (e.owner != 0) {
            bool kept = false;
            for (const pcsim::McbEntry& now : dos().mcb_chain()) kept = kept || now == e;
            EXPECT_TRUE(kept) << "block at " << e.segment << " changed";
        }
}

// PELVO-16's image save area (HBBR into, HBBW from, a buffer in the video window): in
// 640 x 480 the plane bytes of bank 0 after the screen, 9600h-FFFFh (mode 12h shows no
// bank 1 on these boards), in 1024 x 768 offsets 8000h-FFFFh of bank 1; a save that
// does not fit there is an empty slot.
class VesaSaveArea : public VesaAdapter {};

TEST_P(VesaSaveArea, LiesOffTheScreenAndHoldsWhatFits) {
    install(GetParam().program);
    const uint16_t window = 0xA000, rows = 60;
    for (uint8_t mode : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        hopen(0x00, mode);
        hinit();
        const uint32_t begin = mode == 1 ? 0x9600 : 0x18000, end = mode == 1 ? 0x10000 : 0x20000;
        const uint16_t pitch = mode == 1 ? 80 : 128, width = uint16_t(pitch * 8);
        const uint32_t slot_bytes = uint32_t(pitch) * rows;
        // Each HBBR with one chunk is a save of its own: the screen's first 60 rows.
        auto save = [&] {
            call_ai(ai_fn::HBBR, words({12, 8, width, rows, 0, 0, 0}));
            call_ai(ai_fn::HBBCHN, words({6, 0, window, uint16_t(width * rows)}));
        };
        auto restore = [&](uint16_t y) {
            call_ai(ai_fn::HBBW, words({10, 8, width, rows, 0, y}));
            call_ai(ai_fn::HBBCHN, words({6, 0, window, uint16_t(width * rows)}));
        };
        fill_planes(0, vga().plane_bytes());
        const std::vector<uint8_t> before = planes(0, vga().plane_bytes());
        const uint32_t fitting = (end - begin) / slot_bytes;
        for (uint32_t k = 0; k <= fitting; ++k) save();   // the last one does not fit
        const std::vector<uint8_t> after = planes(0, vga().plane_bytes());
        std::vector<uint32_t> outside;
        for (uint32_t at : changed_offsets(before, after))
            if (at < begin || at >= begin + fitting * slot_bytes) outside.push_back(at);
        EXPECT_TRUE(outside.empty()) << "the saves wrote plane offset " << std::hex << outside[0];
        for (int p = 0; p < 4; ++p)
            for (uint32_t k = 0; k < fitting; ++k)
                for (uint32_t at : {0u, slot_bytes - 1})
                    EXPECT_EQ(vga().plane(p, begin + k * slot_bytes + at), before[size_t(p) * vga().plane_bytes() + at])
                        << "plane " << p << " slot " << k;
        // The empty slot restores nothing, the one before it the saved rows.
        const uint32_t at_y = 200u * pitch;
        const std::vector<uint8_t> target = planes(at_y, at_y + slot_bytes);
        restore(200);
        EXPECT_TRUE(planes(at_y, at_y + slot_bytes) == target) << "the slot that did not fit";
        restore(200);
        EXPECT_TRUE(planes(at_y, at_y + slot_bytes) == planes(0, slot_bytes)) << "the last slot that fitted";
        hclose();
    }
}

std::vector<VesaAdapterCase> cases() {
    std::vector<VesaAdapterCase> c;
    for (const BoardVariant& b : {vesa_dosbox, vesa_two_windows_4kb, vesa_variants()[6], vesa_variants()[7]})
        for (const char* program : {"PELVO-16", "PELVO256"}) c.push_back({program, b});
    return c;
}

std::string case_name(const testing::TestParamInfo<VesaAdapterCase>& info) {
    return std::string(info.param.program[5] == '-' ? "Pelvo16" : "Pelvo256") + "_" + info.param.board.name;
}

INSTANTIATE_TEST_SUITE_P(Boards, VesaAdapter, testing::ValuesIn(cases()), case_name);

std::vector<VesaAdapterCase> pelvo16_cases() {
    std::vector<VesaAdapterCase> c;
    for (const VesaAdapterCase& k : cases())
        if (std::string(k.program) == "PELVO-16") c.push_back(k);
    return c;
}
INSTANTIATE_TEST_SUITE_P(Boards, VesaSaveArea, testing::ValuesIn(pelvo16_cases()), case_name);

}  // namespace
