// The board-driver routines of each record, called in pcsim through the installed
// copy's relocated routine table, on the driver's own stack, as the back end calls
// them: bank selection and its cache, setup_mode's table, program_bios_mode through
// the saved BIOS vector, the font-area copies, and every register kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board_variants.h"
#include "driver_image.h"
#include "driver_stack.h"
#include "install_fixture.h"

namespace {

using namespace install_test;
using pcsim::vga::BoardConfig;

// DisplayVars field offsets.
constexpr uint16_t dv_bytes_per_line = 0, dv_board_caps = 2, dv_save_bank = 3, dv_display_mode_code = 5,
                   dv_old_video_vector = 7, dv_window_segment = 11, dv_mode_result = 13, dv_current_bank = 15,
                   dv_read_bank_cache = 16, dv_write_bank_cache = 17, dv_bounce_buffer = 18,
                   dv_offscreen_high = 22, dv_offscreen_low = 24, dv_font_area_bank = 26, dv_font_area_offset = 28,
                   dv_save_area_bank = 30, dv_save_area_offset = 32, dv_size = 34;

// The values index the copy's board_routines table, four bytes an entry, so their order must be
// the table's order: setup_mode is 3 and call() reads its offset at byte 12.
enum Routine { select_bank, select_read_bank, select_write_bank, setup_mode, program_bios_mode,
               save_font_area, restore_font_area };

// One test parameter. The record name is handed to install(), selects the expected values and
// appears in the test name; board_name is filled only for the VESA boards, where many parameters
// share one record.
struct Record {
    const DriverImage* program;
    BoardConfig board;
    const char* record;
    const char* board_name = "";
    bool is_256() const { return program->name() == "PELVO256"; }
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the struct as raw bytes.
void PrintTo(const Record& r, std::ostream* os) { *os << r.program->name() << " " << r.record; }

const BoardConfig board_1mb{0x08, 0x00, 0x0F, 0x0F, 1024};
const BoardConfig board_512kb{0x08, 0x00, 0x0F, 0x0A, 512};

// Each test gets its own installed copy. Routines run through call(), which enters the driver's
// code segment by way of a small trampoline, and tests then look at display_vars, the port log and
// the simulated VGA. TearDown checks the stack use of all the calls together.
class BoardRoutines : public DriverFixture, public testing::WithParamInterface<Record> {
protected:
    BoardConfig board() const override { return GetParam().board; }

    void SetUp() override {
        DriverFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here. copy_.image then stays null, which is why TearDown tests it.
        if (IsSkipped()) return;
        copy_ = install(*GetParam().program, "", GetParam().record);
        // A far-callable trampoline within reach of the driver's code segment: calll *%ebx; lret.
        const uint16_t block = dos().allocate(1);
        // The trampoline is reached by a 16-bit offset from copy_.code. A block 0FFEh paragraphs
        // above gives offset FFE0h and passes; one below the code segment gives a negative
        // difference, which the cast turns into a huge number, so it fails too.
        ASSERT_LT(uint32_t(block - copy_.code) * 16, 0xFFF0u);
        trampoline_ = uint16_t((block - copy_.code) * 16);
        // The 66h prefix makes the near call push a four-byte return address, which is what the
        // 32-bit routines pop. The far return then goes back to whoever made the far call.
        write(copy_.code, trampoline_, {0x66, 0xFF, 0xD3, 0xCB});
        probe_driver_stack(machine(), *copy_.image, copy_.code);
    }
    void TearDown() override {
        if (copy_.image) {
            const unsigned used = driver_stack_use(machine(), *copy_.image, copy_.segment,
                                                   copy_.image->stack_top(),
                                                   std::string("board routines of ") + copy_.record)
                                      .bytes;
            EXPECT_LE(used, stack_limit);
        }
        DriverFixture::TearDown();
    }

