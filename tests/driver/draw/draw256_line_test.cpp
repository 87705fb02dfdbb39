// Lines and markers in PELVO256 against plain stepping and the mixes' definitions, on
// the 512 KB board and the 1 MB board in both geometries, under a full and a partial
// plane mask: every octant, the bank ends inside row 102 (x = 256) and the rows after
// it at the pitch of 640 and between rows 63 and 64 at 1024, crossed by lines in x and
// in y, the line whose end points share a bank while some of its pixels lie in the
// bank before, every mix code and comparison function on every destination value,
// patterned lines and their position, markers, and lines and cells off the screen.
// Every call is followed by the check of the register rest state, every case by the
// check that nothing changed outside the visible screen.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board_variants.h"
#include "draw256_fixture.h"
#include "line_steps.h"

namespace {

using ai::fn::HLINE, ai::fn::HCLINE, ai::fn::HSLT, ai::fn::HSGQ, ai::fn::HMRK, ai::fn::HSMARK;

struct LineSetup {
    BoardSetup setup;
    uint8_t plane_mask;
};
void PrintTo(const LineSetup& s, std::ostream* os) { *os << s.setup.name << " " << std::hex << int(s.plane_mask) << "h"; }

class Lines256 : public Draw256, public testing::WithParamInterface<LineSetup> {
protected:
    void SetUp() override {
        start(GetParam().setup);
        if (GetParam().plane_mask != 0xFF) hsbp(GetParam().plane_mask);
        set_last_pixel(true);
    }
    bool wide() const { return format().width == 1024; }

    void set_last_pixel(bool last) {
        call_ai(HSGQ, words({2, uint16_t(last ? 0x0800 : 0x0000)}));
        last_ = last;
    }
    void hline(Point p0, Point p1, int function = HLINE) {
        call_ai(function, function == HLINE ? words({8, uint16_t(p0.x), uint16_t(p0.y), uint16_t(p1.x), uint16_t(p1.y)})
                                            : words({4, uint16_t(p1.x), uint16_t(p1.y)}));
        expect_rest_state("HLINE");
    }
    // The model's pixel p under `mix` with `colour`, unless the comparison holds.
    void put(Point p, uint8_t colour, uint8_t mix, bool compare = true) {
        if (p.x < 0 || p.y < 0 || p.x >= format().width || p.y >= format().height) return;
        uint8_t& d = model.screen.at(p.x, p.y);
        if (compare && comparison_holds(model.cmp_function, d, model.cmp_colour)) return;
        d = uint8_t((d & ~plane_mask) | (mix_256(mix, d, colour) & plane_mask));
    }
    // HLINE from p0 to p1 in the foreground under the foreground mix, and the model.
    bool line(Point p0, Point p1, const std::string& what) {
        hline(p0, p1);
        for (Point p : stepped_line(p0, p1, last_)) put(p, model.fg_colour, model.fg_mix);
        return check_case(what);
    }
    // The line's pixels in the order of the walk take the values first, first + step, ...
    void line_values(Point p0, Point p1, int first, int step) {
        Image image = screen();
        int v = first;
        for (Point p : stepped_line(p0, p1, last_)) image.at(p.x, p.y) = uint8_t(v), v += step;
        set_screen(image);
        model.screen = image;
    }

