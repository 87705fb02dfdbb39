// Cells cut to the screen.
#include "draw/cell_cut.h"

#include "interface/modes.h"

CellCut cell;

namespace {

// The cells [first, first + length) along one axis that lie in [0, limit): into
// *from and *count; false when there are none.  32-bit sums, so nothing wraps.
bool cut_axis(int16_t first, uint16_t length, uint16_t limit, uint16_t* from, uint16_t* count) {
    const int32_t begin = first < 0 ? -int32_t(first) : 0;
    int32_t end = int32_t(limit) - first;
    if (end > length) end = length;
    if (begin >= end) return false;
    *from = uint16_t(begin);
    *count = uint16_t(end - begin);
    return true;
}

}  // namespace

bool cut_cell(int16_t x, int16_t y, uint16_t width, uint16_t height) {
    const ModeRecord& mode = mode_in_force();
    // Most cells lie wholly on the screen.
    if (x >= 0 && y >= 0 && uint16_t(x) + width <= mode.width && uint16_t(y) + height <= mode.height) {
        cell = CellCut{0, width, 0, height, x, y};
        return width && height;
    }
    if (!cut_axis(x, width, mode.width, &cell.column, &cell.columns) ||
        !cut_axis(y, height, mode.height, &cell.row, &cell.rows))
        return false;
    cell.x = int16_t(x + cell.column);
    cell.y = int16_t(y + cell.row);
    return true;
}
