// Image transfers in PELVO256 on the 512 KB board and on the 1 MB board in both of its
// geometries: byte images written and read across the bank boundaries inside and
// between rows and across the end of the caller's segment, colour bits read, one-bit
// images under both colours and mixes, byte images under the mixes and the comparison,
// a partial plane mask, and the video-memory image buffers (where they lie, the slots,
// and the saves and restores the driver ignores) with and without separate read and
// write banks.  The fixture checks the register rest state after every call and that
// nothing changed outside the visible screen but what a save wrote.
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board_variants.h"
#include "draw256_fixture.h"

namespace {

namespace fn {
using ai::fn::HBBW, ai::fn::HBBR, ai::fn::HBBCHN;
}

constexpr uint8_t guard = 0xA5;
constexpr uint16_t guard_bytes = 16;

// An image in the caller's memory, guard bytes on both sides.
struct Buffer {
    pcsim::FarPtr at;
    size_t size;
};

std::vector<uint8_t> byte_image(int w, int h, int seed = 0) {
    std::vector<uint8_t> img(size_t(w) * size_t(h));
    for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 7 + i / 251 + seed);
    return img;
}
std::vector<uint8_t> bit_image(int w, int h, int seed = 0) {
    std::vector<uint8_t> img(size_t((w + 7) / 8) * size_t(h));
    for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 37 + 0x5A + seed);
    return img;
}

class Images256 : public Draw256 {
protected:
    // The bytes at `offset` of a segment of their own, guard bytes before and after.
    Buffer put(const std::vector<uint8_t>& bytes, uint16_t offset = 3) {
        const uint32_t total = guard_bytes + offset + uint32_t(bytes.size()) + guard_bytes;
        return put_in(dos().allocate(uint16_t((total + 15) / 16)), bytes, offset);
    }
    // The same in a block allocated before, big enough.
    Buffer put_in(uint16_t block, const std::vector<uint8_t>& bytes, uint16_t offset) {
        std::vector<uint8_t> all(bytes.size() + 2 * guard_bytes, guard);
        std::copy(bytes.begin(), bytes.end(), all.begin() + guard_bytes);
        const pcsim::FarPtr at{uint16_t(block + 1), offset};   // 16 bytes of the block before it
        write_physical(physical(at) - guard_bytes, all);
        return {at, bytes.size()};
    }
    static uint32_t physical(pcsim::FarPtr p) { return uint32_t(p.segment) * 16 + p.offset; }
    void write_physical(uint32_t at, const std::vector<uint8_t>& bytes) {
        for (size_t done = 0; done < bytes.size();) {
            const size_t n = std::min<size_t>(bytes.size() - done, 0x8000);
            const uint32_t a = at + uint32_t(done);
            write(uint16_t(a >> 4), uint16_t(a & 15), {bytes.begin() + long(done), bytes.begin() + long(done + n)});
            done += n;
        }
    }
    // `size` bytes from `from` bytes after p (linear, as the driver addresses images).
    std::vector<uint8_t> read_linear(pcsim::FarPtr p, int32_t from, size_t size) {
        const uint32_t a = uint32_t(int32_t(physical(p)) + from);
        return read(uint16_t(a >> 4), uint16_t(a & 15), size);
    }
    std::vector<uint8_t> get(const Buffer& b) { return read_linear(b.at, 0, b.size); }
    bool guards_intact(const Buffer& b) {
        const std::vector<uint8_t> g(guard_bytes, guard);
        return read_linear(b.at, -guard_bytes, guard_bytes) == g && read_linear(b.at, int32_t(b.size), guard_bytes) == g;
    }

    void ai(int n, std::initializer_list<uint16_t> fields, const std::string& name) {
        call_ai(n, words(fields));
        expect_rest_state(name);
    }
    void hbbw(std::initializer_list<uint16_t> f) { ai(fn::HBBW, f, "HBBW"); }
    void hbbr(std::initializer_list<uint16_t> f) { ai(fn::HBBR, f, "HBBR"); }
    void hbbchn(pcsim::FarPtr p, uint16_t size) { ai(fn::HBBCHN, {6, p.offset, p.segment, size}, "HBBCHN"); }

