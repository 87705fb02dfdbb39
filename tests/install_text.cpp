// The installer's console texts and the banner check.
#include "install_text.h"

namespace install_test {

namespace text {
// Holds the expected console texts byte for byte and separates a program's banner from the message
// after it. Padding, CRLFs and the BEL in not_installed are part of each text, so a changed space
// counts as a difference. The extern declarations in the header give these const strings external
// linkage; without that include they would be local to this file.
const std::string vector_in_use =
    "  Error: Interrupt vector 7Fh already in use.         \r\n"
    "         Use /F flag to use this vector anyway.       \r\n";
const std::string already_installed =
    "  Error: Emulation program is already installed.      \r\n"
    "         Use /U flag to unload the installed program. \r\n";
const std::string no_board = "  Error: Missing or unrecognized SuperVGA board       \r\n";
const std::string no_resident_copy =
    "  Error: Missing or unrecognized TSR at INT 7F        \r\n"
    "         cannot perform the unload request            \r\n";
const std::string cannot_restore =
    "  Error: INT 10 or INT 7F cannot be restored,         \r\n"
    "         cannot perform the unload request            \r\n";
const std::string not_installed = "  AI emulation program was not installed              \x07\r\n";
// Has no CRLF, unlike its neighbours: the output goes on along the same line.
const std::string installed = "  AI emulation program is now installed with: ";
const std::string removed = "  Previously installed version was successfully uninstalled \r\n";
std::string other_resident(const std::string& program) {
    std::string line = "  " + program + " is resident: remove it with " + program + " /U";
    // Pads to the 54 columns of the other error lines: with an 8-character name the text has 50,
    // so 4 spaces follow. A longer text would be cut.
    line.resize(54, ' ');
    return line + "\r\n";
}
}  // namespace text

std::pair<std::string, std::string> split_banner(const DriverImage& image, const std::string& console) {
    // Also keeps the substr below within the string, as it throws when its start lies past the
    // end.
    if (console.size() < banner_size) return {"", console};
    const std::string crlf = "\r\n";
    auto framed = [&](const std::string& field) { return "     \xdb" + field + "\xdb " + crlf; };
    const std::string spaces(68, ' ');
    // Offset 164 skips the first CRLF, two 78-byte lines and the 6 bytes of left margin and frame.
    // The field goes back into the expected banner unchanged, so its free board text compares
    // equal to itself; only name_start checks the name.
    const std::string name_field = console.substr(2 + 2 * 78 + 6, 68);  // line 3, inside the frame
    const std::string name_start = " " + image.name() + " 8514/A Emulator ";
    const std::string version = image.name() == "PELVO-16"
                                    ? "                      Version 1.1  Jan. 4, 1991                     "
                                    : "                      Version 1.1 Jan. 4 ,1991                      ";
    const std::string banner = crlf + "     " + std::string(70, '\xdc') + " " + crlf + framed(spaces) +
                               framed(name_field) + framed(version) + framed(spaces) + "     " +
                               std::string(70, '\xdf') + " " + crlf + crlf + crlf;
    if (name_field.compare(0, name_start.size(), name_start) != 0 || console.compare(0, banner_size, banner) != 0)
        return {"", console};
    return {banner, console.substr(banner_size)};
}

}  // namespace install_test
