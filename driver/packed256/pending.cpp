// The 256-colour back end's operations that do nothing yet: they get their drawing
// and display code as the functions that call them are built.
#include "gateway/backend.h"

extern "C" {
void bk_copy_rect(int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t) {}
void bk_copy_rect_mixed(int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                        uint16_t) {}
void bk_copy_plane(int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void bk_copy_plane_mixed(int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                         uint16_t, uint16_t, uint16_t, uint16_t) {}
}
