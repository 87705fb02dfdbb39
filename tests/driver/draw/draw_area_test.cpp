// Areas in PELVO-16: HBAR and HEAR with figures placed in the area buffer as the
// polylines record them, filled with the even-odd rule and compared with a model of the
// scan-line fill written from its rules (vertex rows, edge positions, pairs of
// crossings), stepped row by row from each edge's true top; solid, mixed and patterned
// fills, kept and discarded figures, a dropped negative last vertex, and figures partly
// or wholly off the screen up to the ends of the 16-bit range; on the family's board, on
// a VESA board with one window and on a board without separate read and write banks.
// Every call also checks the register rest state and that nothing changed outside the
// visible screen.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board_variants.h"
#include "draw_fixture.h"

namespace {

using ai::fn::HLINE, ai::fn::HCLINE, ai::fn::HSCP, ai::fn::HBAR, ai::fn::HEAR, ai::fn::HMRK, ai::fn::HSMARK;

struct Point {
    int x, y;
};
using Figure = std::vector<Point>;

// The spans the fill gives for one closed figure (no vertex dropped), row by row:
// emit(x_left, x_right, y) for each pair of edge crossings, all rows, on or off the
// screen.
void figure_spans(Figure f, const std::function<void(int64_t, int64_t, int64_t)>& emit) {
    if (f.size() < 3) return;
    f.push_back(f[0]);
    struct Edge {
        int64_t x, top, bottom, error, minor, major;
        int dir;
        bool steep;
    };
    std::vector<size_t> kept;
    for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i + 1].y != f[i].y) kept.push_back(i);
    if (kept.size() < 2) return;
    std::vector<Edge> edges;
    for (size_t k = 0; k < kept.size(); ++k) {
        const Point p = f[kept[k]], q = f[kept[k] + 1];
        const Point n = f[kept[(k + 1) % kept.size()]], m = f[kept[(k + 1) % kept.size()] + 1];
        const int64_t y0 = p.y, y1 = n.y, y2 = m.y;
        int64_t dx = q.x - p.x;
        const int64_t a = std::abs(dx), b = std::abs(int64_t(q.y) - p.y);
        // A vertex passed steadily down or up belongs to the edge after it.
        const int64_t y_end = y0 < y1 && y1 < y2 ? y1 - 1 : y1 < y0 && y2 < y1 ? y1 + 1 : y1;
        Edge e{p.x, y0, y_end, 0, 0, 0, 0, false};
        if (e.top > e.bottom) {
            e = Edge{q.x, y_end, y0, 0, 0, 0, 0, false};
            dx = -dx;
        }
        e.dir = dx > 0 ? 1 : -1;
        e.steep = b > a;
        e.minor = e.steep ? a : b;
        e.major = e.steep ? b : a;
        e.error = 2 * e.minor - e.major;
        edges.push_back(e);
    }
    int64_t top = INT64_MAX;
    for (const Edge& e : edges) top = std::min(top, e.top);
    std::vector<Edge*> active;
    for (int64_t y = top;; ++y) {
        for (Edge& e : edges)
            if (e.top == y) active.push_back(&e);
        if (active.empty()) {
            bool later = false;
            for (const Edge& e : edges) later |= e.top > y;
            if (!later) return;
        }
        std::vector<int64_t> xs;
        for (const Edge* e : active) xs.push_back(e->x);
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) emit(xs[i], xs[i + 1], y);
        std::vector<Edge*> still;
        for (Edge* e : active) {
            if (e->bottom <= y) continue;
            still.push_back(e);
            const int64_t straight = 2 * e->minor, diagonal = 2 * e->minor - 2 * e->major;
            if (!e->steep) {
                e->x += e->dir;
                while (e->error < 0) e->error += straight, e->x += e->dir;
                e->error += diagonal;
            } else if (e->error >= 0) {
                e->error += diagonal, e->x += e->dir;
            } else {
                e->error += straight;
            }
        }
        active = still;
    }
}