    // A byte image of w x h written at (x, y) from a buffer at `offset`, in one chunk.
    void write_bytes(const std::vector<uint8_t>& img, int w, int h, int x, int y, uint16_t offset = 3) {
        const Buffer b = put(img, offset);
        hbbw({10, 8, uint16_t(w), uint16_t(h), uint16_t(x), uint16_t(y)});
        hbbchn(b.at, uint16_t(img.size()));
        EXPECT_TRUE(guards_intact(b));
    }
    // The model of a byte-image write under the fixture's mixes and comparison.
    void model_bytes(const std::vector<uint8_t>& img, int iw, int x, int y, int w, int h) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) put_pixel(x + c, y + r, img[size_t(r * iw + c)], model.fg_mix);
    }
    void model_bits(const std::vector<uint8_t>& img, int iw, int c0, int x, int y, int w, int h) {
        const int row_bytes = (iw + 7) / 8;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const int bit = c0 + c;
                const bool on = (img[size_t(r * row_bytes + bit / 8)] >> (7 - bit % 8)) & 1;
                put_pixel(x + c, y + r, on ? model.fg_colour : model.bg_colour, on ? model.fg_mix : model.bg_mix);
            }
    }
    void put_pixel(int x, int y, uint8_t source, uint8_t mix) {
        uint8_t& p = model.screen.at(x, y);
        if (comparison_holds(model.cmp_function, p, model.cmp_colour)) return;
        p = uint8_t((p & ~plane_mask) | (mix_256(mix, p, source) & plane_mask));
    }
    void set_mixes(uint8_t fg_ai, uint8_t bg_ai) {
        hsmx(fg_ai, bg_ai);
        model.set_ai_mixes(fg_ai, bg_ai);
    }
    void set_colours(uint8_t fg, uint8_t bg) {
        hscol(fg);
        hsbcol(bg);
        model.fg_colour = fg;
        model.bg_colour = bg;
    }
    void set_comparison(uint8_t colour, uint8_t function) {
        hscmp(colour, function);
        model.cmp_colour = colour;
        model.cmp_function = function;
    }
};

class ImagesOnBoards : public Images256, public testing::WithParamInterface<BoardSetup> {
protected:
    void SetUp() override { start(GetParam()); }
};

// Byte images written and read back where their rows cross a bank boundary (row 102 at
// x = 256 at a pitch of 640, the start of row 64 at 1024), at even and odd columns, of
// odd and even widths, and from a buffer whose rows cross the end of its segment.
TEST_P(ImagesOnBoards, ByteImagesAcrossBanksArriveAndReadBackIntact) {
    const bool wide = format().width == 1024;
    const int boundary_row = wide ? 64 : 102;
    const struct Case {
        int x, dy, w, h;
        uint16_t offset;   // of the buffer in its segment
    } cases[] = {
        {250, -2, 12, 5, 3},     // rows crossing the boundary inside them (pitch 640)
        {3, -3, 300, 6, 4},      // odd x, even width
        {8, -1, 255, 3, 3},      // even x, odd width
        {601, -2, 39, 4, 0xFFF0},   // the buffer crosses the end of its segment in row 0
        {0, -1, 640, 3, 0xFD80 + 1},  // whole rows, the buffer crossing in row 1
    };
    int n = 0;
    for (const Case& c : cases) {
        const int y = boundary_row + c.dy;
        const auto img = byte_image(c.w, c.h, n++);
        write_bytes(img, c.w, c.h, c.x, y, c.offset);
        model_bytes(img, c.w, c.x, y, c.w, c.h);
        std::ostringstream what;
        what << "write " << c.w << " x " << c.h << " at (" << c.x << ", " << y << ") from offset " << std::hex
             << c.offset << "h";
        if (!check_case(what.str())) return;
        const Buffer b = put(std::vector<uint8_t>(img.size(), 0xEE), c.offset);
        hbbr({12, 8, uint16_t(c.w), uint16_t(c.h), 0, uint16_t(c.x), uint16_t(y)});
        hbbchn(b.at, uint16_t(img.size()));
        EXPECT_EQ(get(b), img) << "read back, " << what.str();
        EXPECT_TRUE(guards_intact(b)) << what.str();
    }
}

