// Image transfers (HBBW, HCBBW, HBBR, HBBCHN) in PELVO-16: the chunked protocol in
// both formats and both forms against a model of the rows each chunk moves, the
// pixels at every alignment, reads of colours and colour bits, the off-screen save
// area, and the sound forms of the protocol's faults (no transfer, width 0, one-bit
// chunks, long-form skips, other formats, buffers in the video window, rectangles off
// the screen).  Every call checks the register rest state; every case checks that
// nothing changed outside the visible screen, and that nothing beside the chunk moved.
#include <sstream>
#include <string>

#include "draw_fixture.h"

namespace {

namespace fn {
using ai::fn::HBBW, ai::fn::HCBBW, ai::fn::HBBR, ai::fn::HBBCHN, ai::fn::HSCP;
}

// An image in the caller's memory: its bytes with guard bytes on both sides.
struct Buffer {
    pcsim::FarPtr at;      // the first image byte
    size_t size;
};
constexpr uint8_t guard = 0xA5;
constexpr size_t guard_bytes = 32;

class Images : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam());
    }

    // The bytes at offset `at` + 32 of a new block (odd by default).
    Buffer put(const std::vector<uint8_t>& bytes, uint16_t at = 3) {
        const size_t total = bytes.size() + 2 * guard_bytes;
        const uint16_t segment = dos().allocate(uint16_t((total + at + 15) / 16));
        std::vector<uint8_t> all(total, guard);
        std::copy(bytes.begin(), bytes.end(), all.begin() + guard_bytes);
        write(segment, at, all);
        return {{segment, uint16_t(at + guard_bytes)}, bytes.size()};
    }
    // Bytes [from, from + size) of an image as a chunk of its own, with guard bytes
    // after it: rows read past the chunk would show them.
    void hbbchn_alone(const std::vector<uint8_t>& img, size_t from, uint16_t size) {
        const Buffer b = put(std::vector<uint8_t>(img.begin() + long(from), img.begin() + long(from + size)));
        hbbchn(b, 0, size);
        EXPECT_TRUE(guards_intact(b));
    }
    std::vector<uint8_t> get(const Buffer& b) { return read(b.at.segment, b.at.offset, b.size); }
    bool guards_intact(const Buffer& b) {
        const auto before = read(b.at.segment, uint16_t(b.at.offset - guard_bytes), guard_bytes);
        const auto after = read(b.at.segment, uint16_t(b.at.offset + b.size), guard_bytes);
        return before == std::vector<uint8_t>(guard_bytes, guard) && after == std::vector<uint8_t>(guard_bytes, guard);
    }

    void ai(int n, std::initializer_list<uint16_t> fields, const std::string& name) {
        call_ai(n, words(fields));
        expect_rest_state(name);
    }
    // Short form (length 10 or 12) or long form (18 or 20) as the fields given say.
    void hbbw(std::initializer_list<uint16_t> f) { ai(fn::HBBW, f, "HBBW"); }
    void hcbbw(std::initializer_list<uint16_t> f) { ai(fn::HCBBW, f, "HCBBW"); }
    void hbbr(std::initializer_list<uint16_t> f) { ai(fn::HBBR, f, "HBBR"); }
    void hbbchn(pcsim::FarPtr p, uint16_t size) { ai(fn::HBBCHN, {6, p.offset, p.segment, size}, "HBBCHN"); }
    void hbbchn(const Buffer& b, size_t from, uint16_t size) {
        hbbchn(pcsim::FarPtr{b.at.segment, uint16_t(b.at.offset + from)}, size);
    }

    // The model: byte-image pixels (image column c0, row r0) into a w x h rectangle at (x, y).
    void model_bytes(const std::vector<uint8_t>& img, int iw, int c0, int r0, int x, int y, int w, int h) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) put_pixel(x + c, y + r, img[size_t((r0 + r) * iw + c0 + c)] & 0x0F);
    }
    void model_bits(const std::vector<uint8_t>& img, int iw, int c0, int r0, int x, int y, int w, int h,
                    uint8_t colour) {
        const int row_bytes = (iw + 7) / 8;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const int bit = c0 + c;
                if ((img[size_t((r0 + r) * row_bytes + bit / 8)] >> (7 - bit % 8)) & 1) put_pixel(x + c, y + r, colour);
            }
    }
    void put_pixel(int x, int y, uint8_t colour) {
        if (x < 0 || y < 0 || x >= model.screen.width || y >= model.screen.height) return;
        uint8_t& p = model.screen.at(x, y);
        p = uint8_t((p & ~plane_mask) | (colour & plane_mask));
    }
    uint8_t screen_at(int x, int y) {
        return x < 0 || y < 0 || x >= model.screen.width || y >= model.screen.height ? 0 : model.screen.at(x, y);
    }
};

