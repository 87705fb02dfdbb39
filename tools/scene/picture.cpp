// Screen dumps as pictures.
#include "scene/picture.h"

namespace scene {

// Turns a screen dump into an RGB image in two passes: first a colour index for each pixel, then
// three colour bytes for each index. The dump must hold planes × rows × row_bytes bytes, and a DAC
// dump three bytes for every index that occurs, as neither size is checked here.
pcsim::vga::Image picture(const Dump& screen, const Dump* dac) {
    const int pixels_per_byte = screen.planes > 1 ? 8 : 1;
    pcsim::vga::Image image{screen.row_bytes * pixels_per_byte, screen.rows, {}};
    image.rgb.resize(size_t(image.width) * image.height * 3);
    const size_t plane_bytes = size_t(screen.row_bytes) * screen.rows;
    std::vector<int> indices(size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // With several planes a byte covers eight pixels, leftmost in bit 7, and plane p gives
            // bit p of the index. At 128 bytes a row, x = 10, y = 2 reads byte 257, bit 5 of each
            // plane.
            const size_t at = size_t(y) * screen.row_bytes + x / pixels_per_byte;
            int index = 0;
            if (screen.planes == 1) index = screen.bytes[at];
            else
                for (int p = 0; p < screen.planes; ++p) index |= ((screen.bytes[p * plane_bytes + at] >> (7 - x % 8)) & 1) << p;
            indices[size_t(y) * image.width + x] = index;
        }
    // without a DAC, index 0 black and every other index a bright colour of its own
    static constexpr int spread[3] = {53, 101, 151};
    // DAC values of 0 to 63 are stretched to 0 to 255, so 32 becomes 129. Without a DAC, index 1
    // becomes 117, 165, 215.
    for (size_t i = 0; i < indices.size(); ++i)
        for (int c = 0; c < 3; ++c)
            image.rgb[i * 3 + c] = dac              ? uint8_t(dac->bytes[indices[i] * 3 + c] * 255 / 63)
                                   : indices[i] == 0 ? 0
                                                     : uint8_t(64 + indices[i] * spread[c] % 192);
    return image;
}

const Dump* colours_for(const std::vector<Dump>& dumps, size_t i) {
    // Testing before the decrement lets the unsigned j reach record 0 without wrapping.
    for (size_t j = i + 1; j-- > 0;)
        if (dumps[j].kind == dump_dac) return &dumps[j];
    for (size_t j = i + 1; j < dumps.size(); ++j)
        if (dumps[j].kind == dump_dac) return &dumps[j];
    return nullptr;
}

}  // namespace scene
