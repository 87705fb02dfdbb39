// Alphanumeric cells of the 16-colour back end: bk_draw_cells (cell_rows.S) keeps the
// masked-colour set-up through these.
#include "planar16/cells.h"
#include "planar16/frame.h"

Cell16Job cell16_job;

extern "C" {
void cells_masked_setup() { planar::masked_setup(cell16_job.fg, vga::fn::replace); }
void cells_masked_done() { planar::masked_done(); }
}