// Rectangles of random size, place and image layout (a fixed seed), many of them over a
// bank end and some from buffers that cross the end of their segment, written in the
// long form and read back into the same layout: the rows inside one segment on both
// sides and the rows across an end take different paths.
TEST_P(ImagesOnBoards, RandomRectanglesWriteAndReadBackIntact) {
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const int width = format().width, height = format().height;
    const uint16_t blocks[2] = {dos().allocate(0x1400), dos().allocate(0x1400)};   // 80 KB each
    for (int n = 0; n < 24; ++n) {
        const int w = 1 + int(next(n % 3 ? 90 : 700)), h = 1 + int(next(12));
        const int iw = w + int(next(40)), column = int(next(uint32_t(iw - w + 1))), row0 = int(next(3));
        const int x = int(next(uint32_t(width - w + 1)));
        const int bank_row = int((uint32_t(1 + next(3)) << 16) / uint32_t(width));   // a row where a bank ends
        const int y = std::min(height - h, std::max(0, bank_row - int(next(uint32_t(h + 2)))));
        const auto img = byte_image(iw, row0 + h, n);
        const uint16_t offset = uint16_t(n % 4 == 3 ? 0x10000 - img.size() / 2 : 3 + next(13));
        const Buffer b = put_in(blocks[0], img, offset);
        const uint16_t size = uint16_t(img.size());
        hbbw({18, 8, uint16_t(iw), uint16_t(row0 + h), uint16_t(x), uint16_t(y), uint16_t(column), uint16_t(row0),
              uint16_t(w), uint16_t(h)});
        hbbchn(b.at, size);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) put_pixel(x + c, y + r, img[size_t((row0 + r) * iw + column + c)], 2);
        std::ostringstream what;
        what << "case " << n << ": " << w << " x " << h << " at (" << x << ", " << y << ") from column " << column
             << ", row " << row0 << " of a " << iw << "-wide image at offset " << std::hex << offset << "h";
        if (!check_case(what.str())) return;
        const Buffer back = put_in(blocks[1], std::vector<uint8_t>(img.size(), 0xEE), offset);
        hbbr({20, 8, uint16_t(iw), uint16_t(row0 + h), 0, uint16_t(x), uint16_t(y), uint16_t(column), uint16_t(row0),
              uint16_t(w), uint16_t(h)});
        hbbchn(back.at, size);
        std::vector<uint8_t> expected(img.size(), 0xEE);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const size_t i = size_t((row0 + r) * iw + column + c);
                expected[i] = img[i];
            }
        EXPECT_EQ(get(back), expected) << "read back, " << what.str();
        EXPECT_TRUE(guards_intact(back)) << what.str();
    }
}

// Colours above 127 read as they are, and colour bits 7 and 0 of them.
TEST_P(ImagesOnBoards, ReadsGiveEveryBitOfTheColour) {
    const std::vector<uint8_t> colours = {0xC8, 0x80, 0x7F, 0x01, 0xFF, 0x00, 0x80, 0x7F, 0xC8};
    write_bytes(colours, 9, 1, 253, 102);
    model_bytes(colours, 9, 253, 102, 9, 1);
    ASSERT_TRUE(check_case("colours written"));
    const Buffer bytes = put(std::vector<uint8_t>(9, 0));
    hbbr({12, 8, 9, 1, 0, 253, 102});
    hbbchn(bytes.at, 9);
    EXPECT_EQ(get(bytes), colours);
    // Bits into buffer columns 5 to 13 of a 16-pixel row, the others kept; bit 15 is
    // bit 7.
    for (uint8_t bit : {7, 0, 15}) {
        std::vector<uint8_t> expected = {0xAA, 0x94};
        for (int i = 0; i < 9; ++i) {
            const uint8_t m = uint8_t(0x80 >> ((5 + i) % 8));
            uint8_t& e = expected[size_t((5 + i) / 8)];
            e = uint8_t(colours[size_t(i)] >> (bit & 7) & 1 ? e | m : e & ~m);
        }
        const Buffer b = put({0xAA, 0x94});
        hbbr({20, 0, 16, 1, bit, 253, 102, 5, 0, 9, 1});
        hbbchn(b.at, 2);
        EXPECT_EQ(get(b), expected) << "colour bit " << int(bit);
    }
    EXPECT_EQ(colours[1] >> 7, 1);   // 80h: bit 7 set
    EXPECT_EQ(colours[2] >> 7, 0);   // 7Fh: clear
}

