// The VESA board: its VBE functions (info blocks, mode set and query, windows), the
// windows' addressing of video memory, and the registers it does not have.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pcsim/vga/screenshot.h"
#include "pcsim/vga/video_bios.h"
#include "vga_test_support.h"

using namespace pcsim;
using namespace pcsim::vga;

namespace {

// Drives the emulated board the way a DOS program would: through BIOS calls, window reads and
// writes, and ports. VesaBios ties a Vga, flat memory and the video BIOS together; its call()
// loads the registers, points ES:DI at a fixed buffer and returns the registers, and the tests
// then read the answer from that buffer or straight from the Vga. Tables of cases cover the
// information blocks and mode sets, and hand-written tests cover refusals, windows and inert
// ports. Window tests set a mode first and position the windows afterwards, since a mode set puts
// both positions back to 0.
constexpr uint16_t buffer_segment = 0x2000;
constexpr uint16_t window_function_segment = 0xF000, window_function_offset = 0x0123;

struct Variant {
    const char* name;
    BoardConfig board;
};
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

// Members not named here keep the defaults of VesaConfig, so a config from with() has no fault and
// no swapped windows until a caller such as faulty() or swapped() adds them.
VesaConfig with(uint8_t windows, uint16_t granularity, uint16_t version = 0x0200, bool function = true) {
    VesaConfig v;
    v.windows = windows;
    v.granularity_kb = granularity;
    v.version = version;
    v.window_function = function;
    return v;
}
// Exchanges the roles of the two windows: the mode information then gives A the attributes 05h
// (present, writable) and B 03h (present, readable), where with(2, ...) alone gives 03h and 05h.
VesaConfig swapped(uint16_t granularity) {
    VesaConfig v = with(2, granularity);
    v.reads_through_b = true;
    return v;
}
// Keeps the default single window but has a window B reported as well: the 105h case expects
// attributes 07h for both, with A at A000h and B at B000h.
VesaConfig b_elsewhere() {
    VesaConfig v;
    v.window_b_elsewhere = true;
    return v;
}
// A mode of 0 applies the fault to every mode; a mode number confines it to that mode.
// VesaModeFault tries both.
VesaConfig faulty(VesaFault f, uint8_t windows = 1, uint16_t mode = 0) {
    VesaConfig v = with(windows, 64);
    v.fault = f;
    v.fault_mode = mode;
    return v;
}

// A VESA board with its BIOS in flat memory, the ROM window function at a made-up address.
struct VesaBios {
    // Declared before bios, which is built from it: members are initialised in the order of their
    // declaration, so turning the two round would hand bios a Vga not yet constructed.
    Vga vga;
    FlatMemory mem;
    VideoBios bios{vga, BiosFonts{}};

    explicit VesaBios(const BoardConfig& board) : vga(board) {
        bios.set_window_function(window_function_segment, window_function_offset);
        bios.install(mem);
    }
    // Starts from fresh registers each time, so nothing carries over between calls except the
    // state of the board and memory. The handler changes r in place, and the returned copy holds
    // the status in AX. With AH = 00h this is the plain BIOS mode set: call(0x12) sets mode 12h.
    Registers call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Registers r;
        r.eax = ax, r.ebx = bx, r.ecx = cx, r.edx = dx;
        r.es = buffer_segment;
        r.edi = 0x0100;
        bios.handle(r, mem);
        return r;
    }
    // The offset is cut to 16 bits as in a real-mode segment; at = 0 is 2000:0100, linear 20100h.
    uint32_t buffer(uint16_t at = 0) const { return PhysicalMemory::linear(buffer_segment, uint16_t(0x100 + at)); }
    uint8_t u8(uint16_t at) { return mem.read8(buffer(at)); }
    uint16_t u16(uint16_t at) { return mem.read16(buffer(at)); }
    // Joins two little-endian words, low word first. The cast comes before the shift because a
    // word such as F000h, promoted to int, would be shifted into the sign bit.
    uint32_t u32(uint16_t at) { return mem.read16(buffer(at)) | uint32_t(mem.read16(buffer(at + 2))) << 16; }
    // 600 bytes reach past the longest block of 512, so a marker value still stands at offset
    // 200h, where the tests look for writes beyond the end.
    void fill_buffer(uint8_t v, size_t n = 600) {
        for (size_t i = 0; i < n; ++i) mem.write8(buffer(uint16_t(i)), v);
    }
    // Follows the far pointer in the controller information (offset at 0Eh, segment at 10h) and
    // collects words up to the end mark FFFFh. The limit of 20 ends the loop when no end mark
    // turns up; the comparison with the expected list then fails instead of the test running on.
    std::vector<uint16_t> mode_list() {
        uint32_t list = PhysicalMemory::linear(u16(0x10), u16(0x0E));
        std::vector<uint16_t> modes;
        for (uint16_t m; (m = mem.read16(list)) != 0xFFFF && modes.size() < 20; list += 2) modes.push_back(m);
        return modes;
    }
    // Here `at` is the place of a far pointer in the buffer, not of the text: the offset lies at
    // `at`, the segment at `at` + 2. Reading ends at a zero byte or after 80 characters, so a
    // wrong pointer cannot make it run on.
    std::string rom_string(uint16_t at) {
        std::string s;
        for (uint32_t a = PhysicalMemory::linear(u16(at + 2), u16(at)); mem.read8(a) && s.size() < 80; ++a)
            s += char(mem.read8(a));
        return s;
    }
};

// ---- 4F00h: the controller information ----

