// The pcsim command line: one table of options, parsed into CliOptions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pcsim/pc.h"

namespace pcsim::cli {

struct CliOptions {
    PcConfig pc;
    std::vector<Command> commands;
    bool stats = false;     // per-program instruction counts and speed on stderr
    bool port_log = false;  // every port access on stderr
    bool ai_trace = false;        // one block per AI call on stderr
    bool ai_trace_ports = false;  // with each call's port accesses and raw block bytes
    bool help = false;
    bool video_memory_given = false;  // --video-memory was given (else a VESA board has 2 MB)
    std::string screenshot;                                // PNG after the last program
    std::vector<std::pair<size_t, std::string>> snapshots; // (commands run before it, PNG)
};

// One option: its name, the placeholder of its value ("" when it takes none), its help
// text, and what it does to the options.
struct OptionSpec {
    std::string name;
    std::string value;
    std::string help;
    std::function<void(CliOptions&, const std::string& value)> apply;
};

const std::vector<OptionSpec>& option_table();
// Parses argv; throws std::invalid_argument with a message for bad command lines.
CliOptions parse_command_line(int argc, char** argv);
std::string usage();

}  // namespace pcsim::cli