// The parameter is the mode plus a board: the family's board (+0), pcsim's VESA board
// with one 64 KB window for reading and writing (+one_window), or the family's board with
// its capability of separate read and write banks cleared, as a board without them has
// it (+one_bank).
constexpr int one_window = 100, one_bank = 200;
class Area : public DrawFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam() % one_window);
        if (GetParam() >= one_bank) set_global8("display_vars", 0, 2);   // board_caps
        hscol(0x0E);
        hsbcol(0x01);
    }
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        if (GetParam() >= one_window && GetParam() < one_bank) c.board = vesa_dosbox.board;
        return c;
    }

    void hbar() {
        call_ai(HBAR, words({0}));
        expect_rest_state("HBAR");
    }
    void hear(uint8_t flags) {
        call_ai(HEAR, {1, 0, flags});
        expect_rest_state("HEAR");
    }

    // The figures into the area buffer as the polylines record them: figure 0 (empty
    // unless `first_in_figure_0`), each further one after the two entries reserved
    // behind the one before.
    void record(const std::vector<Figure>& figures, bool first_in_figure_0 = false) {
        uint16_t count = area_count(), figure = area_figure();
        for (size_t k = 0; k < figures.size(); ++k) {
            if (k > 0 || !first_in_figure_0 || count != 0) {
                count = uint16_t(count + 2);
                ++figure;
            }
            set_global16("area_figures", uint16_t(area_figures(figure) + figures[k].size()), uint16_t(figure * 2));
            for (const Point& p : figures[k]) {
                set_global16("area_vertices", uint16_t(p.x), uint16_t(count * 16));
                set_global16("area_vertices", uint16_t(p.y), uint16_t(count * 16 + 2));
                ++count;
            }
        }
        set_global16("area_vertex_count", count);
        set_global16("area_figure", figure);
    }
    uint16_t area_count() { return global16("area_vertex_count"); }
    uint16_t area_figure() { return global16("area_figure"); }
    uint16_t area_figures(uint16_t f) { return global16("area_figures", uint16_t(f * 2)); }

    // What HEAR with flags 0 must draw for these figures, in the model: each figure by
    // itself, a last vertex with a negative coordinate dropped, `pixel` for each pixel of
    // each span on the screen.
    void model_fill(const std::vector<Figure>& figures, const std::function<void(int, int)>& pixel) {
        for (Figure f : figures) {
            if (!f.empty() && (f.back().x < 0 || f.back().y < 0)) f.pop_back();
            figure_spans(f, [&](int64_t x1, int64_t x2, int64_t y) {
                if (y < 0 || y >= format().height) return;
                for (int64_t x = std::max<int64_t>(x1, 0); x <= std::min<int64_t>(x2, format().width - 1); ++x)
                    pixel(int(x), int(y));
            });
        }
    }
    void put(int x, int y, uint8_t colour, int function = 0) {
        uint8_t& p = model.screen.at(x, y);
        uint8_t result = colour & 0x0F;
        if (function == 1) result &= p;
        if (function == 2) result |= p;
        if (function == 3) result ^= p;
        p = uint8_t((p & ~plane_mask & 0x0F) | (result & plane_mask & 0x0F));
    }
    // HBAR, the figures, HEAR 0, and the solid fill in the model.
    void fill_solid(const std::vector<Figure>& figures, int function = 0) {
        hbar();
        record(figures);
        model_fill(figures, [&](int x, int y) { put(x, y, model.fg_colour, function); });
        hear(0);
    }
};

std::string figure_name(const Figure& f) {
    std::ostringstream s;
    s << "figure";
    for (const Point& p : f) s << " (" << p.x << ", " << p.y << ")";
    return s.str();
}

// Figures of one or more edges per row, vertex rows of every kind, and slopes.
const Figure shapes[] = {
    {{10, 10}, {20, 10}, {20, 15}, {10, 15}},                       // both horizontal edges filled
    {{30, 10}, {40, 15}, {30, 20}},                                 // a vertex passed steadily down
    {{50, 10}, {70, 12}, {60, 30}, {45, 29}},
    {{80, 10}, {81, 40}, {79, 41}},                                 // steep, both directions
    {{90, 10}, {140, 12}, {91, 14}},                                // shallow, both directions
    {{150, 10}, {170, 10}, {170, 20}, {160, 14}, {150, 20}},        // a notch: two spans per row
    {{180, 10}, {200, 30}, {220, 10}, {220, 40}, {180, 40}},
    {{230, 30}, {245, 5}, {260, 30}, {230, 14}, {260, 14}},         // crossing edges
    {{270, 10}, {290, 10}, {290, 12}, {280, 12}, {280, 20}, {290, 20}, {290, 22}, {270, 22}},
    {{300, 10}, {330, 20}, {300, 30}, {315, 20}},                   // concave
    {{340, 10}, {341, 10}, {341, 11}, {340, 11}},
    {{350, 10}, {350, 10}, {352, 13}},                              // repeated vertex
    {{360, 10}, {363, 10}, {366, 10}},                              // one row: nothing
    {{370, 10}, {380, 20}},                                         // two vertices: nothing
    {{390, 20}, {400, 10}, {410, 20}, {400, 30}, {390, 20}, {380, 30}},
};

