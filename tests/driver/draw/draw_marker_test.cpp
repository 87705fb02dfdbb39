// Markers in PELVO-16: HSMARK's record, HMRK and HCMRK's points and current position,
// and the cells' exact pixels (odd and even sizes at every byte alignment, single and
// multicolour, the plane mask, cells partly or wholly off the screen), against a model
// of the cell written from the markers' meaning.  Every call also checks the register
// rest state and that nothing changed outside the visible screen.
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board_variants.h"
#include "draw_fixture.h"

namespace {

using ai::fn::HMRK, ai::fn::HCMRK, ai::fn::HSMARK;

struct Point {
    int x, y;
};

// A marker shape as the application hands it over: W x H bits running on from row to
// row, most significant bit first, and one colour byte per cell.
struct Shape {
    int width = 0, height = 0;
    bool multicolour = false;
    std::vector<uint8_t> bits;
    std::vector<uint8_t> colours;

    bool set(int c, int r) const {
        const size_t n = size_t(r) * size_t(width) + size_t(c);
        return (bits[n / 8] >> (7 - n % 8)) & 1;
    }
};

// A shape whose rows and columns all differ, with a colour per cell.
Shape varied_shape(int width, int height, bool multicolour = false) {
    Shape s{width, height, multicolour, std::vector<uint8_t>(size_t(width * height + 7) / 8), {}};
    for (size_t i = 0; i < s.bits.size(); ++i) s.bits[i] = uint8_t(0x9D ^ (i * 0x3B) ^ (i >> 1));
    for (int i = 0; i < width * height; ++i) s.colours.push_back(uint8_t((i * 7 + 3) & 0x0F));
    return s;
}

class Marker : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam());
        hscol(0x0E);
        hsbcol(0x01);
    }

    // HSMARK with the shape placed in emulated memory; `length` overrides the block's
    // length word (14 when negative).  Returns the block's 16 bytes.
    std::vector<uint8_t> hsmark(const Shape& s, int length = -1) {
        shape_ = s;
        const uint16_t bits = dos().allocate(uint16_t(s.bits.size() / 16 + 1));
        write(bits, 0, s.bits);
        const uint16_t colours = dos().allocate(uint16_t(s.colours.size() / 16 + 1));
        write(colours, 0, s.colours);
        std::vector<uint8_t> block = words({uint16_t(length < 0 ? 14 : length)});
        block.insert(block.end(), {uint8_t(s.width), uint8_t(s.height), uint8_t(s.multicolour ? 0x80 : 0), 0x5A, 0xA5, 0x3C});
        for (uint16_t w : {uint16_t(0), bits, uint16_t(0), colours}) block.insert(block.end(), {uint8_t(w), uint8_t(w >> 8)});
        call_ai(HSMARK, block);
        expect_rest_state("HSMARK");
        return block;
    }

    // HMRK or HCMRK with the points (and `extra` bytes after them, counted in the
    // length word but not a whole point); the model draws what the call must draw.
    void markers(int function, const std::vector<Point>& points, int extra = 0) {
        std::vector<uint8_t> block = words({uint16_t(points.size() * 4 + extra)});
        for (const Point& p : points) {
            const std::vector<uint8_t> w = words({uint16_t(p.x), uint16_t(p.y)});
            block.insert(block.end(), w.begin(), w.end());
        }
        block.insert(block.end(), size_t(extra), 0x77);
        if (function == HCMRK) model_marker(int16_t(ts16(current_task_state, ts_field::cur_x)),
                                            int16_t(ts16(current_task_state, ts_field::cur_y)));
        for (const Point& p : points) model_marker(p.x, p.y);
        call_ai(function, block);
        expect_rest_state(function == HMRK ? "HMRK" : "HCMRK");
    }
    void hmrk(const std::vector<Point>& points) { markers(HMRK, points); }

    // The cell centred on (x, y) in the model: every pixel of it on the screen written,
    // set bits in the foreground colour or their own, clear bits in the background.
    void model_marker(int x, int y) {
        const Shape& s = shape_;
        const int left = int16_t(x - s.width / 2), top = int16_t(y - s.height / 2);
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) {
                const int px = left + c, py = top + r;
                if (px < 0 || py < 0 || px >= format().width || py >= format().height) continue;
                const uint8_t colour = !s.set(c, r) ? model.bg_colour
                                       : s.multicolour ? s.colours[size_t(r * s.width + c)]
                                                       : model.fg_colour;
                uint8_t& pixel = model.screen.at(px, py);
                pixel = uint8_t((pixel & ~plane_mask & 0x0F) | (colour & plane_mask & 0x0F));
            }
    }

    // Many cells of one call, drawn with the technique set up once for all: widths up
    // to 9 at every left edge in a byte, with cells across the bank boundary (row
    // 511/512 in mode 0, the row of 102.4 in mode 1) and partly off the screen among
    // them, single colour and multicolour.
    void many_cells_of_one_call() {
        const int w = format().width, h = format().height;
        const int bank_row = format().height == 768 ? 512 : 102;
        int y = 12, k = 0;
        for (const auto& [width, height, multicolour] :
             {std::tuple{7, 7, false}, {1, 4, false}, {5, 3, false}, {8, 6, false}, {9, 5, false}, {6, 16, false},
              {3, 17, false}, {7, 7, true}}) {
            hscol(uint8_t(++k % 15 + 1));
            hsbcol(uint8_t((k * 5) % 16));
            hsmark(varied_shape(width, height, multicolour));
            std::vector<Point> points;
            for (int align = 0; align < 8; ++align) points.push_back({20 + align * 21 + width / 2, y + height / 2});
            points.insert(points.begin() + 3, {{-2, y}, {300 + k * 20, bank_row}, {w, y + 3}, {400 + k * 20, bank_row - height / 2}});
            points.push_back({500, h});
            markers(HMRK, points);
            std::ostringstream what;
            what << (multicolour ? "multicolour " : "") << width << " x " << height << " markers in one call";
            if (!check_case(what.str())) return;
            y += height + 2;
        }
    }

    Point current_position() {
        return {int16_t(ts16(current_task_state, ts_field::cur_x)), int16_t(ts16(current_task_state, ts_field::cur_y))};
    }

    Shape shape_;
};

