// Areas: HBAR opens an area definition (the polylines then record their vertices into
// the area buffer), HEAR ends it and fills every recorded figure by itself with the
// even-odd rule, through `fill_figure`'s scan-line fill.  Shared by both programs.
//
// The fill works in place in the area buffer: each vertex entry that starts a
// non-horizontal edge becomes that edge's record, linked into the pending list (edges
// not yet reached, by top row) or the active list (edges crossing the current row, by
// x), both kept in order by exchanging neighbours.  An edge steps as a whole number of
// pixels a row and a 16-bit error term that adds the pixel more (the same x as Bresenham
// stepping gives, for coordinates anywhere in the 16-bit range); edges that start above
// the screen are started at row 0 in one step, the scan stops after the last screen row
// and spans are cut to the screen.  Rows between two edges that stay on the screen go to
// the back end's span loop together; rows that repeat the single span of the row before
// go out together, as one rectangle.
#include <cstdint>

#include "interface/far_copy.h"
#include "interface/globals.h"
#include "interface/modes.h"
#include "interface/task_state.h"
#include "draw/area_buffer.h"
#include "draw/fill_pattern.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {

// A link to an edge: the edge's offset in the data segment, which holds the area
// buffer; FFFFh: none.
using Link = uint16_t;
constexpr Link no_edge = 0xFFFF;

// A vertex entry while its figure is filled: the edge from it to the next vertex.
// Until the edge is started, s.x is its top end's x, s.step its top row, s.error |dx|,
// s.down |dy| and s.up 0; started, s is its place on the current row and its steps
// (backend.h).  A shallow edge stays unstarted through its top row, at its vertex.
struct Edge {
    SpanEdge s;
    int16_t bottom;     // its bottom row, inclusive
    Link next;          // the next edge of its list
};
static_assert(sizeof(Edge) == sizeof(AreaVertex));

Edge& edge(Link l) { return *reinterpret_cast<Edge*>(uintptr_t(l)); }
Link link_to(const Edge& e) { return Link(reinterpret_cast<uintptr_t>(&e)); }
int16_t top_row(const Edge& e) { return e.s.step; }

// floor((a * b + c) / d) with a 64-bit intermediate, and the remainder; the quotient
// fits 32 bits.
uint32_t muladd_div(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t& remainder) {
    uint32_t q, r;
    asm("mull %3\n\taddl %4, %%eax\n\tadcl $0, %%edx\n\tdivl %5"
        : "=a"(q), "=&d"(r) : "0"(a), "r"(b), "r"(c), "r"(d) : "cc");
    remainder = r;
    return q;
}

// The edge started `k` rows below its top, with the x and error term that stepping
// from the top row gives there.  Stepping puts an edge of extents a = |dx|, b = |dy|
// after k rows floor(n / 2b) pixels along x, n = 2ka + b when it is steep (b > a),
// n = (2k - 1) a + 2b - 1 when it is shallow (k >= 1: its top row is its vertex alone);
// the error term is half of 2b - 1 - (n mod 2b), so that it falls below 0 on the rows
// where the next step moves one pixel more.
__attribute__((noinline)) void start_edge(Edge& e, uint16_t k) {
    SpanEdge& s = e.s;
    const uint32_t a = s.error, b = s.down;
    const bool steep = b > a;
    if (!steep && !k) return;
    uint32_t r;
    const uint32_t moved = muladd_div(a, 2 * uint32_t(k) - !steep, steep ? b : 2 * b - 1, 2 * b, r);
    s.x = int16_t(s.x + s.dir * int16_t(moved));
    s.error = uint16_t((2 * b - 1 - r) >> 1);
    s.step = int16_t(s.dir * int16_t(a / b));
    s.down = uint16_t(a % b);
    s.up = uint16_t(b);
}

// One row down.
void step(Edge& e) {
    SpanEdge& s = e.s;
    if (!s.up) return start_edge(e, 1);
    s.x = int16_t(s.x + s.step);
    if (s.error < s.down) {
        s.error = uint16_t(s.error + s.up);
        s.x = int16_t(s.x + s.dir);
    }
    s.error = uint16_t(s.error - s.down);
}

