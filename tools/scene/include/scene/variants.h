// Compiled scene scripts changed for another run of the same scene: its AI modes swapped,
// its plane masks full.
#pragma once

#include "scene/compiler.h"

namespace scene {

// Every HOPEN and HSMODE asks for AI mode 1 where the script asks for 0 and the other way
// round: bit 0 of the mode flipped (HSMODE's modes above 3 taken for 0 first, as HSMODE
// takes them).
void swap_modes(Script& script);

// Every HSBP update mask becomes FFh.
void full_plane_masks(Script& script);

}  // namespace scene
