// scene-compile: turns a text scene script into the binary script SCENE.COM runs.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "scene/compiler.h"
#include "scene/fields_doc.h"
#include "scene/variants.h"

// Compiles one text script in memory and writes the binary result. The two options do not touch
// the text: they decode the compiled script into steps, change those and encode them again. The
// exit status is 0 for success or help, 1 when reading, compiling or writing fails, and 2 for a
// wrong command line.
int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--fields-doc") {
        std::cout << scene::fields_doc();  // the reference part of tools/scene/README.md
        return 0;
    }
    bool swap = false, full_masks = false;
    int first = 1;
    // Options come before the file names. The first word that is not an option ends the loop, so a
    // misspelt one is counted as a file name and the count check below shows the usage.
    for (; first < argc; ++first) {
        const std::string_view option = argv[first];
        if (option == "--swap-modes") swap = true;
        else if (option == "--full-masks") full_masks = true;
        else break;
    }
    const bool help = argc - first == 1 && (std::string_view(argv[first]) == "--help" || std::string_view(argv[first]) == "-h");
    if (argc - first != 2 || help) {
        (help ? std::cout : std::cerr)
                  << "usage: scene-compile [--swap-modes] [--full-masks] SCRIPT.scene OUT.SCN\n"
                     "Compiles a text scene script (the language is described in tools/scene/README.md)\n"
                     "into the binary script that SCENE.COM SCRIPT [DUMPFILE] runs under DOS.\n"
                     "  --swap-modes  every HOPEN and HSMODE asks for AI mode 1 for 0 and 0 for 1\n"
                     "  --full-masks  every HSBP update mask FFh\n"
                     "scene-compile --fields-doc prints the field reference of tools/scene/README.md.\n"
                     "(the tests run a scene under PELVO256 with --full-masks unless its name ends in 256,\n"
                     "and once more with --swap-modes too)\n";
        return help ? 0 : 2;
    }
    const char* source = argv[first];
    const char* target = argv[first + 1];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << "scene-compile: cannot read " << source << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        std::vector<uint8_t> script = scene::compile(text.str());
        if (swap || full_masks) {
            scene::Script steps = scene::read_script(script);
            if (swap) scene::swap_modes(steps);
            if (full_masks) scene::full_plane_masks(steps);
            script = scene::write_script(steps);
        }
        // Opened only after compiling has succeeded, so a script with an error leaves an earlier
        // output file as it was.
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(script.data()), std::streamsize(script.size()));
        if (!out) throw std::runtime_error(std::string("cannot write ") + target);
    } catch (const std::exception& e) {
        std::cerr << source << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
