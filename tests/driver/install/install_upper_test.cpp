// The resident part in upper memory, in pcsim: each program started plainly and with
// LOADHIGH, on the family's 1 MB board and on a VESA board, ends up in an upper memory block and costs no conventional memory; removal
// gives both kinds of memory back; with upper memory too small or absent the program
// stays low exactly as without this; a second start while a copy is resident high.
#include <gtest/gtest.h>

#include <string>

#include "install_fixture.h"
#include "install_resident.h"
#include "install_text.h"

namespace {

using namespace install_test;

constexpr uint16_t one_kb = 64;  // paragraphs

// The chain's blocks of conventional memory (below the link MCB) and of upper memory.
pcsim::McbSnapshot part_of(const pcsim::McbSnapshot& chain, bool upper) {
    pcsim::McbSnapshot part;
    for (const pcsim::McbEntry& e : chain)
        if ((e.segment > 0x9FFF) == upper && e.segment != 0x9FFF) part.push_back(e);
    return part;
}

struct Start {
    const DriverImage* image;
    bool high;  // LOADHIGH
    bool vesa;  // a 2 MB VESA board instead of the family's 1 MB board
};

class UpperMemory : public DriverFixture, public testing::WithParamInterface<Start> {
protected:
    uint16_t upper_memory_kb() const override { return upper_kb_; }
    pcsim::vga::BoardConfig board() const override {
        return GetParam().vesa ? pcsim::vga::vesa_board() : pcsim::vga::BoardConfig{};
    }
    const DriverImage& image() const { return *GetParam().image; }
    bool vesa() const { return GetParam().vesa; }
    // The record the board gets: the VBE record, or the 1 MB family board's.
    std::string record() const {
        return vesa() ? (image().name() == "PELVO-16" ? "v16" : "bvbe") : image().records().back();
    }
    std::string installed() const {
        return text::installed + (vesa() ? "VESA BIOS, 2 MB, " + std::string(image().name() == "PELVO-16" ? "16" : "256") +
                                               " colours\r\n"
                                         : image().display_line(record()));
    }
    // As installation leaves the copy (the VBE record's copy holds what detection found,
    // so only its vectors and block are compared there).
    void expect_resident(uint16_t psp, const pcsim::IvtSnapshot& ivt_before, const pcsim::McbSnapshot& chain_before) {
        if (!vesa()) return expect_installed(machine(), dos(), image(), record(), psp, true, ivt_before, chain_before);
        const uint16_t code = uint16_t(DriverImage::resident_data(psp) + image().code_paragraphs());
        EXPECT_EQ(machine().vector(0x7F), (pcsim::FarPtr{code, image().symbol("ai_query")}));
        EXPECT_EQ(machine().vector(0x10), (pcsim::FarPtr{code, image().symbol("int10_guard")}));
        bool found = false;
        for (const pcsim::McbEntry& e : dos().mcb_chain())
            if (e.segment + 1 == psp) {
                found = true;
                EXPECT_EQ(e.owner, psp);
                EXPECT_EQ(e.size, image().resident_paragraphs(record()));
            }
        EXPECT_TRUE(found) << describe(dos().mcb_chain());
    }

    // INT 21h from the host with the shell as the current program.
    pcsim::Registers dos_call(uint16_t ax, uint16_t bx = 0) {
        pcsim::Registers r = stack_registers(0x100);
        r.set_ax(ax), r.set_bx(bx);
        const pcsim::Registers out = interrupt(0x21, r);
        dos().free(r.ss);
        return out;
    }
    // The message after the banner.
    std::string message(const pcsim::RunResult& r) { return split_banner(image(), r.console).second; }