    // Calls routine k as the compiled back end does (EAX = &display_vars, EDX = the
    // argument, a 32-bit near call on the driver's stack, DS = ES = the driver's
    // segment) with every other register patterned; expects all of them back.
    void call(int k, uint16_t argument = 0) {
        pcsim::Registers in;
        in.cs = copy_.code;
        // SS equals DS because the stack is inside the driver's segment; ESP starts at its top for
        // every call, so calls do not build on each other.
        in.ds = in.es = in.ss = copy_.segment;
        in.fs = 0x3F3F;
        in.gs = 0x4B4B;
        in.esp = copy_.image->stack_top();
        in.eax = copy_.image->symbol("display_vars");
        // The upper half of EDX is junk on purpose: bank 3 arrives as 5A5A0003h, so a routine that
        // used more than DX as its argument would give wrong results.
        in.edx = 0x5A5A0000u | argument;
        // The address is read from the installed copy at each call, not from the image, so the
        // relocation of the table is tested as well. get16 returns the offset alone, which leaves
        // the upper half of EBX zero, as a 32-bit call target within a 64 KB segment must have.
        in.ebx = get16(copy_, "board_routines", uint16_t(4 * k));
        in.ecx = 0x99AABBCCu;
        in.esi = 0x2468ACE0u;
        in.edi = 0x13579BDFu;
        in.ebp = 0xFEDCBA98u;
        in.eflags = 0x0202;
        const pcsim::Registers out = call_far(copy_.code, trampoline_, in);
        // The flags are not in this list: a routine may change them. EBX must come back too,
        // although it carries the call target.
        const struct { const char* name; uint32_t got, want; } kept[] = {
            {"EAX", out.eax, in.eax}, {"EBX", out.ebx, in.ebx}, {"ECX", out.ecx, in.ecx}, {"EDX", out.edx, in.edx},
            {"ESI", out.esi, in.esi}, {"EDI", out.edi, in.edi}, {"EBP", out.ebp, in.ebp}, {"ESP", out.esp, in.esp},
            {"DS", out.ds, in.ds}, {"ES", out.es, in.es}, {"FS", out.fs, in.fs}, {"GS", out.gs, in.gs},
            {"SS", out.ss, in.ss},
        };
        for (const auto& r : kept)
            EXPECT_EQ(r.got, r.want) << "routine " << k << " changed " << r.name;
    }

    uint8_t dv8(uint16_t field) { return get8(copy_, "display_vars", field); }
    uint16_t dv16(uint16_t field) { return get16(copy_, "display_vars", field); }
    // The setters take the field first, but set8 and set16 take the value first and the offset
    // last. Both are plain integers, so a swap would compile.
    void set_dv8(uint16_t field, uint8_t v) { set8(copy_, "display_vars", v, field); }
    void set_dv16(uint16_t field, uint16_t v) { set16(copy_, "display_vars", v, field); }

    // The values written to the bank register while `f` runs.
    template <typename F>
    std::vector<uint8_t> bank_writes(F f) {
        // The log is cleared first, so accesses left from an earlier measurement do not count.
        // Only writes to port 3CDh are kept, in order, and reads of the register are left out.
        machine().clear_port_log();
        machine().enable_port_log(true);
        f();
        machine().enable_port_log(false);
        std::vector<uint8_t> values;
        for (const pcsim::PortAccess& a : machine().port_log())
            if (a.out && a.port == 0x3CD) values.push_back(uint8_t(a.value));
        return values;
    }

    // Sets up a mode (setup_mode, then program_bios_mode) as the back end does.
    void enter_mode(uint16_t mode) {
        // The order matters: program_bios_mode is given no mode, and takes it from what setup_mode
        // has just left in display_vars.
        call(setup_mode, mode);
        call(program_bios_mode);
    }

