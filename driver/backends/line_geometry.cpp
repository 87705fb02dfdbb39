// Line geometry: the Bresenham pixels of a line and the part of them on the screen.
//
// Along the major axis pixel k (k = 0, 1, ...) lies k steps from the start; its minor
// offset is m(k) = floor((2 minor k + major - bias) / (2 major)), the error term before
// the step after it e(k) = 2 minor (k + 1) - major - 2 major m(k) - bias.  Bias 0 is the
// line as drawn from its start (ties round towards the end point); a line walked from
// its end point keeps the same pixels with bias 1 (ties round towards the walk's end).
#include "backends/line_geometry.h"

#include "interface/modes.h"
#include "gateway/backend.h"

LineSteps line;

namespace {

// floor((a * b + c) / d) with a 64-bit intermediate; the quotient fits 32 bits.
uint32_t muladd_div(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t q, r;
    asm("mull %3\n\taddl %4, %%eax\n\tadcl $0, %%edx\n\tdivl %5"
        : "=a"(q), "=&d"(r)
        : "0"(a), "r"(b), "r"(c), "r"(d)
        : "cc");
    return q;
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// The walk: origin, step and length along the major (index 0) and minor axes.
struct Axis {
    int32_t origin;
    int32_t step;
    uint32_t length;
    uint32_t limit;   // the screen's size along it
};
struct Walk {
    Axis axis[2];
    uint32_t bias;
};
Walk walk;

template <class T>
void exchange(T& a, T& b) {
    const T t = a;
    a = b;
    b = t;
}

// The first pixel index k whose minor offset is at least m (m >= 1, m <= minor + 1).
int32_t first_with_offset(uint32_t m) {
    const Walk& w = walk;
    const uint32_t major = w.axis[0].length, minor = w.axis[1].length;
    // 2 minor k >= 2 major m - major + bias
    return int32_t(muladd_div(major, 2 * m - 1, w.bias + 2 * minor - 1, 2 * minor));
}

// The on-screen pixels of the walk among k = lo to hi: into `line`, false if none.
bool cut_to_screen(int32_t lo, int32_t hi) {
    const Walk& w = walk;
    const uint32_t major = w.axis[0].length, minor = w.axis[1].length;
    // Along the major axis the screen gives the range of k directly.
    const int32_t a = w.axis[0].origin, la = int32_t(w.axis[0].limit) - 1;
    lo = max32(lo, w.axis[0].step > 0 ? -a : a - la);
    hi = min32(hi, w.axis[0].step > 0 ? la - a : a);
    // Along the minor axis it gives a range of offsets m(k), which grows with k.
    const int32_t b = w.axis[1].origin, lb = int32_t(w.axis[1].limit) - 1;
    const int32_t m_lo = w.axis[1].step > 0 ? -b : b - lb;
    const int32_t m_hi = w.axis[1].step > 0 ? lb - b : b;
    if (m_hi < 0 || m_lo > int32_t(minor)) return false;
    if (minor) {
        if (m_lo > 0) lo = max32(lo, first_with_offset(uint32_t(m_lo)));
        if (m_hi < int32_t(minor)) hi = min32(hi, first_with_offset(uint32_t(m_hi) + 1) - 1);
    }
    if (lo > hi) return false;

    // A line that starts on the screen needs no division to find where it starts.
    const uint32_t k = uint32_t(lo);
    const uint32_t m = k == 0 ? 0 : k == 1 ? (2 * minor + major - w.bias >= 2 * major) : muladd_div(2 * minor, k, major - w.bias, 2 * major);
    line.x = int16_t(a + w.axis[0].step * int32_t(k));
    line.y = int16_t(b + w.axis[1].step * int32_t(m));
    line.step_x = int8_t(w.axis[0].step);
    line.step_y = int8_t(w.axis[1].step);
    if (!line.x_major) {   // the walk's axes back in x, y order
        exchange(line.x, line.y);
        exchange(line.step_x, line.step_y);
    }
    line.count = uint16_t(hi - lo + 1);
    line.skipped = uint16_t(k);
    line.error = int32_t(2 * minor * (k + 1)) - int32_t(major) - int32_t(2 * major * m) - int32_t(w.bias);
    line.straight_increment = int32_t(2 * minor);
    line.diagonal_increment = int32_t(2 * minor) - int32_t(2 * major);
    return true;
}

}  // namespace

static_assert(offsetof(LineSegment, x0) == LINE_SEGMENT_X0 && offsetof(LineSegment, y0) == LINE_SEGMENT_Y0 &&
              offsetof(LineSegment, x1) == LINE_SEGMENT_X1 && offsetof(LineSegment, y1) == LINE_SEGMENT_Y1 &&
              offsetof(LineSegment, last_pixel) == LINE_SEGMENT_LAST);

// A line with an end point off the screen (line_steps.S sets the others).
bool set_line_cut(const LineSegment& segment, bool downward) {
    const int16_t x0 = segment.x0, y0 = segment.y0, x1 = segment.x1, y1 = segment.y1;
    const uint16_t last_pixel = segment.last_pixel;
    const int32_t dx = int32_t(x1) - x0, dy = int32_t(y1) - y0;
    const uint32_t adx = uint32_t(dx < 0 ? -dx : dx), ady = uint32_t(dy < 0 ? -dy : dy);
    line.x_major = adx >= ady;
    const ModeRecord& mode = mode_in_force();
    Walk& w = walk;
    // Both axes in x, y order, then swapped when y is the major axis.
    w.axis[0].origin = x0;
    w.axis[1].origin = y0;
    w.axis[0].step = dx < 0 ? -1 : 1;
    w.axis[1].step = dy < 0 ? -1 : 1;
    w.axis[0].length = adx;
    w.axis[1].length = ady;
    w.axis[0].limit = mode.width;
    w.axis[1].limit = mode.height;
    if (!line.x_major) exchange(w.axis[0], w.axis[1]);   // the major axis first
    w.bias = 0;
    const uint32_t major = w.axis[0].length;
    const int32_t last = last_pixel & 1;
    line.total = major + uint32_t(last);
    if (line.total == 0) return false;
    if (downward && dy < 0) {
        // The same pixels from the other end: k = major down to 0 (or 1 without the
        // end pixel) become j = major - k.
        w.axis[0].origin += w.axis[0].step * int32_t(w.axis[0].length);   // (x1, y1)
        w.axis[1].origin += w.axis[1].step * int32_t(w.axis[1].length);
        w.axis[0].step = -w.axis[0].step;
        w.axis[1].step = -w.axis[1].step;
        w.bias = 1;
        return cut_to_screen(1 - last, int32_t(major));
    }
    return cut_to_screen(0, int32_t(line.total) - 1);
}
