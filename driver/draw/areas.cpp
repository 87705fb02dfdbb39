// Areas: HBAR opens an area definition (the polylines then record their vertices into
// the area buffer), HEAR ends it and fills every recorded figure by itself with the
// even-odd rule, through `fill_figure`'s scan-line fill.  Shared by both programs.
//
// The fill works in place in the area buffer: each vertex entry that starts a
// non-horizontal edge becomes that edge's record, linked into the pending list (edges
// not yet reached, by top row) or the active list (edges crossing the current row, by
// x), both kept in order by exchanging neighbours.  Edges step with integer error terms
// in 32 bits, so that coordinates anywhere in the 16-bit range step exactly; edges that
// start above the screen are advanced to row 0 in one step, the scan stops after the
// last screen row and spans are cut to the screen.  Rows that repeat the single span
// of the row before go out together, as one rectangle.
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
struct Edge {
    int16_t x;          // the edge's x on the current row (first the vertex's)
    int16_t top;        // its top row (first the vertex's y); while active, its step kind
    int32_t error;      // its error term; until it is active, its step kind
    int16_t bottom;     // its bottom row, inclusive (first the other end's y)
    uint16_t minor;     // |dx| of a steep edge, |dy| of a shallow one (first the other end's x)
    uint16_t major;     // the other extent
    Link next;          // the next edge of its list
};
static_assert(sizeof(Edge) == sizeof(AreaVertex));

Edge& edge(Link l) { return *reinterpret_cast<Edge*>(uintptr_t(l)); }
Link link_to(const Edge& e) { return Link(reinterpret_cast<uintptr_t>(&e)); }

// Step kinds: shallow edges step x until the row changes, steep ones step x at most
// once; long edges are shallow edges of 16 or more pixels a row, whose straight steps
// are counted at once, so that an edge far wider than the screen costs no more.
enum : uint16_t { shallow_right, steep_right, steep_left, shallow_left, long_right, long_left };
int16_t direction(uint16_t kind) { return kind == shallow_right || kind == steep_right || kind == long_right ? 1 : -1; }

// floor((a * b + c) / d) with a 64-bit intermediate; the quotient fits 32 bits.
uint32_t muladd_div(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t q, r;
    asm("mull %3\n\taddl %4, %%eax\n\tadcl $0, %%edx\n\tdivl %5"
        : "=a"(q), "=&d"(r) : "0"(a), "r"(b), "r"(c), "r"(d) : "cc");
    return q;
}

// One row down: x as the next row's first pixel of the edge, and the error term.
void step(Edge& e) {
    const uint16_t k = uint16_t(e.top);
    const int32_t straight = 2 * int32_t(e.minor), diagonal = straight - 2 * int32_t(e.major);
    const int16_t dir = direction(k);
    if (k == steep_right || k == steep_left) {
        if (e.error >= 0) {
            e.error += diagonal;
            e.x = int16_t(e.x + dir);
        } else {
            e.error += straight;
        }
        return;
    }
    e.x = int16_t(e.x + dir);
    if (k >= long_right) {
        if (e.error < 0) {
            const int32_t steps = (straight - 1 - e.error) / straight;
            e.error += steps * straight;
            e.x = int16_t(e.x + dir * int16_t(steps));
        }
    } else {
        while (e.error < 0) {
            e.error += straight;
            e.x = int16_t(e.x + dir);
        }
    }
    e.error += diagonal;
}

