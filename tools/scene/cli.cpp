// scene-compile: turns a text scene script into the binary script SCENE.COM runs.
#include <fstream>
#include <iostream>
#include <sstream>

#include "scene/compiler.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: scene-compile SCRIPT.scene OUT.SCN\n"
                     "Compiles a text scene script (the syntax is described in tools/scene/include/scene/compiler.h)\n"
                     "into the binary script that SCENE.COM SCRIPT [DUMPFILE] runs under DOS.\n";
        return argc == 2 ? 0 : 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "scene-compile: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const std::vector<uint8_t> script = scene::compile(text.str());
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(script.data()), std::streamsize(script.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
