// Graphics text in PELVO-16: HSCS, HXLATE, HCHST and HCCHST with the project's own
// test fonts (bit-map, multi-plane and stroke sets built here), checked against a
// reference model of the strings on the real program in pcsim.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "test_fonts.h"

namespace {

namespace fn {
using ai::fn::HXLATE, ai::fn::HSCS, ai::fn::HCHST, ai::fn::HCCHST;
}

// The fonts of the placement tables, by name.
struct FontCase {
    const char* name;
    int width, height;
};
// Other tests pick entries by position, [0], [1] and [2] for the 8-, 12- and 16-pixel widths, so
// new sizes belong at the end.
const FontCase bitmap_sizes[] = {{"8x14", 8, 14}, {"12x12", 12, 12}, {"16x10", 16, 10},
                                 {"3x5", 3, 5},   {"17x9", 17, 9},   {"1x1", 1, 1},
                                 {"8x40", 8, 40}};

// Each helper sends a call to the emulated program and then makes the same change in the model, so
// a test that bypasses a helper must keep the two in step itself.
class Text : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(1);
        mixes(2, 2);   // opaque characters unless a test says otherwise
    }

    // Writes the set to a new block of emulated memory and selects it with HSCS.
    pcsim::FarPtr select(const TestFont& f) {
        // The model keeps its own copy of the set, so a later model_string draws from the same
        // glyphs that were written to emulated memory. Nothing here sets selected back to false,
        // so checks without a set must come before the first select().
        font = f;
        selected = true;
        const uint16_t segment = dos().allocate(0x800);
        write(segment, 0, font_memory(f, segment));
        hscs(pcsim::FarPtr{segment, 0});
        return pcsim::FarPtr{segment, 0};
    }

    void hscs(pcsim::FarPtr set) {
        // The length word counts the four bytes of the far pointer that follow it, offset before
        // segment.
        call_ai(fn::HSCS, words({4, set.offset, set.segment}));
        expect_rest_state("HSCS");
    }
    void hxlate(const std::vector<uint8_t>& colours) {
        // The length word is 32, low byte first: eight entries of four bytes. Only the first byte
        // of an entry holds the colour; the 0xEE bytes are filler that must not show up on the
        // screen. The caller has to pass exactly eight colours, or the length no longer fits and
        // the model may index past its table.
        std::vector<uint8_t> block = {32, 0};
        for (uint8_t c : colours) block.insert(block.end(), {c, 0xEE, 0xEE, 0xEE});
        call_ai(fn::HXLATE, block);
        xlate = colours;
    }
    void mixes(uint8_t fg_ai, uint8_t bg_ai) {
        hsmx(fg_ai, bg_ai);
        // When internal_mix gives 0, the model keeps the background mix it had. The foreground mix
        // is not stored here; model_string reads it from model.fg_mix.
        if (const uint8_t m = internal_mix(bg_ai)) bg_mix = m;
    }
    void default_colour(bool on) {
        // Switching off sends nothing to the program and only changes the model, so the caller
        // must first have sent an ordinary HSCOL.
        if (on) call_ai(ai_fn::HSCOL, words({4, 0xFFFF, 0xFFFF}));
        default_flag = on;
    }

    // HCHST at (x, y); the model draws the string too.  `length` overrides the length word.
    void hchst(int16_t x, int16_t y, const std::vector<uint8_t>& codes, int length = -1) {
        // The length word counts x and y as well as the codes: three codes give 7. An override
        // changes only this word, and all codes still go into the block, so a program that ignored
        // the length would draw too many.
        std::vector<uint8_t> block = words({uint16_t(length < 0 ? codes.size() + 4 : size_t(length)), uint16_t(x),
                                            uint16_t(y)});
        block.insert(block.end(), codes.begin(), codes.end());
        call_ai(fn::HCHST, block);
        expect_rest_state("HCHST");
        // Below 4 the block has no complete position and the model draws nothing. From 4 on it
        // draws length - 4 codes, so 6 draws two; length may not exceed codes.size() + 4.
        if (length < 0 || length >= 4) model_string(x, y, std::vector<uint8_t>(codes.begin(), codes.begin() +
                                                                                     (length < 0 ? codes.size() : size_t(length - 4))));
    }
    // The block carries no position. The x and y here go only to the model, so they must equal the
    // current position the program holds at that moment.
    void hcchst(int16_t x, int16_t y, const std::vector<uint8_t>& codes) {
        std::vector<uint8_t> block = words({uint16_t(codes.size())});
        block.insert(block.end(), codes.begin(), codes.end());
        call_ai(fn::HCCHST, block);
        expect_rest_state("HCCHST");
        model_string(x, y, codes);
    }
    // Read from the program's task state, not from the model; the casts to int16_t bring positions
    // left of or above the origin back as negative numbers.
    std::pair<int, int> current_position() {
        return {int16_t(ts16(current_task_state, ts_field::cur_x)), int16_t(ts16(current_task_state, ts_field::cur_y))};
    }

    // ---- the reference model ----
    uint8_t bg_mix = 5;   // the task state's default: leave alone
    bool default_flag = false;
    // Maps each value to itself until hxlate() is called. Tests that draw multi-plane cells
    // without a table of their own rely on the program starting with the same one.
    std::vector<uint8_t> xlate = {0, 1, 2, 3, 4, 5, 6, 7};
    TestFont font;
    bool selected = false;   // after HSCS

    bool on_screen(int x, int y) const { return x >= 0 && y >= 0 && x < model.screen.width && y < model.screen.height; }
    // A pixel replaced under the plane mask.
    void put(int x, int y, uint8_t colour) {
        // Planes outside the mask keep their old bits. With mask 05h, a pixel of 03h and colour
        // 0Eh, 02h is kept and 04h comes in, giving 06h.
        uint8_t& p = model.screen.at(x, y);
        p = uint8_t((p & ~model.plane_mask & 0x0F) | (colour & model.plane_mask));
    }
    // A pixel under the planar reduction of a mix and the comparison; false when not drawn.
    void paint(int x, int y, uint8_t colour, uint8_t mix) {
        if (!on_screen(x, y)) return;
        // 0 replaces, 1 is AND, 2 is OR and 3 is XOR with the pixel already there.
        int function = 0;
        // The comparison is looked at before the mix: 0 draws nothing, 4 lets the mix count, and
        // other values replace whatever the mix is, even leave-alone.
        if (model.cmp_function == 0) return;
        if (model.cmp_function == 4) {
            // Mixes 16 and 31 turn into a replace with all bits clear or all bits set; mixes not
            // listed replace with the given colour. XOR of colour 0Bh onto a pixel of 06h gives
            // 0Dh before the plane mask.
            switch (mix) {
                case 5: return;
                case 16: colour = 0; break;
                case 31: colour = 0x0F; break;
                case 17: function = 1; break;
                case 1: function = 2; break;
                case 4: function = 3; break;
                default: break;
            }
        }
        uint8_t& p = model.screen.at(x, y);
        uint8_t r = colour & 0x0F;
        if (function == 1) r &= p;
        if (function == 2) r |= p;
        if (function == 3) r ^= p;
        p = uint8_t((p & ~model.plane_mask & 0x0F) | (r & model.plane_mask));
    }
    void model_string(int x, int y, const std::vector<uint8_t>& codes) {
        // The box code below reads codes[0], so empty strings have to leave here.
        if (!selected || codes.empty() || font.width == 0 || font.height == 0) return;
        const bool fg_plain = model.fg_mix == 2, cmp = model.cmp_function != 4;
        auto index = [&](uint8_t c) { return c < font.first || c > font.last ? 0 : c - font.first; };
        // The first number moves the cell left of the pen, the second shortens the advance. Both
        // count as 0 without the proportional flag or for a character beyond the spacing table.
        auto spacing = [&](int i) {
            return (font.flags & proportional) && size_t(i) < font.spacing.size() ? font.spacing[size_t(i)]
                                                                                   : std::pair<int8_t, int8_t>{0, 0};
        };
        // y names the bottom row of the cell: with height 14 and y = 113 the top row is 100.
        const int top = y - font.height + 1;
        // Stroke glyphs have no background pixels of their own, so the background is one box under
        // the whole string, painted before the strokes. A comparison other than 4 brings it here
        // even with leave-alone; paint() then drops it again for comparison 0.
        if (font.type == 3 && (bg_mix != 5 || cmp)) {
            int left = x - spacing(index(codes[0])).first, extent = 0;
            if (font.flags & proportional) {
                // Adding the first character's shift back makes the box end one pixel before the
                // final pen position. For width w, x = 100 and spacings {2, 0}, {0, 3}, {1, 2}, it
                // starts at 98, is 3w - 3 wide and ends at 94 + 3w, while the pen stops at 95 +
                // 3w.
                extent = spacing(index(codes[0])).first;
                for (uint8_t c : codes) extent += font.width - spacing(index(c)).second;
            } else {
                extent = int(codes.size()) * font.width;
            }
            // The box is cut to the scissor pixel by pixel, unlike the cells below, which are
            // dropped whole.
            for (int py = std::max({top, model.scissor_top, 0}); py <= std::min({y, model.scissor_bottom}); ++py)
                for (int px = std::max({left, model.scissor_left, 0});
                     px <= std::min(left + extent - 1, model.scissor_right); ++px)
                    paint(px, py, model.bg_colour, bg_mix);
        }
        int pen = x;
        for (uint8_t c : codes) {
            const int i = index(c);
            const int left = pen - spacing(i).first;
            // The pen moves before the scissor test, so a skipped cell still takes up its room and
            // the rest of the string stays in place.
            pen += font.width - spacing(i).second;
            // A cell that sticks out of the scissor by a single pixel is left out entirely. The
            // screen edges are not tested here; that happens per pixel further down.
            if (left < model.scissor_left || top < model.scissor_top || left + font.width - 1 > model.scissor_right ||
                y > model.scissor_bottom)
                continue;
            if (font.type == 3) {
                // Strokes start at the bottom left corner of the cell.
                int px = left, py = y;
                // Eight directions counter-clockwise from right; up is dy = -1 because rows count
                // downwards.
                static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
                // The low four bits are the step count, 10h means draw, and the top three bits
                // choose the direction; a zero byte ends the glyph. 53h draws three pixels going
                // up.
                for (uint8_t command : font.planes[0][size_t(i)]) {
                    if (!command) break;
                    for (int n = command & 15; n; --n) {
                        // The pixel is set before the step, so a command leaves its end point to
                        // the next one. put() ignores mix and comparison, which is why strokes
                        // replace even when the box is drawn under XOR or not at all. Strokes may
                        // also leave their cell, hence the screen test for each pixel.
                        if ((command & 0x10) && on_screen(px, py)) put(px, py, model.fg_colour);
                        px += dx[command >> 5];
                        py += dy[command >> 5];
                    }
                }
                continue;
            }
            for (int r = 0; r < font.height; ++r) {
                for (int k = 0; k < font.width; ++k) {
                    const int px = left + k, py = top + r;
                    if (font.flags & multi_plane) {
                        // Plane 0 has weight 1, so bits set in planes 0 and 2 give 5 and select
                        // xlate[5].
                        const int v = font.bit(0, i, r, k) + 2 * font.bit(1, i, r, k) + 4 * font.bit(2, i, r, k);
                        // The fixed mix 2 makes multi-plane cells replace under any mixes set,
                        // though comparison 0 still suppresses them. Value 0 takes the background
                        // colour and never reads the table.
                        paint(px, py, v == 0 ? model.bg_colour : default_flag ? model.fg_colour : xlate[size_t(v)], 2);
                    } else if (font.bit(0, i, r, k)) {
                        paint(px, py, model.fg_colour, fg_plain && !cmp && bg_mix == 2 ? 2 : model.fg_mix);
                    } else if (!(fg_plain && bg_mix == 5)) {
                        // With a plain foreground and leave-alone background, clear bits stay
                        // untouched even under a comparison, unlike the stroke box. With another
                        // foreground mix they reach paint(), where a comparison such as 3 replaces
                        // them.
                        paint(px, py, model.bg_colour, fg_plain && !cmp && bg_mix == 2 ? 2 : bg_mix);
                    }
                }
            }
        }
    }
};