struct InfoCase {
    Variant variant;
    uint16_t version;
    // 2 MB is 2048 / 64 = 32 units, 1 MB is 16 and 512 KB is 8.
    uint16_t memory_units;  // of 64 KB
    std::vector<uint16_t> modes;
};
void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.variant.name; }

class VesaInfo : public testing::TestWithParam<InfoCase> {};

TEST_P(VesaInfo, BlockGivesSignatureVersionModesAndMemory) {
    const InfoCase& c = GetParam();
    VesaBios b(c.variant.board);
    // EEh marks the buffer so that a byte the BIOS cleared (00h) can be told from one it never
    // wrote.
    b.fill_buffer(0xEE);
    Registers r = b.call(0x4F00);
    EXPECT_EQ(r.ax(), 0x004F);
    // The length of 4 is given because no zero byte ends the signature in the block; the version
    // follows it directly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.mem.bytes[b.buffer()]), 4), "VESA");
    EXPECT_EQ(b.u16(0x04), c.version);
    EXPECT_EQ(b.u32(0x0A), 0u) << "capabilities";
    EXPECT_EQ(b.u16(0x12), c.memory_units);
    EXPECT_EQ(b.mode_list(), c.modes);
    EXPECT_EQ(b.u16(0x10), rom_segment) << "the mode list lies in ROM";
    EXPECT_FALSE(b.rom_string(0x06).empty()) << "OEM string";
    // 256 bytes, the rest of the caller's buffer untouched.
    EXPECT_EQ(b.u8(0xFF), 0x00) << "reserved bytes cleared";
    EXPECT_EQ(b.u8(0x100), 0xEE);
    if (c.version >= 0x0200) EXPECT_FALSE(b.rom_string(0x16).empty()) << "vendor name";
}

// A VBE 2.0 caller that puts "VBE2" into the buffer gets the 512-byte block; a VBE 1.2
// BIOS writes 256 bytes whatever the buffer holds.
TEST_P(VesaInfo, Vbe2RequestGetsTheLongBlockFromVbe2Only) {
    const InfoCase& c = GetParam();
    VesaBios b(c.variant.board);
    b.fill_buffer(0xEE);
    // The request goes in after the fill, which would otherwise overwrite it.
    for (int i = 0; i < 4; ++i) b.mem.write8(b.buffer(uint16_t(i)), uint8_t("VBE2"[i]));
    EXPECT_EQ(b.call(0x4F00).ax(), 0x004F);
    // The request also begins with 'V', but its second byte is 'B'. Finding 'E' there proves that
    // the signature replaced the request.
    EXPECT_EQ(b.u16(0x00), 'V' | 'E' << 8);
    // Offsets 100h and 1FFh are the two ends of the second half. Both are cleared for version
    // 0200h and both keep EEh for 0101h and 0102h, while 200h keeps EEh in either case.
    EXPECT_EQ(b.u8(0x100), c.version >= 0x0200 ? 0x00 : 0xEE);
    EXPECT_EQ(b.u8(0x1FF), c.version >= 0x0200 ? 0x00 : 0xEE);
    EXPECT_EQ(b.u8(0x200), 0xEE);
}

// The comparison is by position too, so the BIOS has to list the modes in this order.
const std::vector<uint16_t> all_modes{0x101, 0x104, 0x105};

// The 512 KB board still lists 105h, though that mode needs 768 KB. What does not fit shows
// elsewhere: the supported bit of its mode information is clear and setting it fails. A mode named
// in missing_mode, in contrast, leaves the list.
INSTANTIATE_TEST_SUITE_P(Variants, VesaInfo, testing::Values(
    InfoCase{{"Vbe20OneWindow64KB2MB", vesa_board()}, 0x0200, 32, all_modes},
    InfoCase{{"Vbe12OneWindow64KB2MB", vesa_board(with(1, 64, 0x0102))}, 0x0102, 32, all_modes},
    InfoCase{{"Vbe11", vesa_board(with(1, 64, 0x0101))}, 0x0101, 32, all_modes},
    InfoCase{{"TwoWindows4KB1MB", vesa_board(with(2, 4), 1024)}, 0x0200, 16, all_modes},
    InfoCase{{"OneWindow16KB512KB", vesa_board(with(1, 16), 512)}, 0x0200, 8, all_modes},
    InfoCase{{"Without104h", [] { BoardConfig b = vesa_board(); b.vesa.missing_mode = 0x104; return b; }()},
             0x0200, 32, {0x101, 0x105}},
    InfoCase{{"Without101h", [] { BoardConfig b = vesa_board(); b.vesa.missing_mode = 0x101; return b; }()},
             0x0200, 32, {0x104, 0x105}}),
    [](const auto& info) { return std::string(info.param.variant.name); });

TEST(VesaInfoFaults, BadSignatureLeavesTheBuffersFirstBytes) {
    VesaBios b(vesa_board(faulty(VesaFault::bad_signature)));
    // With a zeroed buffer an unwritten signature reads as 0, and the version at 04h shows that
    // the rest of the block was still filled in.
    b.fill_buffer(0x00);
    EXPECT_EQ(b.call(0x4F00).ax(), 0x004F);
    EXPECT_EQ(b.u32(0x00), 0u);
    EXPECT_EQ(b.u16(0x04), 0x0200);
}

TEST(VesaInfoFaults, BadStatusFillsTheBlockButReportsFailure) {
    VesaBios b(vesa_board(faulty(VesaFault::bad_status)));
    // AL = 4Fh says that the function exists, AH = 01h that it failed; success is 004Fh.
    EXPECT_EQ(b.call(0x4F00).ax(), 0x014F);
    EXPECT_EQ(b.u16(0x00), 'V' | 'E' << 8);
}

