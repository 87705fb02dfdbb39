// Builds the DOSBox configuration of one batch: the base settings plus the batch's [autoexec].
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dosbox/runner.h"

namespace dosbox::detail {

// Name of the file that receives the console output of command `index`.
std::string output_name(size_t index);

// File the batch writes after its last command: its presence shows the batch ran to the end.
inline constexpr const char* end_marker = "BATCHEND.TXT";

// The base configuration with its [cpu] cycles line set to "fixed N", its [dosbox]
// machine line replaced by `machine` unless that is empty, and its own [autoexec] (if
// any) replaced by one that mounts `drive` as C:, runs the commands and exits.
std::string make_config(const std::string& base, unsigned cycles, const std::filesystem::path& drive,
                        const std::vector<Command>& commands, const std::string& machine = "");

}  // namespace dosbox::detail
