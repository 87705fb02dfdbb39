// The 16-colour back end's operations that do nothing yet: they get their drawing
// and display code as the functions that call them are built.
#include "gateway/backend.h"

extern "C" {
void bk_image_write(FarPtr, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void bk_image_write_mono(FarPtr, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                         uint16_t) {}
void bk_image_write_mixed(FarPtr, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                          uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void bk_image_write_mono_mixed(FarPtr, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                               uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void bk_image_read(FarPtr, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void bk_image_read_plane(FarPtr, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                         uint16_t) {}
}