std::vector<uint8_t> byte_image(int w, int h, int seed = 0) {
    std::vector<uint8_t> img(size_t(w) * size_t(h));
    for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 7 + i / 13 + seed);   // high nibbles set too
    return img;
}
std::vector<uint8_t> bit_image(int w, int h, int seed = 0) {
    std::vector<uint8_t> img(size_t((w + 7) / 8) * size_t(h));
    for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 37 + 0x5A + seed);
    return img;
}

TEST_P(Images, ByteImagesInOneChunkAndInSeveral) {
    const auto img = byte_image(100, 50);
    const Buffer b = put(img);
    hbbw({10, 8, 100, 50, 10, 20});
    hbbchn(b, 0, 5000);
    model_bytes(img, 100, 0, 0, 10, 20, 100, 50);
    EXPECT_EQ(ts16(current_task_state, ts_field::cur_x), 10);
    EXPECT_EQ(ts16(current_task_state, ts_field::cur_y), 20);
    ASSERT_TRUE(check_case("one chunk"));
    // Rows 0-9, 10-19 and 20-49 at y = 300, 310 and 320; a chunk of 150 bytes moves one row.
    hbbw({10, 8, 100, 50, 203, 300});
    hbbchn_alone(img, 0, 1000);
    hbbchn_alone(img, 1000, 1000);
    hbbchn_alone(img, 2000, 3000);
    hbbchn(b, 0, 150);   // the transfer has ended
    model_bytes(img, 100, 0, 0, 203, 300, 100, 50);
    ASSERT_TRUE(check_case("chunks of 1000, 1000, 3000"));
    hbbw({10, 8, 100, 50, 5, 100});
    hbbchn(b, 0, 150);
    hbbchn(b, 100, 99);
    model_bytes(img, 100, 0, 0, 5, 100, 100, 1);
    ASSERT_TRUE(check_case("a chunk of 150 bytes, then one of 99"));
    EXPECT_TRUE(guards_intact(b));
}

TEST_P(Images, BytePixelsAtEveryAlignmentAndWidth) {
    int row = 0;
    for (int w : {1, 3, 8, 9, 16, 27})
        for (int x = 0; x < 8; ++x, ++row) {
            const auto img = byte_image(w, 3, row);
            const Buffer b = put(img);
            const int sx = 8 + x + (row % 5) * 64, sy = 4 + row * 4;
            hbbw({10, 8, uint16_t(w), 3, uint16_t(sx), uint16_t(sy)});
            hbbchn(b, 0, uint16_t(img.size()));
            model_bytes(img, w, 0, 0, sx, sy, w, 3);
            if (!check_case("byte image " + std::to_string(w) + " wide at x = " + std::to_string(sx))) return;
        }
}