// Whether the started edge stays on the screen's columns 0 to `right` for `rows` rows
// from the current one.  It moves one way, so its x there and `rows` - 1 steps on
// decide: q (rows - 1) pixels, and one more for each time the error term falls below
// 0, ceil(((rows - 1) down - error) / up) times.
bool stays_on_screen(const SpanEdge& s, uint16_t rows, int16_t right) {
    if (s.x < 0 || s.x > right) return false;
    const uint32_t n = uint16_t(rows - 1);
    uint32_t moved = uint16_t(s.step * s.dir) * n;
    const int32_t behind = int32_t(n * s.down) - s.error;
    if (behind > 0) moved += (uint32_t(behind) + s.up - 1) / s.up;
    const int32_t x = s.x + s.dir * int32_t(moved);
    return x >= 0 && x <= right;
}

// The list from `head` sorted by the word at `key` of each edge (x or top), ascending,
// by exchanging neighbours pass after pass until a pass exchanges none; equal keys
// keep their order.
void sort_list(Link& head, uint16_t key) {
    const auto value = [key](Link e) { return *reinterpret_cast<const int16_t*>(uintptr_t(Link(e + key))); };
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        Link* link = &head;   // the link to the pair's first edge
        for (Link a, b; (a = *link) != no_edge && (b = edge(a).next) != no_edge; link = &edge(*link).next) {
            if (value(b) < value(a)) {
                edge(a).next = edge(b).next;
                edge(b).next = a;
                *link = b;
                exchanged = true;
            }
        }
    }
}
constexpr uint16_t by_x = 0, by_top = 2;

}  // namespace

namespace {

// What the spans of the figures are filled with, read once when the fill starts.
enum class FillKind : uint8_t { solid, mixed, pattern, colour_pattern };
struct Fill {
    FillKind kind;
    bool spans;              // the back end's span loop takes the rows between two edges
    int16_t origin_x, origin_y;
    int16_t right, bottom;   // the screen's last column and row
    PatternRecord pattern;
    SpanFill span;           // for the span loop
    PatternFill span_pattern;
};
Fill fill;

// Rows of one span not drawn yet: those that repeat the single span of the row above
// wait for the next, others go out at once.
struct Run {
    int16_t x1, x2, y1, y2;
    bool pending;
};
Run run;

// The run's rows in the figure's fill: a solid, mixed or pattern rectangle (for one row
// too: both back ends draw such a span as a rectangle of one row), a colour pattern a
// span a row.
void fill_run() {
    const DrawAttributes& a = attributes;
    const PatternRecord& p = fill.pattern;
    const Run& r = run;
    if (fill.kind == FillKind::solid) return bk_fill_rect(r.x1, r.y1, r.x2, r.y2, a.fg_colour, nullptr);
    if (fill.kind == FillKind::mixed) return bk_fill_rect(r.x1, r.y1, r.x2, r.y2, a.fg_colour, &a.paint);
    static PatternFill pattern;   // static: smaller code
    PatternFill& f = pattern;
    f.column = pattern_phase(int32_t(r.x1) + fill.origin_x, p.width);
    f.row = pattern_phase(int32_t(r.y1) + fill.origin_y, p.height);
    f.width = p.width;
    f.height = p.height;
    f.bits = p.bits;
    f.colour_row = p.colours + uint16_t(p.width * f.row);
    f.fg_colour = a.fg_colour;
    f.bg_colour = a.bg_colour;
    if (fill.kind == FillKind::pattern) return bk_fill_pattern_rect(r.x1, r.y1, r.x2, r.y2, f, a.paint);
    for (int16_t y = r.y1;; ++y) {
        bk_fill_colour_pattern_span(r.x1, r.x2, y, f, a.paint);
        if (y == r.y2) return;
        if (++f.row == p.height) f.row = 0;
        f.colour_row = p.colours + uint16_t(p.width * f.row);
    }
}

void flush_run() {
    if (!run.pending) return;
    run.pending = false;
    fill_run();
}

// The span from x1 to x2 (x1 <= x2) of rows y1 to y2, cut to the screen; `alone` when
// it is the only span of its rows, so that it may join the run of the rows above.
void emit_span(int16_t x1, int16_t x2, int16_t y1, int16_t y2, bool alone) {
    if (x2 < 0 || x1 > fill.right) return;
    if (x1 < 0) x1 = 0;
    if (x2 > fill.right) x2 = fill.right;
    if (alone && run.pending && run.x1 == x1 && run.x2 == x2 && run.y2 == y1 - 1) {
        run.y2 = y2;
        return;
    }
    flush_run();
    run = Run{x1, x2, y1, y2, true};
    if (!alone) flush_run();
}

// The fill of the figure's spans, from draw_flags and the task state.
void begin_fill() {
    load_attributes();
    read_task_state(&fill.pattern, TS(pattern_record), sizeof fill.pattern);
    fill.origin_x = int16_t(ts::read16<TS(pattern_origin_x)>());
    fill.origin_y = int16_t(ts::read16<TS(pattern_origin_y)>());
    const ModeRecord& mode = mode_in_force();
    fill.right = int16_t(mode.width - 1);
    fill.bottom = int16_t(mode.height - 1);
    // A pattern without cells (a task state switched in by HSYNC may hold one while
    // the flag stays) fills solid.
    if ((draw_flags & (draw_flag::pattern_has_clear | draw_flag::colour_pattern)) && fill.pattern.width &&
        fill.pattern.height)
        fill.kind = fill.pattern.flags & colour_pattern_flag ? FillKind::colour_pattern : FillKind::pattern;
    else if (draw_flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison))
        fill.kind = FillKind::mixed;
    else
        fill.kind = FillKind::solid;
    // The span loop's fill: a monochrome pattern with its phases at pixel (0, 0).
    const DrawAttributes& a = attributes;
    fill.span = SpanFill{a.fg_colour, fill.kind == FillKind::solid ? nullptr : &a.paint, nullptr};
    if (fill.kind == FillKind::pattern) {
        const PatternRecord& p = fill.pattern;
        fill.span_pattern = PatternFill{pattern_phase(fill.origin_x, p.width), pattern_phase(fill.origin_y, p.height),
                                        p.width, p.height, p.bits, p.colours, a.fg_colour, a.bg_colour};
        fill.span.pattern = &fill.span_pattern;
    }
    SpanRows ask{};
    fill.spans = fill.kind != FillKind::colour_pattern && bk_fill_spans(ask, fill.span);
}