    bool last_ = true;
};

std::string name(Point p0, Point p1) {
    std::ostringstream s;
    s << "(" << p0.x << "," << p0.y << ")-(" << p1.x << "," << p1.y << ")";
    return s.str();
}

// The ways a line changes its pixels: direct stores, the table of a mix's results
// (long lines) and the mix routines (short lines, each in a colour of its own so that
// no table is held for it).
struct Technique {
    const char* name;
    uint8_t fg_mix, cmp_colour, cmp_function;   // AI mix
};
const Technique techniques[] = {
    {"overpaint", 2, 0, 4},
    {"exclusive-or", 4, 0, 4},
    {"add where not 2Ah", 8, 0x2A, 6},
    {"average", 11, 0, 4},
};

// Lines in every octant, and lines about the bank ends.  At the pitch of 640 bank 1
// starts at (256, 102) and bank 2 at (512, 204); at 1024 banks start with rows 64 and
// 128.
using Case = std::pair<Point, Point>;
const Case cases_640[] = {
    {{320, 240}, {400, 270}}, {{320, 240}, {350, 320}}, {{320, 240}, {290, 320}}, {{320, 240}, {240, 270}},
    {{320, 240}, {240, 210}}, {{320, 240}, {290, 160}}, {{320, 240}, {350, 160}}, {{320, 240}, {400, 210}},
    {{320, 240}, {380, 300}}, {{320, 240}, {260, 300}},
    // The end points share bank 1, the pixels of row 102 left of x = 256 are in bank 0.
    {{258, 102}, {100, 103}}, {{100, 103}, {258, 102}}, {{400, 102}, {100, 104}},
    // Shallow lines across the bank end inside row 102, and within that row.
    {{200, 101}, {400, 103}}, {{400, 101}, {200, 103}}, {{250, 102}, {300, 103}}, {{250, 102}, {100, 103}},
    {{250, 102}, {262, 102}}, {{262, 102}, {250, 102}}, {{255, 102}, {256, 102}}, {{256, 102}, {255, 102}},
    // Steep lines and columns across rows 101 to 104 beside x = 256, and row 204.
    {{255, 95}, {258, 110}}, {{258, 95}, {254, 110}}, {{255, 98}, {255, 106}}, {{256, 106}, {256, 98}},
    {{510, 200}, {514, 208}}, {{514, 200}, {509, 208}}, {{0, 100}, {639, 106}}, {{639, 100}, {0, 106}},
    // Through every bank.
    {{0, 0}, {639, 479}}, {{639, 0}, {0, 479}}, {{5, 470}, {600, 3}}, {{300, 0}, {340, 479}},
};
const Case cases_1024[] = {
    {{512, 384}, {600, 420}}, {{512, 384}, {540, 470}}, {{512, 384}, {480, 470}}, {{512, 384}, {420, 420}},
    {{512, 384}, {420, 350}}, {{512, 384}, {480, 300}}, {{512, 384}, {540, 300}}, {{512, 384}, {600, 350}},
    {{10, 60}, {300, 70}}, {{300, 60}, {10, 70}}, {{0, 63}, {1023, 64}}, {{1023, 63}, {0, 64}},
    {{5, 60}, {8, 68}}, {{8, 60}, {4, 68}}, {{1023, 60}, {1023, 68}}, {{100, 127}, {101, 128}},
    {{0, 0}, {1023, 767}}, {{1023, 0}, {0, 767}}, {{12, 760}, {1000, 5}}, {{500, 0}, {540, 767}},
};

TEST_P(Lines256, EveryOctantAndTheBankEnds) {
    uint8_t colour = 0x17;
    for (const Technique& t : techniques) {
        hsmx(t.fg_mix, 2);
        hscmp(t.cmp_colour, t.cmp_function);
        const Case* begin = wide() ? std::begin(cases_1024) : std::begin(cases_640);
        const Case* end = wide() ? std::end(cases_1024) : std::end(cases_640);
        for (const Case* c = begin; c != end; ++c) {
            hscol(colour);
            colour = uint8_t(colour * 5 + 0x3B);
            if (!line(c->first, c->second, std::string(t.name) + " " + name(c->first, c->second))) return;
        }
    }
}

TEST_P(Lines256, WithoutTheLastPixel) {
    set_last_pixel(false);
    hscol(0x4C);
    for (const Case& c : {Case{{10, 3}, {2, 3}}, Case{{2, 5}, {10, 5}}, Case{{5, 9}, {5, 9}}, Case{{7, 30}, {7, 20}},
                          Case{{0, 40}, {4, 42}}, Case{{258, 102}, {100, 103}}})
        line(c.first, c.second, name(c.first, c.second));
}

// A polyline of short segments is the union of its segments: around a bank end, wholly
// on the screen (every segment through the unchecked steps) and reaching off it at
// each screen edge, in one HLINE, one HLINE a segment and HCLINE after HLINE, with
// and without the last pixel.  Exclusive-or shows any pixel drawn twice or skipped.
TEST_P(Lines256, PolylinesOfShortSegmentsAreTheirSegments) {
    const int w = format().width, h = format().height;
    const Point bank_end = wide() ? Point{40, 64} : Point{256, 102};
    auto around = [](Point c, int n) {
        std::vector<Point> v = {c};
        for (int k = 0; k < n; ++k) {
            const int len = 3 + k % 9;
            c = Point{c.x + (k % 4 < 2 ? len : -len) * (k % 3 ? 1 : 0) + (k % 5 == 0 ? 1 : 0),
                      c.y + (k % 4 == 1 || k % 4 == 2 ? len : -len) * (k % 2 ? 1 : 0) + (k % 7 == 0 ? -2 : 0)};
            v.push_back(c);
        }
        return v;
    };
    const struct {
        const char* what;
        std::vector<Point> points;
    } polylines[] = {
        {"about the bank end", around(bank_end, 24)},
        {"across the left and top edges", around(Point{2, 3}, 16)},
        {"across the right and bottom edges", around(Point{w - 3, h - 2}, 16)},
    };
    // A block of the length word and the points' words.
    auto block_of = [](const std::vector<Point>& points, size_t from) {
        std::vector<uint8_t> b;
        for (uint16_t v : {uint16_t(4 * (points.size() - from))}) b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
        for (size_t i = from; i < points.size(); ++i)
            for (int v : {points[i].x, points[i].y}) b.insert(b.end(), {uint8_t(v), uint8_t(uint16_t(v) >> 8)});
        return b;
    };
    hsmx(4, 2);
    uint8_t colour = 0x5B;
    for (bool last : {false, true}) {
        set_last_pixel(last);
        for (const auto& [what, points] : polylines) {
            for (int form = 0; form < 3; ++form) {
                hscol(colour);
                colour = uint8_t(colour * 7 + 0x11);
                if (form == 0) {
                    call_ai(HLINE, block_of(points, 0));
                } else if (form == 1) {
                    for (size_t i = 1; i < points.size(); ++i)
                        call_ai(HLINE, words({8, uint16_t(points[i - 1].x), uint16_t(points[i - 1].y),
                                              uint16_t(points[i].x), uint16_t(points[i].y)}));
                } else {
                    call_ai(HLINE, words({8, uint16_t(points[0].x), uint16_t(points[0].y), uint16_t(points[1].x),
                                          uint16_t(points[1].y)}));
                    call_ai(HCLINE, block_of(points, 2));
                }
                expect_rest_state("polyline");
                for (size_t i = 1; i < points.size(); ++i)
                    for (Point p : stepped_line(points[i - 1], points[i], last)) put(p, model.fg_colour, 4);
                std::ostringstream name;
                name << what << ", form " << form << (last ? ", last pixel" : "");
                if (!check_case(name.str())) return;
            }
        }
    }
}

// Every code 0 to 63 (taken modulo 32) against the table of the mixes: a line of 256
// pixels over every destination value (through the table of results), then a short one
// (through the mix routines) over every other value.
TEST_P(Lines256, EveryMixCodeOnEveryDestinationValue) {
    hsmx(4, 2);   // a mix other than overpaint: HLINE takes the mixed line
    for (int code = 0; code < 64; ++code) {
        const int y = 3 + code * 7;
        const Point long_from{3, y}, long_to{258, y + 2}, short_from{300, y + 4}, short_to{419, y + 5};
        write_fg_mix(uint8_t(code));
        hscol(0xE7);
        line_values(short_from, short_to, code, 2);
        std::ostringstream what;
        what << "mix code " << code;
        if (!line(short_from, short_to, what.str() + ", short line")) return;
        hscol(0x5A);
        line_values(long_from, long_to, 0, 1);
        if (!line(long_from, long_to, what.str() + ", long line")) return;
    }
}

// Every comparison function (taken modulo 8) with comparison colours at both ends and
// in the middle, under overpaint and under a mix, on long and short lines.
TEST_P(Lines256, EveryComparisonFunctionOnEveryDestinationValue) {
    int y = 2;
    for (uint8_t ai_mix : {uint8_t(2), uint8_t(8)})
        for (int function = 0; function < 16; ++function)
            for (uint8_t colour : {uint8_t(0x00), uint8_t(0x80), uint8_t(0xFF)}) {
                hsmx(ai_mix, 2);
                hscmp(colour, uint8_t(function));
                hscol(uint8_t(0x31 + function));
                const Point long_from{4, y}, long_to{259, y + 1}, short_from{300, y}, short_to{379, y + 1};
                line_values(long_from, long_to, 0, 1);
                line_values(short_from, short_to, colour - 40, 1);
                std::ostringstream what;
                what << "AI mix " << int(ai_mix) << ", comparison " << function << " with " << std::hex << int(colour)
                     << "h";
                if (!line(short_from, short_to, what.str() + ", short line") ||
                    !line(long_from, long_to, what.str() + ", long line"))
                    return;
                y += 2;
            }
}

// Polylines of short segments in every direction about the bank ends, as a drawing's
// vectors are: segments that cross an end downwards and upwards, that start or end on
// the row beside it, by direct stores and through a mix, with and without their last
// pixels, each polyline in one HLINE.
TEST_P(Lines256, ShortSegmentsAboutTheBankEndsInOnePolyline) {
    const Point centres_640[] = {{256, 102}, {520, 204}};
    const Point centres_1024[] = {{40, 64}, {1000, 128}};
    uint8_t colour = 0x35;
    for (const Technique& t : {techniques[0], techniques[1]})
        for (bool last : {true, false}) {
            hsmx(t.fg_mix, 2);
            set_last_pixel(last);
            for (Point centre : wide() ? centres_1024 : centres_640) {
                for (double length : {10.0, 3.0}) {
                    const std::vector<Point> points = short_vectors(centre, 40, length);
                    hscol(colour);
                    colour = uint8_t(colour * 7 + 0x13);
                    call_ai(HLINE, polyline_block(points));
                    expect_rest_state("HLINE");
                    for (size_t k = 0; k + 1 < points.size(); ++k)
                        for (Point p : stepped_line(points[k], points[k + 1], last_)) put(p, model.fg_colour, model.fg_mix);
                    std::ostringstream what;
                    what << t.name << (last ? "" : ", no last pixels") << ", segments of " << length << " about (" << centre.x
                         << ", " << centre.y << ")";
                    if (!check_case(what.str())) return;
                }
            }
        }
}

// Lines that reach off the screen draw exactly the pixels plain stepping puts on it,
// also from far away and at the ends of the coordinate range.
TEST_P(Lines256, OffTheScreenOnlyTheOnScreenPixelsOfTheWholeLine) {
    const int w = format().width, h = format().height;
    const Case cases[] = {
        {{-50, 10}, {100, 60}},       {{w - 30, 5}, {w + 40, 90}},   {{20, -40}, {80, 300}},
        {{30, h - 20}, {90, h + 70}}, {{-32768, -32768}, {32767, 32767}}, {{32767, -32768}, {-32768, 32767}},
        {{-32768, 100}, {32767, 101}}, {{5, -32768}, {6, 32767}},     {{-1, -1}, {-1, h}},
        {{w, 0}, {w + 5, h}},         {{-300, -200}, {-1, -1}},      {{w / 2, h / 2}, {w / 2 + 20000, -16000}},
        {{-1, 0}, {7, 4}},            {{0, -1}, {4, 7}},   // the first pixel on the screen follows a tie
    };
    uint8_t colour = 0x21;
    for (uint8_t ai_mix : {uint8_t(2), uint8_t(4)}) {
        hsmx(ai_mix, 2);
        for (const auto& [p0, p1] : cases) {
            hscol(colour);
            colour = uint8_t(colour + 0x4D);
            if (!line(p0, p1, name(p0, p1)) || !line(p1, p0, name(p1, p0))) return;
        }
    }
}

// Patterned lines: the entry at the position picks the foreground or the background
// under its own mix, the comparison holds for both, and the position advances by the
// whole line, also by the pixels off the screen; upward lines, which are walked from
// their end, take the same entries.
TEST_P(Lines256, PatternedLinesAndTheirPosition) {
    call_ai(HSLT, {6, 0, 2, 0, 0, 0, 0, 0});   // short dashes: 5 on, 3 off
    hsbcol(0x96);
    const struct {
        uint8_t fg_mix, bg_mix, cmp_colour, cmp_function;
    } mixes[] = {{2, 2, 0, 4}, {4, 5, 0, 4}, {8, 11, 0, 4}, {2, 9, 0x40, 3}};
    const Case cases[] = {{{250, 100}, {262, 104}}, {{262, 100}, {250, 104}}, {{200, 101}, {400, 103}},
                          {{258, 102}, {100, 103}}, {{10, 63}, {300, 66}},     {{300, 70}, {5, 58}},
                          {{20, 60}, {24, 110}},    {{60, 300}, {70, 80}},     {{-40, 320}, {200, 330}},
                          {{100, 530}, {130, 300}}, {{600, 200}, {700, -90}},  {{30, 40}, {90, 40}}};
    uint8_t colour = 0x0E;
    for (bool last : {true, false}) {
        set_last_pixel(last);
        for (const auto& m : mixes) {
            hsmx(m.fg_mix, m.bg_mix);
            hscmp(m.cmp_colour, m.cmp_function);
            for (const auto& [p0, p1] : cases) {
                hscol(colour);
                colour = uint8_t(colour + 0x29);
                hline(p0, p1);
                const std::vector<Point> pixels = stepped_line(p0, p1, last);
                for (size_t k = 0; k < pixels.size(); ++k)
                    if (k % 8 < 5) put(pixels[k], model.fg_colour, model.fg_mix);
                    else put(pixels[k], model.bg_colour, model.bg_mix);
                std::ostringstream what;
                what << "mixes " << int(m.fg_mix) << ", " << int(m.bg_mix) << ", " << name(p0, p1)
                     << (last ? "" : " without the last pixel");
                if (!check_case(what.str())) return;
                EXPECT_EQ(ts16(current_task_state, 0x43), pixels.size() % 8) << what.str();
            }
        }
    }
    // HCLINE carries the dashes on from the position the last line left.
    set_last_pixel(true);
    hsmx(2, 2);
    hscmp(0, 4);
    hline({10, 200}, {30, 200});
    hline({30, 200}, {40, 180}, HCLINE);
    const std::vector<Point> first = stepped_line({10, 200}, {30, 200}, true), second = stepped_line({30, 200}, {40, 180}, true);
    for (size_t k = 0; k < first.size(); ++k) put(first[k], k % 8 < 5 ? model.fg_colour : model.bg_colour, 2);
    for (size_t k = 0; k < second.size(); ++k)
        put(second[k], (k + first.size()) % 8 < 5 ? model.fg_colour : model.bg_colour, 2);
    check_case("HCLINE continuing the dashes");
}

// A marker shape as the application hands it over: W x H bits running on from row to
// row, most significant bit first, and one colour byte per cell.
struct Shape {
    int width, height;
    bool multicolour;
    std::vector<uint8_t> bits, colours;
    bool set(int c, int r) const {
        const size_t n = size_t(r * width + c);
        return (bits[n / 8] >> (7 - n % 8)) & 1;
    }
};
Shape varied_shape(int width, int height, bool multicolour) {
    Shape s{width, height, multicolour, std::vector<uint8_t>(size_t(width * height + 7) / 8), {}};
    for (size_t i = 0; i < s.bits.size(); ++i) s.bits[i] = uint8_t(0x9D ^ (i * 0x3B) ^ (i >> 1));
    for (int i = 0; i < width * height; ++i) s.colours.push_back(uint8_t(i * 37 + 0x11));
    return s;
}

class Markers256 : public Lines256 {
protected:
    void hsmark(const Shape& s) {
        shape_ = s;
        const uint16_t bits = dos().allocate(uint16_t(s.bits.size() / 16 + 1));
        write(bits, 0, s.bits);
        const uint16_t colours = dos().allocate(uint16_t(s.colours.size() / 16 + 1));
        write(colours, 0, s.colours);
        std::vector<uint8_t> block = words({14});
        block.insert(block.end(), {uint8_t(s.width), uint8_t(s.height), uint8_t(s.multicolour ? 0x80 : 0), 0, 0, 0});
        for (uint16_t w : {uint16_t(0), bits, uint16_t(0), colours}) block.insert(block.end(), {uint8_t(w), uint8_t(w >> 8)});
        call_ai(HSMARK, block);
        expect_rest_state("HSMARK");
    }
    // HMRK on one point or on many, and the model: set bits under the foreground mix (a
    // multicolour marker's overpaint their entry), clear bits under the background mix;
    // no comparison.
    // HMRK on all the points in one call, and the model of each cell in turn.
    void markers(const std::vector<Point>& points) {
        std::vector<uint8_t> block = words({uint16_t(points.size() * 4)});
        for (Point p : points) {
            const std::vector<uint8_t> w = words({uint16_t(p.x), uint16_t(p.y)});
            block.insert(block.end(), w.begin(), w.end());
        }
        call_ai(HMRK, block);
        expect_rest_state("HMRK");
        for (Point p : points) model_marker(p);
    }
    void marker(Point p) {
        call_ai(HMRK, words({4, uint16_t(p.x), uint16_t(p.y)}));
        expect_rest_state("HMRK");
        model_marker(p);
    }
    void model_marker(Point p) {
        const Shape& s = shape_;
        for (int r = 0; r < s.height; ++r)
            for (int c = 0; c < s.width; ++c) {
                const Point at{p.x - s.width / 2 + c, p.y - s.height / 2 + r};
                if (!s.set(c, r)) put(at, model.bg_colour, model.bg_mix, false);
                else if (s.multicolour) put(at, s.colours[size_t(r * s.width + c)], 2, false);
                else put(at, model.fg_colour, model.fg_mix, false);
            }
    }
    Shape shape_;
};

// Many cells in one call, whose set-up they share: widths up to 9 at every column mod 4
// (rows of 8 pixels or fewer are stored without reading), with cells across the bank
// ends and partly off the screen among them, opaque and over a transparent background.
TEST_P(Markers256, ManyCellsOfOneCall) {
    const int w = format().width, h = format().height;
    const Point bank_end = wide() ? Point{40, 64} : Point{256, 102};
    uint8_t colour = 0x5C;
    for (const auto& [fg_mix, bg_mix] : {std::pair{2, 2}, std::pair{2, 5}}) {
        hsmx(uint8_t(fg_mix), uint8_t(bg_mix));
        int y = 10;
        for (const auto& [width, height] : {std::pair{7, 7}, {1, 3}, {2, 2}, {3, 5}, {4, 4}, {5, 6}, {6, 2}, {8, 8},
                                            {9, 3}, {8, 17}}) {
            hscol(colour);
            hsbcol(uint8_t(colour ^ 0x96));
            colour = uint8_t(colour * 5 + 0x13);
            hsmark(varied_shape(width, height, false));
            std::vector<Point> points;
            for (int x = 0; x < 8; ++x) points.push_back({300 + x * 11 + width / 2, y + height / 2});
            points.insert(points.begin() + 2, {bank_end, {bank_end.x + 21, bank_end.y - height / 2}, {-1, y},
                                               {w / 2, h}, {w - 2, y}});
            markers(points);
            std::ostringstream what;
            what << "mixes " << fg_mix << ", " << bg_mix << ", " << width << " x " << height << " markers in one call";
            if (!check_case(what.str())) return;
            y += height + 2;
        }
    }
}

// Cells across the bank ends inside and between rows, at odd and even columns, and
// partly off the screen, single and multicolour, under mixes that paint, combine and
// leave alone (a transparent background), with a comparison set that must not act.
TEST_P(Markers256, CellsUnderBothMixesAcrossTheBankEnds) {
    const int w = format().width, h = format().height;
    const Point bank_end = wide() ? Point{40, 64} : Point{256, 102};
    const Point points[] = {bank_end, {bank_end.x + 1, bank_end.y + 1}, {bank_end.x - 3, bank_end.y - 2},
                            {30, 30}, {-2, 100}, {w + 1, 50}, {w / 2, h}, {w - 1, h - 1}};
    const struct {
        uint8_t fg_mix, bg_mix;
        bool multicolour;
    } mixes[] = {{2, 2, false}, {2, 5, false}, {4, 8, false}, {11, 9, false}, {4, 5, true}, {3, 2, true}};
    hscmp(0x20, 2);
    uint8_t colour = 0x3A;
    for (const auto& m : mixes) {
        hsmx(m.fg_mix, m.bg_mix);
        for (const auto& [width, height] : {std::pair{7, 7}, std::pair{16, 3}, std::pair{1, 1}, std::pair{33, 5}}) {
            hsmark(varied_shape(width, height, m.multicolour));
            for (Point p : points) {
                hscol(colour);
                hsbcol(uint8_t(colour ^ 0xC3));
                colour = uint8_t(colour * 3 + 0x25);
                marker(p);
                std::ostringstream what;
                what << "mixes " << int(m.fg_mix) << ", " << int(m.bg_mix) << (m.multicolour ? ", multicolour " : ", ")
                     << width << " x " << height << " at (" << p.x << ", " << p.y << ")";
                if (!check_case(what.str())) return;
            }
        }
    }
}

const LineSetup line_setups[] = {{board_512kb, 0xFF}, {board_512kb, 0x3C}, {board_1mb_640, 0xFF},
                                 {board_1mb_1024, 0xFF}, {board_1mb_1024, 0xA5}};
auto setup_name = [](const auto& info) {
    std::ostringstream s;
    s << info.param.setup.name << "PlaneMask" << std::hex << std::uppercase << int(info.param.plane_mask) << "h";
    return s.str();
};
INSTANTIATE_TEST_SUITE_P(Packed256, Lines256, testing::ValuesIn(line_setups), setup_name);
INSTANTIATE_TEST_SUITE_P(Packed256, Markers256, testing::ValuesIn(line_setups), setup_name);
// pcsim's VESA board with one window for reading and writing.
const LineSetup one_window_setups[] = {{{"VesaOneWindow1024", vesa_dosbox.board, 0}, 0xFF},
                                       {{"VesaOneWindow640", vesa_dosbox.board, 1}, 0xFF}};
INSTANTIATE_TEST_SUITE_P(OneWindow, Markers256, testing::ValuesIn(one_window_setups), setup_name);
INSTANTIATE_TEST_SUITE_P(OneWindow, Lines256, testing::ValuesIn(one_window_setups), setup_name);

}  // namespace
