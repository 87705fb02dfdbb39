// Starts a program with extra environment variables and its output in a log file, and kills it at a time limit.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dosbox::detail {

struct ProcessOutcome {
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;   // when it exited normally
    int signal = 0;       // when a signal ended it (other than our kill at the time limit)
    std::string error;    // why it could not be started
};

// Finds an executable the way a shell does: a name with a '/' is taken as it is, others are
// searched in PATH. Returns an empty path when there is none.
std::filesystem::path find_executable(const std::filesystem::path& name);

ProcessOutcome run_process(const std::filesystem::path& executable, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::filesystem::path& log, std::chrono::milliseconds time_limit);

}  // namespace dosbox::detail