// One-bit images: 1 bits take the foreground colour, 0 bits under a background mix of
// leave-alone keep the screen (the plain write and, under a foreground mix, the mixed
// one); with a background mix both colours show.  From a source column inside a byte
// to an odd screen column, and from column 0 (whole bytes from the first) to an even
// one.
TEST_P(ImagesOnBoards, OneBitImagesUnderBothColoursAndMixes) {
    const auto img = bit_image(45, 7);
    const Buffer b = put(img);
    const struct {
        uint8_t fg_ai, bg_ai;
    } mixes[] = {{2, 5}, {4, 5}, {2, 2}, {8, 9}, {4, 4}};
    set_colours(0x40, 0x1C);
    int y = 99;
    for (const int column : {3, 0})
    for (const auto& m : mixes) {
        set_mixes(m.fg_ai, m.bg_ai);
        const int x = 251 - column;
        hbbw({18, 0, 45, 7, uint16_t(x), uint16_t(y), uint16_t(column), 0, 40, 7});
        hbbchn(b.at, uint16_t(img.size()));
        model_bits(img, 45, column, x, y, 40, 7);
        std::ostringstream what;
        what << "AI mixes " << int(m.fg_ai) << ", " << int(m.bg_ai) << ", source column " << column;
        if (!check_case(what.str())) return;
        y += 3;
    }
    EXPECT_TRUE(guards_intact(b));
}

// Opaque one-bit images of 64 bytes and more go through the table of pixel bytes:
// every x mod 4 with whole bytes and a partial last byte, 70 rows over the bank
// boundaries (rows 63/64 of the 1024-pixel rows, row 102 that crosses one in its
// middle at 640), a new colour pair, a source column off a byte (the other way), and
// the same while an area holds figures in the buffer where the table lies.
TEST_P(ImagesOnBoards, OpaqueOneBitImagesThroughTheTableOfPixelBytes) {
    set_mixes(2, 2);
    int k = 0;
    for (const auto& colours : {std::pair<uint8_t, uint8_t>{0x40, 0x1C}, {0x1C, 0x40}})
        for (const int x : {248, 249, 250, 251})
            for (const int w : {32, 37}) {
                set_colours(colours.first, colours.second);
                const int column = k % 5 == 4 ? 3 : 0;
                const auto img = bit_image(w + column, 70, k);
                const Buffer b = put(img);
                const int sx = x + (k % 3) * 70, y = 40 + k % 3;
                hbbw({18, 0, uint16_t(w + column), 70, uint16_t(sx), uint16_t(y), uint16_t(column), 0, uint16_t(w), 70});
                hbbchn(b.at, uint16_t(img.size()));
                model_bits(img, w + column, column, sx, y, w, 70);
                EXPECT_TRUE(guards_intact(b));
                if (!check_case("opaque one-bit image " + std::to_string(w) + " wide at x = " + std::to_string(sx) +
                                " from column " + std::to_string(column)))
                    return;
                ++k;
            }
    // An area open: its figures take the buffer, and the rows go the other way.
    call_ai(ai_fn::HBAR, words({0}));
    const auto img = bit_image(40, 70, 9);
    const Buffer b = put(img);
    hbbw({10, 0, 40, 70, 301, 40});
    hbbchn(b.at, uint16_t(img.size()));
    model_bits(img, 40, 0, 301, 40, 40, 70);
    ASSERT_TRUE(check_case("an opaque one-bit image while an area is open"));
}