TEST_P(Area, ShapesAndVertexRows) {
    for (const Figure& f : shapes) {
        fill_solid({f});
        if (!check_case(figure_name(f))) return;
        hscol(uint8_t((model.fg_colour + 3) & 0x0F));
    }
}

TEST_P(Area, EvenOddRuleAndFiguresOneAfterTheOther) {
    // A star drawn as one closed figure leaves its centre; two overlapping figures under
    // exclusive-or are filled one after the other, their common part twice.
    const Figure star{{100, 100}, {130, 190}, {55, 135}, {145, 135}, {70, 190}};
    fill_solid({star});
    if (!check_case("five-pointed star")) return;
    hsmx(4, 2);
    fill_solid({{{200, 100}, {260, 100}, {260, 150}, {200, 150}}, {{230, 120}, {290, 120}, {290, 170}, {230, 170}}}, 3);
    check_case("two overlapping figures, exclusive-or");
}

TEST_P(Area, MixedFillsReduceToTheHardwareFunction) {
    // Exclusive-or twice restores the screen; AND and OR combine; comparison 0 draws
    // nothing, another comparison replaces.
    const Figure f{{20, 20}, {120, 25}, {90, 80}, {10, 60}};
    const struct {
        uint8_t ai_mix, cmp;
        int function;
        bool draws;
        const char* name;
    } cases[] = {{4, 4, 3, true, "exclusive-or"}, {4, 4, 3, true, "exclusive-or again"},
                 {17, 4, 1, true, "and"},         {1, 4, 2, true, "or"},
                 {5, 4, 0, false, "leave alone"}, {4, 0, 0, false, "comparison 0"},
                 {4, 2, 0, true, "comparison 2"}};
    for (const auto& c : cases) {
        hsmx(c.ai_mix, 2);
        hscmp(0x03, c.cmp);
        hscol(0x0B);
        hbar();
        record({f});
        if (c.draws) model_fill({f}, [&](int x, int y) { put(x, y, 0x0B, c.function); });
        hear(0);
        if (!check_case(std::string("area, ") + c.name)) return;
    }
}

TEST_P(Area, PatternedFills) {
    const FillPattern mono{5, 3, 0, {0xB3, 0x70}};
    const FillPattern colour{3, 2, 0x80, {0xB4}};   // cells 101 101... with their colours
    const Figure f{{13, 40}, {150, 47}, {120, 120}, {5, 100}};
    hspatto(3, -2);
    for (const FillPattern* p : {&mono, &colour}) {
        hspatt(*p);
        hbar();
        record({f});
        model_fill({f}, [&](int x, int y) {
            const int c = ((x + 3) % p->width + p->width) % p->width, r = ((y - 2) % p->height + p->height) % p->height;
            // The fixture's colour array holds i % 15 + 1 at cell i.
            const uint8_t set = p->flags & 0x80 ? uint8_t((r * p->width + c) % 15 + 1) : model.fg_colour;
            put(x, y, p->cell(c, r) ? set : model.bg_colour);
        });
        hear(0);
        if (!check_case(p->flags ? "colour pattern" : "monochrome pattern")) return;
    }
}

// Patterns 1, 2, 4 or 8 pixels wide and a power of two high go through the span loop that
// keeps one colour in the latches; the others row by row.  Figures with spans of one,
// two and many bytes, over the 64 KB bank boundary at row 511/512 (1024 x 768), under
// pattern origins that shift both phases.
TEST_P(Area, BytePatternsOverEveryPhase) {
    const FillPattern patterns[] = {
        {8, 8, 0, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
        {8, 4, 0, {0x81, 0x3C, 0xF0, 0x07}},
        {4, 2, 0, {0x6C}},
        {2, 4, 0, {0x9C}},
        {8, 1, 0, {0x35}},
        {1, 2, 0, {0x80}},
        {8, 16, 0, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}},
        {8, 3, 0, {0xB3, 0x70, 0x0F}},   // a height the loop does not take
    };
    const int top = format().height == 768 ? 495 : 440;
    const std::vector<Figure> figures = {
        {{13, top}, {400, top + 15}, {300, top + 35}, {5, top + 25}},
        {{600, top}, {603, top + 30}, {590, top + 20}},          // spans of one and two bytes
        {{700, top + 5}, {760, top + 5}, {760, top + 30}, {700, top + 30}},
    };
    const struct {
        int16_t x, y;
    } origins[] = {{0, 0}, {3, -2}, {-5, 7}};
    for (const auto& o : origins)
        for (const FillPattern& p : patterns) {
            hspatto(o.x, o.y);
            hspatt(p);
            hscol(uint8_t(p.width + p.height));
            hbar();
            record(figures);
            model_fill(figures, [&](int x, int y) {
                const int c = ((x + o.x) % p.width + p.width) % p.width, r = ((y + o.y) % p.height + p.height) % p.height;
                put(x, y, p.cell(c, r) ? model.fg_colour : model.bg_colour);
            });
            hear(0);
            std::ostringstream name;
            name << p.width << " x " << p.height << " pattern at origin (" << o.x << ", " << o.y << ")";
            if (!check_case(name.str())) return;
        }
}