    uint16_t upper_kb_ = 64;
};

TEST_P(UpperMemory, ResidentPartMovesHighAndRemovalGivesBothBack) {
    const pcsim::McbSnapshot chain_before = dos().mcb_chain();
    const pcsim::IvtSnapshot ivt_before = machine().ivt();
    const uint16_t low_before = dos().largest_free(false);
    dos_call(0x5801, 0x82);  // a strategy and link of the user's own, which stay
    dos_call(0x5803, 1);

    const pcsim::RunResult r = pc().run(image().com(), "", GetParam().high);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(message(r), installed());
    EXPECT_EQ(dos_call(0x5800).ax(), 0x82);
    EXPECT_EQ(dos_call(0x5802).al(), 1);
    dos_call(0x5801, 0);
    dos_call(0x5803, 0);

    const Resident copy = resident_copy(image(), record());
    EXPECT_GT(copy.psp, 0xD000);
    EXPECT_GE(dos().largest_free(false) + one_kb, low_before);
    EXPECT_EQ(part_of(dos().mcb_chain(), false), part_of(chain_before, false)) << describe(dos().mcb_chain());
    expect_resident(copy.psp, ivt_before, chain_before);
    if (!GetParam().high) {
        // The copy's own PSP: no environment, its own parent, its own closed handles, and
        // its block under the program's name.
        const std::vector<uint8_t> psp = read(copy.psp, 0, 0x100);
        auto word = [&](int at) { return uint16_t(psp[at] | psp[at + 1] << 8); };
        EXPECT_EQ(word(0x2C), 0);
        EXPECT_EQ(word(0x16), copy.psp);
        EXPECT_EQ(word(0x34), 0x18);
        EXPECT_EQ(word(0x36), copy.psp);
        EXPECT_EQ(std::vector<uint8_t>(psp.begin() + 0x18, psp.begin() + 0x2C), std::vector<uint8_t>(20, 0xFF));
        // The PSP's tail from 60h on holds the start of the resident data: the signature
        // at offset 5 of the data segment.
        EXPECT_EQ(std::string(psp.begin() + 0x65, psp.begin() + 0x6A), "TOMBU");
        EXPECT_EQ(machine().read_string(pcsim::PhysicalMemory::linear(uint16_t(copy.psp - 1), 8), 8), image().name());
    }

    const pcsim::RunResult removal = run_ok(image().com(), "/U");
    EXPECT_EQ(message(removal), text::removed);
    EXPECT_EQ(dos().mcb_chain(), chain_before) << describe(dos().mcb_chain());
    EXPECT_TRUE(machine().ivt() == ivt_before) << differing_vectors(machine().ivt(), ivt_before);
}

// Upper memory too small for the resident part, or none: resident low as without it,
// and the upper memory untouched.
TEST_P(UpperMemory, TooLittleOrNoUpperMemoryKeepsTheCopyLow) {
    for (const uint16_t kb : {0, 48}) {
        SCOPED_TRACE(testing::Message() << kb << " KB of upper memory");
        upper_kb_ = kb;
        TearDown();
        SetUp();
        const pcsim::McbSnapshot chain_before = dos().mcb_chain();
        const pcsim::IvtSnapshot ivt_before = machine().ivt();
        const pcsim::RunResult r = pc().run(image().com(), "", GetParam().high);
        ASSERT_EQ(r.end, pcsim::RunEnd::resident) << r.message;
        EXPECT_EQ(message(r), installed());
        EXPECT_EQ(resident_copy(image(), record()).psp, r.psp);
        expect_resident(r.psp, ivt_before, chain_before);
        EXPECT_EQ(part_of(dos().mcb_chain(), true), part_of(chain_before, true));
        if (kb) {
            EXPECT_EQ(dos_call(0x5800).ax(), 0);
            EXPECT_EQ(dos_call(0x5802).al(), 0);
        }
        run_ok(image().com(), "/U");
        EXPECT_EQ(dos().mcb_chain(), chain_before) << describe(dos().mcb_chain());
    }
}

// A second start finds the copy in upper memory: "already installed"; the other program
// cannot remove it; /F puts a second copy on top (low: the upper block left is too
// small), which /U removes first.
TEST_P(UpperMemory, SecondStartWhileResidentHigh) {
    const pcsim::McbSnapshot chain_before = dos().mcb_chain();
    const DriverImage& other = image().name() == "PELVO-16" ? pelvo256() : pelvo16();
    install(image(), "", record(), GetParam().high);
    const pcsim::McbSnapshot chain_high = dos().mcb_chain();
    const pcsim::IvtSnapshot ivt_high = machine().ivt();

    EXPECT_EQ(message(run_ok(image().com())), text::already_installed + text::not_installed);
    EXPECT_EQ(split_banner(other, run_ok(other.com(), "/U").console).second,
              text::no_resident_copy + text::not_installed);
    EXPECT_EQ(dos().mcb_chain(), chain_high);
    EXPECT_TRUE(machine().ivt() == ivt_high);

    const pcsim::RunResult second = run_ok(image().com(), "/F");
    EXPECT_EQ(second.end, pcsim::RunEnd::resident);
    EXPECT_EQ(resident_copy(image(), record()).psp, second.psp);
    EXPECT_EQ(message(run_ok(image().com(), "/U")), text::removed);
    EXPECT_EQ(dos().mcb_chain(), chain_high) << describe(dos().mcb_chain());
    EXPECT_TRUE(machine().ivt() == ivt_high);
    EXPECT_EQ(message(run_ok(image().com(), "/U")), text::removed);
    EXPECT_EQ(dos().mcb_chain(), chain_before) << describe(dos().mcb_chain());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UpperMemory,
                         testing::Values(Start{&pelvo16(), false, false}, Start{&pelvo16(), true, false},
                                         Start{&pelvo256(), false, false}, Start{&pelvo256(), true, false},
                                         Start{&pelvo16(), false, true}, Start{&pelvo16(), true, true},
                                         Start{&pelvo256(), false, true}, Start{&pelvo256(), true, true}),
                         [](const auto& info) {
                             return test_name(*info.param.image) + (info.param.vesa ? "VesaBoard" : "") +
                                    (info.param.high ? "LoadedHigh" : "");
                         });

}  // namespace