TEST_P(Images, LongFormsTakeTheirRectangleAndHcbbwTheCurrentPosition) {
    const auto img = byte_image(100, 50);
    const Buffer b = put(img);
    hbbw({18, 8, 100, 50, 7, 30, 20, 5, 30, 10});
    hbbchn(b, 0, 5000);
    model_bytes(img, 100, 20, 5, 7, 30, 30, 10);
    ASSERT_TRUE(check_case("columns 20-49 of rows 5-14"));
    // Chunks of 12 rows: the first skips 5 rows, the rest continue below.
    hbbw({18, 8, 100, 50, 301, 40, 3, 5, 60, 30});
    for (int chunk = 0; chunk < 4; ++chunk) hbbchn_alone(img, size_t(chunk) * 1200, 1200);
    model_bytes(img, 100, 3, 5, 301, 40, 60, 30);
    ASSERT_TRUE(check_case("long form in chunks of 12 rows"));
    // A first chunk with fewer rows than the source row: its rows count as skipped.
    hbbw({18, 8, 100, 50, 101, 140, 0, 7, 40, 5});
    hbbchn_alone(img, 0, 300);     // rows 0-2
    hbbchn_alone(img, 300, 300);   // rows 3-5
    hbbchn_alone(img, 600, 500);   // rows 6-10: 6 skipped, 7-10 drawn
    hbbchn_alone(img, 1100, 500);  // row 11 drawn, the transfer ends
    model_bytes(img, 100, 0, 7, 101, 140, 40, 5);
    ASSERT_TRUE(check_case("long form skipping across chunks"));
    // The transfer width is limited to the image's rows.
    hbbw({18, 8, 100, 50, 401, 240, 90, 0, 30, 3});
    hbbchn(b, 0, 300);
    model_bytes(img, 100, 90, 0, 401, 240, 10, 3);
    ASSERT_TRUE(check_case("transfer wider than the image"));
    // HCBBW at the current position, which stays.
    ai(fn::HSCP, {4, 33, 77}, "HSCP");
    hcbbw({14, 8, 100, 50, 10, 10, 25, 4});
    hbbchn(b, 0, 5000);
    model_bytes(img, 100, 10, 10, 33, 77, 25, 4);
    EXPECT_EQ(ts16(current_task_state, ts_field::cur_x), 33);
    EXPECT_EQ(ts16(current_task_state, ts_field::cur_y), 77);
    ASSERT_TRUE(check_case("HCBBW"));
    hcbbw({6, 8, 4, 2});
    hbbchn(b, 0, 8);
    model_bytes(img, 4, 0, 0, 33, 77, 4, 2);
    ASSERT_TRUE(check_case("HCBBW short form"));
    // Sloppy lengths: the short-form fields are read whatever the length says, the
    // long-form fields whenever the length selects the long form.
    hbbw({6, 8, 100, 2, 131, 420});
    hbbchn(b, 0, 200);
    model_bytes(img, 100, 0, 0, 131, 420, 100, 2);
    ASSERT_TRUE(check_case("HBBW of length 6"));
    hbbw({12, 8, 100, 50, 251, 430, 20, 5, 30, 4});
    hbbchn(b, 0, 5000);
    model_bytes(img, 100, 20, 5, 251, 430, 30, 4);
    ASSERT_TRUE(check_case("HBBW of length 12: the long form"));
    hcbbw({0, 8, 4, 2});   // at (251, 430), where the HBBW put the current position
    hbbchn(b, 0, 8);
    model_bytes(img, 4, 0, 0, 251, 430, 4, 2);
    ASSERT_TRUE(check_case("HCBBW of length 0"));
    EXPECT_TRUE(guards_intact(b));
}

TEST_P(Images, OneBitImagesAtEveryAlignment) {
    hscol(5);
    int row = 0;
    for (int w : {1, 5, 8, 13, 20, 25, 29, 32, 64, 67})
        for (int x : {0, 3, 5, 7}) {
            for (int c0 : {0, 3, 7}) {
                const auto img = bit_image(w + c0, 3, row);
                const Buffer b = put(img);
                const int sx = 16 + x + (row % 4) * 120, sy = 5 + row * 4;
                hbbw({18, 0, uint16_t(w + c0), 3, uint16_t(sx), uint16_t(sy), uint16_t(c0), 0, uint16_t(w), 3});
                hbbchn(b, 0, uint16_t(img.size()));
                model_bits(img, w + c0, c0, 0, sx, sy, w, 3, 5);
                std::ostringstream name;
                name << "one-bit image " << w << " wide from column " << c0 << " at x = " << sx;
                if (!check_case(name.str())) return;
                ++row;
            }
        }
}