// The family board has no VBE: AX comes back as it went in, the buffer untouched.
TEST(VesaInfoFaults, FamilyBoardHasNoVbe) {
    VesaBios b(BoardConfig{});
    b.fill_buffer(0xEE);
    // BX and CX hold 0101h, a mode number the VESA board would accept. A BIOS that answered 4F01h
    // or 4F02h would therefore change AX, and one that answered 4F03h would change BX.
    for (uint16_t ax : {0x4F00, 0x4F01, 0x4F02, 0x4F03, 0x4F05}) {
        Registers r = b.call(ax, 0x0101, 0x0101);
        EXPECT_EQ(r.ax(), ax);
        EXPECT_EQ(r.bx(), 0x0101);
    }
    EXPECT_EQ(b.u8(0), 0xEE);
}

// ---- 4F01h: the mode information ----

struct ModeInfoCase {
    const char* name;
    BoardConfig board;
    uint16_t mode;
    // Bit 0 means supported by the hardware, bit 3 colour, bit 4 graphics, bit 5 not VGA
    // compatible and bit 6 no windows. 1Fh is thus the normal value, and 1Eh the same mode on a
    // board with too little memory.
    uint16_t attributes;
    // Bit 0 means that the window exists, bit 1 that it can be read, bit 2 that it can be written:
    // 07h is a window for both, 03h for reading only, 05h for writing only.
    uint8_t window_a, window_b;
    uint16_t granularity, segment_a, segment_b;
    bool function;
    // Bytes from one line to the next. In the planar mode 104h they count within one plane, at 8
    // pixels a byte: 1024 / 8 = 128.
    uint16_t pitch, width, height;
    // Whole screens that fit, less one. 101h takes 640 x 480 = 307200 bytes, so 2 MB holds 6 and
    // the field is 5. 104h counts per plane: 128 x 768 = 98304 bytes, 5 of which fit in 512 KB,
    // giving 4. Where not even one screen fits, as with 105h in 512 KB, the field is 0 and does
    // not wrap to FFh.
    uint8_t planes, bits, model, pages_minus_1;
};
void PrintTo(const ModeInfoCase& c, std::ostream* os) { *os << c.name; }

class VesaModeInfo : public testing::TestWithParam<ModeInfoCase> {};

TEST_P(VesaModeInfo, BlockDescribesTheMode) {
    const ModeInfoCase& c = GetParam();
    VesaBios b(c.board);
    b.fill_buffer(0xEE);
    EXPECT_EQ(b.call(0x4F01, 0, c.mode).ax(), 0x004F);
    EXPECT_EQ(b.u16(0x00), c.attributes);
    EXPECT_EQ(b.u8(0x02), c.window_a);
    EXPECT_EQ(b.u8(0x03), c.window_b);
    EXPECT_EQ(b.u16(0x04), c.granularity);
    // The window stays 64 KB long at every granularity; the granularity sets only the steps in
    // which it moves.
    EXPECT_EQ(b.u16(0x06), 64) << "window size";
    EXPECT_EQ(b.u16(0x08), c.segment_a);
    EXPECT_EQ(b.u16(0x0A), c.segment_b);
    // The far pointer reads as segment in the high word and offset in the low word, F0000123h
    // here. Without a window function it must be zero, even though VesaBios has set an address.
    EXPECT_EQ(b.u32(0x0C), c.function ? uint32_t(window_function_segment) << 16 | window_function_offset : 0u);
    EXPECT_EQ(b.u16(0x10), c.pitch);
    EXPECT_EQ(b.u16(0x12), c.width);
    EXPECT_EQ(b.u16(0x14), c.height);
    EXPECT_EQ(b.u8(0x18), c.planes);
    EXPECT_EQ(b.u8(0x19), c.bits);
    EXPECT_EQ(b.u8(0x1B), c.model);
    EXPECT_EQ(b.u8(0x1D), c.pages_minus_1);
    EXPECT_EQ(b.u32(0x28), 0u) << "no linear frame buffer";
    EXPECT_EQ(b.u8(0xFF), 0x00);
    EXPECT_EQ(b.u8(0x100), 0xEE) << "256 bytes";
}

