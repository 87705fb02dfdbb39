// The stored reference of a scene run's dumps.
#include "scene/reference.h"

#include <openssl/sha.h>

#include <sstream>

namespace scene {

// Gives each dump a one-line identity, its digest followed by its description, and checks a run
// against stored lines of that form. The description shows what kind and size a dump has, and the
// digest catches changed bytes. Since whole lines are compared as text, any change of wording here
// makes stored references mismatch.
std::string describe(const Dump& d) {
    std::string s = "line " + std::to_string(d.line) + ": " + to_string(d.kind);
    if (d.kind == dump_buffer) s += " " + std::to_string(d.buffer);
    if (d.kind == dump_screen)
        s += ", " + std::to_string(d.planes) + (d.planes == 1 ? " plane of " : " planes of ") + std::to_string(d.rows) +
             " rows x " + std::to_string(d.row_bytes) + " bytes";
    return s + ", " + std::to_string(d.bytes.size()) + " bytes";
}

std::string digest(const Dump& d) {
    unsigned char sum[SHA256_DIGEST_LENGTH];
    SHA256(d.bytes.data(), d.bytes.size(), sum);
    static const char hex[] = "0123456789abcdef";
    std::string s;
    // The high half of the byte comes first, so 3Ah gives "3a".
    for (unsigned char b : sum) s += hex[b >> 4], s += hex[b & 15];
    return s;
}

std::string reference_line(const Dump& d) { return digest(d) + " " + describe(d); }

std::vector<std::string> reference_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

std::string reference_difference(const std::vector<Dump>& dumps, const std::vector<std::string>& reference) {
    std::string faults;
    // Dumps and lines are matched by position up to the longer of the two lists, so order counts
    // and one dropped dump shifts all that follow.
    for (size_t i = 0; i < std::max(dumps.size(), reference.size()); ++i) {
        if (i >= dumps.size()) {
            faults += "missing: " + reference[i] + "\n";
        } else if (i >= reference.size()) {
            faults += describe(dumps[i]) + ": not in the stored reference\n";
        } else if (reference_line(dumps[i]) != reference[i]) {
            // Cuts off the digest to leave the stored description. In a line without a blank, find
            // gives npos, and adding 1 wraps to 0, so the whole line is kept.
            const std::string said = reference[i].substr(reference[i].find(' ') + 1);
            // Equal descriptions mean that only the digest differs, so the bytes changed but not
            // the shape. Otherwise another kind of dump, script line or size stands in this place,
            // and both are named.
            faults += describe(dumps[i]) + (said == describe(dumps[i]) ? ": not the stored reference\n"
                                                                      : ": in place of " + said + "\n");
        }
    }
    return faults;
}

}  // namespace scene
