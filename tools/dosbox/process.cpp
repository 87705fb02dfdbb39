// Runs a child process under a time limit with posix_spawn.
#include "process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Resolves a program name to a path, then spawns it with a merged environment, no input, and
// stdout and stderr in one log file. The caller's thread polls the child until it exits or the
// deadline passes, and in the second case kills and reaps it. How the run ended is handed back in
// the outcome rather than thrown.
extern char** environ;

namespace dosbox::detail {

namespace fs = std::filesystem;

fs::path find_executable(const fs::path& name) {
    // Directories usually pass the X_OK test as well, since there it means searchable, so they are
    // ruled out separately.
    auto runnable = [](const fs::path& p) { return access(p.c_str(), X_OK) == 0 && !fs::is_directory(p); };
    if (name.string().find('/') != std::string::npos) return runnable(name) ? name : fs::path{};
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // The bound is <= so that an empty last entry counts: for "/bin:" the second round has start
    // 5, equal to the size, and yields an empty entry, which stands for the current folder.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        if (runnable(dir / name)) return dir / name;
        start = end + 1;
    }
    return {};
}

// The parent's environment with the given variables replaced or added.
static std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // The "=" is part of the comparison so that replacing HOME leaves a variable such as
        // HOMEPAGE alone.
        for (const auto& [name, value] : env) replaced |= entry.rfind(name + "=", 0) == 0;
        if (!replaced) out.push_back(entry);
    }
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

ProcessOutcome run_process(const fs::path& executable, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env, const fs::path& log,
                           std::chrono::milliseconds time_limit) {
    ProcessOutcome outcome;
    std::vector<std::string> environment = child_environment(env);
    // These arrays only point into the strings of environment, program and arg_copies, so those
    // must stay alive and unchanged until posix_spawn returns.
    std::vector<char*> envp, argv;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = executable.string();
    argv.push_back(program.data());
    std::vector<std::string> arg_copies = args;
    for (auto& a : arg_copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: stdout must already be the log when stderr is
    // made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the text comes from rc and not from errno.
    if (rc != 0) {
        outcome.error = "cannot start " + program + ": " + std::strerror(rc);
        return outcome;
    }
    outcome.started = true;

    auto deadline = std::chrono::steady_clock::now() + time_limit;
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the child still runs. Asking before the deadline test means a
        // child that ended during the last sleep counts as finished, not as timed out.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            outcome.error = std::string("waitpid: ") + std::strerror(errno);
            return outcome;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait collects the child and leaves no
            // zombie. Returning here keeps our own kill out of outcome.signal.
            waitpid(pid, &status, 0);
            outcome.timed_out = true;
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

}  // namespace dosbox::detail