TEST_P(Images, OneBitIconsAcrossTheBankBoundary) {
    // 32 x 8 icons over rows 508 to 515 (rows 511 and 512 in two banks in mode 0),
    // through HCBBW at the current position, at x mod 8 = 0 and 3 and from column 3.
    hscol(12);
    const int y = format().height > 512 ? 508 : 300;
    for (int x : {64, 131}) {
        for (int c0 : {0, 3}) {
            const auto img = bit_image(32 + c0, 8, x + c0);
            const Buffer b = put(img);
            const int sx = x + c0 * 40;
            ai(fn::HSCP, {4, uint16_t(sx), uint16_t(y)}, "HSCP");
            hcbbw({14, 0, uint16_t(32 + c0), 8, uint16_t(c0), 0, 32, 8});
            hbbchn(b, 0, uint16_t(img.size()));
            model_bits(img, 32 + c0, c0, 0, sx, y, 32, 8, 12);
            EXPECT_TRUE(guards_intact(b));
            if (!check_case("icon at x = " + std::to_string(sx) + " from column " + std::to_string(c0))) return;
        }
    }
}

TEST_P(Images, OneBitChunksHoldSizeOverRowBytesWholeRows) {
    hscol(9);
    // 20 pixels wide: 3-byte rows.  Chunks of 10 bytes hold 3 rows (8 x 10 / 20 would
    // say 4); the image continues in the next chunk.
    const auto img = bit_image(20, 9);
    const Buffer b = put(img);
    hbbw({10, 0, 20, 9, 30, 50});
    hbbchn_alone(img, 0, 10);
    hbbchn_alone(img, 9, 10);
    hbbchn_alone(img, 18, 9);
    model_bits(img, 20, 0, 0, 30, 50, 20, 9, 9);
    ASSERT_TRUE(check_case("chunks of 10 bytes"));
    // A chunk of 8192 bytes or more: the row count does not wrap.
    const auto wide = bit_image(16, 4100);
    const Buffer w = put(wide);
    hbbw({10, 0, 16, 300, 200, 10});
    hbbchn(w, 0, 8200);
    model_bits(wide, 16, 0, 0, 200, 10, 16, 300, 9);
    ASSERT_TRUE(check_case("a chunk of 8200 bytes"));
    EXPECT_TRUE(guards_intact(b));
    EXPECT_TRUE(guards_intact(w));
}

TEST_P(Images, RowsPastTheFirst64KilobytesOfAChunkComeFromTheNextSegment) {
    // Mode 0: 129-byte rows from offset 15 of a paragraph, 508 of them in bank 0: row
    // 507, the chunk's last, straddles offset FFFFh of the segment the chunk starts in.
    if (format().height <= 480) GTEST_SKIP() << "a bank of rows holds less than 64 KB of the image";
    hscol(3);
    const int w = 1032, rows = 65535 / 129;
    const auto bits = bit_image(w, rows);
    const Buffer b = put(bits, 15);
    hbbw({10, 0, uint16_t(w), uint16_t(rows), 0, 0});
    hbbchn(b, 0, uint16_t(bits.size()));
    model_bits(bits, w, 0, 0, 0, 0, 1024, rows, 3);
    ASSERT_TRUE(check_case("a one-bit chunk of " + std::to_string(bits.size()) + " bytes"));
    const auto bytes = byte_image(100, 655, 9);
    const Buffer c = put(bytes, 15);
    hbbw({10, 8, 100, 655, 301, 0});
    hbbchn(c, 0, uint16_t(bytes.size()));
    model_bytes(bytes, 100, 0, 0, 301, 0, 100, 655);
    ASSERT_TRUE(check_case("a byte chunk of 65500 bytes"));
}