std::string size_name(int w, int h, int x) {
    std::ostringstream s;
    s << w << " x " << h << " marker, left edge at x mod 8 = " << (x & 7);
    return s.str();
}

TEST_P(Marker, OddAndEvenSizesAtEveryAlignment) {
    // Widths within one byte, across two and three bytes, and wider than 16 bits; each
    // at all eight positions in a byte.
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 5}, {4, 4}, {5, 3}, {7, 7}, {8, 2}, {9, 9}, {16, 3}, {17, 2}, {33, 4}};
    int y = 20;
    for (const auto& size : sizes) {
        hsmark(varied_shape(size[0], size[1]));
        for (int align = 0; align < 8; ++align) {
            const int left = 40 + align * 48 + align;
            hmrk({{left + size[0] / 2, y + size[1] / 2}});
            if (!check_case(size_name(size[0], size[1], left))) return;
        }
        y += size[1] + 3;
    }
}

TEST_P(Marker, MulticolourCellsTakeTheirColoursOnSetBits) {
    int y = 10;
    for (const auto& size : {std::pair{7, 7}, {5, 3}, {12, 4}, {1, 1}}) {
        hsmark(varied_shape(size.first, size.second, true));
        for (int align : {0, 3, 6}) {
            const int left = 30 + align * 40;
            hmrk({{left + size.first / 2, y}});
            if (!check_case("multicolour " + size_name(size.first, size.second, left))) return;
        }
        y += size.second + 4;
    }
}

TEST_P(Marker, MixesComparisonAndPlaneMaskAsTheCellIsDrawn) {
    // Markers ignore the mixes and the comparison in 16 colours; only the plane mask
    // limits them.
    hsmark(varied_shape(9, 5));
    hsmx(4, 4);
    hscmp(0, 0);
    hmrk({{50, 50}});
    if (!check_case("marker with exclusive-or mixes and comparison 0")) return;
    for (uint8_t mask : {0x05, 0x0A, 0x00}) {
        hsbp(mask);
        hmrk({{80 + mask * 10, 50}});
        if (!check_case("marker with plane mask " + std::to_string(mask))) return;
    }
}