TEST_F(Text, BitMapCellsAtEveryAlignment) {
    // Three characters at x mod 8 = 0 to 7; each font leaves its rows at other bit
    // offsets, and a code above the last shows the first character.
    hscol(14);
    hsbcol(1);
    int y = 20;
    for (const FontCase& f : bitmap_sizes) {
        select(bitmap_font(f.width, f.height));
        for (int s = 0; s < 8; ++s) {
            hchst(int16_t(8 * 9 * s / 2 + s), int16_t(y), {0x41, 0x43, 0x46});
            if (!check_case(std::string(f.name) + " at x mod 8 = " + std::to_string(s))) return;
        }
        y += f.height + 3;
    }
}

// The 1024 x 768 screen, two banks.
class BigText : public Text {
protected:
    // Calls the base fixture directly, because Text::SetUp would open the other mode first.
    void SetUp() override {
        DrawFixture::SetUp();
        open(0);
        mixes(2, 2);
    }
};

TEST_F(BigText, CellsAcrossTheBankBoundary) {
    // Strings of four cells and of one, opaque and transparent (over a stripe of
    // another colour, so that the left-alone pixels show), their rows on both sides.
    hscol(13);
    hrect(400, 495, 600, 30);
    hscol(11);
    hsbcol(6);
    for (const uint8_t bg_ai : {uint8_t(2), uint8_t(5)}) {
        mixes(2, bg_ai);
        // The transparent strings move right onto the stripe drawn above.
        const int left = bg_ai == 2 ? 0 : 400;
        for (const FontCase& f : {bitmap_sizes[0], bitmap_sizes[2], bitmap_sizes[1]}) {
            select(bitmap_font(f.width, f.height));
            for (int s : {0, 3}) {
                const std::string what = std::string(f.name) + (bg_ai == 2 ? "" : ", transparent") +
                                         " across rows 511 and 512 at x mod 8 = " + std::to_string(s);
                // One plane of a 1024-pixel row is 128 bytes, so 512 rows fill 65536 bytes and row
                // 512 begins the second bank. With the bottom at 515, heights 14, 10 and 12 start
                // at rows 502, 506 and 504, all before the boundary.
                hchst(int16_t(left + 100 * s + f.width * 3), 515, {0x41, 0x42, 0x44, 0x45});
                if (!check_case(what)) return;
                hchst(int16_t(left + 100 * s + 70), 515, {0x43});
                if (!check_case(what + ", one cell")) return;
            }
        }
    }
}