TEST_P(Area, PatternWithoutCellsFillsSolid) {
    // A task state switched in by HSYNC may hold a record of width or height 0 while the
    // pattern flag stays: the fill is solid then, in the foreground colour.
    constexpr uint16_t record_width = 0xA7 + 2;
    const Figure f{{30, 30}, {90, 35}, {60, 90}};
    for (const FillPattern& p : {FillPattern{5, 3, 0, {0xB3, 0x70}}, FillPattern{3, 2, 0x80, {0xB4}}})
        for (const uint8_t cells : {uint8_t(0), uint8_t(1)}) {
            hspatt(p);
            // Width 0, or height 0 (the byte after the width).
            write(current_task_state, uint16_t(record_width + cells), {0});
            fill_solid({f});
            if (!check_case(std::string(p.flags ? "colour" : "monochrome") + " pattern with " +
                            (cells ? "height" : "width") + " 0"))
                return;
        }
}

TEST_P(Area, DroppedNegativeLastVertex) {
    const std::vector<Figure> cases = {{{0, 0}, {20, 0}, {20, 20}, {-5, 10}}, {{30, 5}, {60, 5}, {45, 30}, {40, -1}}};
    for (size_t k = 0; k < cases.size(); ++k) {
        hscol(uint8_t(k % 15 + 1));   // a new colour, so that no figure hides in the one before
        fill_solid({cases[k]});
        if (!check_case(figure_name(cases[k]))) return;
    }
}