TEST_P(Images, ZeroBitsLeaveTheScreenAndMixesReduceToTheHardware) {
    hscol(12);
    const auto img = bit_image(40, 6);
    const Buffer b = put(img);
    for (uint8_t ai_mix : {2, 4, 17}) {
        hsmx(ai_mix, 5);
        hbbw({10, 0, 40, 6, 11, uint16_t(100 + ai_mix * 10)});
        hbbchn(b, 0, uint16_t(img.size()));
        model_bits(img, 40, 0, 0, 11, 100 + ai_mix * 10, 40, 6, 12);   // the one-bit writes ignore the mixes
        if (!check_case("one-bit image, AI mix " + std::to_string(ai_mix))) return;
    }
    // Byte images under a mix: the function select and inversion of the foreground mix.
    const auto bytes = byte_image(37, 5);
    const Buffer c = put(bytes);
    const struct {
        uint8_t ai_mix;
        int function;   // 0 replace, 1 AND, 2 OR, 3 XOR
        bool invert;
    } mixes[] = {{4, 3, false}, {1, 2, false}, {17, 1, false}, {28, 0, true}, {9, 0, false}};
    int n = 0;
    for (const auto& m : mixes) {
        hsmx(m.ai_mix, 2);
        const int x = 200 + n * 3, y = 300 + n * 8;
        hbbw({10, 8, 37, 5, uint16_t(x), uint16_t(y)});
        hbbchn(c, 0, uint16_t(bytes.size()));
        for (int r = 0; r < 5; ++r)
            for (int i = 0; i < 37; ++i) {
                const uint8_t s = uint8_t((bytes[size_t(r * 37 + i)] ^ (m.invert ? 0x0F : 0)) & 0x0F);
                const uint8_t d = screen_at(x + i, y + r);
                const uint8_t v = m.function == 1 ? d & s : m.function == 2 ? d | s : m.function == 3 ? d ^ s : s;
                put_pixel(x + i, y + r, v);
            }
        if (!check_case("byte image, AI mix " + std::to_string(m.ai_mix))) return;
        ++n;
    }
    hsmx(2, 5);
    hsbp(0x03);
    hbbw({10, 8, 37, 5, 3, 400});
    hbbchn(c, 0, uint16_t(bytes.size()));
    model_bytes(bytes, 37, 0, 0, 3, 400, 37, 5);
    ASSERT_TRUE(check_case("byte image, plane mask 3"));
    hbbw({10, 0, 40, 6, 3, 420});
    hbbchn(b, 0, uint16_t(img.size()));
    model_bits(img, 40, 0, 0, 3, 420, 40, 6, 12);
    ASSERT_TRUE(check_case("one-bit image, plane mask 3"));
}

