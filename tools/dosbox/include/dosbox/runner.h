// Runs a batch of DOS command lines in DOSBox 0.74 headless and collects what the programs left behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dosbox {

// A file placed on drive C: before the batch starts.
struct InputFile {
    std::filesystem::path host;  // copied from here
    std::string dos_name;        // 8.3 name on C:; empty = the host file name, upper-cased
};

// One line of the batch, e.g. "PELVO-16.COM /I".
struct Command {
    std::string line;
    bool capture = true;  // redirect the console output into a file and return it
};

// The emulated machine: the base configuration's (the project's pelvo.conf: the board
// family's SuperVGA board), or one of DOSBox's boards with a VESA BIOS Extension and no
// family registers: its default machine (VBE 2.0, 2 MB, one 64 KB window at A000h) or
// its VBE 1.2 machine (the same window).
enum class Machine { configured, vesa, vesa_vbe12 };
// "configured", "vesa", "vesa-vbe12".
const char* to_string(Machine machine);
// The [dosbox] machine line of a VESA machine, as the base configuration gives it in
// the comment line after "#   NAME:" (NAME as to_string gives it); "" for the
// configured machine and for a machine the configuration does not name.
std::string machine_line(const std::string& base_conf, Machine machine);

struct Batch {
    std::vector<Command> commands;
    std::vector<InputFile> files;
    std::chrono::milliseconds time_limit{20000};
    unsigned cycles = 50000;                   // [cpu] cycles=fixed N
    std::filesystem::path dosbox = "dosbox";   // executable, looked up in PATH when it has no '/'
    std::filesystem::path base_conf;           // empty = the project's pelvo.conf
    Machine machine = Machine::configured;     // another replaces the base's machine line
    bool keep_folder = false;                  // leave the temporary folder for inspection
};

enum class Status {
    completed,     // every command ran and DOSBox exited
    timed_out,     // killed at the time limit
    incomplete,    // DOSBox exited but did not reach the end of the batch
    not_started,   // bad batch, DOSBox missing, or it could not be started
};

struct CommandResult {
    std::string line;
    bool ran = false;                    // its output file exists (captured commands only)
    std::optional<std::string> console;  // bytes of its redirected console output
};

struct Result {
    Status status = Status::not_started;
    std::string message;                          // what went wrong, empty when completed
    std::vector<CommandResult> commands;          // one per command of the batch
    std::map<std::string, std::string> files;     // files created or changed on C: (name -> bytes)
    std::string dosbox_log;                       // DOSBox's own stdout and stderr
    std::chrono::milliseconds elapsed{0};
    std::filesystem::path folder;                 // the temporary folder (removed unless kept)

    bool ok() const { return status == Status::completed; }
};

// Runs the batch; never throws for DOSBox's own failures, which are reported in the result.
Result run(const Batch& batch);

// The DOS command line runs as typed at the DOS prompt, except that DOSBox drops trailing
// spaces of the command tail. Returns an error text for a line DOSBox's shell would not pass
// on unchanged (redirection or pipe characters, line breaks, longer than DOS allows), else "".
std::string check_command_line(const std::string& line);

// Checks an 8.3 file name (upper-case letters, digits and a few signs); returns an error text or "".
std::string check_dos_name(const std::string& name);

// "completed", "timed out", ...
const char* to_string(Status status);

}  // namespace dosbox
