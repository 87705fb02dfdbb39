// DOSBox configuration text of a batch.
#include "config.h"

#include <sstream>

namespace dosbox::detail {

// Makes the configuration text in one pass over the base: its lines are copied, the cycles setting
// is swapped in, the old [autoexec] is dropped and a new one is appended. That new section mounts
// the drive, runs the commands in order, sends captured output to a file numbered by the command's
// index, and writes the end marker just before exit. The runner looks for these same file names
// afterwards, so both sides must take them from here.
std::string output_name(size_t index) { return "OUT" + std::to_string(index) + ".TXT"; }

static std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    // An all-blank string has no first match, so it is caught before substr would be given npos.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

static std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

// The autoexec runs as a batch file, so '%' must be doubled to reach the program.
static std::string escape_percent(const std::string& line) {
    std::string out;
    for (char c : line) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

std::string make_config(const std::string& base, unsigned cycles, const std::filesystem::path& drive,
                        const std::vector<Command>& commands) {
    std::ostringstream out;
    std::istringstream in(base);
    std::string line, section;
    bool cycles_written = false;
    const std::string cycles_line = "cycles=fixed " + std::to_string(cycles);
    for (;;) {
        // The round after the last line still runs the check below, so a [cpu] section that ends
        // the text gets its cycles line too.
        bool more = static_cast<bool>(std::getline(in, line));
        std::string t = trim(line);
        bool header = more && !t.empty() && t.front() == '[';
        // Leaving [cpu] without having seen a cycles line: add one.
        if ((header || !more) && section == "[cpu]" && !cycles_written) {
            out << cycles_line << '\n';
            cycles_written = true;
        }
        if (!more) break;
        if (header) section = lower(t);
        // The section name is already updated here, so the old [autoexec] header is dropped along
        // with its lines, up to the next header.
        if (section == "[autoexec]") continue;
        if (section == "[cpu]" && lower(t).rfind("cycles", 0) == 0 && t.find('=') != std::string::npos) {
            out << cycles_line << '\n';
            cycles_written = true;
            continue;
        }
        out << line << '\n';
    }
    // Reached without a cycles line only when the base has no [cpu] section at all.
    if (!cycles_written) out << "\n[cpu]\n" << cycles_line << '\n';

    out << "\n[autoexec]\n@echo off\n";
    out << "mount c \"" << drive.string() << "\"\n";
    out << "c:\n";
    for (size_t i = 0; i < commands.size(); ++i) {
        out << escape_percent(commands[i].line);
        // The number is the command's position, not a count of captures: with command 0
        // uncaptured, command 1 still writes OUT1.TXT.
        if (commands[i].capture) out << " > " << output_name(i);
        out << '\n';
    }
    out << "echo end> " << end_marker << '\n';
    out << "exit\n";
    return out.str();
}

}  // namespace dosbox::detail