TEST_P(Images, ReadsGiveColoursAndColourBits) {
    for (int x : {0, 3, 5, 8, 13})
        for (int w : {1, 6, 8, 19, 64}) {
            const int y = 30 + x * 7, h = 3;
            // Bytes: one row of the image per screen row, from column 2 of a wider image.
            std::vector<uint8_t> bytes(size_t((w + 5) * h), 0xEE);
            const Buffer b = put(bytes);
            hbbr({20, 8, uint16_t(w + 5), uint16_t(h), 0, uint16_t(x), uint16_t(y), 2, 0, uint16_t(w), uint16_t(h)});
            hbbchn(b, 0, uint16_t(bytes.size()));
            const auto got = get(b);
            for (int r = 0; r < h; ++r)
                for (int i = 0; i < w + 5; ++i) {
                    const uint8_t want = i >= 2 && i < 2 + w ? pixel(x + i - 2, y + r) : 0xEE;
                    ASSERT_EQ(int(got[size_t(r * (w + 5) + i)]), int(want)) << "byte read at x = " << x << ", width " << w
                                                                            << ", row " << r << ", byte " << i;
                }
            // Colour bits into column 5 onwards; the bits around them keep their values.
            for (uint8_t bit = 0; bit < 5; ++bit) {
                const int iw = w + 13, row_bytes = (iw + 7) / 8;
                std::vector<uint8_t> bits(size_t(row_bytes * h), uint8_t(0x96 + bit));
                const Buffer p = put(bits);
                hbbr({20, 0, uint16_t(iw), uint16_t(h), bit, uint16_t(x), uint16_t(y), 5, 0, uint16_t(w), uint16_t(h)});
                hbbchn(p, 0, uint16_t(bits.size()));
                const auto out = get(p);
                for (int r = 0; r < h; ++r)
                    for (int i = 0; i < iw; ++i) {
                        const int got_bit = (out[size_t(r * row_bytes + i / 8)] >> (7 - i % 8)) & 1;
                        const int want = i >= 5 && i < 5 + w ? (pixel(x + i - 5, y + r) >> bit) & 1
                                                             : (bits[size_t(r * row_bytes + i / 8)] >> (7 - i % 8)) & 1;
                        ASSERT_EQ(got_bit, want) << "colour bit " << int(bit) << " at x = " << x << ", width " << w
                                                 << ", row " << r << ", bit " << i;
                    }
                ASSERT_TRUE(guards_intact(p));
            }
            ASSERT_TRUE(guards_intact(b));
        }
    EXPECT_TRUE(check_case("reads change nothing on the screen"));
}

TEST_P(Images, WriteThenReadBackInChunks) {
    const auto img = byte_image(73, 21);
    const Buffer b = put(img);
    hbbw({10, 8, 73, 21, 101, 200});
    hbbchn(b, 0, uint16_t(img.size()));
    model_bytes(img, 73, 0, 0, 101, 200, 73, 21);
    ASSERT_TRUE(check_case("written"));
    const Buffer back = put(std::vector<uint8_t>(img.size(), 0xEE));
    hbbr({12, 1, 73, 21, 0, 101, 200});
    hbbchn(back, 0, 73 * 8);
    hbbchn(back, 73 * 8, 73 * 13 + 40);
    auto want = img;
    for (auto& v : want) v &= 0x0F;
    EXPECT_EQ(get(back), want);
    EXPECT_TRUE(guards_intact(back));
    // The same read with a length word that leaves out the screen position.
    const Buffer again = put(std::vector<uint8_t>(img.size(), 0xEE));
    hbbr({4, 1, 73, 21, 0, 101, 200});
    hbbchn(again, 0, uint16_t(img.size()));
    EXPECT_EQ(get(again), want);
}

TEST_P(Images, NothingMovesWithoutATransferOrRows) {
    const auto img = byte_image(64, 8);
    const Buffer b = put(img);
    hbbchn(b, 0, 512);                      // no transfer since the driver was loaded
    hbbw({10, 8, 0, 8, 10, 10});            // width 0
    hbbchn(b, 0, 512);
    hbbw({10, 8, 64, 0, 10, 10});           // no rows
    hbbchn(b, 0, 512);
    for (uint16_t format : {1, 4, 7, 9, 0xFFFF}) {   // formats other than 0 and 8
        hbbw({10, format, 64, 8, 10, 10});
        hbbchn(b, 0, 512);
    }
    hbbw({18, 8, 64, 8, 10, 10, 70, 0, 10, 8});   // source column beyond the image
    hbbchn(b, 0, 512);
    hbbw({18, 8, 64, 8, 10, 10, 0, 0, 10, 0});    // transfer height 0
    hbbchn(b, 0, 512);
    hbbw({10, 8, 64, 8, 10, 10});
    hbbchn(b, 0, 63);                       // less than a row
    hbbr({12, 8, 64, 8, 0, 10, 10});
    hbbchn(b, 0, 0);
    EXPECT_EQ(get(b), img);
    EXPECT_TRUE(check_case("nothing drawn"));
}