// Scan-converts the figure of `count` vertices from entry `first` (its two work entries
// after them), filling between the 1st and 2nd, 3rd and 4th... edge crossing of each row,
// in the foreground colour of the attributes begin_fill loaded.  Kept out of HEAR:
// smaller so.
__attribute__((noinline)) void fill_figure(uint16_t first, uint16_t count) {
    if (count < 3) return;
    AreaVertex* v = &area_vertices[first];
    Edge* const edges = reinterpret_cast<Edge*>(v);
    v[count].x = v[0].x;
    v[count].y = v[0].y;

    // The chain of non-horizontal edges in figure order, each holding its other end
    // (its x in s.error until the extents are taken).
    static Link head, active, pending;   // the lists (as statics: smaller code)
    head = no_edge;
    Edge* last = nullptr;
    uint16_t kept = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (v[i + 1].y == v[i].y) continue;
        Edge& e = edges[i];
        e.bottom = v[i + 1].y;
        e.s.error = uint16_t(v[i + 1].x);
        if (!last) head = link_to(e); else last->next = link_to(e);
        last = &e;
        ++kept;
    }
    if (kept < 2) return;
    // The chain wraps: the last edge looks two edges ahead like the others.
    const Edge& first_edge = edge(head);
    last[1].s.x = first_edge.s.x;
    last[1].s.step = top_row(first_edge);
    last->next = link_to(last[1]);
    last[1].next = link_to(last[2]);
    last[2].s.step = top_row(edge(first_edge.next));

    // Each edge's rows, direction and extents.  Where the boundary passes through a
    // vertex steadily down or up, the vertex's row belongs to the edge after it only.
    for (Link e = head, k = 0; k < kept; ++k) {
        Edge& d = edge(e);
        const Link n = d.next;
        const int16_t y0 = top_row(d), y1 = top_row(edge(n)), y2 = top_row(edge(edge(n).next));
        const int16_t end_x = int16_t(d.s.error);
        const int32_t dx = int32_t(end_x) - d.s.x, dy = int32_t(d.bottom) - y0;
        int16_t y_end = y0 < y1 && y1 < y2 ? int16_t(y1 - 1) : y1 < y0 && y2 < y1 ? int16_t(y1 + 1) : y1;
        bool rightward = dx > 0;
        if (y0 > y_end) {
            d.s.x = end_x;
            d.s.step = y_end;
            y_end = y0;
            rightward = dx < 0;
        }
        d.bottom = y_end;
        d.s.error = uint16_t(dx < 0 ? -dx : dx);
        d.s.down = uint16_t(dy < 0 ? -dy : dy);
        d.s.up = 0;
        d.s.dir = rightward ? 1 : -1;
        e = n;
    }
    last->next = no_edge;
    sort_list(head, by_top);

    // The scan: pending edges join the active list at their top row and leave it after
    // their bottom row.  Edges that start above the screen join at row 0, started there
    // in one step.
    pending = head;
    active = no_edge;
    int16_t y = top_row(edge(head)) < 0 ? 0 : top_row(edge(head));
    run.pending = false;
    while ((active != no_edge || pending != no_edge) && y <= fill.bottom) {
        while (pending != no_edge && top_row(edge(pending)) <= y) {
            const Link e = pending;
            Edge& d = edge(e);
            pending = d.next;
            if (d.bottom < y) continue;
            start_edge(d, uint16_t(y - top_row(d)));
            d.next = active;
            active = e;
        }
        // Two edges in order, the rows of most figures, need no pass of the sort.
        const Link second = active == no_edge ? no_edge : edge(active).next;
        const bool pair = second != no_edge && edge(second).next == no_edge;
        if (!pair || edge(second).s.x < edge(active).s.x) sort_list(active, by_x);
        // The rows up to the first bottom, the next top or the screen's last row keep
        // these edges: while every one is vertical they repeat this row.
        int16_t last_row = fill.bottom;
        if (pending != no_edge && top_row(edge(pending)) <= last_row) last_row = int16_t(top_row(edge(pending)) - 1);
        bool vertical = true;
        uint16_t crossings = 0;
        for (Link e = active; e != no_edge; e = edge(e).next, ++crossings) {
            const Edge& d = edge(e);
            if (d.s.step || d.s.down || !d.s.up) vertical = false;
            if (d.bottom < last_row) last_row = d.bottom;
        }
        // Two started edges on the screen all the way: the rows to the back end's span
        // loop, which steps them.  Otherwise a row at a time.
        bool stepped = false;
        if (!vertical) {
            const uint16_t rows = uint16_t(last_row - y + 1);
            Edge& a = edge(active);
            Edge& b = edge(a.next);
            if (pair && fill.spans && a.s.up && b.s.up && stays_on_screen(a.s, rows, fill.right) &&
                stays_on_screen(b.s, rows, fill.right)) {
                flush_run();
                static SpanRows span;   // static: smaller code
                span = SpanRows{a.s, b.s, y, rows};
                bk_fill_spans(span, fill.span);
                a.s = span.a;
                b.s = span.b;
                stepped = true;
            } else {
                last_row = y;
            }
        }
        if (!stepped)
            for (Link e = active; e != no_edge && edge(e).next != no_edge; e = edge(edge(e).next).next)
                emit_span(edge(e).s.x, edge(edge(e).next).s.x, y, last_row, crossings <= 3);
        y = last_row;
        for (Link* link = &active; *link != no_edge;) {
            Edge& d = edge(*link);
            if (d.bottom <= y) {
                *link = d.next;
            } else {
                if (!stepped) step(d);
                link = &d.next;
            }
        }
        ++y;
    }
    flush_run();
}

