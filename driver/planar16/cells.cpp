// Alphanumeric cells of the 16-colour back end: every cell by the run's one_cell.
#include "gateway/backend.h"

void bk_draw_cells(const CellRun& run) {
    FarPtr at = run.cells;
    int16_t x = run.x;
    for (uint16_t k = run.count; k; --k, at = at + run.stride, x = int16_t(x + run.cell_width)) run.one_cell(x, at);
}