    Resident copy_;
    uint16_t trampoline_ = 0;
};

// ---- bank selection

struct BankCase {
    const char* name;
    std::vector<std::pair<Routine, uint16_t>> calls;
    // An empty vector would mean that no write may happen, which is a check; nullopt means that
    // the case is left out.
    std::optional<std::vector<uint8_t>> writes_16, writes_256;  // none: not checked for that driver
};

// The register holds the read bank in the high nibble and the write bank in the low one, so bank 3
// for both is 33h. With the 256-colour program, bank 7, read bank 2 and write bank 1Ch give 77h,
// 27h and 2Ch, as 1Ch is cut to Ch. With the 16-colour program the separate read and write
// routines write nothing and leave the recorded bank alone, so a later select_bank of the same
// bank is still skipped.
const BankCase bank_cases[] = {
    {"FirstSelectionWrites", {{select_bank, 0}}, {{0x00}}, {{0x00}}},
    {"SameBankTwiceWritesOnce", {{select_bank, 3}, {select_bank, 3}}, {{0x33}}, {{0x33}}},
    {"EachChangeWrites", {{select_bank, 3}, {select_bank, 4}, {select_bank, 3}}, {{0x33, 0x44, 0x33}},
     {{0x33, 0x44, 0x33}}},
    {"ReadBankForgetsTheBank", {{select_bank, 3}, {select_read_bank, 3}, {select_bank, 3}}, {{0x33}},
     {{0x33, 0x33, 0x33}}},
    {"WriteBankForgetsTheBank", {{select_bank, 3}, {select_write_bank, 5}, {select_bank, 3}}, {{0x33}},
     {{0x33, 0x35, 0x33}}},
    {"ReadAndWriteNibbles", {{select_bank, 7}, {select_read_bank, 2}, {select_write_bank, 0x1C}},
     {{0x77}}, {{0x77, 0x27, 0x2C}}},
    {"BankReducedToFourBits", {{select_bank, 0x12}, {select_bank, 2}}, std::nullopt, {{0x22}}},
};

// All cases share one installed copy. Resetting the three cache bytes and the register at each
// turn makes a case independent of the bank the one before it ended on.
TEST_P(BoardRoutines, BankSelectionWritesOnlyOnAChange) {
    for (const BankCase& c : bank_cases) {
        SCOPED_TRACE(c.name);
        const auto& expected = GetParam().is_256() ? c.writes_256 : c.writes_16;
        if (!expected) continue;
        // Start from the state installation leaves (no bank recorded), with the bank
        // register somewhere else.
        set_dv8(dv_current_bank, 0xFF);
        set_dv8(dv_read_bank_cache, 0xFF);
        set_dv8(dv_write_bank_cache, 0xFF);
        vga().set_bank_register(0x99);
        EXPECT_EQ(bank_writes([&] {
                      for (const auto& [routine, bank] : c.calls) call(routine, bank);
                  }),
                  *expected);
    }
}

TEST_P(BoardRoutines, InstallationLeavesNoBankRecorded) {
    EXPECT_EQ(dv8(dv_current_bank), 0xFF);
    // Bank 0 is the telling choice: had installation left 0 as the recorded bank, this first
    // selection would be taken for a repeat and write nothing. FFh cannot be mistaken for a bank,
    // since banks are at most 15.
    EXPECT_EQ(bank_writes([&] { call(select_bank, 0); }), std::vector<uint8_t>{0x00});
}

TEST_P(BoardRoutines, BankCachesFollowTheRoutines) {
    call(select_bank, 6);
    EXPECT_EQ(dv8(dv_current_bank), 6);
    EXPECT_EQ(dv8(dv_read_bank_cache), 0xFF);
    EXPECT_EQ(dv8(dv_write_bank_cache), 0xFF);
    if (!GetParam().is_256()) return;
    call(select_read_bank, 0x12);
    call(select_write_bank, 9);
    // Once the read and write banks are set apart there is no single current bank, so the common
    // record goes to FFh and the two caches take over. Read bank 12h is cut to 2 and write bank is
    // 9, hence 29h in the register; select_bank 6 then reverses the roles and writes 66h.
    EXPECT_EQ(dv8(dv_current_bank), 0xFF);
    EXPECT_EQ(dv8(dv_read_bank_cache), 2);
    EXPECT_EQ(dv8(dv_write_bank_cache), 9);
    EXPECT_EQ(vga().bank_register(), 0x29);
    call(select_bank, 6);
    EXPECT_EQ(dv8(dv_read_bank_cache), 0xFF);
    EXPECT_EQ(dv8(dv_write_bank_cache), 0xFF);
    EXPECT_EQ(vga().bank_register(), 0x66);
}

// ---- setup_mode

struct ModeSetup {
    uint16_t display_mode_code, bytes_per_line, save_bank, offscreen_high, offscreen_low;
};

// What setup_mode gives for an AI mode, by record.
ModeSetup expected_setup(const std::string& record, uint16_t mode) {
    // Of modes 0 to 5, only 1 and 5 are small; 4 has its low two bits clear and counts as large
    // here.
    const bool small = (mode & 3) == 1;
    // 80 and 128 bytes are 640 and 1024 pixels at eight to the byte in each plane. The three zeros
    // are fillers, since the test compares those fields for the 256-colour program only.
    if (record == "b16") return small ? ModeSetup{0x92, 80, 0, 0, 0} : ModeSetup{0xB7, 128, 0, 0, 0};
    // The off-screen area starts right after the picture: 640 x 480 is 307200 bytes, or 4B000h,
    // giving high 4 and low B000h. In the same way 1024 x 768 is C0000h, giving 12 and 0. Bank 7
    // is the last 64 KB of 512 KB, and bank 15 the last of 1 MB.
    if (record == "b512" || small) return {0xAE, 640, 7, 4, 0xB000};
    return {0xB8, 1024, 15, 12, 0x0000};
}

TEST_P(BoardRoutines, SetupModeFillsTheDisplayVariables) {
    const std::string record = GetParam().record;
    // Both pointers, offset word and then segment word, are read once before the loop, so the
    // comparison at the end of each turn covers every setup_mode call so far.
    const uint16_t old_video = dv16(dv_old_video_vector), old_video_segment = dv16(dv_old_video_vector + 2);
    const uint16_t bounce = dv16(dv_bounce_buffer), bounce_segment = dv16(dv_bounce_buffer + 2);
    for (uint16_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // Stale values everywhere setup_mode writes.
        for (uint16_t f : {dv_bytes_per_line, dv_save_bank, dv_display_mode_code, dv_window_segment, dv_mode_result,
                           dv_offscreen_high, dv_offscreen_low})
            set_dv16(f, 0xEEEE);
        // This field is a single byte at offset 2; a word written here would spill into
        // dv_save_bank at offset 3.
        set_dv8(dv_board_caps, 0xEE);
        call(setup_mode, mode);

        const ModeSetup e = expected_setup(record, mode);
        EXPECT_EQ(dv16(dv_display_mode_code), e.display_mode_code);
        EXPECT_EQ(dv16(dv_bytes_per_line), e.bytes_per_line);
        if (record == "b512") {
            // Always 640 x 480: it reports mode 1 or mode 4, the two 640 x 480 modes,
            // and the mode asked for when it is one of them.
            const uint16_t result = dv16(dv_mode_result);
            EXPECT_TRUE(result == 1 || result == 4) << result;
            if (mode == 1 || mode == 4) {
                EXPECT_EQ(result, mode);
            }
        } else {
            // The reported mode is the low two bits of the one asked for: 4 gives 0 and 5 gives 1.
            EXPECT_EQ(dv16(dv_mode_result), mode & 3);
        }
        if (GetParam().is_256()) {
            EXPECT_EQ(dv8(dv_board_caps), 0x01);
            EXPECT_EQ(dv16(dv_window_segment), 0xA000);
            EXPECT_EQ(dv16(dv_save_bank), e.save_bank);
            EXPECT_EQ(dv16(dv_offscreen_high), e.offscreen_high);
            EXPECT_EQ(dv16(dv_offscreen_low), e.offscreen_low);
        } else {
            EXPECT_EQ(dv8(dv_board_caps), 0x08);
        }
        // What the installation set stays.
        EXPECT_EQ(dv16(dv_old_video_vector), old_video);
        EXPECT_EQ(dv16(dv_old_video_vector + 2), old_video_segment);
        EXPECT_EQ(dv16(dv_bounce_buffer), bounce);
        EXPECT_EQ(dv16(dv_bounce_buffer + 2), bounce_segment);
    }
}

// ---- program_bios_mode

TEST_P(BoardRoutines, ProgramBiosModeCallsTheSavedBiosVector) {
    // With the adapter open the guard swallows every INT 10h: the mode is set only if
    // the routine calls the BIOS through the vector saved at installation.
    set8(copy_, "open_flag", 1);
    for (uint16_t mode : {1, 0}) {
        call(setup_mode, mode);
        call(program_bios_mode);
        // Bit 7 of a BIOS mode number asks for video memory to be kept and is not part of the mode
        // stored at 0449h: 92h is stored as 12h. The BIOS notes the request in bit 7 of 0487h,
        // which the second check reads.
        const uint8_t bios_mode = uint8_t(dv16(dv_display_mode_code) & 0x7F);
        EXPECT_EQ(machine().read8(0x449), bios_mode) << "mode " << mode;
        EXPECT_EQ(machine().read8(0x487) & 0x80, 0x80) << "video memory kept";
    }
    set8(copy_, "open_flag", 0);
}

// ---- font areas

// The plane-2 byte of the font area at `k`, as the test writes it.
uint8_t font_byte(uint32_t k) { return uint8_t(k * 7 + k / 251 + 1); }

// The routines are run after a real mode set, first in the small mode and then in the large one.
// The pattern from font_byte contains k / 251 so that the 4 KB blocks differ: bytes 0000h and
// 1000h are 1 and 17, where k * 7 alone would give the same value and hide swapped blocks.
TEST_P(BoardRoutines, FontAreaGoesOffScreenAndBack) {
    for (uint16_t mode : {1, 0}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        enter_mode(mode);
        auto& v = vga();
        if (!GetParam().is_256()) {
            // Registers the routines must set up themselves.
            v.set_gc(0x01, 0x0F);
            v.set_gc(0x03, 0x18);
            v.set_gc(0x04, 0x01);
            v.set_gc(0x08, 0x0F);
            v.set_seq(0x02, 0x03);
            // Plane 2 bytes 0000h-3FFFh of bank 0 go, 4 KB each, to E800h-F7FFh of
            // bank 1 in planes 3, 2, 1, 0; nothing around them changes.
            for (uint32_t k = 0; k < 0x4000; ++k) v.set_plane(2, k, font_byte(k));
            // The marker covers the destination and 16 bytes on each side of it. 1E800h is offset
            // E800h of bank 1, and the 4 KB end just before 1F800h.
            for (int p = 0; p < 4; ++p)
                for (uint32_t off = 0x1E7F0; off < 0x1F810; ++off) v.set_plane(p, off, 0x5A);
            v.set_bank_register(0x00);
            call(save_font_area);
            // Plane 3 holds the first 4 KB and plane 0 the last. For plane 1 and j = 5 the source
            // is 2 * 1000h + 5 = 2005h. The break leaves only the inner loop, so each plane
            // reports its first wrong byte.
            for (int p = 3; p >= 0; --p)
                for (uint32_t j = 0; j < 0x1000; ++j)
                    if (v.plane(p, 0x1E800 + j) != font_byte((3 - p) * 0x1000 + j)) {
                        ADD_FAILURE() << "saved byte " << j << " of plane " << p;
                        break;
                    }
            for (int p = 0; p < 4; ++p)
                for (uint32_t off : {0x1E7F0u, 0x1E7FFu, 0x1F800u, 0x1F80Fu})
                    EXPECT_EQ(v.plane(p, off), 0x5A) << "plane " << p << " offset " << off;
            EXPECT_EQ(v.bank_register(), 0x00);

            // Plane 2 is wiped so that nothing passes without being copied back, and the other
            // planes get C3h to show a write that strays into them. The map mask set below enables
            // all four planes, so restore_font_area has to narrow it to plane 2 itself.
            for (uint32_t k = 0; k < 0x4000; ++k) {
                v.set_plane(2, k, 0);
                for (int p : {0, 1, 3}) v.set_plane(p, k, 0xC3);
            }
            v.set_gc(0x04, 0x03);
            v.set_seq(0x02, 0x0F);
            // Set directly in the hardware, unknown to the driver's cache, and different from the
            // 00h used for saving: the routine must put back what it found in the register, not a
            // fixed bank or the recorded one.
            v.set_bank_register(0x11);
            call(restore_font_area);
            for (uint32_t k = 0; k < 0x4000; ++k)
                if (v.plane(2, k) != font_byte(k) || v.plane(0, k) != 0xC3 || v.plane(1, k) != 0xC3 ||
                    v.plane(3, k) != 0xC3) {
                    ADD_FAILURE() << "restored byte " << k;
                    break;
                }
            EXPECT_EQ(v.bank_register(), 0x11);
        } else {
            // 512 character slots of 32 bytes in plane 2; the first 16 bytes of each go
            // to E000h-FFFFh of save_bank, 128 bytes (8 slots) at a time, and back.
            const uint32_t save = uint32_t(dv16(dv_save_bank)) * 0x10000 + 0xE000;
            for (uint32_t k = 0; k < 512 * 32; ++k) v.set_plane(2, k, font_byte(k));
            call(save_font_area);
            // In this mode consecutive addresses go to consecutive planes, so address a is in
            // plane a & 3 at offset a >> 2. With save bank 7, j = 37 is byte 5 of slot 2: k = 69,
            // a = 7E025h, which is plane 1, offset 1F809h. The 2000h bytes end exactly at the end
            // of the bank.
            for (uint32_t j = 0; j < 0x2000; ++j) {
                const uint32_t slot = j / 16, k = slot * 32 + j % 16, a = save + j;
                if (v.plane(int(a & 3), a >> 2) != font_byte(k)) {
                    ADD_FAILURE() << "saved byte " << j;
                    break;
                }
            }
            // Only the first 16 bytes of each slot are wiped. The other 16 were never saved, so
            // they keep their pattern, and the check of all 32 shows whether the restore overwrote
            // them.
            for (uint32_t k = 0; k < 512 * 32; ++k) v.set_plane(2, k, (k & 31) < 16 ? 0 : font_byte(k));
            call(restore_font_area);
            for (uint32_t k = 0; k < 512 * 32; ++k)
                if (v.plane(2, k) != font_byte(k)) {
                    ADD_FAILURE() << "restored byte " << k;
                    break;
                }
        }
        // The graphics controller and sequencer as the copies leave them.
        if (!GetParam().is_256()) {
            // These are fixed values and not the ones set before the save: the routines leave the
            // registers in this state and do not give the earlier contents back.
            EXPECT_EQ(v.gc(0x01), 0x00);
            EXPECT_EQ(v.gc(0x03), 0x00);
            EXPECT_EQ(v.gc(0x04), 0x00);
            EXPECT_EQ(v.gc(0x08), 0xFF);
            EXPECT_EQ(v.seq(0x02), 0x0F);
        }
    }
}

const Record records[] = {
    {&pelvo16(), board_1mb, "b16"},
    {&pelvo256(), board_512kb, "b512"},
    {&pelvo256(), board_1mb, "b1m"},
};

INSTANTIATE_TEST_SUITE_P(EachRecord, BoardRoutines, testing::ValuesIn(records),
                         [](const testing::TestParamInfo<Record>& info) { return std::string(info.param.record); });

// ---- VBE records on the VESA board's variants

class VesaRoutines : public BoardRoutines {
protected:
    // A reference into the test parameter, which outlives the test body.
    const pcsim::vga::VesaConfig& vesa() const { return GetParam().board.vesa; }
    bool two_windows() const { return vesa().windows == 2; }
    // Window positions a bank takes: 64 KB in steps of the granularity.
    uint16_t position(unsigned bank) const { return uint16_t(bank * 64 / vesa().granularity_kb); }
    // The window function's writes to the window ports (A, B) while `f` runs.
    template <typename F>
    std::pair<int, int> window_writes(F f) {
        // Only the number of writes to each port is counted. Where the windows ended up is checked
        // separately through window_position.
        machine().clear_port_log();
        machine().enable_port_log(true);
        f();
        machine().enable_port_log(false);
        std::pair<int, int> n{0, 0};
        for (const pcsim::PortAccess& a : machine().port_log()) {
            if (a.out && a.port == 0x3DC) ++n.first;
            if (a.out && a.port == 0x3DE) ++n.second;
        }
        return n;
    }
    // The bank record is true: the recorded bank is at the windows.
    void expect_bank_record_true() {
        const uint8_t bank = dv8(dv_current_bank);
        // FFh claims nothing about the windows, so there is nothing to compare. Any other value
        // lets select_bank skip its work, and a wrong one would leave later drawing in another
        // bank.
        if (bank == 0xFF) return;
        EXPECT_EQ(vga().window_position(0), position(bank)) << "bank " << int(bank);
        if (two_windows()) {
            EXPECT_EQ(vga().window_position(1), position(bank)) << "bank " << int(bank);
        }
    }
};

TEST_P(VesaRoutines, EveryBankAtItsWindowPositionOnceAChange) {
    // Sixteen banks of 64 KB make 1 MB in the 256-colour modes; in the 16-colour modes four banks
    // in each of four planes make the same.
    const unsigned banks = GetParam().is_256() ? 16 : 4;
    const std::pair<int, int> one_change{1, two_windows() ? 1 : 0}, none{0, 0};
    for (unsigned bank = 0; bank < banks; ++bank) {
        SCOPED_TRACE("bank " + std::to_string(bank));
        // Even bank 0, the first one, counts as a change, because installation leaves no bank
        // recorded.
        const auto changed = window_writes([&] { call(select_bank, uint16_t(bank)); });
        // Positions are in units of the granularity: bank 3 starts at 192 KB, which is position 3
        // with 64 KB steps and 12 with 16 KB steps.
        EXPECT_EQ(vga().window_position(0), position(bank));
        if (two_windows()) {
            EXPECT_EQ(vga().window_position(1), position(bank));
        }
        EXPECT_EQ(dv8(dv_current_bank), bank);
        EXPECT_EQ(dv8(dv_read_bank_cache), 0xFF);
        EXPECT_EQ(dv8(dv_write_bank_cache), 0xFF);
        // Through the window function, one call a window; without one through 4F05h,
        // which sets the windows without the ports.
        if (vesa().window_function) {
            EXPECT_EQ(changed, one_change);
        }
        EXPECT_EQ(window_writes([&] { call(select_bank, uint16_t(bank)); }), none) << "the recorded bank again";
    }
    if (GetParam().is_256()) {
        // The loop ended on bank 15, so this is a real change: 13h keeps its low four bits and
        // becomes bank 3.
        call(select_bank, 0x13);
        EXPECT_EQ(dv8(dv_current_bank), 3) << "reduced to four bits";
        EXPECT_EQ(vga().window_position(0), position(3));
    }
}

// Both programs are tested here, since the read and write routines of the VBE records do move
// windows in the 16-colour program too. Starting with both windows at bank 3 shows which of them
// each later call moves.
TEST_P(VesaRoutines, ReadAndWriteBanksApartOnTwoWindows) {
    call(select_bank, 3);
    const auto read = window_writes([&] { call(select_read_bank, 5); });
    EXPECT_EQ(dv8(dv_current_bank), 0xFF);
    EXPECT_EQ(dv8(dv_read_bank_cache), 5);
    if (!two_windows()) {
        // One window: reading and writing move together.
        EXPECT_EQ(vga().window_position(0), position(5));
        call(select_write_bank, 6);
        EXPECT_EQ(vga().window_position(0), position(6));
        EXPECT_EQ(dv8(dv_write_bank_cache), 6);
        return;
    }
    // Window A reads and B writes, or the other way round.
    const int reading = vesa().reads_through_b ? 1 : 0, writing = 1 - reading;
    EXPECT_EQ(vga().window_position(reading), position(5)) << "the reading window moves";
    EXPECT_EQ(vga().window_position(writing), position(3)) << "the writing window kept";
    const auto write = window_writes([&] { call(select_write_bank, 7); });
    EXPECT_EQ(vga().window_position(reading), position(5));
    EXPECT_EQ(vga().window_position(writing), position(7)) << "the writing window moves";
    EXPECT_EQ(dv8(dv_write_bank_cache), 7);
    if (vesa().window_function) {
        // Each call may write to the port of its own window only, once; a routine that set both
        // windows would give 1 and 1.
        const std::pair<int, int> a{1, 0}, b{0, 1};
        EXPECT_EQ(read, reading == 0 ? a : b);
        EXPECT_EQ(write, writing == 0 ? a : b);
    }
    // No bank recorded: the next select_bank moves both windows.
    call(select_bank, 5);
    // The reading window was already at bank 5, so only the writing window can show that the call
    // was carried out, moving from 7 to 5.
    EXPECT_EQ(vga().window_position(writing), position(5));
    EXPECT_EQ(dv8(dv_read_bank_cache), 0xFF);
    EXPECT_EQ(dv8(dv_write_bank_cache), 0xFF);
}

struct VesaSetup {
    uint16_t display_mode_code, bytes_per_line, mode_result;
    uint16_t places[4];  // 256: save_bank, offscreen high and low; 16: font area and save area, bank and offset
};
// Bit 15 of a VBE mode number keeps video memory: 8101h is mode 101h, 640 x 480 in 256 colours,
// while 104h and 105h are 1024 x 768 in 16 and 256. In the 16-colour modes the save area follows
// the picture: 80 * 480 = 9600h in bank 0, and 128 * 768 = 18000h, which is bank 1, offset 8000h.
VesaSetup expected_vesa_setup(bool is_256, bool wide, uint16_t mode) {
    const bool small = (mode & 3) == 1;
    const uint16_t result = uint16_t(mode & 3);
    if (!is_256)
        return small ? VesaSetup{0x0092, 80, result, {0, 0xE800, 0, 0x9600}}
                     : VesaSetup{0x8104, 128, result, {1, 0xE800, 1, 0x8000}};
    // With less than 1 MB each mode becomes 640 x 480. Mode 4 is reported as 4 and all others as
    // 1, so a request for mode 0 comes back as 1.
    if (!wide) return {0x8101, 640, uint16_t(mode == 4 ? 4 : 1), {7, 4, 0xB000}};
    return small ? VesaSetup{0x8101, 640, result, {7, 4, 0xB000}} : VesaSetup{0x8105, 1024, result, {15, 12, 0}};
}

TEST_P(VesaRoutines, SetupModeTakesItsModeEntry) {
    const bool wide = GetParam().board.memory_kb >= 1024;
    for (uint16_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // Stale values everywhere setup_mode writes.
        for (uint16_t f : {dv_bytes_per_line, dv_save_bank, dv_display_mode_code, dv_mode_result, dv_offscreen_high,
                           dv_offscreen_low, dv_font_area_bank, dv_font_area_offset, dv_save_area_bank,
                           dv_save_area_offset})
            set_dv16(f, 0xEEEE);
        set_dv8(dv_board_caps, 0xEE);
        call(setup_mode, mode);
        const VesaSetup e = expected_vesa_setup(GetParam().is_256(), wide, mode);
        EXPECT_EQ(dv16(dv_display_mode_code), e.display_mode_code);
        EXPECT_EQ(dv16(dv_bytes_per_line), e.bytes_per_line);
        EXPECT_EQ(dv16(dv_mode_result), e.mode_result);
        EXPECT_EQ(dv8(dv_board_caps), two_windows() ? 0x01 : 0x00);
        // This field has no stale value put in it above, so the check asks only that it holds
        // A000h after the call, whoever set it.
        EXPECT_EQ(dv16(dv_window_segment), 0xA000);
        if (GetParam().is_256()) {
            EXPECT_EQ(dv16(dv_save_bank), e.places[0]);
            EXPECT_EQ(dv16(dv_offscreen_high), e.places[1]);
            EXPECT_EQ(dv16(dv_offscreen_low), e.places[2]);
        } else {
            EXPECT_EQ(dv16(dv_font_area_bank), e.places[0]);
            EXPECT_EQ(dv16(dv_font_area_offset), e.places[1]);
            EXPECT_EQ(dv16(dv_save_area_bank), e.places[2]);
            EXPECT_EQ(dv16(dv_save_area_offset), e.places[3]);
        }
    }
}

TEST_P(VesaRoutines, ProgramBiosModeSetsTheModeThroughTheSavedVector) {
    // With the adapter open the guard swallows every INT 10h, 4F02h included.
    set8(copy_, "open_flag", 1);
    const bool wide = GetParam().board.memory_kb >= 1024;
    for (uint16_t mode : {1, 0}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // The marker is written before the mode set; a mode set that cleared video memory would
        // wipe it.
        vga().set_plane(1, 0x100, 0x5C);
        enter_mode(mode);
        const uint16_t code = dv16(dv_display_mode_code);
        // The byte at 0449h cannot be had from a VBE number by masking, as it can for 92h: 8104h
        // would give 4, while this BIOS stores 6Ch. So each code is mapped by hand.
        const uint8_t bios_byte = code == 0x0092 ? 0x12 : code == 0x8104 ? 0x6C : code == 0x8101 ? 0x69 : 0x6D;
        EXPECT_EQ(machine().read8(0x449), bios_byte);
        EXPECT_EQ(vga().plane(1, 0x100), 0x5C) << "video memory kept";
        if (GetParam().is_256() && mode == 0) {
            // The line that picks bios_byte follows whatever code setup_mode chose; this ties the
            // choice to the board's memory.
            EXPECT_EQ(bios_byte, wide ? 0x6D : 0x69);
        }
    }
    set8(copy_, "open_flag", 0);
}

TEST_P(VesaRoutines, FontAreaGoesToItsPlaceAndBack) {
    for (uint16_t mode : {1, 0}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        enter_mode(mode);
        auto& v = vga();
        if (!GetParam().is_256()) {
            // Plane 2 bytes 0000h-3FFFh go, 4 KB each, to the font area of planes 3, 2, 1,
            // 0: bank 0 after the 640 x 480 screen, bank 1 in 1024 x 768.
            const uint32_t place = uint32_t(dv16(dv_font_area_bank)) << 16 | dv16(dv_font_area_offset);
            EXPECT_EQ(place, mode == 1 ? 0x0E800u : 0x1E800u);
            v.set_gc(0x01, 0x0F);
            v.set_gc(0x03, 0x18);
            v.set_gc(0x08, 0x0F);
            v.set_seq(0x02, 0x03);
            for (uint32_t k = 0; k < 0x4000; ++k) v.set_plane(2, k, font_byte(k));
            // One marker byte just before and one just after the 4 KB in each plane catch a copy
            // that starts early or runs long.
            for (int p = 0; p < 4; ++p)
                for (uint32_t off : {place - 1, place + 0x1000}) v.set_plane(p, off, 0x5A);
            call(save_font_area);
            // The copy has to move the windows to reach its bank. Afterwards the record must
            // either match where they are or say that no bank is recorded, or the next select_bank
            // could be skipped wrongly.
            expect_bank_record_true();
            for (int p = 3; p >= 0; --p)
                for (uint32_t j = 0; j < 0x1000; ++j)
                    if (v.plane(p, place + j) != font_byte((3 - p) * 0x1000 + j)) {
                        ADD_FAILURE() << "saved byte " << j << " of plane " << p;
                        break;
                    }
            for (int p = 0; p < 4; ++p)
                for (uint32_t off : {place - 1, place + 0x1000}) EXPECT_EQ(v.plane(p, off), 0x5A) << "plane " << p;
            for (uint32_t k = 0; k < 0x4000; ++k) {
                v.set_plane(2, k, 0);
                for (int p : {0, 1, 3}) v.set_plane(p, k, 0xC3);
            }
            v.set_gc(0x04, 0x03);
            call(restore_font_area);
            expect_bank_record_true();
            for (uint32_t k = 0; k < 0x4000; ++k)
                if (v.plane(2, k) != font_byte(k) || v.plane(0, k) != 0xC3 || v.plane(3, k) != 0xC3) {
                    ADD_FAILURE() << "restored byte " << k;
                    break;
                }
            EXPECT_EQ(v.gc(0x01), 0x00);
            EXPECT_EQ(v.gc(0x03), 0x00);
            EXPECT_EQ(v.gc(0x04), 0x00);
            EXPECT_EQ(v.gc(0x08), 0xFF);
            EXPECT_EQ(v.seq(0x02), 0x0F);
        } else {
            // The layout is the one of the other 256-colour records: the first 16 bytes of 512
            // slots, packed into the last 8 KB of save_bank. Here the source and the destination
            // are reached through windows, so the bank record is checked after each copy.
            const uint32_t save = uint32_t(dv16(dv_save_bank)) * 0x10000 + 0xE000;
            for (uint32_t k = 0; k < 512 * 32; ++k) v.set_plane(2, k, font_byte(k));
            call(save_font_area);
            expect_bank_record_true();
            for (uint32_t j = 0; j < 0x2000; ++j) {
                const uint32_t slot = j / 16, k = slot * 32 + j % 16, a = save + j;
                if (v.plane(int(a & 3), a >> 2) != font_byte(k)) {
                    ADD_FAILURE() << "saved byte " << j;
                    break;
                }
            }
            for (uint32_t k = 0; k < 512 * 32; ++k) v.set_plane(2, k, (k & 31) < 16 ? 0 : font_byte(k));
            call(restore_font_area);
            expect_bank_record_true();
            for (uint32_t k = 0; k < 512 * 32; ++k)
                if (v.plane(2, k) != font_byte(k)) {
                    ADD_FAILURE() << "restored byte " << k;
                    break;
                }
        }
    }
}

std::vector<Record> vesa_records() {
    std::vector<Record> records;
    for (const BoardVariant& v : vesa_variants()) {
        // Every board is paired with both programs, so each variant is tested once with v16 and
        // once with bvbe.
        records.push_back({&pelvo16(), v.board, "v16", v.name});
        records.push_back({&pelvo256(), v.board, "bvbe", v.name});
    }
    return records;
}

// Deriving from BoardRoutines shares the fixture only. The tests written for BoardRoutines belong
// to that suite and do not run for these boards.
INSTANTIATE_TEST_SUITE_P(EachVesaBoard, VesaRoutines, testing::ValuesIn(vesa_records()),
                         [](const testing::TestParamInfo<Record>& info) {
                             // The record name repeats for every board, and GoogleTest requires
                             // unique names within a suite, so the board name is added. It may
                             // hold only letters, digits and underscores.
                             return std::string(info.param.record) + "_" + info.param.board_name;
                         });

}  // namespace
