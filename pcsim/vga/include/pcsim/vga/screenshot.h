// Pictures of the visible screen of the VGA model, as the CRTC, attribute controller and DAC show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pcsim/vga/vga.h"

namespace pcsim::vga {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

// The visible screen in the current mode: text through the font in plane 2 with the
// cursor, 16-colour planar through the attribute palette and the DAC, 256-colour through
// the DAC.  Black while the screen is off or the attribute palette is being written.
Image render_screen(const Vga& vga);

// Writes the image as an 8-bit RGB PNG; false (and `error`) on failure.
bool write_png(const Image& image, const std::string& path, std::string& error);

inline bool save_screenshot(const Vga& vga, const std::string& path, std::string& error) {
    return write_png(render_screen(vga), path, error);
}

}  // namespace pcsim::vga