// One-bit rows whose bytes cross the end of the caller's segment, written (opaque and
// transparent) and read back as colour bits: the bytes past it come from the next
// segment, and the guard bytes stay.
TEST_P(ImagesOnBoards, OneBitRowsAcrossTheEndOfTheCallersSegment) {
    const auto bits = bit_image(45, 5, 3);   // 6-byte rows: row 2 crosses at FFF0h + 12
    const Buffer b = put(bits, 0xFFF0 - 12 + 3);
    set_colours(0xE1, 0x1E);
    for (uint8_t bg_ai : {5, 2}) {
        set_mixes(2, bg_ai);
        hbbw({10, 0, 45, 5, 250, uint16_t(98 + bg_ai)});
        hbbchn(b.at, uint16_t(bits.size()));
        model_bits(bits, 45, 0, 250, 98 + bg_ai, 45, 5);
        ASSERT_TRUE(check_case("one-bit rows across the segment's end, background mix " + std::to_string(bg_ai)));
    }
    EXPECT_TRUE(guards_intact(b));
    const Buffer r = put(std::vector<uint8_t>(bits.size(), 0x00), 0xFFF0 - 12 + 3);
    hbbr({12, 0, 45, 5, 0, 250, 100});   // colour bit 0: E1h 1, 1Eh 0
    hbbchn(r.at, uint16_t(r.size));
    std::vector<uint8_t> expected = bits;
    for (size_t i = 5; i < expected.size(); i += 6) expected[i] &= 0xF8;   // bits past the 45th stay 0
    EXPECT_EQ(get(r), expected);
    EXPECT_TRUE(guards_intact(r));
}

// Byte images under the mixes and the comparison: exclusive-or twice gives the screen
// back; comparison 2 with colour 0 keeps the pixels of colour 0; a saturating add under
// "not equal".
TEST_P(ImagesOnBoards, ByteImagesUnderMixesAndTheComparison) {
    auto img = byte_image(31, 6);
    for (size_t i = 0; i < img.size(); i += 3) img[i] = 0;
    const Image before = screen();
    set_mixes(4, 2);
    write_bytes(img, 31, 6, 249, 100);
    model_bytes(img, 31, 249, 100, 31, 6);
    ASSERT_TRUE(check_case("exclusive-or"));
    write_bytes(img, 31, 6, 249, 100);
    model_bytes(img, 31, 249, 100, 31, 6);
    EXPECT_TRUE(model.screen == before);
    ASSERT_TRUE(check_case("exclusive-or twice"));
    set_mixes(2, 2);
    write_bytes(img, 31, 6, 3, 20);   // some pixels of colour 0 under it
    model_bytes(img, 31, 3, 20, 31, 6);
    set_comparison(0, 2);
    const auto other = byte_image(31, 6, 77);
    write_bytes(other, 31, 6, 3, 20);
    model_bytes(other, 31, 3, 20, 31, 6);
    ASSERT_TRUE(check_case("comparison 2 with colour 0"));
    set_mixes(8, 2);
    set_comparison(0x40, 6);
    write_bytes(other, 31, 6, 250, 101);
    model_bytes(other, 31, 250, 101, 31, 6);
    ASSERT_TRUE(check_case("add with saturation where not 40h"));
}

// Under a partial plane mask every image write keeps the screen's masked bits: the
// plain write, the mixed one and both one-bit writes, across a bank boundary.
TEST_P(ImagesOnBoards, PartialPlaneMaskKeepsTheMaskedBits) {
    hsbp(0x3C);
    model.plane_mask = plane_mask;
    const auto img = byte_image(21, 4, 5);
    write_bytes(img, 21, 4, 251, 101);
    model_bytes(img, 21, 251, 101, 21, 4);
    ASSERT_TRUE(check_case("byte image, plane mask 3Ch"));
    set_mixes(4, 2);
    write_bytes(img, 21, 4, 250, 101);
    model_bytes(img, 21, 250, 101, 21, 4);
    ASSERT_TRUE(check_case("exclusive-or byte image, plane mask 3Ch"));
    const auto bits = bit_image(21, 4);
    const Buffer b = put(bits);
    set_colours(0xC3, 0x81);
    for (uint8_t fg_ai : {2, 4}) {
        set_mixes(fg_ai, 5);
        hbbw({10, 0, 21, 4, 249, 100});
        hbbchn(b.at, uint16_t(bits.size()));
        model_bits(bits, 21, 0, 249, 100, 21, 4);
        ASSERT_TRUE(check_case("one-bit image, AI mix " + std::to_string(fg_ai) + ", plane mask 3Ch"));
    }
}