INSTANTIATE_TEST_SUITE_P(Variants, VesaModeInfo, testing::Values(
    // DOSBox's layout: one window A at A000h, attributes 07h, 64 KB granularity, 2 MB.
    ModeInfoCase{"Dosbox101h", vesa_board(), 0x101, 0x1F, 0x07, 0x00, 64, 0xA000, 0, true, 640, 640, 480, 1, 8, 4, 5},
    ModeInfoCase{"Dosbox104h", vesa_board(), 0x104, 0x1F, 0x07, 0x00, 64, 0xA000, 0, true, 128, 1024, 768, 4, 4, 3, 4},
    ModeInfoCase{"Dosbox105h", vesa_board(), 0x105, 0x1F, 0x07, 0x00, 64, 0xA000, 0, true, 1024, 1024, 768, 1, 8, 4, 1},
    ModeInfoCase{"Vbe12_104h", vesa_board(with(1, 64, 0x0102)), 0x104, 0x1F, 0x07, 0x00, 64, 0xA000, 0, true, 128, 1024, 768, 4, 4, 3, 4},
    // Two windows: A readable, B writable, both at A000h.
    ModeInfoCase{"TwoWindows4KB101h", vesa_board(with(2, 4), 1024), 0x101, 0x1F, 0x03, 0x05, 4, 0xA000, 0xA000, true, 640, 640, 480, 1, 8, 4, 2},
    ModeInfoCase{"TwoWindows4KB104h", vesa_board(with(2, 4), 1024), 0x104, 0x1F, 0x03, 0x05, 4, 0xA000, 0xA000, true, 128, 1024, 768, 4, 4, 3, 1},
    ModeInfoCase{"TwoWindows4KB105h", vesa_board(with(2, 4), 1024), 0x105, 0x1F, 0x03, 0x05, 4, 0xA000, 0xA000, true, 1024, 1024, 768, 1, 8, 4, 0},
    // 512 KB: 105h does not fit (supported bit clear), 104h does.
    ModeInfoCase{"Memory512KB104h", vesa_board(with(1, 16), 512), 0x104, 0x1F, 0x07, 0x00, 16, 0xA000, 0, true, 128, 1024, 768, 4, 4, 3, 0},
    ModeInfoCase{"Memory512KB105h", vesa_board(with(1, 16), 512), 0x105, 0x1E, 0x07, 0x00, 16, 0xA000, 0, true, 1024, 1024, 768, 1, 8, 4, 0},
    // Two windows the other way round; one window with a window B reported at B000h.
    ModeInfoCase{"Swapped104h", vesa_board(swapped(16), 1024), 0x104, 0x1F, 0x05, 0x03, 16, 0xA000, 0xA000, true, 128, 1024, 768, 4, 4, 3, 1},
    ModeInfoCase{"WindowBElsewhere105h", vesa_board(b_elsewhere()), 0x105, 0x1F, 0x07, 0x07, 64, 0xA000, 0xB000, true, 1024, 1024, 768, 1, 8, 4, 1},
    ModeInfoCase{"NoWindowFunction", vesa_board(with(1, 64, 0x0200, false)), 0x104, 0x1F, 0x07, 0x00, 64, 0xA000, 0, false, 128, 1024, 768, 4, 4, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Each fault changes one field of the mode information, of the modes it names only.
struct ModeFaultCase {
    VesaFault fault;
    uint8_t windows;
    uint16_t offset;  // of the changed field
    int size;         // 1 or 2 bytes
    // Both values are those of mode 104h. Pitch and memory model differ in 101h, so the test
    // replaces them there.
    uint16_t good, bad;
};
void PrintTo(const ModeFaultCase& c, std::ostream* os) { *os << vesa_fault_name(c.fault) << " " << int(c.windows); }

class VesaModeFault : public testing::TestWithParam<ModeFaultCase> {};

TEST_P(VesaModeFault, ChangesOneFieldOfTheNamedMode) {
    const ModeFaultCase& c = GetParam();
    // 0 must change both modes, while 104h must change 104h and leave 101h equal to the good
    // board's.
    for (uint16_t fault_mode : {0, 0x104}) {
        VesaBios b(vesa_board(faulty(c.fault, c.windows, fault_mode)));
        // Differs from the faulty board in nothing but the fault, so that every byte outside the
        // changed field can be compared between the two.
        VesaBios good(vesa_board(with(c.windows, 64)));
        for (uint16_t mode : {0x101, 0x104}) {
            SCOPED_TRACE(testing::Message() << "mode " << std::hex << mode << " fault mode " << fault_mode);
            ASSERT_EQ(b.call(0x4F01, 0, mode).ax(), 0x004F);
            ASSERT_EQ(good.call(0x4F01, 0, mode).ax(), 0x004F);
            bool changed = fault_mode == 0 || fault_mode == mode;
            uint16_t expected = changed ? c.bad : c.good;
            // The fault doubles the pitch of either mode: 128 to 256 in 104h, 640 to 1280 in 101h.
            if (mode == 0x101 && c.offset == 0x10) expected = changed ? 1280 : 640;      // pitch of 101h
            // The fault exchanges the models: planar (3) is reported for the packed mode and
            // packed (4) for the planar one.
            if (mode == 0x101 && c.offset == 0x1B) expected = changed ? 3 : 4;          // packed model
            EXPECT_EQ(c.size == 1 ? b.u8(c.offset) : b.u16(c.offset), expected);
            // Passes over the changed field, both bytes of it when it is a word: for size 2 at
            // 08h, bytes 08h and 09h are left out.
            for (uint16_t at = 0; at < 256; ++at)
                if (at != c.offset && !(c.size == 2 && at == c.offset + 1)) EXPECT_EQ(b.u8(at), good.u8(at)) << "byte " << at;
        }
    }
}

// With two windows some faults land on another field. The wrong segment goes to B (0Ah) instead of
// A (08h), and the lost write bit goes to B (03h), because B is the window that writes there: 05h
// becomes 01h.
INSTANTIATE_TEST_SUITE_P(Faults, VesaModeFault, testing::Values(
    ModeFaultCase{VesaFault::window_segment, 1, 0x08, 2, 0xA000, 0xB000},
    ModeFaultCase{VesaFault::window_segment, 2, 0x0A, 2, 0xA000, 0xB000},
    ModeFaultCase{VesaFault::window_size, 1, 0x06, 2, 64, 32},
    ModeFaultCase{VesaFault::window_not_readable, 1, 0x02, 1, 0x07, 0x05},
    ModeFaultCase{VesaFault::window_not_readable, 2, 0x02, 1, 0x03, 0x01},
    ModeFaultCase{VesaFault::window_not_writable, 1, 0x02, 1, 0x07, 0x03},
    ModeFaultCase{VesaFault::window_not_writable, 2, 0x03, 1, 0x05, 0x01},
    ModeFaultCase{VesaFault::pitch, 1, 0x10, 2, 128, 256},
    ModeFaultCase{VesaFault::not_supported, 1, 0x00, 2, 0x1F, 0x1E},
    ModeFaultCase{VesaFault::monochrome, 1, 0x00, 2, 0x1F, 0x17},
    ModeFaultCase{VesaFault::text, 1, 0x00, 2, 0x1F, 0x0F},
    ModeFaultCase{VesaFault::not_vga, 1, 0x00, 2, 0x1F, 0x3F},
    ModeFaultCase{VesaFault::no_windows, 1, 0x00, 2, 0x1F, 0x5F},
    ModeFaultCase{VesaFault::memory_model, 1, 0x1B, 1, 3, 4}),
    [](const auto& info) {
        std::string n = vesa_fault_name(info.param.fault);
        // A test name may hold only letters, digits and underscores, so the dashes go. The number
        // of windows is added since several faults appear twice in the table, and names have to be
        // unique.
        for (char& ch : n) if (ch == '-') ch = '_';
        return n + "_" + std::to_string(info.param.windows) + "windows";
    });

TEST(VesaModeInfoRefusals, ModesNotOfferedFail) {
    BoardConfig board = vesa_board();
    board.vesa.missing_mode = 0x105;
    VesaBios b(board);
    // 012h is refused here although 4F02h accepts it: the mode information covers the VESA modes
    // only.
    for (uint16_t mode : {0x100, 0x102, 0x103, 0x105, 0x107, 0x012})
        EXPECT_EQ(b.call(0x4F01, 0, mode).ax(), 0x014F) << std::hex << mode;
    EXPECT_EQ(b.call(0x4F02, 0x105).ax(), 0x014F);
    // The refused mode set has left the board in text mode 3.
    EXPECT_EQ(b.mem.read8(bda_mode), 0x03);
    EXPECT_EQ(b.call(0x4F01, 0, 0x104).ax(), 0x004F);
}

// ---- 4F02h and 4F03h ----

struct SetModeCase {
    uint16_t mode;
    uint8_t bios_mode;  // the data area's byte
    // Character columns of 8 pixels: 640 / 8 = 80 and 1024 / 8 = 128.
    uint16_t columns;
    // The CRTC offset counts in units of 8 bytes in the packed modes, 640 / 8 = 50h, and of 2
    // bytes per plane in the planar ones, 128 / 2 = 40h. Bit 3 of the memory mode (0Eh against
    // 06h) turns on chain-4, and bit 6 of the attribute mode (41h against 01h) selects 8-bit
    // pixels.
    uint8_t crtc_offset, attr_mode, memory_mode;
};
void PrintTo(const SetModeCase& c, std::ostream* os) { *os << std::hex << c.mode; }

class VesaSetMode : public testing::TestWithParam<SetModeCase> {};

TEST_P(VesaSetMode, SetsRegistersDataByteAndWindows) {
    const SetModeCase& c = GetParam();
    VesaBios b(vesa_board(with(2, 4)));
    for (bool keep : {false, true}) {
        // Set up anew in each pass, since the first pass clears the byte and both passes reset the
        // windows. Positions other than 0 make that reset visible.
        b.vga.set_plane(1, 0x101, 0x5A);
        b.vga.set_window_position(0, 5);
        b.vga.set_window_position(1, 7);
        // Bit 15 of the mode asks the BIOS to keep video memory. It comes back as bit 7 of the
        // data area's video information byte, but is not part of the mode that 4F03h returns.
        Registers r = b.call(0x4F02, uint16_t(c.mode | (keep ? 0x8000 : 0)));
        EXPECT_EQ(r.ax(), 0x004F);
        EXPECT_EQ(b.mem.read8(bda_mode), c.bios_mode);
        EXPECT_EQ(b.mem.read16(bda_columns), c.columns);
        EXPECT_EQ(b.mem.read8(bda_video_info) & 0x80, keep ? 0x80 : 0x00);
        EXPECT_EQ(b.vga.crtc(crtc_offset), c.crtc_offset);
        EXPECT_EQ(b.vga.attr(attr_mode_control), c.attr_mode);
        EXPECT_EQ(b.vga.seq(seq_memory_mode), c.memory_mode);
        EXPECT_EQ(b.vga.plane(1, 0x101), keep ? 0x5A : 0x00);
        EXPECT_EQ(b.vga.window_position(0), 0);
        EXPECT_EQ(b.vga.window_position(1), 0);
        // The windows work in the VESA modes alone; in 012h and 003h they are off, even when set
        // through 4F02h.
        EXPECT_EQ(b.vga.windows_enabled(), c.mode >= 0x100);
        // BX goes in as FFFFh, so the mode found there afterwards can only come from the BIOS.
        r = b.call(0x4F03, 0xFFFF);
        EXPECT_EQ(r.ax(), 0x004F);
        EXPECT_EQ(r.bx(), c.mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, VesaSetMode, testing::Values(
    SetModeCase{0x101, 0x69, 80, 0x50, 0x41, 0x0E},
    SetModeCase{0x104, 0x6C, 128, 0x40, 0x01, 0x06},
    SetModeCase{0x105, 0x6D, 128, 0x80, 0x41, 0x0E},
    SetModeCase{0x012, 0x12, 80, 0x28, 0x01, 0x06},
    SetModeCase{0x003, 0x03, 80, 0x28, 0x0C, 0x02}),
    [](const auto& info) {
        char s[16];
        std::snprintf(s, sizeof s, "Mode%03Xh", info.param.mode);
        return std::string(s);
    });

// Each board has its own graphics modes; the other board's numbers change nothing.
TEST(VesaSetModeRefusals, EachBoardKeepsItsOwnModes) {
    VesaBios vesa(vesa_board());
    for (uint8_t mode : {0x2E, 0x37, 0x38}) {
        // AH = 00h reports no status, so the mode byte in the data area is what shows the refusal.
        vesa.call(mode);
        EXPECT_EQ(vesa.mem.read8(bda_mode), 0x03) << int(mode);
        EXPECT_EQ(vesa.call(0x4F02, mode).ax(), 0x014F) << int(mode);
    }
    // 4105h is mode 105h with bit 14, which asks for a linear frame buffer. The call fails as a
    // whole and does not fall back to the windows.
    EXPECT_EQ(vesa.call(0x4F02, 0x4105).ax(), 0x014F) << "no linear frame buffer";
    EXPECT_EQ(vesa.call(0x4F02, 0x106).ax(), 0x014F);
    EXPECT_EQ(vesa.mem.read8(bda_mode), 0x03);
    vesa.call(0x006C);  // AH = 00h takes the BIOS number of a VESA mode
    EXPECT_EQ(vesa.mem.read8(bda_mode), 0x6C);
    // The mode set as 6Ch is reported under its VBE number, so both ways of setting it lead to the
    // same current mode.
    EXPECT_EQ(vesa.call(0x4F03).bx(), 0x104);

    VesaBios family(BoardConfig{});
    for (uint8_t mode : {0x69, 0x6C, 0x6D}) {
        family.call(mode);
        EXPECT_EQ(family.mem.read8(bda_mode), 0x03) << int(mode);
    }
    VesaBios small(vesa_board({}, 512));
    EXPECT_EQ(small.call(0x4F02, 0x105).ax(), 0x014F) << "768 KB on a 512 KB board";
    // 104h takes 4 planes of 96 KB, 384 KB in all, and fits where the 768 KB of 105h do not.
    EXPECT_EQ(small.call(0x4F02, 0x104).ax(), 0x004F);
}

// ---- 4F05h and the window addressing ----

TEST(VesaWindowControl, SelectsAndReturnsEachWindowsPosition) {
    VesaBios two(vesa_board(with(2, 4)));
    // BH = 0 sets a position and BH = 1 returns it; BL chooses window A (0) or B (1), and DX
    // counts steps of the granularity, not bytes.
    EXPECT_EQ(two.call(0x4F05, 0x0000, 0, 0x0123).ax(), 0x004F);
    EXPECT_EQ(two.call(0x4F05, 0x0001, 0, 0x01F0).ax(), 0x004F);
    EXPECT_EQ(two.vga.window_position(0), 0x0123);
    EXPECT_EQ(two.vga.window_position(1), 0x01F0);
    // 1F0h steps of 4 KB are 1F0000h bytes, the last 64 KB of the 2 MB.
    EXPECT_EQ(two.vga.window_base(1), 0x01F0u * 4096);
    Registers r = two.call(0x4F05, 0x0100);
    EXPECT_EQ(r.ax(), 0x004F);
    EXPECT_EQ(r.dx(), 0x0123);
    EXPECT_EQ(two.call(0x4F05, 0x0101).dx(), 0x01F0);
    // The positions are the words at ports 3DCh and 3DEh.
    EXPECT_EQ(two.vga.in(port_window_a, 2), 0x0123u);
    // A word written to the port moves the window just as the BIOS call does, because both change
    // the same position.
    two.vga.out(port_window_b, 2, 0x0042);
    EXPECT_EQ(two.vga.window_position(1), 0x0042);

    VesaBios one(vesa_board());
    EXPECT_EQ(one.call(0x4F05, 0x0001, 0, 3).ax(), 0x014F) << "no window B";
    EXPECT_EQ(one.call(0x4F05, 0x0200, 0, 3).ax(), 0x014F) << "BH = 2";
    // Neither refused call has moved window A.
    EXPECT_EQ(one.vga.window_position(0), 0);
    EXPECT_TRUE(one.vga.claims(port_window_a));
    EXPECT_FALSE(one.vga.claims(port_window_b));
}

// A board in a mode, with a byte written into (or read from) the window.
struct Windows : testing::Test {
    // Looks into memory past the windows. Chain-4 takes the plane from the low two bits and the
    // offset from the rest: linear 5235h is plane 1, offset 148Dh.
    static uint32_t chain4_read(Vga& v, uint32_t linear) { return v.plane(int(linear & 3), linear >> 2); }
};

// Every bank of 64 KB at each granularity: in 105h the window at position
// bank x 64 / granularity reaches linear bank x 64 KB; in 104h plane offset bank x 64 KB.
TEST_F(Windows, EveryBankAtEachGranularity) {
    for (uint16_t granularity : {4, 16, 64}) {
        VesaBios b(vesa_board(with(1, granularity)));
        SCOPED_TRACE(testing::Message() << "granularity " << granularity);
        b.call(0x4F02, 0x105);
        for (uint32_t bank = 0; bank < 32; ++bank) {
            // Bank 3 is position 48 at 4 KB, 12 at 16 KB and 3 at 64 KB. The 32 banks cover the
            // whole 2 MB.
            uint16_t position = uint16_t(bank * 64 / granularity);
            ASSERT_EQ(b.call(0x4F05, 0, 0, position).ax(), 0x004F);
            // Writes bank + 1 so that bank 0 too gets a value other than the 0 of cleared memory.
            b.vga.write(0xA0000 + 0x5235, 1, uint8_t(bank + 1));
            ASSERT_EQ(chain4_read(b.vga, bank * 0x10000 + 0x5235), bank + 1) << "bank " << bank;
            ASSERT_EQ(b.vga.read(0xA0000 + 0x5235, 1), bank + 1);
        }
        // One step of the granularity moves the window by that much.
        b.call(0x4F05, 0, 0, 1);
        // Moves the address back by as much as the window moved forward, so at 4 KB it reads 4235h
        // in a window based at 1000h, which is linear 5235h in bank 0 and holds 1. At 64 KB the
        // remainder is 0: the address stays 5235h, now in bank 1, which holds 2.
        EXPECT_EQ(b.vga.read(0xA0000 + 0x5235 - granularity * 1024u % 0x10000, 1), granularity == 64 ? 2u : 1u);

        b.call(0x4F02, 0x104);
        // Eight banks of 64 KB are the 512 KB of one plane.
        for (uint32_t bank = 0; bank < 8; ++bank) {
            b.call(0x4F05, 0, 0, uint16_t(bank * 64 / granularity));
            // The last byte of the window lands at the same offset in all four planes. Bit 7 keeps
            // the value of bank 0 from being 0.
            b.vga.write(0xA0000 + 0xFFFF, 1, uint8_t(0x80 | bank));
            for (int p = 0; p < 4; ++p) ASSERT_EQ(b.vga.plane(p, bank * 0x10000 + 0xFFFF), 0x80 | bank) << "bank " << bank;
        }
    }
}

// Two windows: reads through A, writes through B, so a copy between banks moves through
// the latches in one pass.
TEST_F(Windows, TwoWindowsReadThroughAAndWriteThroughB) {
    VesaBios b(vesa_board(with(2, 4)));
    b.call(0x4F02, 0x105);
    b.call(0x4F05, 0x0000, 0, 16);  // A: bank 1
    b.call(0x4F05, 0x0001, 0, 48);  // B: bank 3
    b.vga.write(0xA0000 + 0x20, 1, 0x77);
    EXPECT_EQ(chain4_read(b.vga, 3 * 0x10000 + 0x20), 0x77u);
    // The bank under A stays clear, so the write went through B only.
    EXPECT_EQ(chain4_read(b.vga, 1 * 0x10000 + 0x20), 0x00u);
    // Goes straight into memory at bank 1, offset 21h, since a write through the window would land
    // in B's bank.
    b.vga.set_plane(int(0x10021 & 3), 0x10021 >> 2, 0x66);
    EXPECT_EQ(b.vga.read(0xA0000 + 0x21, 1), 0x66u);

    b.call(0x4F02, 0x104);
    // Both positions are given again because setting 104h has reset them.
    b.call(0x4F05, 0x0000, 0, 17);  // A: 68 KB
    b.call(0x4F05, 0x0001, 0, 1);   // B: 4 KB
    for (int p = 0; p < 4; ++p) b.vga.set_plane(p, 17 * 4096 + 0x10, uint8_t(0x10 + p));
    // The word write sends index 05h in its low byte and the value 01h in its high byte to the
    // next port.
    b.vga.out(port_gc_index, 2, 0x0105);  // write mode 1: the latches
    // The value is dropped; the read fills the four latches with 10h to 13h from A. The write
    // after it stores the latches through B and ignores its own data, so one byte cycle copies all
    // planes.
    b.vga.read(0xA0000 + 0x10, 1);
    b.vga.write(0xA0000 + 0x30, 1, 0);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(b.vga.plane(p, 4096 + 0x30), 0x10 + p) << "plane " << p;
        EXPECT_EQ(b.vga.plane(p, 17 * 4096 + 0x30), 0x00) << "plane " << p;
    }
}

// Swapped, B reads and A writes; the faults then change B's read bit and A's write bit.
TEST_F(Windows, SwappedWindowsReadThroughBAndWriteThroughA) {
    VesaBios b(vesa_board(swapped(16)));
    b.call(0x4F02, 0x105);
    // 4 steps of 16 KB reach linear 10000h, and 12 steps reach 30000h.
    b.call(0x4F05, 0x0000, 0, 4);   // A: 64 KB
    b.call(0x4F05, 0x0001, 0, 12);  // B: 192 KB
    b.vga.write(0xA0000 + 0x20, 1, 0x77);
    EXPECT_EQ(chain4_read(b.vga, 0x10000 + 0x20), 0x77u);
    b.vga.set_plane(int(0x30021 & 3), 0x30021 >> 2, 0x66);
    EXPECT_EQ(b.vga.read(0xA0000 + 0x21, 1), 0x66u);

    VesaConfig v = swapped(16);
    // The fault follows the role, not the letter: it takes the read bit from B (03h to 01h) here,
    // and the write bit from A (05h to 01h) below, leaving the other window as it was.
    v.fault = VesaFault::window_not_readable;
    VesaBios not_readable(vesa_board(v));
    not_readable.call(0x4F01, 0, 0x101);
    EXPECT_EQ(not_readable.u8(0x02), 0x05);
    EXPECT_EQ(not_readable.u8(0x03), 0x01);
    v.fault = VesaFault::window_not_writable;
    VesaBios not_writable(vesa_board(v));
    not_writable.call(0x4F01, 0, 0x101);
    EXPECT_EQ(not_writable.u8(0x02), 0x01);
    EXPECT_EQ(not_writable.u8(0x03), 0x03);
}

// In BIOS mode 12h the windows have no effect: every plane is the 64 KB at A000h.
TEST_F(Windows, Mode12hIgnoresTheWindow) {
    // Each value is the AX of one way into the mode: AH = 00h directly, or 4F02h with the mode in
    // BX.
    for (uint16_t set : {0x0012, 0x4F02}) {
        VesaBios b(vesa_board(with(2, 4)));
        if (set == 0x4F02) b.call(0x4F02, 0x012);
        else b.call(0x0012);
        b.call(0x4F05, 0x0000, 0, 16);
        b.call(0x4F05, 0x0001, 0, 32);
        b.vga.write(0xA0000 + 0x40, 1, 0xC3);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(b.vga.plane(p, 0x40), 0xC3);
        // 20040h is where the write would have landed through B, at 32 steps of 4 KB.
        EXPECT_EQ(b.vga.plane(0, 0x20040), 0x00);
        EXPECT_EQ(b.vga.read(0xA0000 + 0x40, 1), 0xC3u);
        EXPECT_EQ(b.call(0x4F05, 0x0100).dx(), 16) << "the position is kept";
    }
}

// A window beyond the installed memory reaches nothing: writes lost, reads FFh.
TEST_F(Windows, WindowBeyondMemoryReadsFFh) {
    VesaBios b(vesa_board({}, 1024));
    b.call(0x4F02, 0x105);
    b.call(0x4F05, 0, 0, 16);  // 1 MB
    b.vga.write(0xA0000, 1, 0x12);
    EXPECT_EQ(b.vga.read(0xA0000, 1), 0xFFu);
    // Every 4000h bytes of plane 0 begin a 64 KB bank in chain-4, so a write that had wrapped to
    // the start of any bank would show.
    for (uint32_t o = 0; o < b.vga.plane_bytes(); o += 0x4000) ASSERT_EQ(b.vga.plane(0, o), 0x00);
}

// The screenshot of each VESA mode: the last pixel, written through the window at its
// bank, shows in its colour at the bottom right.
TEST_F(Windows, ScreenshotsShowEachMode) {
    struct Case { uint16_t mode; int width, height; };
    for (Case c : {Case{0x101, 640, 480}, Case{0x104, 1024, 768}, Case{0x105, 1024, 768}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode);
        VesaBios b(vesa_board(with(1, 16)));
        ASSERT_EQ(b.call(0x4F02, c.mode).ax(), 0x004F);
        const VesaMode& m = *find_vesa_mode(c.mode);
        // Counts from the start of memory, per plane in 104h. For 101h it is 307199 = 4AFFFh:
        // position 12h at 16 KB steps, and 2FFFh within the window.
        uint32_t last = uint32_t(m.pitch) * m.height - 1;  // the byte of the last pixel
        b.call(0x4F05, 0, 0, uint16_t(last / 0x4000));
        // In the planar mode a byte holds 8 pixels and bit 0 is the rightmost, so 01h lights the
        // last one alone. In the packed modes the byte is the pixel, with colour 12.
        b.vga.write(0xA0000 + last % 0x4000, 1, m.kind == ModeKind::planar ? 0x01 : 0x0C);  // planar: all planes, colour 15
        Image img = render_screen(b.vga);
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        const uint8_t* px = &img.rgb[(size_t(img.width) * img.height - 1) * 3];
        EXPECT_EQ(px[0], 255);  // colour 15 (white) and 12 (light red) both have full red
        EXPECT_EQ(px[1], m.kind == ModeKind::planar ? 255 : 85);
        // In the planar mode this pixel is bit 1 of the same byte, so the check also proves that a
        // single bit was drawn.
        EXPECT_EQ(img.rgb[(size_t(img.width) * img.height - 2) * 3], 0) << "the pixel before";
    }
}

// ---- What the VESA board does not have ----

TEST(VesaBoardRegisters, BankPortAndExtendedCrtcAreInert) {
    VesaBios b(vesa_board());
    b.call(0x4F02, 0x105);
    // The board answers for the port, yet reads give FFh and a written value is not kept.
    EXPECT_TRUE(b.vga.claims(port_bank));
    EXPECT_EQ(b.vga.in(port_bank, 1), 0xFFu);
    b.vga.out(port_bank, 1, 0x33);
    EXPECT_EQ(b.vga.in(port_bank, 1), 0xFFu);
    b.vga.write(0xA0000, 1, 0x44);
    // With a moved bank the byte would be missing from the start of plane 0.
    EXPECT_EQ(b.vga.plane(0, 0), 0x44) << "the bank port moves nothing";
    for (uint8_t index : {crtc_ext_start, crtc_ext_id}) {
        b.vga.out(port_crtc_index, 1, index);
        EXPECT_EQ(b.vga.in(port_crtc_data, 1), 0x00u);
        b.vga.out(port_crtc_data, 1, 0xFF);
        EXPECT_EQ(b.vga.in(port_crtc_data, 1), 0x00u) << int(index);
    }
    // The family board's registers as they were.
    Vga family;
    // The same accesses on the default Vga do have an effect, which shows that the difference lies
    // in the board and not in the ports used.
    family.out(port_crtc_index, 1, crtc_ext_id);
    EXPECT_EQ(family.in(port_crtc_data, 1), 0x0Fu);
    family.out(port_bank, 1, 0x21);
    EXPECT_EQ(family.in(port_bank, 1), 0x21u);
    EXPECT_FALSE(family.claims(port_window_a));
}

}  // namespace
