// DOSBox configuration text of a batch.
#include "config.h"

#include <sstream>

namespace dosbox::detail {

// Derives the text DOSBox starts from by copying the base configuration line by line, swapping in
// the batch's own cycles and machine lines, and appending a fresh [autoexec] that plays the
// commands. The helpers trim, fold case and match keys, so case and spacing in the base do not
// matter. Command i writes its console output to OUTi.TXT, counted from 0, and the runner asks for
// the same name to find it.
std::string output_name(size_t index) { return "OUT" + std::to_string(index) + ".TXT"; }

static std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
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

// A "key=value" line of the key.
static bool is_setting(const std::string& trimmed, const char* key) {
    const std::string k = key;
    // The prefix test has to come first: it proves the line is at least as long as the key, so
    // substr cannot throw. "Cycles = auto" matches cycles because "= auto" is left over;
    // "cyclesx=1" leaves "x=1" and does not match.
    return lower(trimmed).rfind(k, 0) == 0 && trim(trimmed.substr(k.size())).rfind('=', 0) == 0;
}

std::string make_config(const std::string& base, unsigned cycles, const std::filesystem::path& drive,
                        const std::vector<Command>& commands, const std::string& machine) {
    std::ostringstream out;
    std::istringstream in(base);
    std::string line, section;
    // Lines put in place of the base's own, in their sections ("" when the base's stays),
    // and added at the section's end when the base has none.
    struct Replacement {
        const char* section;
        const char* key;
        std::string line;
        bool written = false;
    };
    Replacement replacements[] = {{"[cpu]", "cycles", "cycles=fixed " + std::to_string(cycles)},
                                  {"[dosbox]", "machine", machine}};
    const auto finish_section = [&](const std::string& name) {
        for (Replacement& r : replacements)
            if (name == r.section && !r.line.empty() && !r.written) out << r.line << '\n', r.written = true;
    };
    for (;;) {
        bool more = static_cast<bool>(std::getline(in, line));
        std::string t = trim(line);
        bool header = more && !t.empty() && t.front() == '[';
        // Must run before section takes its new name, since a line still unwritten belongs to the
        // section just ending; the end of the text closes the last one.
        if (header || !more) finish_section(section);
        if (!more) break;
        if (header) section = lower(t);
        if (section == "[autoexec]") continue;
        bool replaced = false;
        for (Replacement& r : replacements) {
            if (section != r.section || r.line.empty() || !is_setting(t, r.key)) continue;
            out << r.line << '\n';
            r.written = replaced = true;
        }
        if (!replaced) out << line << '\n';
    }
    // Still unwritten here means the base has no such section, so the header is written too.
    for (Replacement& r : replacements)
        if (!r.line.empty() && !r.written) out << "\n" << r.section << "\n" << r.line << '\n';

    out << "\n[autoexec]\n@echo off\n";
    out << "mount c \"" << drive.string() << "\"\n";
    out << "c:\n";
    for (size_t i = 0; i < commands.size(); ++i) {
        // "ECHO 100%" goes out as "ECHO 100%%".
        out << escape_percent(commands[i].line);
        if (commands[i].capture) out << " > " << output_name(i);
        out << '\n';
    }
    out << "echo end> " << end_marker << '\n';
    out << "exit\n";
    return out.str();
}

}  // namespace dosbox::detail