// Width 0 and zero rows move nothing, in either direction.
TEST_P(ImagesOnBoards, NothingMovesForWidthOrRowsZero) {
    const auto img = byte_image(16, 4);
    const Buffer b = put(img);
    for (const auto& size : {std::pair<uint16_t, uint16_t>{0, 4}, {16, 0}}) {
        hbbw({18, 8, 16, 4, 250, 100, 0, 0, size.first, size.second});
        hbbchn(b.at, uint16_t(img.size()));
        hbbr({20, 8, 16, 4, 0, 250, 100, 0, 0, size.first, size.second});
        hbbchn(b.at, uint16_t(img.size()));
        ASSERT_TRUE(check_case("transfer of " + std::to_string(size.first) + " x " + std::to_string(size.second)));
        EXPECT_EQ(get(b), img);
    }
}

INSTANTIATE_TEST_SUITE_P(Packed256, ImagesOnBoards, testing::Values(board_512kb, board_1mb_640, board_1mb_1024),
                         [](const auto& info) { return std::string(info.param.name); });
// pcsim's VESA board with one window for reading and writing (a bank change a call of
// the window function).
INSTANTIATE_TEST_SUITE_P(OneWindow, ImagesOnBoards,
                         testing::Values(BoardSetup{"VesaOneWindow1024", vesa_dosbox.board, 0},
                                         BoardSetup{"VesaOneWindow640", vesa_dosbox.board, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The video-memory image buffers ----

class ImageBuffers : public Images256, public testing::WithParamInterface<std::tuple<BoardSetup, bool>> {
protected:
    void SetUp() override {
        start(std::get<0>(GetParam()));
        if (!std::get<1>(GetParam())) set_global8("display_vars", 0, 2);   // board_caps: no separate banks
        video_before_ = video_memory();
    }

    // Linear byte L of video memory (chain-4: plane L mod 4, offset L / 4).
    uint8_t video_byte(const std::vector<uint8_t>& memory, uint32_t linear) {
        return memory[size_t(linear & 3) * vga().plane_bytes() + (linear >> 2)];
    }
    uint32_t screen_end() const { return uint32_t(format().width) * uint32_t(format().height); }
    uint32_t font_area() const { return format().width == 1024 ? 0xFE000 : 0x7E000; }

    // HBBR of the w x h rectangle at (x, y) into `window` (in the video window), Read
    // Map Select set to `gc4` first; the rows of a `iw`-wide image.
    void save(int x, int y, int w, int h, pcsim::FarPtr window = {0xA000, 0}, uint8_t gc4 = 0, int iw = 0) {
        if (!iw) iw = w;
        hbbr({20, 8, uint16_t(iw), uint16_t(h), 0, uint16_t(x), uint16_t(y), 0, 0, uint16_t(w), uint16_t(h)});
        vga().out(0x3CE, 2, 0x0004 | gc4 << 8);
        hbbchn(window, uint16_t(iw * h));
    }
    void restore(int x, int y, int w, int h, pcsim::FarPtr window = {0xA000, 0}, uint8_t gc4 = 0, int iw = 0) {
        if (!iw) iw = w;
        hbbw({18, 8, uint16_t(iw), uint16_t(h), uint16_t(x), uint16_t(y), 0, 0, uint16_t(w), uint16_t(h)});
        vga().out(0x3CE, 2, 0x0004 | gc4 << 8);
        hbbchn(window, uint16_t(iw * h));
    }
    // Video memory changed only in [from, to) (linear) since the last call, and there
    // it holds the rectangle's pixels row after row, `iw` bytes apart.
    void expect_saved(uint32_t from, int x, int y, int w, int h, int iw, const Image& shown, const std::string& what) {
        const auto now = video_memory();
        const uint32_t to = from + uint32_t((h - 1) * iw + w);
        for (uint32_t l = 0; l < vga().plane_bytes() * 4; ++l) {
            const uint8_t was = video_byte(video_before_, l), is = video_byte(now, l);
            if (l >= screen_end() && (l < from || l >= to) && was != is) {
                ADD_FAILURE() << what << ": video memory changed at " << std::hex << l << "h";
                break;
            }
        }
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (video_byte(now, from + uint32_t(r * iw + c)) != shown.at(x + c, y + r)) {
                    ADD_FAILURE() << what << ": pixel (" << x + c << ", " << y + r << ") not saved";
                    return;
                }
        video_before_ = now;
        accept_off_screen();
    }
    // Nothing changed in video memory outside the screen since the last check.
    void expect_no_save(const std::string& what) {
        const auto now = video_memory();
        for (uint32_t l = screen_end(); l < vga().plane_bytes() * 4; ++l)
            if (video_byte(video_before_, l) != video_byte(now, l)) {
                ADD_FAILURE() << what << ": video memory changed at " << std::hex << l << "h";
                break;
            }
        video_before_ = now;
    }
    void paint(int x, int y, int w, int h, uint8_t colour) {
        hscol(colour);
        hrect(int16_t(x), int16_t(y), int16_t(w), int16_t(h));
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) model.screen.at(x + c, y + r) = colour;
    }
    void model_copy(const Image& from, int x, int y, int w, int h, int to_x, int to_y) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) model.screen.at(to_x + c, to_y + r) = from.at(x + c, y + r);
    }

    std::vector<uint8_t> video_before_;
};