TEST_P(Area, FiguresOffTheScreen) {
    // Partly off each edge, wholly off, and edges from the ends of the 16-bit range;
    // the on-screen part exactly as stepping gives it, nothing written off the screen.
    const int w = format().width, h = format().height;
    const std::vector<Figure> cases = {
        {{-40, 50}, {30, 60}, {-10, 90}},
        {{w - 20, 50}, {w + 40, 70}, {w - 5, 95}},
        {{100, -30}, {160, 20}, {90, 40}},
        {{200, h - 10}, {240, h + 50}, {180, h + 5}},
        {{-100, -100}, {-10, -50}, {-50, -5}},
        {{w + 10, 10}, {w + 60, 40}, {w + 5, 50}},
        {{10, h + 1}, {60, h + 40}, {5, h + 50}},
        {{-32768, -32768}, {32767, 200}, {300, 32767}},
        {{32767, -32768}, {w / 2, h / 2}, {-32768, 32767}},
        {{-32768, 100}, {32767, 110}, {32767, 120}, {-32768, 130}},
        {{500, -32768}, {520, -32768}, {530, 300}, {490, 310}},
        {{0, -3}, {100, 2}, {3, 50}},                       // shallow edges that start above
        {{-1000, -100}, {1500, 60}, {-900, 300}},
        {{w + 2000, -5000}, {-2000, 40}, {w / 2, 90}},
        {{-32768, -32768}, {32767, -32000}, {32767, 100}, {-32768, 120}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        hscol(uint8_t(k % 15 + 1));   // a new colour, so that no figure hides in the one before
        fill_solid({cases[k]});
        if (!check_case(figure_name(cases[k]))) return;
    }
}

TEST_P(Area, KeptAndDiscardedFigures) {
    const Figure a{{10, 10}, {60, 10}, {35, 50}}, b{{100, 10}, {150, 30}, {110, 60}};
    // Flags 2: nothing drawn, the next HBAR empties the buffer.
    hbar();
    record({a});
    hear(2);
    expect_screen("HEAR 2");
    EXPECT_EQ(global16("draw_flags") & 0x08, 0);
    hbar();
    EXPECT_EQ(area_count(), 0);
    EXPECT_EQ(area_figure(), 0);
    EXPECT_EQ(area_figures(1), 0);
    hear(0);
    expect_screen("HEAR 0 after the buffer was emptied");
    // Flags 1: nothing drawn, the next HBAR keeps the figure; a later HEAR 0 fills the
    // old and the new figures and empties the buffer.
    hbar();
    record({a});
    hear(1);
    expect_screen("HEAR 1");
    hbar();
    EXPECT_EQ(area_figure(), 1);
    record({b});
    model_fill({a, b}, [&](int x, int y) { put(x, y, model.fg_colour); });
    hear(0);
    expect_screen("HEAR 0 with a kept and a new figure");
    EXPECT_EQ(area_count(), 0);
    EXPECT_EQ(area_figure(), 0);
    EXPECT_EQ(area_figures(2), 0);
    EXPECT_EQ(global16("area_keep"), 0);
    hear(0);
    expect_screen("a second HEAR 0");
}

TEST_P(Area, FigureZeroAndTheBuffersLimits) {
    // Points recorded before any figure is started go to figure 0 at entry 0.
    hbar();
    record({{{20, 20}, {70, 25}, {40, 70}}}, true);
    model_fill({{{20, 20}, {70, 25}, {40, 70}}}, [&](int x, int y) { put(x, y, model.fg_colour); });
    hear(0);
    if (!check_case("figure 0")) return;
    // 127 figures after an empty figure 0 (triangles, single vertices that draw
    // nothing), the last of them ending at entry 509 with its work entries at 510, 511.
    std::vector<Figure> many;
    for (int k = 0; k < 20; ++k) many.push_back({{5 + k * 8, 100}, {10 + k * 8, 104}, {5 + k * 8, 108}});
    for (int k = 0; k < 106; ++k) many.push_back({{k, 120}});
    Figure last;
    for (int i = 0; i < 510 - 20 * 5 - 106 * 3 - 2; ++i) last.push_back({300 + i * 3, i % 2 ? 200 : 240 + i});
    many.push_back(last);
    hbar();
    record(many);
    EXPECT_EQ(area_count(), 510);
    EXPECT_EQ(area_figure(), 127);
    model_fill(many, [&](int x, int y) { put(x, y, model.fg_colour); });
    hear(0);
    check_case("127 figures filling the buffer");
}

// The polylines record while an area is open: the figure HEAR fills is the one they
// describe, and markers drawn meanwhile go out at once.
TEST_P(Area, ThroughThePolylines) {
    const auto points = [](std::initializer_list<Point> ps) {
        std::vector<uint16_t> w = {uint16_t(ps.size() * 4)};
        for (const Point& p : ps) w.insert(w.end(), {uint16_t(p.x), uint16_t(p.y)});
        std::vector<uint8_t> block;
        for (uint16_t v : w) block.insert(block.end(), {uint8_t(v), uint8_t(v >> 8)});
        return block;
    };
    // HSCP after HBAR starts a figure at the position; HCLINE continues it.
    hbar();
    call_ai(HSCP, words({4, 10, 10}));
    call_ai(HCLINE, points({{50, 10}, {30, 40}}));
    model_fill({{{10, 10}, {50, 10}, {30, 40}}}, [&](int x, int y) { put(x, y, model.fg_colour); });
    hear(0);
    if (!check_case("HSCP, then HCLINE to (50, 10) and (30, 40)")) return;
    // Without the HSCP the two points go into figure 0 alone: nothing to fill.
    call_ai(HSCP, words({4, 10, 60}));
    hbar();
    call_ai(HCLINE, points({{50, 60}, {30, 90}}));
    hear(0);
    if (!check_case("HCLINE without HSCP after HBAR")) return;
    // HLINE figures; a marker between HBAR and HEAR is drawn at once.
    hbar();
    call_ai(HLINE, points({{100, 20}, {160, 30}, {120, 80}}));
    const std::vector<uint8_t> dot = {0xFF};
    const uint16_t shape = dos().allocate(1);
    write(shape, 0, dot);
    call_ai(HSMARK, words({14, 0x0101, 0, 0, 0, shape, 0, 0}));
    call_ai(HMRK, points({{300, 300}}));
    model.screen.at(300, 300) = model.fg_colour;
    call_ai(HLINE, points({{200, 20}, {260, 20}, {260, 50}}));
    model_fill({{{100, 20}, {160, 30}, {120, 80}}, {{200, 20}, {260, 20}, {260, 50}}},
               [&](int x, int y) { put(x, y, model.fg_colour); });
    hear(0);
    check_case("HLINE figures and a marker in between");
}

struct AreaTestName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        const int board = info.param / one_window;
        return "Mode" + std::to_string(info.param % one_window) +
               (board == 1 ? "OneWindow" : board == 2 ? "OneBank" : "");
    }
};
INSTANTIATE_TEST_SUITE_P(Modes, Area,
                         ::testing::Values(0, 1, one_window, one_window + 1, one_bank, one_bank + 1), AreaTestName());

}  // namespace
