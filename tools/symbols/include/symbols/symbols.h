// A driver program's symbol list, as the build writes it beside the program
// ("nm -n -C" lines: hexadecimal value, type letter, name).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace symbols {

// Name to 16-bit value (an offset in the data or code segment); throws when the file
// cannot be read.
std::map<std::string, uint16_t> read(const std::string& path);

}  // namespace symbols