TEST_F(Text, WholeCellsInsideTheScissorOnly) {
    select(bitmap_font(8, 14));
    hscol(15);
    hsbcol(2);
    // The order is left, right, bottom, top, as in the other scissor calls here.
    hshs(40, 300, 200, 100);
    // Three 8-pixel cells per case. From x = 278 the last one covers 294 to 301 and is dropped, as
    // 301 is past 300; y = 112 puts the top row at 99 and drops all three.
    const struct {
        const char* what;
        int x, y;
    } cases[] = {
        {"first cell at the scissor's left edge", 40, 130},
        {"first cell one pixel left of it: the others still drawn", 39, 150},
        {"last cell one pixel past the right edge", 300 - 24 + 2, 170},
        {"bottom row on the scissor's bottom", 100, 200},
        {"bottom row one below it", 150, 201},
        {"top row one above the scissor's top", 200, 100 + 12},
        {"top row on the scissor's top", 250, 100 + 13},
    };
    for (const auto& c : cases) {
        hchst(int16_t(c.x), int16_t(c.y), {0x41, 0x42, 0x43});
        if (!check_case(c.what)) return;
    }
}

TEST_F(Text, ProportionalSpacing) {
    TestFont f = bitmap_font(9, 11);
    f.flags |= proportional;
    // With width 9 and x = 40 the cells start at 38, 49, 56, 60, 74, 74 and 78. The fifth
    // character has an advance of 0, so the sixth is drawn over it.
    f.spacing = {{2, 0}, {0, 3}, {-1, 1}, {3, -2}, {0, 9}};
    select(f);
    hscol(12);
    hsbcol(3);
    hchst(40, 40, {0x41, 0x42, 0x43, 0x44, 0x45, 0x42, 0x41});
    EXPECT_TRUE(expect_screen("a = 2 for the first character: the cell starts two pixels left of x"));
    hshs(40, 600, 400, 0);
    hchst(40, 80, {0x41, 0x42});
    EXPECT_TRUE(expect_screen("the shifted first cell crosses the scissor and is skipped, the second drawn"));
}