void empty_area_buffer() {
    area_vertex_count = 0;
    area_figure = 0;
    for (uint16_t& f : area_figures) f = 0;
}

}  // namespace

// Area mode on; the buffer is emptied unless HEAR asked to keep its figures.
void HBAR() {
    draw_flags |= draw_flag::area_open;
    area_buffer_taken();
    if (!area_keep) empty_area_buffer();
}

// Flags 0: every figure filled by itself, then the buffer emptied.  Other flags: nothing
// drawn, the figures kept for the next HBAR when bit 0 is set.
void HEAR() {
    draw_flags &= uint16_t(~draw_flag::area_open);
    const uint8_t flags = block::read8(2);
    if (flags) {
        if (flags & 1) area_keep = 1;
        return;
    }
    if (ts::present()) {
        begin_fill();
        bk_batch_begin();
        uint16_t start = 0;
        for (uint16_t f = 0; f <= area_figure; ++f) {
            uint16_t count = area_figures[f];
            const uint16_t next_start = uint16_t(start + count + area_work_entries);
            if (count) {
                // A last vertex with a negative coordinate is dropped; fill_figure
                // closes the figure.
                const AreaVertex& last = area_vertices[start + count - 1];
                if (last.x < 0 || last.y < 0) --count;
                fill_figure(start, count);
            }
            start = next_start;
        }
        bk_batch_end();
    }
    area_keep = 0;
    empty_area_buffer();
}
