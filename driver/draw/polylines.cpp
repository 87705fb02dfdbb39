// Polylines: HLINE, HCLINE, HRLINE and HCRLINE share one walk over their points.  The
// walk hands each segment to the line operation chosen once per call, or, while an area
// is open, records the points as a figure of the area.
#include <cstdint>

#include "interface/globals.h"
#include "interface/task_state.h"
#include "draw/area_buffer.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"

namespace {

// How the four functions differ: whether the list starts at the current position, and
// whether the block holds offset pairs (after an absolute start point unless continued).
enum : uint8_t { continued = 1, relative = 2 };

// The walk over the points of the call in progress: the segment in hand runs from the
// point before to the point reached (index 0 x, 1 y).
struct Walk {
    FarPtr at;           // the block's next entry
    int16_t from[2];
    int16_t to[2];
    uint8_t kind;
};
Walk walk;

void read_point() {
    walk.to[0] = int16_t(far::read16(walk.at));
    walk.to[1] = int16_t(far::read16(walk.at + 2));
    walk.at = walk.at + 4;
}

// The next segment: from the point reached to the next point of the list.
void next_point() {
    walk.from[0] = walk.to[0];
    walk.from[1] = walk.to[1];
    if (!(walk.kind & relative)) return read_point();
    const uint16_t offsets = far::read16(walk.at);
    walk.to[0] = int16_t(walk.to[0] + int8_t(offsets));
    walk.to[1] = int16_t(walk.to[1] + int8_t(offsets >> 8));
    walk.at = walk.at + 2;
}

using SegmentDrawer = void (*)();

// One-pixel segments in the current attributes, by the kind of line.
void thin_plain() {
    bk_line(walk.from[0], walk.from[1], walk.to[0], walk.to[1], attributes.fg_colour, last_pixel, nullptr);
}
void thin_mixed() {
    bk_line(walk.from[0], walk.from[1], walk.to[0], walk.to[1], attributes.fg_colour, last_pixel, &attributes.paint);
}
// The pattern of the call's patterned lines; the back end advances the task state's
// pattern position by each segment's pixels.
LinePattern dashes;
void thin_patterned() {
    bk_line_patterned(walk.from[0], walk.from[1], walk.to[0], walk.to[1], last_pixel, dashes, attributes.paint);
}
const SegmentDrawer thin_drawers[3] = {thin_plain, thin_mixed, thin_patterned};
SegmentDrawer thin;

int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

// A line three pixels wide: the thin segment moved by -1, 0 and +1 pixels across its
// major axis (in y when |dy| <= |dx|).  All three start from the same pattern position,
// so they carry the same dashes; the position is left as the third leaves it.
void wide_line() {
    const int axis = magnitude(int32_t(walk.to[1]) - walk.from[1]) <= magnitude(int32_t(walk.to[0]) - walk.from[0]);
    const uint16_t position = ts::read16<TS(pattern_count)>();
    walk.from[axis]--;
    walk.to[axis]--;
    for (uint8_t line = 0; line < 3; ++line) {
        ts::write16<TS(pattern_count)>(position);
        thin();
        walk.from[axis]++;
        walk.to[axis]++;
    }
    walk.to[axis] = int16_t(walk.to[axis] - 2);   // the point reached, for the next segment
}

// Area recording: appends the point reached, or passes it over.
void record_point() {
    AreaVertex& v = area_vertices[area_vertex_count++];
    v.x = walk.to[0];
    v.y = walk.to[1];
}
void skip_point() {}

// Makes room in the area for the walk's `more` points after the first: a new figure
// headed by the first point (the block's first point, or for HCLINE and HCRLINE the
// current position after an HSCP in the area), or the current figure continued.
// False when the area cannot take them; then nothing is recorded.
bool record_start(uint16_t more) {
    const uint16_t count = area_vertex_count;
    if (!(walk.kind & continued) || (draw_flags & draw_flag::new_figure)) {
        if (area_figure + 1 > area_figure_limit - 1 || count + 3 + more > area_vertex_limit - area_work_entries)
            return false;
        area_vertex_count = uint16_t(count + area_work_entries);   // those of the figure before
        area_figures[++area_figure] = 1;
        record_point();
        if (walk.kind & continued) draw_flags &= uint16_t(~draw_flag::new_figure);
    } else if (count + more + 3 >= area_vertex_limit) {
        return false;
    }
    area_figures[area_figure] = uint16_t(area_figures[area_figure] + more);
    return true;
}

// The points come from the block's length in whole points or offset pairs; a partial
// one at the end is not read.  The current position moves to the last point reached
// when the list has a point besides it (also when an area refuses the points, except
// that a refused relative list does not walk and stays at its start).
void polyline(uint8_t kind) {
    if (!ts::present()) return;
    walk.kind = kind;
    walk.at = param_block + 2;
    uint16_t length = block::length();
    if (kind & continued) {
        walk.to[0] = int16_t(ts::read16<TS(cur_x)>());
        walk.to[1] = int16_t(ts::read16<TS(cur_y)>());
    } else {
        // The first point is absolute in HRLINE too.
        if (length < 4) return;
        read_point();
        length = uint16_t(length - 4);
    }
    uint16_t more = uint16_t(length >> (kind & relative ? 1 : 2));   // points after the first

    SegmentDrawer segment;
    const uint16_t flags = draw_flags;
    if (flags & draw_flag::area_open) {
        // HLINE records a lone point as a figure; the others need a segment.
        if (more == 0 && kind != 0) segment = skip_point;
        else if (record_start(more)) segment = record_point;
        else {
            segment = skip_point;
            if (kind & relative) more = 0;
        }
    } else {
        load_attributes();
        uint8_t op = 0;   // plain, mixed or patterned
        if (flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison)) op = 1;
        if (flags & draw_flag::line_patterned) op = 2;
        // HLINE and HRLINE start the dashes afresh; HCLINE and HCRLINE carry them on.
        if (op == 2) {
            if (!(kind & continued)) ts::write16<TS(pattern_count)>(0);
            dashes = LinePattern{attributes.fg_colour, attributes.bg_colour, task_state + TS(pattern_count),
                                 line_pattern_length, far::own(line_pattern)};
        }
        segment = thin = thin_drawers[op];
        if (kind == 0 && ts::read16<TS(line_width)>() == 3) segment = wide_line;
    }

    const bool moves = more || !(kind & continued);
    bk_batch_begin();
    for (; more; --more) {
        next_point();
        segment();
    }
    bk_batch_end();
    if (!moves) return;
    ts::write16<TS(cur_x)>(uint16_t(walk.to[0]));
    ts::write16<TS(cur_y)>(uint16_t(walk.to[1]));
}

}  // namespace

void HLINE() { polyline(0); }
void HCLINE() { polyline(continued); }
void HRLINE() { polyline(relative); }
void HCRLINE() { polyline(continued | relative); }