TEST_F(Text, CurrentPositionAndStringLengths) {
    select(bitmap_font(8, 14));
    hchst(100, 200, {0x41, 0x42, 0x43});
    // HCHST leaves the position at the start of the string, not at its end.
    EXPECT_EQ(current_position(), std::make_pair(100, 200));
    hcchst(100, 200, {0x44, 0x45});
    hcchst(100, 200, {0x44, 0x45});
    EXPECT_EQ(current_position(), std::make_pair(100, 200)) << "HCCHST leaves the current position";
    EXPECT_TRUE(expect_screen("HCCHST twice draws at the same place"));
    hchst(30, 60, {0x41, 0x42, 0x43, 0x44}, 6);
    EXPECT_TRUE(expect_screen("the length word says two characters"));
    hchst(300, 300, {}, 4);
    EXPECT_EQ(current_position(), std::make_pair(300, 300)) << "no characters: only the position moves";
}

TEST_F(Text, CodesOutsideTheSetShowTheFirstCharacter) {
    select(bitmap_font(8, 14));
    hscol(9);
    // 40h and 46h lie just outside the set and 00h and FFh at the ends of the byte range, while
    // 45h between them must still show its own glyph.
    hchst(16, 30, {0x40, 0x45, 0x46, 0x00, 0xFF});
    EXPECT_TRUE(expect_screen("codes below first and above last"));
}

