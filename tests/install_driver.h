// What the installation, guard and board tests know about a driver program: its .COM
// image, its symbols, its board records and the console texts of the installer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace install_test {

// A driver program as built: PELVO-16 or PELVO256.
class DriverImage {
public:
    explicit DriverImage(const std::string& name);  // "PELVO-16" or "PELVO256"

    const std::string& name() const { return name_; }
    std::string com() const { return name_ + ".COM"; }
    std::filesystem::path path() const;
    bool built() const { return !bytes_.empty(); }

    // Offset of a symbol in the image (the image is the program's segment from 0);
    // throws when the symbol is unknown.
    uint16_t symbol(const std::string& name) const;
    bool has_symbol(const std::string& name) const { return symbols_.count(name) != 0; }
    // The image's byte at `offset`, as the program file holds it.
    uint8_t byte(uint16_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }

    // Board records this program carries ("b16", or "b512" and "b1m"), in board-table order.
    const std::vector<std::string>& records() const { return records_; }
    uint16_t record_length(const std::string& record) const;
    // The record's display line, as the installer prints it (without the '$').
    std::string display_line(const std::string& record) const;
    // Paragraphs the installer keeps with this record: PSP, the image up to the end of
    // the copied record (rounded up), the 512-byte stack.
    uint16_t resident_paragraphs(const std::string& record) const;
    // Offset of the driver stack's top with this record.
    uint16_t stack_top(const std::string& record) const;

private:
    std::string name_;
    std::vector<uint8_t> bytes_;
    std::map<std::string, uint16_t> symbols_;
    std::vector<std::string> records_;
};

inline void PrintTo(const DriverImage* image, std::ostream* os) { *os << image->name(); }

const DriverImage& pelvo16();
const DriverImage& pelvo256();

// The installer's console texts.
namespace text {
extern const std::string vector_in_use, already_installed, no_board, no_resident_copy,
    cannot_restore, not_installed, installed, removed;
}

// The installer's banner is the first banner_size bytes of its output.
inline constexpr size_t banner_size = 2 + 6 * 78 + 4;
// Splits a program's console output into its banner and the message after it.  The
// banner must be this program's, byte for byte (the board text after the program's
// name in line 3 is free); otherwise the banner returned is empty and the message is
// the whole output.
std::pair<std::string, std::string> split_banner(const DriverImage& image, const std::string& console);

}  // namespace install_test