TEST_P(Images, RectanglesOffTheScreenWriteOnlyOnItAndReadZeros) {
    const int width = format().width, height = format().height;
    const auto img = byte_image(40, 20);
    const Buffer b = put(img);
    hscol(6);
    const auto bits = bit_image(40, 20);
    const Buffer m = put(bits);
    for (const auto& [x, y] : {std::pair{-7, 5}, {width - 13, 30}, {50, -9}, {80, height - 6}, {-100, 40}, {30000, 30000}}) {
        hbbw({10, 8, 40, 20, uint16_t(x), uint16_t(y)});
        hbbchn(b, 0, uint16_t(img.size()));
        model_bytes(img, 40, 0, 0, x, y, 40, 20);
        hbbw({10, 0, 40, 20, uint16_t(x + 3), uint16_t(y + 2)});
        hbbchn(m, 0, uint16_t(bits.size()));
        model_bits(bits, 40, 0, 0, x + 3, y + 2, 40, 20, 6);
        std::ostringstream name;
        name << "images at (" << x << ", " << y << ")";
        if (!check_case(name.str())) return;
        const Buffer r = put(std::vector<uint8_t>(img.size(), 0xEE));
        hbbr({12, 8, 40, 20, 0, uint16_t(x), uint16_t(y)});
        hbbchn(r, 0, uint16_t(img.size()));
        const auto got = get(r);
        for (int row = 0; row < 20; ++row)
            for (int c = 0; c < 40; ++c)
                ASSERT_EQ(int(got[size_t(row * 40 + c)]), int(screen_at(x + c, y + row))) << name.str() << ", read";
        const Buffer p = put(std::vector<uint8_t>(bits.size(), 0xFF));
        hbbr({12, 0, 40, 20, 1, uint16_t(x), uint16_t(y)});
        hbbchn(p, 0, uint16_t(bits.size()));
        const auto out = get(p);
        for (int row = 0; row < 20; ++row)
            for (int c = 0; c < 40; ++c)
                ASSERT_EQ((out[size_t(row * 5 + c / 8)] >> (7 - c % 8)) & 1, (screen_at(x + c, y + row) >> 1) & 1)
                    << name.str() << ", colour bit 1";
        ASSERT_TRUE(guards_intact(r) && guards_intact(p));
    }
}

