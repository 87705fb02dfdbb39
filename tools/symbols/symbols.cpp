// Reads a driver program's symbol list.
#include "symbols/symbols.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace symbols {

std::map<std::string, uint16_t> read(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::map<std::string, uint16_t> symbols;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string value, type, name;
        // The name is the rest of the line, so one with blanks, such as "f(int, char)", stays
        // whole. For a repeated name emplace keeps the first value, cut to its low 16 bits.
        if (fields >> value >> type && std::getline(fields >> std::ws, name))
            symbols.emplace(name, uint16_t(std::stoul(value, nullptr, 16)));
    }
    return symbols;
}

}  // namespace symbols
