// The stored reference of a scene run's dumps: one line per dump, its SHA-256 digest and
// what it is, so that a change of any dumped byte shows without keeping the dumps.
#pragma once

#include <string>
#include <vector>

#include "scene/compiler.h"

namespace scene {

// What a dump is: "line 12: screen, 4 planes of 768 rows x 128 bytes, 393216 bytes".
std::string describe(const Dump& d);

// The SHA-256 digest of the dump's bytes, 64 lower-case hexadecimal digits.
std::string digest(const Dump& d);

// The reference line of a dump: its digest, a blank, then describe(d).
std::string reference_line(const Dump& d);

// The reference lines of a reference file's text (lines starting with '#' and empty
// lines left out).
std::vector<std::string> reference_lines(const std::string& text);

// Where the dumps differ from the reference lines, one fault a line ("line 12: screen,
// ...: not the stored reference"), "" when every dump is its line.
std::string reference_difference(const std::vector<Dump>& dumps, const std::vector<std::string>& reference);

}  // namespace scene