TEST_P(Marker, CellsReachingOffTheScreen) {
    // Each edge and corner, partly and wholly off, and the extreme coordinates; nothing
    // is written off the screen.
    const int w = format().width, h = format().height;
    const Point points[] = {{0, 100},      {-3, 100},     {-4, 100},    {-5, 120},    {w - 1, 100},
                            {w + 3, 100},  {w + 4, 130},  {200, 0},     {200, -2},    {200, -3},
                            {220, h - 1},  {220, h + 2},  {230, h + 3}, {-1, -1},     {w, h},
                            {32767, 200},  {-32768, 200}, {200, 32767}, {200, -32768}, {32767, -32768}};
    int k = 0;
    for (const Shape& s : {varied_shape(7, 7), varied_shape(20, 6, true)})
        for (const Point& p : points) {
            // New colours, so that no cell hides in the one before.
            hscol(uint8_t(++k % 15 + 1));
            hsbcol(uint8_t((k * 7) % 16));
            hsmark(s);
            hmrk({p});
            std::ostringstream what;
            what << s.width << " x " << s.height << " marker at (" << p.x << ", " << p.y << ")";
            if (!check_case(what.str())) return;
        }
}

TEST_P(Marker, CellsAcrossTheBankBoundary) {
    hsmark(varied_shape(13, 9));
    hmrk({{100, 511}, {300, 508}, {500, 516}, {700, 512}});
    expect_screen("markers around row 511");
}

TEST_P(Marker, ManyCellsOfOneCall) { many_cells_of_one_call(); }

INSTANTIATE_TEST_SUITE_P(Modes, Marker, ::testing::Values(0, 1), ModeTestName());

// The same on pcsim's VESA board with one window for reading and writing, where a bank
// change is a call into the BIOS.
class MarkerOneWindow : public Marker {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = vesa_dosbox.board;
        return c;
    }
};

TEST_P(MarkerOneWindow, ManyCellsOfOneCall) { many_cells_of_one_call(); }

INSTANTIATE_TEST_SUITE_P(Modes, MarkerOneWindow, ::testing::Values(0, 1), ModeTestName());

// The functions' bookkeeping, in one mode.
class MarkerCalls : public Marker {};

TEST_P(MarkerCalls, PointsAndCurrentPosition) {
    hsmark(varied_shape(5, 3));
    hmrk({});
    expect_screen("HMRK without points");
    EXPECT_EQ(current_position().x, 0);

    hmrk({{100, 50}, {120, 60}});
    expect_screen("HMRK with two points");
    EXPECT_EQ(current_position().x, 120);
    EXPECT_EQ(current_position().y, 60);

    markers(HCMRK, {});
    expect_screen("HCMRK without points: one marker at the current position");
    EXPECT_EQ(current_position().x, 120);

    markers(HCMRK, {{200, 70}, {210, 80}});
    expect_screen("HCMRK with two points: three markers");
    EXPECT_EQ(current_position().x, 210);
    EXPECT_EQ(current_position().y, 80);

    // A partial last point is not a point: not drawn, not the current position.
    markers(HMRK, {{300, 90}}, 2);
    expect_screen("HMRK with a partial last point");
    EXPECT_EQ(current_position().x, 300);
    markers(HCMRK, {{320, 90}}, 3);
    expect_screen("HCMRK with a partial last point");
    EXPECT_EQ(current_position().x, 320);
}

TEST_P(MarkerCalls, EmptyCellDrawsNothingButMovesTheCurrentPosition) {
    // No HSMARK after HINIT: the record is all zero.
    hmrk({{100, 100}});
    markers(HCMRK, {{110, 100}});
    expect_screen("markers before any HSMARK");
    EXPECT_EQ(current_position().x, 110);
    for (const auto& size : {std::pair{0, 5}, {5, 0}}) {
        Shape s = varied_shape(3, 3);
        s.width = size.first;
        s.height = size.second;
        hsmark(s);
        hmrk({{130, 100}});
        expect_screen("a marker of width or height 0");
        EXPECT_EQ(current_position().x, 130);
    }
}

TEST_P(MarkerCalls, RecordIsTheBlocksFirstSixteenBytesOrWhatAShorterBlockHolds) {
    const uint16_t record = 0x97;
    for (int length : {14, 40, 9, 4, 0}) {
        std::vector<uint8_t> expected = hsmark(varied_shape(6, 2), length);
        for (size_t i = size_t(2 + std::min(length, 14)); i < expected.size(); ++i) expected[i] = 0;
        const std::vector<uint8_t> ts = task_state(current_task_state);
        EXPECT_EQ(std::vector<uint8_t>(ts.begin() + record, ts.begin() + record + 16), expected) << "length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Mode1, MarkerCalls, ::testing::Values(1), ModeTestName());

}  // namespace