// A buffer in the video window: the byte read saves, the overpaint byte write restores.
TEST_P(Images, TheSaveAreaRestoresLastSavedFirst) {
    const int y0 = format().height > 480 ? 500 : 300;   // across the bank boundary in mode 0
    const pcsim::FarPtr window{0xA000, 0};
    const Image original = model.screen;
    // A save writes into offsets 8000h to FFFFh of bank 1 of each plane and nowhere else.
    auto save = [&](int x, int y, int w, int h) {
        const auto before = video_memory();
        hbbr({12, 8, uint16_t(w), uint16_t(h), 0, uint16_t(x), uint16_t(y)});
        hbbchn(window, uint16_t(w * h));
        const auto after = video_memory();
        const size_t plane = vga().plane_bytes();
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i] && (i % plane < 0x18000 || i % plane > 0x1FFFF))
                FAIL() << "the save changed plane " << i / plane << " at " << std::hex << i % plane << "h";
        accept_off_screen();
    };
    auto restore = [&](int x, int y, int w, int h) {
        hbbw({10, 8, uint16_t(w), uint16_t(h), uint16_t(x), uint16_t(y)});
        hbbchn(window, uint16_t(w * h));
    };
    save(3, y0, 100, 40);
    hscol(4);
    hrect(0, int16_t(y0 - 5), 200, 60);
    ASSERT_TRUE(check_case("drawn over"));
    save(3, y0, 100, 40);               // the drawing, second
    hscol(9);
    hrect(0, int16_t(y0 - 5), 200, 60);
    restore(3, y0, 100, 40);            // the second save: colour 4
    for (int y = y0; y < y0 + 40; ++y)
        for (int x = 0; x < 104; ++x) model.screen.at(x, y) = 4;
    ASSERT_TRUE(check_case("second save restored first"));
    restore(3, y0, 100, 40);            // the first save, the screen as it was (whole bytes)
    for (int y = y0; y < y0 + 40; ++y)
        for (int x = 0; x < 104; ++x) model.screen.at(x, y) = original.at(x, y);
    ASSERT_TRUE(check_case("first save restored second"));
    restore(3, y0, 100, 40);            // nothing saved: nothing drawn
    ASSERT_TRUE(check_case("restore with nothing saved"));

    // Seventeen saves: the seventeenth is an empty slot, and restores stay paired.
    for (int k = 0; k < 17; ++k) save(8 * k, 10, 8, 4);
    hscol(1);
    hrect(0, 0, 200, 30);
    restore(0, 100, 8, 4);              // the empty slot: nothing
    ASSERT_TRUE(check_case("the seventeenth restore draws nothing"));
    for (int k = 15; k >= 0; --k) restore(8 * k + 304, 100, 8, 4);
    for (int k = 0; k < 16; ++k)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) model.screen.at(304 + 8 * k + x, 100 + y) = original.at(8 * k + x, 10 + y);
    ASSERT_TRUE(check_case("sixteen slots restored in order"));
    // A save that does not fit is empty too; the ones before it stay.  Each chunk is a
    // save of its own: rows of the screen's width, 60 at a time, until the next one
    // would pass FFFFh of bank 1.
    const int width = format().width;
    const Image at_save = screen();
    save(16, 20, 64, 40);
    uint32_t end = 0x8000 + 8 * 40;
    int full = 0;
    for (; end + uint32_t(width / 8 * 60) <= 0x10000; end += uint32_t(width / 8 * 60), ++full) save(0, 0, width, 60);
    save(0, 0, width, 60);
    restore(0, 200, width, 60);         // the empty one
    ASSERT_TRUE(check_case("a save that does not fit"));
    for (int k = 0; k < full; ++k) restore(0, 200, width, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < width; ++x) model.screen.at(x, 200 + y) = at_save.at(x, y);
    ASSERT_TRUE(check_case("the saves before it"));
    restore(16, 150, 64, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) model.screen.at(16 + x, 150 + y) = at_save.at(16 + x, 20 + y);
    ASSERT_TRUE(check_case("the first of them"));
    const Image now = screen();
    // A restore wider than its slot reads no further than the slot's end.
    save(40, 40, 16, 4);
    restore(40, 300, 64, 8);
    const Image after = screen();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
            const int n = y * 8 + x / 8;   // byte n of the slot, 2 bytes per saved row
            const uint8_t want = n < 8 ? now.at(40 + (n % 2) * 8 + x % 8, 40 + n / 2) : now.at(40 + x, 300 + y);
            ASSERT_EQ(after.at(40 + x, 300 + y), want) << x << ", " << y;
        }
    model.screen = after;
    EXPECT_TRUE(check_case("save area"));
}

TEST_P(Images, VideoWindowBuffersMoveNothingInTheOtherOperations) {
    const pcsim::FarPtr window{0xA000, 0x0010};
    hscol(7);
    hbbw({10, 0, 64, 8, 10, 10});
    hbbchn(window, 64);                 // one-bit write
    hsmx(4, 2);
    hbbw({10, 8, 64, 8, 10, 10});
    hbbchn(window, 512);                // mixed byte write
    hsmx(2, 2);
    hbbw({10, 0, 64, 8, 10, 10});
    hbbchn(window, 64);                 // one-bit write with a background mix
    hbbr({12, 0, 64, 8, 2, 10, 10});
    hbbchn(window, 64);                 // colour-bit read
    EXPECT_TRUE(check_case("nothing moved"));
}

INSTANTIATE_TEST_SUITE_P(Planar16, Images, ::testing::Values(0, 1), ModeTestName());

}  // namespace