// Slot 0 starts at the first byte past the screen; a save's end is slot 1's start;
// the pixel offset of the buffer counts; a restore brings the rectangle back, here or
// elsewhere, across the row-102 bank boundary, under the plane mask.
TEST_P(ImageBuffers, SavesLieBetweenTheScreenAndTheFontArea) {
    const Image shown = screen();
    save(200, 100, 100, 5);
    expect_saved(screen_end(), 200, 100, 100, 5, 100, shown, "slot 0");
    save(3, 98, 260, 7, {0xA000, 0x21}, 1);
    expect_saved(screen_end() + 500 + 0x21, 3, 98, 260, 7, 260, shown, "slot 1 at offset 21h");
    paint(0, 90, 400, 30, 0x11);
    ASSERT_TRUE(check_case("painted over"));
    restore(3, 98, 260, 7, {0xA000, 0x21}, 1);
    model_copy(shown, 3, 98, 260, 7, 3, 98);
    ASSERT_TRUE(check_case("slot 1 restored"));
    restore(250, 101, 100, 5);
    model_copy(shown, 200, 100, 100, 5, 250, 101);
    ASSERT_TRUE(check_case("slot 0 restored elsewhere"));
    // Slot numbers are taken mod 4: 5 is slot 1.
    hsbp(0xF0);
    restore(3, 98, 260, 7, {0xA000, 0x21}, 5);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 260; ++c) {
            uint8_t& p = model.screen.at(3 + c, 98 + r);
            p = uint8_t((p & 0x0F) | (shown.at(3 + c, 98 + r) & 0xF0));
        }
    ASSERT_TRUE(check_case("slot 1 restored under plane mask F0h"));
    expect_no_save("restores");
    // Saves under a partial plane mask keep every bit.
    const Image now = screen();
    save(0, 101, 640, 3);
    expect_saved(screen_end(), 0, 101, 640, 3, 640, now, "slot 0 under plane mask F0h");
}

