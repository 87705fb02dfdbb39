// Polylines in both programs, without drawing (the adapter stays closed): the points
// taken from the block's length, the current position each function leaves, and the
// recording of the points into the area buffer while an area is open, at its limits.
#include <string>
#include <vector>

#include "ai_line_fixture.h"

namespace {

namespace fn {
using ai::fn::HLINE, ai::fn::HCLINE, ai::fn::HRLINE, ai::fn::HCRLINE, ai::fn::HSCP, ai::fn::HINIT;
}
const char* const fn_names[] = {"HLINE", "HCLINE", "HRLINE", "HCRLINE"};
constexpr uint16_t area_flag = 0x0008, figure_flag = 0x0040;

struct Point {
    int16_t x, y;
    bool operator==(const Point&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// A block: the length word, then the bytes of its fields (which may run past the length).
std::vector<uint8_t> block(uint16_t length, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b = {uint8_t(length), uint8_t(length >> 8)};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
std::vector<uint8_t> points(std::initializer_list<int16_t> coordinates) {
    std::vector<uint8_t> b;
    for (int16_t c : coordinates) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(uint16_t(c) >> 8));
    }
    return b;
}
std::vector<uint8_t> offsets(std::initializer_list<int8_t> values) {
    std::vector<uint8_t> b;
    for (int8_t v : values) b.push_back(uint8_t(v));
    return b;
}
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Polylines : public LineFixture {
protected:
    void hscp(int16_t x, int16_t y) { call_ai(fn::HSCP, words({4, uint16_t(x), uint16_t(y)})); }
    Point position() { return Point{int16_t(ts16(ts_, 0)), int16_t(ts16(ts_, 2))}; }
    // An area open as HBAR leaves it on an empty buffer.
    void open_area() { set_global16("draw_flags", uint16_t(global16("draw_flags") | area_flag)); }
    uint16_t flags() { return global16("draw_flags"); }
    uint16_t vertex_count() { return global16("area_vertex_count"); }
    uint16_t figure() { return global16("area_figure"); }
    uint16_t figure_count(uint16_t f) { return global16("area_figures", uint16_t(2 * f)); }
    Point vertex(uint16_t entry) {
        return Point{int16_t(global16("area_vertices", uint16_t(16 * entry))),
                     int16_t(global16("area_vertices", uint16_t(16 * entry + 2)))};
    }
    std::vector<Point> vertices(uint16_t first, uint16_t count) {
        std::vector<Point> v;
        for (uint16_t i = 0; i < count; ++i) v.push_back(vertex(uint16_t(first + i)));
        return v;
    }

};

struct PositionCase {
    const char* what;
    int function;
    uint16_t length;
    std::vector<uint8_t> body;
    Point after;   // from the current position (100, 200)
};

// Only whole points and offset pairs count; a partial one at the end is not made the
// current position, and a list without a point besides the current position leaves it.
TEST_P(Polylines, CurrentPositionIsTheLastWholePoint) {
    const Point start{100, 200};
    const PositionCase cases[] = {
        {"no points", fn::HLINE, 0, points({7, 7}), start},
        {"one point", fn::HLINE, 4, points({10, 20}), {10, 20}},
        {"a partial second point", fn::HLINE, 6, points({10, 20, 30, 40}), {10, 20}},
        {"three points", fn::HLINE, 12, points({1, 2, 3, 4, -5, -6}), {-5, -6}},
        {"a partial fourth point", fn::HLINE, 15, points({1, 2, 3, 4, 5, 6, 7, 8}), {5, 6}},
        {"only a partial point", fn::HCLINE, 3, points({30, 40}), start},
        {"two points", fn::HCLINE, 8, points({1, 2, 3, 4}), {3, 4}},
        {"a partial third point", fn::HCLINE, 11, points({1, 2, 3, 4, 5, 6}), {3, 4}},
        {"a block too short for the start", fn::HRLINE, 3, points({10, 20}), start},
        {"the start point alone", fn::HRLINE, 4, concat(points({10, 20}), offsets({5, 5})), {10, 20}},
        {"a partial offset pair", fn::HRLINE, 5, concat(points({10, 20}), offsets({5, 5})), {10, 20}},
        {"two offset pairs", fn::HRLINE, 8, concat(points({5, 5}), offsets({3, 0, -3, 2})), {5, 7}},
        {"a partial third pair", fn::HRLINE, 9, concat(points({5, 5}), offsets({3, 0, -3, 2, 9, 9})), {5, 7}},
        {"offsets at their extremes", fn::HRLINE, 8, concat(points({0, 0}), offsets({-128, 127, -128, 127})),
         {-256, 254}},
        {"no offsets", fn::HCRLINE, 0, offsets({5, 5}), start},
        {"only a partial pair", fn::HCRLINE, 1, offsets({5, 5}), start},
        {"two offset pairs", fn::HCRLINE, 4, offsets({1, -1, 2, 3}), {103, 202}},
        {"a partial third pair", fn::HCRLINE, 5, offsets({1, -1, 2, 3, 9, 9}), {103, 202}},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << fn_names[c.function] << ", " << c.what);
        hscp(start.x, start.y);
        std::vector<uint8_t> before = task_state(ts_);
        call_ai(c.function, block(c.length, c.body));
        EXPECT_EQ(position(), c.after);
        std::vector<uint8_t> after = task_state(ts_);
        std::fill(before.begin(), before.begin() + 4, 0);
        std::fill(after.begin(), after.begin() + 4, 0);
        EXPECT_EQ(after, before) << "fields besides the current position changed";
    }
}

// The four functions in one area: figure 0 takes the points of an HCLINE made before any
// figure began, HLINE and HRLINE start figures, HSCP makes the next HCLINE or HCRLINE
// start one at the current position, and HLINE leaves that request alone.
TEST_P(Polylines, AreaRecordsFiguresAfterTheirTwoReservedEntries) {
    hscp(9, 9);   // before the area: no new figure is asked for
    open_area();
    call_ai(fn::HCLINE, block(8, points({50, 10, 30, 40})));
    EXPECT_EQ(vertices(0, 2), (std::vector<Point>{{50, 10}, {30, 40}}));
    EXPECT_EQ(figure(), 0);
    EXPECT_EQ(figure_count(0), 2);
    EXPECT_EQ(vertex_count(), 2);

    call_ai(fn::HRLINE, block(9, concat(points({5, 5}), offsets({3, 0, -3, 2, 7}))));
    EXPECT_EQ(vertices(4, 3), (std::vector<Point>{{5, 5}, {8, 5}, {5, 7}}));
    EXPECT_EQ(figure(), 1);
    EXPECT_EQ(figure_count(1), 3);
    EXPECT_EQ(vertex_count(), 7);

    hscp(10, 10);
    EXPECT_EQ(flags(), area_flag | figure_flag);
    call_ai(fn::HCRLINE, block(4, offsets({40, 0, -20, 30})));
    EXPECT_EQ(vertices(9, 3), (std::vector<Point>{{10, 10}, {50, 10}, {30, 40}}));
    EXPECT_EQ(figure(), 2);
    EXPECT_EQ(figure_count(2), 3);
    EXPECT_EQ(flags(), area_flag);
    call_ai(fn::HCLINE, block(4, points({1, 1})));
    EXPECT_EQ(vertex(12), (Point{1, 1}));
    EXPECT_EQ(figure_count(2), 4);
    EXPECT_EQ(vertex_count(), 13);

    hscp(0, 0);
    call_ai(fn::HLINE, block(4, points({7, 8})));        // a figure of one vertex
    call_ai(fn::HLINE, block(10, points({1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(vertex(15), (Point{7, 8}));
    EXPECT_EQ(vertices(18, 3), (std::vector<Point>{{1, 2}, {3, 4}, {0, 0}}));
    EXPECT_EQ(figure(), 4);
    EXPECT_EQ(figure_count(3), 1);
    EXPECT_EQ(figure_count(4), 2);
    EXPECT_EQ(vertex_count(), 20);
    EXPECT_EQ(flags(), area_flag | figure_flag) << "HLINE consumed the new-figure request";
    call_ai(fn::HCRLINE, block(2, offsets({1, 1})));
    EXPECT_EQ(vertices(22, 2), (std::vector<Point>{{3, 4}, {4, 5}}));
    EXPECT_EQ(figure(), 5);
    EXPECT_EQ(figure_count(5), 2);
    EXPECT_EQ(vertex_count(), 24);
}

struct LimitCase {
    const char* what;
    int function;
    uint16_t count, figure;   // the buffer before the call
    bool new_figure_request;
    uint16_t new_points;      // besides the first point (HLINE, HRLINE) or the current position
    bool accepted;
};

// Each figure keeps two entries after it, so the entries in use stop at 510 and figures
// at index 127; a polyline that does not fit is dropped whole.
TEST_P(Polylines, AreaDropsWholePolylinesThatDoNotFit) {
    const LimitCase cases[] = {
        {"9 points up to entry 510", fn::HLINE, 499, 3, false, 8, true},
        {"10 points past entry 510", fn::HLINE, 499, 3, false, 9, false},
        {"a last figure", fn::HLINE, 0, 126, false, 0, true},
        {"a figure past the last", fn::HLINE, 0, 127, false, 0, false},
        {"8 offsets up to entry 510", fn::HRLINE, 499, 3, false, 8, true},
        {"9 offsets past entry 510", fn::HRLINE, 499, 3, false, 9, false},
        {"a figure past the last", fn::HRLINE, 0, 127, false, 1, false},
        {"continued up to entry 508", fn::HCLINE, 500, 3, false, 8, true},
        {"continued past entry 508", fn::HCLINE, 500, 3, false, 9, false},
        {"continued up to entry 508", fn::HCRLINE, 500, 3, false, 8, true},
        {"continued past entry 508", fn::HCRLINE, 500, 3, false, 9, false},
        {"continued in the last figure", fn::HCLINE, 10, 127, false, 2, true},
        {"a new figure up to entry 510", fn::HCLINE, 500, 3, true, 7, true},
        {"a new figure past entry 510", fn::HCLINE, 500, 3, true, 8, false},
        {"a new figure up to entry 510", fn::HCRLINE, 500, 3, true, 7, true},
        {"a new figure past entry 510", fn::HCRLINE, 500, 3, true, 8, false},
        {"a new figure past the last", fn::HCRLINE, 10, 127, true, 2, false},
    };
    const Point start{300, 400};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << fn_names[c.function] << ", " << c.what);
        for (uint16_t i = 0; i < 512; ++i)
            for (uint16_t word : {0, 2}) set_global16("area_vertices", 0, uint16_t(16 * i + word));
        set_global16("area_vertex_count", c.count);
        set_global16("area_figure", c.figure);
        set_global16("area_figures", 5, uint16_t(2 * c.figure));
        if (c.figure < 127) set_global16("area_figures", 0, uint16_t(2 * c.figure + 2));
        hscp(start.x, start.y);
        set_global16("draw_flags", uint16_t(area_flag | (c.new_figure_request ? figure_flag : 0)));

        // Points (1, 11), (2, 12), ... in the function's form.
        const bool relative = c.function >= fn::HRLINE;
        const bool continued = c.function == fn::HCLINE || c.function == fn::HCRLINE;
        std::vector<Point> list;
        if (!continued) list.push_back({1, 11});
        for (uint16_t i = 0; i < c.new_points; ++i)
            list.push_back(relative && !continued ? Point{int16_t(2 + i), int16_t(12 + i)}
                           : relative            ? Point{int16_t(start.x + 1 + i), int16_t(start.y + 1 + i)}
                                                 : Point{int16_t(list.size() + 1), int16_t(list.size() + 11)});
        std::vector<uint8_t> body;
        Point previous = continued ? start : list.front();
        for (size_t i = 0; i < list.size(); ++i) {
            if (relative && (continued || i > 0)) {
                body.push_back(uint8_t(list[i].x - previous.x));
                body.push_back(uint8_t(list[i].y - previous.y));
            } else {
                body.push_back(uint8_t(list[i].x));
                body.push_back(uint8_t(list[i].x >> 8));
                body.push_back(uint8_t(list[i].y));
                body.push_back(uint8_t(list[i].y >> 8));
            }
            previous = list[i];
        }
        call_ai(c.function, block(uint16_t(body.size()), body));

        const bool starts = !continued || c.new_figure_request;
        std::vector<Point> recorded = list;
        if (starts && continued) recorded.insert(recorded.begin(), start);
        if (c.accepted) {
            const uint16_t first = uint16_t(c.count + (starts ? 2 : 0));
            EXPECT_EQ(vertices(first, uint16_t(recorded.size())), recorded);
            EXPECT_EQ(vertex_count(), first + recorded.size());
            EXPECT_EQ(figure(), c.figure + (starts ? 1 : 0));
            EXPECT_EQ(figure_count(figure()), starts ? recorded.size() : 5 + recorded.size());
            EXPECT_EQ(flags(), area_flag);
        } else {
            EXPECT_EQ(vertices(c.count, 12), std::vector<Point>(12, Point{0, 0}));
            EXPECT_EQ(vertex_count(), c.count);
            EXPECT_EQ(figure(), c.figure);
            EXPECT_EQ(figure_count(c.figure), 5);
            EXPECT_EQ(flags(), uint16_t(area_flag | (c.new_figure_request ? figure_flag : 0)));
        }
        // A refused HRLINE stays at its start point, a refused HCRLINE where it was.
        const Point expected = c.accepted || !relative ? list.back() : continued ? start : list.front();
        EXPECT_EQ(position(), expected);
    }
}

// Without a task state (none given yet, or HINIT with segment 0) the line functions
// return at once: nothing lands in the vector table at segment 0 or in the driver.
TEST_P(Polylines, CallsWithoutATaskStateChangeNothing) {
    const std::pair<int, std::vector<uint8_t>> calls[] = {
        {fn::HLINE, block(8, points({1, 2, 3, 4}))},
        {fn::HCLINE, block(4, points({1, 2}))},
        {fn::HRLINE, block(6, concat(points({1, 2}), offsets({3, 4})))},
        {fn::HCRLINE, block(2, offsets({3, 4}))},
        {11, {6, 0, 2, 0, 0, 0, 0, 0}},   // HSLT
        {12, words({2, 3})},               // HSLW
        {53, words({0})},                  // HSLPC
        {54, words({0})},                  // HRLPC
    };
    call_ai(fn::HINIT, words({2, 0}));
    for (const bool area : {false, true}) {
        if (area) open_area();
        for (const auto& [function, b] : calls) {
            SCOPED_TRACE(testing::Message() << "entry " << function << (area ? " in an area" : ""));
            const std::vector<uint8_t> vectors = read(0, 0, 0x100);
            const uint16_t flags_before = flags();
            call_ai(function, b);
            EXPECT_EQ(read(0, 0, 0x100), vectors);
            EXPECT_EQ(flags(), flags_before);
            EXPECT_EQ(global8("line_pattern_length"), 48);
            EXPECT_EQ(vertex_count(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Polylines, testing::Values(&pelvo16(), &pelvo256()), ProgramTestName());

}  // namespace
