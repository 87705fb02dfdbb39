// Reads a driver program's image and symbol list; the installer's console texts.
#include "install_driver.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace install_test {

namespace fs = std::filesystem;

// Loads a driver program's .COM bytes and symbol list once, and derives record lengths, the stack
// top and the resident size from them. A missing .COM file leaves bytes, symbols and records
// empty, which makes built() false. The symbols must be read before the records, because a record
// counts as present when its start symbol exists. The size methods build on each other and throw
// through symbol() when a name is unknown. The console texts and split_banner serve to check the
// installer's output against exact bytes.
DriverImage::DriverImage(const std::string& name) : name_(name) {
    std::ifstream com(path(), std::ios::binary);
    if (!com) return;
    bytes_.assign(std::istreambuf_iterator<char>(com), {});
    // "nm -n" output: hexadecimal value, type letter, name.
    std::ifstream sym(fs::path(PELVO_DOS_DIR) / (name + ".sym"));
    std::string line;
    while (std::getline(sym, line)) {
        std::istringstream in(line);
        std::string value, type, symbol;
        // Skips lines without all three fields. An undefined symbol, "U name", has no value
        // column, so the third read fails and the line is dropped.
        if (!(in >> value >> type) || !std::getline(in >> std::ws, symbol)) continue;
        // The value is cut to 16 bits, so "00000103" gives 0103h; emplace keeps the first value if
        // a name appears twice.
        symbols_.emplace(symbol, uint16_t(std::stoul(value, nullptr, 16)));
    }
    for (const char* record : {"b16", "b512", "b1m"})
        if (has_symbol(std::string("board_record_") + record + "_start")) records_.push_back(record);
}

fs::path DriverImage::path() const { return fs::path(PELVO_DOS_DIR) / com(); }

uint16_t DriverImage::symbol(const std::string& name) const {
    auto it = symbols_.find(name);
    if (it == symbols_.end()) throw std::runtime_error(name_ + ": no symbol " + name);
    return it->second;
}

uint16_t DriverImage::record_length(const std::string& record) const {
    return uint16_t(symbol("board_record_" + record + "_end") - symbol("board_record_" + record + "_start"));
}

std::string DriverImage::display_line(const std::string& record) const {
    std::string line;
    // The text starts 10 bytes into the record. The size test ends the loop if no '$' follows.
    for (size_t i = symbol("board_record_" + record + "_start") + 10; i < bytes_.size() && bytes_[i] != '$'; ++i)
        line += char(bytes_[i]);
    return line;
}

uint16_t DriverImage::stack_top(const std::string& record) const {
    // Rounds up to a paragraph: board_space 1234h with a record of 50h bytes ends at 1284h, which
    // becomes 1290h, and the stack top is 1490h.
    const unsigned copy_end = (symbol("board_space") + record_length(record) + 15u) & ~15u;
    return uint16_t(copy_end + 0x200);
}

uint16_t DriverImage::resident_paragraphs(const std::string& record) const {
    // The division is exact because stack_top is a multiple of 16: 1490h gives 10h + 149h = 159h
    // paragraphs.
    return uint16_t(0x10 + stack_top(record) / 16);
}

const DriverImage& pelvo16() {
    // Loaded on the first call and the same object afterwards, so the pointers kept in test
    // parameters stay valid.
    static const DriverImage image("PELVO-16");
    return image;
}
const DriverImage& pelvo256() {
    static const DriverImage image("PELVO256");
    return image;
}

namespace text {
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
// Has no line end of its own; the record's display_line follows directly.
const std::string installed = "  AI emulation program is now installed with: ";
const std::string removed = "  Previously installed version was successfully uninstalled \r\n";
}  // namespace text

std::pair<std::string, std::string> split_banner(const DriverImage& image, const std::string& console) {
    if (console.size() < banner_size) return {"", console};
    const std::string crlf = "\r\n";
    auto framed = [&](const std::string& field) { return "     \xdb" + field + "\xdb " + crlf; };
    const std::string spaces(68, ' ');
    // Offset 164: the leading CR LF, two lines of 78 bytes, then five blanks and the frame
    // character.
    const std::string name_field = console.substr(2 + 2 * 78 + 6, 68);  // line 3, inside the frame
    const std::string name_start = " " + image.name() + " 8514/A Emulator ";
    const std::string version = image.name() == "PELVO-16"
                                    ? "                      Version 1.1  Jan. 4, 1991                     "
                                    : "                      Version 1.1 Jan. 4 ,1991                      ";
    const std::string banner = crlf + "     " + std::string(70, '\xdc') + " " + crlf + framed(spaces) +
                               framed(name_field) + framed(version) + framed(spaces) + "     " +
                               std::string(70, '\xdf') + " " + crlf + crlf + crlf;
    // The expected banner contains the name field taken from the console itself, so comparing the
    // banner cannot reveal a wrong program name; the first test does that.
    if (name_field.compare(0, name_start.size(), name_start) != 0 || console.compare(0, banner_size, banner) != 0)
        return {"", console};
    return {banner, console.substr(banner_size)};
}

}  // namespace install_test