// `rows` rows down at once, with the x and error term that stepping gives: after k rows
// a steep edge has moved floor((2 minor k + major) / 2 major) columns; a shallow edge
// stands at its first pixel with a row offset of k, pixel ceil(major (2k - 1) / 2 minor)
// along x.  The error term's parts wrap in 32 bits; the term itself fits.
void advance(Edge& e, uint32_t rows) {
    const uint16_t k = uint16_t(e.top);
    const uint32_t minor = e.minor, major = e.major;
    const int16_t dir = direction(k);
    uint32_t moved, error = uint32_t(e.error);
    if (k == steep_right || k == steep_left) {
        moved = muladd_div(2 * minor, rows, major, 2 * major);
        error += 2 * minor * rows - 2 * major * moved;
    } else {
        moved = muladd_div(major, 2 * rows - 1, 2 * minor - 1, 2 * minor);
        error += 2 * minor * moved - 2 * major * rows;
    }
    e.error = int32_t(error);
    e.x = int16_t(e.x + dir * int16_t(moved));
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
    int16_t origin_x, origin_y;
    int16_t right, bottom;   // the screen's last column and row
    PatternRecord pattern;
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

    // The chain of non-horizontal edges in figure order, each holding its other end.
    static Link head, active, pending;   // the lists (as statics: smaller code)
    head = no_edge;
    Edge* last = nullptr;
    uint16_t kept = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (v[i + 1].y == v[i].y) continue;
        Edge& e = edges[i];
        e.bottom = v[i + 1].y;
        e.minor = uint16_t(v[i + 1].x);
        if (!last) head = link_to(e); else last->next = link_to(e);
        last = &e;
        ++kept;
    }
    if (kept < 2) return;
    // The chain wraps: the last edge looks two edges ahead like the others.
    const Edge& first_edge = edge(head);
    last[1].x = first_edge.x;
    last[1].top = first_edge.top;
    last->next = link_to(last[1]);
    last[1].next = link_to(last[2]);
    last[2].top = edge(first_edge.next).top;

    // Each edge's rows, direction and extents.  Where the boundary passes through a
    // vertex steadily down or up, the vertex's row belongs to the edge after it only.
    for (Link e = head, k = 0; k < kept; ++k) {
        Edge& d = edge(e);
        const Link n = d.next;
        const int16_t y0 = d.top, y1 = edge(n).top, y2 = edge(edge(n).next).top;
        int16_t end_x = int16_t(d.minor);
        const int32_t dx = int32_t(end_x) - d.x, dy = int32_t(d.bottom) - d.top;
        const uint16_t a = uint16_t(dx < 0 ? -dx : dx), b = uint16_t(dy < 0 ? -dy : dy);
        int16_t y_end = y0 < y1 && y1 < y2 ? int16_t(y1 - 1) : y1 < y0 && y2 < y1 ? int16_t(y1 + 1) : y1;
        bool rightward = dx > 0;
        if (y0 > y_end) {
            d.x = end_x;
            d.top = y_end;
            y_end = y0;
            rightward = dx < 0;
        }
        d.bottom = y_end;
        const bool steep = b > a;
        d.minor = steep ? a : b;
        d.major = steep ? b : a;
        d.error = steep                  ? (rightward ? steep_right : steep_left)
                  : d.major >= 16u * d.minor ? (rightward ? long_right : long_left)
                                             : (rightward ? shallow_right : shallow_left);
        e = n;
    }
    last->next = no_edge;
    sort_list(head, by_top);

    // The scan: pending edges join the active list at their top row and leave it after
    // their bottom row.  Edges that start above the screen join at row 0, advanced there
    // in one step.
    pending = head;
    active = no_edge;
    int16_t y = edge(head).top < 0 ? 0 : edge(head).top;
    run.pending = false;
    while ((active != no_edge || pending != no_edge) && y <= fill.bottom) {
        while (pending != no_edge && edge(pending).top <= y) {
            const Link e = pending;
            Edge& d = edge(e);
            pending = d.next;
            const int16_t top = d.top;
            if (d.bottom < y) continue;
            d.top = int16_t(d.error);
            d.error = 2 * int32_t(d.minor) - d.major;
            if (top < y) advance(d, uint32_t(y - int32_t(top)));
            d.next = active;
            active = e;
        }
        // Two edges in order, the rows of most figures, need no pass of the sort.
        const Link second = active == no_edge ? no_edge : edge(active).next;
        if (second == no_edge || edge(second).next != no_edge || edge(second).x < edge(active).x)
            sort_list(active, by_x);
        // While every active edge is vertical (only those have no minor extent), the rows
        // up to the first bottom, the next top or the screen's last row repeat this one.
        int16_t last_row = fill.bottom;
        if (pending != no_edge && edge(pending).top <= last_row) last_row = int16_t(edge(pending).top - 1);
        uint16_t crossings = 0;
        for (Link e = active; e != no_edge; e = edge(e).next, ++crossings) {
            const Edge& d = edge(e);
            if (d.minor) last_row = y;
            if (d.bottom < last_row) last_row = d.bottom;
        }
        for (Link e = active; e != no_edge && edge(e).next != no_edge; e = edge(edge(e).next).next)
            emit_span(edge(e).x, edge(edge(e).next).x, y, last_row, crossings <= 3);
        y = last_row;
        for (Link* link = &active; *link != no_edge;) {
            Edge& d = edge(*link);
            if (d.bottom <= y) {
                *link = d.next;
            } else {
                step(d);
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
