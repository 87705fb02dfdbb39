// The installer's console texts and its banner, as the installation tests expect them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "driver_image.h"

namespace install_test {

// The installer's console texts.
namespace text {
extern const std::string vector_in_use, already_installed, no_board, no_resident_copy,
    cannot_restore, not_installed, installed, removed;
// The line that follows already_installed when `program` (PELVO-16 or PELVO256), the
// other one of the pair, is resident.
std::string other_resident(const std::string& program);
}

// The installer's banner is the first banner_size bytes of its output.
inline constexpr size_t banner_size = 2 + 6 * 78 + 4;
// Splits a program's console output into its banner and the message after it.  The
// banner must be this program's, byte for byte (the board text after the program's
// name in line 3 is free); otherwise the banner returned is empty and the message is
// the whole output.
std::pair<std::string, std::string> split_banner(const DriverImage& image, const std::string& console);

}  // namespace install_test
