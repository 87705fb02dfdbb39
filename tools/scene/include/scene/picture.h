// Screen dumps as pictures, for a person to look at.
#pragma once

#include <vector>

#include "pcsim/vga/screenshot.h"
#include "scene/compiler.h"

namespace scene {

// The screen through a DAC dump (colour index k shows DAC entry k: the attribute palette
// as the driver's default palette leaves it); without one (`dac` null) index 0 black and
// every other index a bright colour of its own, so that every drawing shows.
pcsim::vga::Image picture(const Dump& screen, const Dump* dac);

// The DAC dump that colours dump `i` of a run: the last one before it, else the first
// after it; null when the run has none.
const Dump* colours_for(const std::vector<Dump>& dumps, size_t i);

}  // namespace scene
