// scene-dumps: lists the records of a SCENE dump file, compares two of them record by
// record, and writes its screen dumps as PNG pictures.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "pcsim/vga/screenshot.h"
#include "scene/compiler.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string describe(const scene::Dump& d) {
    std::string s = "line " + std::to_string(d.line) + ": " + scene::to_string(d.kind);
    if (d.kind == scene::dump_buffer) s += " " + std::to_string(d.buffer);
    if (d.kind == scene::dump_screen)
        s += ", " + std::to_string(d.planes) + (d.planes == 1 ? " plane of " : " planes of ") + std::to_string(d.rows) +
             " rows x " + std::to_string(d.row_bytes) + " bytes";
    return s + ", " + std::to_string(d.bytes.size()) + " bytes";
}

// The screen through a DAC dump (colour index k shows DAC entry k: the attribute palette
// as the driver's default palette leaves it); a grey ramp without one.
pcsim::vga::Image picture(const scene::Dump& screen, const scene::Dump* dac) {
    const int pixels_per_byte = screen.planes > 1 ? 8 : 1;
    pcsim::vga::Image image{screen.row_bytes * pixels_per_byte, screen.rows, {}};
    image.rgb.resize(size_t(image.width) * image.height * 3);
    const size_t plane_bytes = size_t(screen.row_bytes) * screen.rows;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const size_t at = size_t(y) * screen.row_bytes + x / pixels_per_byte;
            int index = 0;
            if (screen.planes > 1) {
                for (int p = 0; p < screen.planes; ++p)
                    index |= ((screen.bytes[p * plane_bytes + at] >> (7 - x % 8)) & 1) << p;
            } else {
                index = screen.bytes[at];
            }
            uint8_t* rgb = &image.rgb[(size_t(y) * image.width + x) * 3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = dac ? uint8_t(dac->bytes[index * 3 + c] * 255 / 63) : uint8_t(index * 255 / (screen.planes > 1 ? 15 : 255));
        }
    return image;
}

int list(const std::vector<scene::Dump>& dumps, const std::string& png_prefix) {
    const scene::Dump* dac = nullptr;
    for (size_t i = 0; i < dumps.size(); ++i) {
        const scene::Dump& d = dumps[i];
        std::cout << describe(d) << "\n";
        if (d.kind == scene::dump_dac) dac = &d;
        if (d.kind != scene::dump_screen || png_prefix.empty()) continue;
        // the DAC of the scene's next dac dump when none came before
        const scene::Dump* colours = dac;
        for (size_t j = i + 1; !colours && j < dumps.size(); ++j)
            if (dumps[j].kind == scene::dump_dac) colours = &dumps[j];
        const std::string path = png_prefix + "line" + std::to_string(d.line) + ".png";
        std::string error;
        if (!pcsim::vga::write_png(picture(d, colours), path, error)) throw std::runtime_error(error);
        std::cout << "  -> " << path << "\n";
    }
    return 0;
}

int compare(const std::vector<scene::Dump>& a, const std::vector<scene::Dump>& b) {
    int differing = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size()) {
            std::cout << "only in " << (i < a.size() ? "the first" : "the second") << ": "
                      << describe(i < a.size() ? a[i] : b[i]) << "\n";
            ++differing;
            continue;
        }
        const std::string diff = scene::difference(a[i], b[i]);
        if (diff.empty()) continue;
        std::cout << describe(a[i]) << ": " << diff << "\n";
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