// The four slots one after the other, the last one's end kept nowhere; a mode change
// forgets them.  The saves and restores the driver ignores: a restore of a slot not
// saved since the last mode change, a save into a slot whose start is not known, and a
// save or restore that would reach the font area (slot 1 after a slot 0 of 128 KB).
TEST_P(ImageBuffers, SlotsFollowEachOtherAndNothingReachesTheFontArea) {
    const Image shown = screen();
    for (uint8_t k = 0; k < 4; ++k) {
        save(16 * k, 200, 16, 2, {0xA000, 0}, k);
        expect_saved(screen_end() + 32 * k, 16 * k, 200, 16, 2, 16, shown, "slot " + std::to_string(k));
    }
    paint(0, 200, 64, 2, 0x33);
    for (uint8_t k : {3, 0}) {
        restore(16 * k, 200, 16, 2, {0xA000, 0}, k);
        model_copy(shown, 16 * k, 200, 16, 2, 16 * k, 200);
        ASSERT_TRUE(check_case("slot " + std::to_string(k) + " restored"));
    }
    hsmode(uint8_t(std::get<0>(GetParam()).mode));
    fill_video_memory();
    video_before_ = video_memory();
    restore(0, 200, 16, 2);
    ASSERT_TRUE(check_case("slot 0 after a mode change"));
    save(10, 10, 20, 4, {0xA000, 0}, 2);
    expect_no_save("slot 2 without slot 1");

    const Image now = screen();
    save(0, 0, 640, 102, {0xA000, 0xFFFF});
    const uint32_t slot1 = screen_end() + 0xFFFF + 640 * 102;
    expect_saved(screen_end() + 0xFFFF, 0, 0, 640, 102, 640, now, "slot 0 of 128 KB");
    // 100 rows of 640 bytes from offset `fit` of slot 1 end at the font area.
    const uint16_t fit = uint16_t(font_area() - slot1 - 64000);
    save(0, 150, 640, 100, {0xA000, uint16_t(fit + 1)}, 1);
    expect_no_save("a save one byte into the font area");
    save(0, 150, 640, 100, {0xA000, fit}, 1);
    expect_saved(slot1 + fit, 0, 150, 640, 100, 640, now, "a save up to the font area");
    paint(0, 150, 640, 100, 0x22);
    restore(0, 150, 640, 100, {0xA000, uint16_t(fit + 1)}, 1);
    ASSERT_TRUE(check_case("a restore one byte into the font area"));
    restore(0, 150, 640, 100, {0xA000, fit}, 1);
    model_copy(now, 0, 150, 640, 100, 0, 150);
    ASSERT_TRUE(check_case("a restore up to the font area"));
    save(0, 0, 1, 1, {0xA000, 0}, 2);
    expect_no_save("slot 2, which starts at the font area");
}

// A buffer in the video window means the image buffers only to the byte read and the
// overpaint byte write: the one-bit writes, the mixed byte write and the colour-bit
// read move nothing, on the screen or off it.
TEST_P(ImageBuffers, OtherOperationsMoveNothingForAWindowBuffer) {
    save(0, 100, 64, 8);
    const Image shown = screen();
    expect_saved(screen_end(), 0, 100, 64, 8, 64, shown, "slot 0");
    const pcsim::FarPtr window{0xA000, 0};
    hbbw({10, 0, 64, 8, 300, 100});   // one-bit, overpaint
    hbbchn(window, 64);
    set_mixes(4, 2);
    hbbw({10, 0, 64, 8, 300, 100});   // one-bit, mixed
    hbbchn(window, 64);
    hbbw({10, 8, 64, 8, 300, 100});   // byte image, mixed
    hbbchn(window, 512);
    hbbr({12, 0, 64, 8, 3, 300, 100});   // colour bit 3
    hbbchn(window, 64);
    ASSERT_TRUE(check_case("the four other operations"));
    expect_no_save("the four other operations");
}

INSTANTIATE_TEST_SUITE_P(Packed256, ImageBuffers,
                         testing::Combine(testing::Values(board_512kb, board_1mb_640, board_1mb_1024), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "ReadAndWriteBanks" : "RowBuffer");
                         });

}  // namespace
