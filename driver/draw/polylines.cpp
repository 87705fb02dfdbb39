// Polylines: HLINE, HCLINE, HRLINE and HCRLINE share one walk over their points.  The
// walk hands each segment to the line operation chosen once per call, or, while an area
// is open, records the points as a figure of the area.  HLINE and HCLINE of one-pixel
// solid lines outside an area take the fast walk of polyline_walk.S, which comes here
// for every other case.
#include <cstddef>
#include <cstdint>

#include "interface/globals.h"
#include "interface/task_state.h"
#include "draw/area_buffer.h"
#include "gateway/backend.h"
#include "gateway/call.h"
#include "gateway/handlers.h"
#include "draw/polyline_walk.h"

// The segment in hand, shared with the fast walk.
extern "C" LineSegment walk_segment;
LineSegment walk_segment;

static_assert(TS(cur_x) == TS_CUR_X && TS(cur_y) == TS_CUR_X + 2 && TS(fg_colour) == TS_FG_COLOUR &&
              TS(fg_mix) == TS_PAINT && TS(line_width) == TS_LINE_WIDTH &&
              offsetof(DrawAttributes, paint) == ATTRIBUTES_PAINT &&
              offsetof(LineSegment, colour) == LINE_SEGMENT_COLOUR &&
              offsetof(LineSegment, paint) == LINE_SEGMENT_PAINT && sizeof(void*) == 4 &&
              draw_flag::fg_mix_not_overpaint == FLAG_FG_MIX_NOT_OVERPAINT &&
              draw_flag::line_patterned == FLAG_LINE_PATTERNED && draw_flag::area_open == FLAG_AREA_OPEN &&
              draw_flag::comparison == FLAG_COMPARISON);

namespace {

// How the four functions differ: whether the list starts at the current position, and
// whether the block holds offset pairs (after an absolute start point unless continued).
enum : uint8_t { continued = 1, relative = 2 };

// The walk over the points of the call in progress: the segment in hand runs from the
// point before (x0, y0) to the point reached (x1, y1); the line operations take it as
// it is, with the call's colour, end-point rule and paint.
struct Walk {
    FarPtr at;           // the block's next entry
    uint8_t kind;
};
Walk walk;

void read_point() {
    walk_segment.x1 = int16_t(far::read16(walk.at));
    walk_segment.y1 = int16_t(far::read16(walk.at + 2));
    walk.at = walk.at + 4;
}

// The next segment: from the point reached to the next point of the list.
void next_point() {
    LineSegment& s = walk_segment;
    s.x0 = s.x1;
    s.y0 = s.y1;
    if (!(walk.kind & relative)) return read_point();
    const uint16_t offsets = far::read16(walk.at);
    s.x1 = int16_t(s.x1 + int8_t(offsets));
    s.y1 = int16_t(s.y1 + int8_t(offsets >> 8));
    walk.at = walk.at + 2;
}

using SegmentDrawer = void (*)();

// One-pixel segments in the current attributes, plain and mixed (the segment's paint
// says which), or patterned.
void thin_solid() { bk_line(walk_segment); }
// The pattern of the call's patterned lines; the back end advances the task state's
// pattern position by each segment's pixels.
LinePattern dashes;
void thin_patterned() { bk_line_patterned(walk_segment, dashes, attributes.paint); }
SegmentDrawer thin;

int32_t magnitude(int32_t v) { return v < 0 ? -v : v; }

// Moves the segment by `d` pixels along x (axis 0) or y (axis 1).
void shift(int axis, int16_t d) {
    LineSegment& s = walk_segment;
    if (axis) {
        s.y0 = int16_t(s.y0 + d);
        s.y1 = int16_t(s.y1 + d);
    } else {
        s.x0 = int16_t(s.x0 + d);
        s.x1 = int16_t(s.x1 + d);
    }
}

// A line three pixels wide: the thin segment moved by -1, 0 and +1 pixels across its
// major axis (in y when |dy| <= |dx|).  All three start from the same pattern position,
// so they carry the same dashes; the position is left as the third leaves it.
void wide_line() {
    const LineSegment& s = walk_segment;
    const int axis = magnitude(int32_t(s.y1) - s.y0) <= magnitude(int32_t(s.x1) - s.x0);
    const uint16_t position = ts::read16<TS(pattern_count)>();
    shift(axis, -1);
    for (uint8_t line = 0; line < 3; ++line) {
        ts::write16<TS(pattern_count)>(position);
        thin();
        shift(axis, 1);
    }
    shift(axis, -2);   // the point reached, for the next segment
}

// Area recording: appends the point reached, or passes it over.
void record_point() {
    AreaVertex& v = area_vertices[area_vertex_count++];
    v.x = walk_segment.x1;
    v.y = walk_segment.y1;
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

}  // namespace

// The points come from the block's length in whole points or offset pairs; a partial
// one at the end is not read.  The current position moves to the last point reached
// when the list has a point besides it (also when an area refuses the points, except
// that a refused relative list does not walk and stays at its start).
extern "C" void polyline_walk(uint8_t kind) {
    if (!ts::present()) return;
    walk.kind = kind;
    walk.at = param_block + 2;
    uint16_t length = block::length();
    if (kind & continued) {
        walk_segment.x1 = int16_t(ts::read16<TS(cur_x)>());
        walk_segment.y1 = int16_t(ts::read16<TS(cur_y)>());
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
        walk_segment.colour = attributes.fg_colour;
        walk_segment.last_pixel = last_pixel;
        walk_segment.paint = flags & (draw_flag::fg_mix_not_overpaint | draw_flag::comparison) ? &attributes.paint : nullptr;
        thin = thin_solid;
        if (flags & draw_flag::line_patterned) {
            // HLINE and HRLINE start the dashes afresh; HCLINE and HCRLINE carry them on.
            if (!(kind & continued)) ts::write16<TS(pattern_count)>(0);
            dashes = LinePattern{attributes.fg_colour, attributes.bg_colour, task_state + TS(pattern_count),
                                 line_pattern_length, far::own(line_pattern)};
            thin = thin_patterned;
        }
        segment = thin;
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
    ts::write16<TS(cur_x)>(uint16_t(walk_segment.x1));
    ts::write16<TS(cur_y)>(uint16_t(walk_segment.y1));
}

void HRLINE() { polyline_walk(relative); }
void HCRLINE() { polyline_walk(continued | relative); }