TEST_F(Text, BitMapMixes) {
    // Transparent (background leave-alone), and the mixed glyph: each colour under its
    // own mix's hardware function; comparisons other than none replace, 0 draws nothing.
    // The 8-pixel cells have their own loop, the 12-pixel ones the general one.
    hscol(0x0B);
    hsbcol(0x06);
    const struct {
        uint8_t fg_ai, bg_ai, cmp;
    } cases[] = {{2, 5, 4}, {2, 5, 2}, {4, 2, 4}, {4, 5, 4}, {2, 4, 4}, {17, 1, 4}, {1, 17, 4},
                 {16, 31, 4}, {5, 2, 4}, {11, 2, 4}, {4, 4, 0}, {4, 4, 3}, {5, 5, 4}};
    for (const FontCase& f : {bitmap_sizes[1], bitmap_sizes[0]}) {
        select(bitmap_font(f.width, f.height));
        int row = 0;
        for (const auto& c : cases) {
            mixes(c.fg_ai, c.bg_ai);
            hscmp(0x03, c.cmp);
            // 160 and 80 are multiples of 8, so x mod 8 equals row % 8 and the cases also vary the
            // alignment. The 12-pixel strings end at y = 200 and the 8-pixel ones start at 250, so
            // the two sets do not overlap.
            hchst(int16_t((row % 4) * 160 + row % 8 + (f.width == 8 ? 80 : 0)), int16_t(20 + row * 15 + (f.width == 8 ? 230 : 0)),
                  {0x41, 0x42, 0x43, 0x44});
            std::ostringstream what;
            what << f.name << ", AI mixes " << int(c.fg_ai) << ", " << int(c.bg_ai) << ", comparison " << int(c.cmp);
            if (!check_case(what.str())) return;
            ++row;
        }
    }
}

TEST_F(Text, OnlyThePlanesOfThePlaneMaskChange) {
    // Under this mask foreground 0Eh adds only 04h and background 03h only 01h.
    hsbp(0x05);
    hscol(0x0E);
    hsbcol(0x03);
    select(bitmap_font(8, 14));
    hchst(0, 20, {0x41, 0x42});
    hchst(3, 40, {0x41, 0x42});
    select(bitmap_font(12, 12, 3));
    hchst(5, 60, {0x41, 0x42});
    EXPECT_TRUE(expect_screen("bit-map and multi-plane cells under plane mask 05h"));
}

TEST_F(Text, MultiPlaneCellsAndTheDefaultColourFlag) {
    hscol(0x0D);
    hsbcol(0x02);
    hxlate({9, 1, 10, 11, 12, 3, 14, 15});
    select(bitmap_font(12, 12, 3));
    hchst(7, 30, {0x41, 0x42, 0x43});
    EXPECT_TRUE(expect_screen("the translation table (entry 0 unused)"));
    default_colour(true);
    hchst(7, 50, {0x41, 0x42, 0x43});
    EXPECT_TRUE(expect_screen("default-colour flag: foreground over background"));
    // This HSCOL is what ends the default colour in the program; the next line only tells the
    // model.
    hscol(0x05);
    default_colour(false);
    mixes(4, 5);
    hchst(7, 70, {0x41, 0x42, 0x43});
    EXPECT_TRUE(expect_screen("after another HSCOL the table again, replace whatever the mixes"));
}

