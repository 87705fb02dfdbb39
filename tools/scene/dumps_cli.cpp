// scene-dumps: lists the records of a SCENE dump file, compares two of them record by
// record, and writes its screen dumps as PNG pictures.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "scene/compiler.h"
#include "scene/picture.h"
#include "scene/reference.h"

namespace {

// Reads dump files into records and either lists them or compares two sets, choosing by the number
// of file arguments. The whole file is read in binary mode so that no byte is translated before
// read_dumps parses it. Both list and compare return the process exit status, while failures below
// them travel as exceptions to the handler in main, which prints them and exits with 1.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int list(const std::vector<scene::Dump>& dumps, const std::string& png_prefix) {
    for (size_t i = 0; i < dumps.size(); ++i) {
        const scene::Dump& d = dumps[i];
        std::cout << scene::describe(d) << "\n";
        // Pictures are made of screen records only, and an empty prefix means that no pictures
        // were asked for. The whole vector goes to colours_for because the palette of a screen is
        // held in another record.
        if (d.kind != scene::dump_screen || png_prefix.empty()) continue;
        const std::string path = png_prefix + "line" + std::to_string(d.line) + ".png";
        std::string error;
        if (!pcsim::vga::write_png(scene::picture(d, scene::colours_for(dumps, i)), path, error))
            throw std::runtime_error(error);
        std::cout << "  -> " << path << "\n";
    }
    return 0;
}

// Records are paired by position, so a record extra in the middle of one file shifts all later
// pairs. The result is 0 when nothing differs and 1 otherwise.
int compare(const std::vector<scene::Dump>& a, const std::vector<scene::Dump>& b) {
    int differing = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size()) {
            std::cout << "only in " << (i < a.size() ? "the first" : "the second") << ": "
                      << scene::describe(i < a.size() ? a[i] : b[i]) << "\n";
            ++differing;
            continue;
        }
        const std::string diff = scene::difference(a[i], b[i]);
        if (diff.empty()) continue;
        std::cout << scene::describe(a[i]) << ": " << diff << "\n";
        ++differing;
    }
    std::cout << differing << " of " << std::max(a.size(), b.size()) << " records differ\n";
    return differing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: scene-dumps DUMPFILE [--png PREFIX]   list the records (screens as PREFIXline<N>.png)\n"
        "       scene-dumps DUMPFILE OTHER              compare two dump files of one script\n"
        "The dump file is the one SCENE.COM writes (tools/scene/README.md describes the dumps).\n";
    std::vector<std::string> files;
    std::string png_prefix;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return std::cout << usage, 0;
        if (arg == "--png" && i + 1 < argc) png_prefix = argv[++i];
        else if (arg.starts_with("-")) files.clear(), files.resize(3);  // usage below
        else files.push_back(arg);
    }
    if (files.empty() || files.size() > 2 || (files.size() == 2 && !png_prefix.empty())) {
        std::cerr << usage;
        return 2;
    }
    try {
        const std::vector<scene::Dump> first = scene::read_dumps(read_file(files[0]));
        if (files.size() == 1) return list(first, png_prefix);
        return compare(first, scene::read_dumps(read_file(files[1])));
    } catch (const std::exception& e) {
        std::cerr << "scene-dumps: " << e.what() << "\n";
        return 1;
    }
}