TEST_F(Text, StrokeStringsAndTheirBackgroundBox) {
    select(stroke_font());
    hscol(0x0E);
    hsbcol(0x04);
    const struct {
        uint8_t fg_ai, bg_ai, cmp;
        const char* what;
    } cases[] = {{2, 5, 4, "background leave-alone: strokes only"},
                 {2, 2, 4, "background overpaint: the box first"},
                 {4, 4, 4, "box under XOR, strokes with replace"},
                 {2, 5, 2, "comparison: the box with replace"},
                 {2, 5, 0, "comparison 0: no box, strokes with replace"}};
    int row = 0;
    for (const auto& c : cases) {
        mixes(c.fg_ai, c.bg_ai);
        hscmp(0x07, c.cmp);
        hchst(int16_t(20 + row * 7), int16_t(30 + row * 20), {0x41, 0x42, 0x43, 0x44, 0x45});
        if (!check_case(c.what)) return;
        ++row;
    }
    TestFont p = stroke_font();
    p.flags = proportional;
    p.spacing = {{2, 0}, {0, 3}, {0, 0}, {1, 2}, {0, 0}};
    select(p);
    mixes(2, 2);
    // The loop ended with comparison 0, under which the box would not be drawn.
    hscmp(0, 4);
    hchst(100, 200, {0x41, 0x42, 0x44});
    EXPECT_TRUE(expect_screen("proportional box from x - a of the first character"));
    hchst(100, 230, {}, 4);
    EXPECT_TRUE(expect_screen("no characters, no box"));
}

TEST_F(Text, CellsAndStrokesPastTheScreenAreCutPixelByPixel) {
    // A scissor larger than the screen (as another mode's task state may hold) lets a
    // cell reach past the screen: only its on-screen pixels are drawn, as without the
    // cut, and nothing lands in video memory beyond the screen.
    hscol(0x0A);
    hsbcol(0x05);
    write_scissor(-2000, 2000, 2000, -2000);
    select(bitmap_font(40, 37));
    // At (-19, 200) the cell covers columns -19 to 20 and at (300, 10) rows -26 to 10, so part of
    // each remains. At (-30, -10) it lies wholly above the screen and nothing may be drawn.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{620, 100}, {-19, 200}, {300, 10}, {200, 500},
                                                               {-30, -10}, {630, 470}}) {
        hchst(int16_t(x), int16_t(y), {0x41});
        if (!check_case("cell at (" + std::to_string(x) + ", " + std::to_string(y) + ")")) return;
    }
    select(stroke_font());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{620, 100}, {-25, 50}, {300, 3}, {100, 485}})
        hchst(int16_t(x), int16_t(y), {0x45, 0x44, 0x45});
    EXPECT_TRUE(expect_screen("strokes leaving their cells and the screen"));
}

TEST_F(Text, NothingWithoutACharacterSetOrWithAShortBlock) {
    hchst(50, 60, {0x41});
    EXPECT_EQ(current_position(), std::make_pair(0, 0)) << "no character set: the position stays";
    select(bitmap_font(8, 14));
    hchst(50, 60, {0x41});
    for (int length : {0, 2, 3}) {
        // 400, 400 differs from the current 50, 60, so a program that took the position from a
        // short block would be noticed.
        std::vector<uint8_t> block = words({uint16_t(length), 400, 400});
        block.push_back(0x41);
        call_ai(fn::HCHST, block);
        EXPECT_EQ(current_position(), std::make_pair(50, 60)) << "HCHST with length " << length;
    }
    EXPECT_TRUE(expect_screen("blocks too short for x and y"));
    TestFont empty = bitmap_font(8, 14);
    empty.width = 0;
    select(empty);
    hchst(70, 80, {0x41});
    EXPECT_TRUE(expect_screen("cell width 0"));
}

}  // namespace
