// Runs a batch in DOSBox: prepares a temporary drive C:, starts DOSBox, judges the run by the files it left.
#include "dosbox/runner.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "config.h"
#include "process.h"

namespace dosbox {

namespace fs = std::filesystem;
using detail::output_name;

// Takes a batch through one DOSBox session: run checks everything it can, builds a temporary
// folder with drive C:, a home and a configuration, starts the process, then works out what
// happened from the files left on the drive. DOSBox itself does not say which commands ran, so the
// output files and the end marker are the evidence. The file names agreed with make_config
// therefore tie both sides together. All results are read into memory before the folder is
// removed.
const char* to_string(Status status) {
    switch (status) {
    case Status::completed: return "completed";
    case Status::timed_out: return "timed out";
    case Status::incomplete: return "incomplete";
    case Status::not_started: return "not started";
    }
    return "?";
}

// These names are also looked up in the base configuration by machine_line, so changing one here
// means changing the comment tag there as well.
const char* to_string(Machine machine) {
    switch (machine) {
    case Machine::configured: return "configured";
    case Machine::vesa: return "vesa";
    case Machine::vesa_vbe12: return "vesa-vbe12";
    }
    return "?";
}

// Scans for the tag line and returns the line after it, stripped of its comment sign and
// surrounding blanks, so "#   machine=x" yields "machine=x". The colon in the tag keeps "vesa"
// from matching the "vesa-vbe12" entry.
std::string machine_line(const std::string& base_conf, Machine machine) {
    if (machine == Machine::configured) return "";
    std::istringstream lines(base_conf);
    const std::string tag = std::string("#   ") + to_string(machine) + ":";
    for (std::string line; std::getline(lines, line);) {
        // On a match the second getline has already moved line on to the one wanted, so the code
        // below sees that and not the tag.
        if (line.rfind(tag, 0) != 0 || !std::getline(lines, line)) continue;
        const size_t start = line.find_first_not_of("# \t");
        if (start == std::string::npos) return "";
        const size_t end = line.find_last_not_of(" \t\r");
        return line.substr(start, end + 1 - start);
    }
    return "";
}

// Splits at the first dot: "A.B.C" fails because its extension "B.C" holds another dot, "README."
// because its extension is empty, while "README" passes. Path separators are not in the accepted
// set, so an accepted name stays directly in the root of the drive.
std::string check_dos_name(const std::string& name) {
    auto dot = name.find('.');
    std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos ||
        (dot != std::string::npos && ext.empty()))
        return "'" + name + "' is not an 8.3 DOS file name";
    for (char c : name) {
        bool fine = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    std::string("-_$~!#&@^(){}'`").find(c) != std::string::npos;
        if (!fine) return "'" + name + "' has a character DOS names do not take here (use upper case)";
    }
    return "";
}

// Each command becomes one line of the autoexec, so a line break would split it in two, and a
// redirection would clash with the one make_config appends. The limit counts the whole line,
// program name included: 126 characters pass, 127 do not.
std::string check_command_line(const std::string& line) {
    if (line.find_first_not_of(' ') == std::string::npos) return "empty command line";
    if (line.find_first_of("<>|\r\n") != std::string::npos)
        return "command line '" + line + "' holds a redirection, pipe or line break";
    // The tail after the program name must fit the 127-byte command tail of the PSP.
    if (line.size() > 126) return "command line '" + line + "' is longer than DOS allows";
    return "";
}

// Binary mode keeps the bytes exact for comparing. A file that cannot be opened gives an empty
// string, not an error.
static std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
}

static fs::path make_temp_folder() {
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable string
    // and is itself the result.
    std::string pattern = (fs::temp_directory_path() / "pelvo-dosbox-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Checks the batch before anything is started; returns an error text or "".
static std::string check_batch(const Batch& batch, std::vector<std::string>& dos_names) {
    // Commands are checked first because they decide which output names are reserved; with two
    // commands, inputs named OUT0.TXT and OUT1.TXT are refused, even if neither command is
    // captured.
    std::set<std::string> reserved{detail::end_marker};
    for (size_t i = 0; i < batch.commands.size(); ++i) {
        if (auto e = check_command_line(batch.commands[i].line); !e.empty()) return e;
        reserved.insert(output_name(i));
    }
    std::set<std::string> seen;
    for (const auto& file : batch.files) {
        std::string name = file.dos_name.empty() ? upper(file.host.filename().string()) : file.dos_name;
        if (auto e = check_dos_name(name); !e.empty()) return e;
        if (!fs::is_regular_file(file.host)) return "input file " + file.host.string() + " does not exist";
        if (reserved.count(name)) return "input file name " + name + " is used by the runner itself";
        if (!seen.insert(name).second) return "input file name " + name + " given twice";
        // Stays parallel to batch.files: run pairs the two lists by index.
        dos_names.push_back(name);
    }
    return "";
}

// The environment variable wins over the built-in path; run uses either only when the batch names
// no configuration.
static fs::path default_base_conf() {
    if (const char* env = std::getenv("PELVO_DOSBOX_CONF")) return env;
    return DOSBOX_BASE_CONF;
}

Result run(const Batch& batch) {
    Result result;
    // Filled before any check, so that even an early return carries one entry per command, marked
    // as not run.
    for (const auto& c : batch.commands) result.commands.push_back({c.line, false, std::nullopt});

    std::vector<std::string> dos_names;
    // The status starts as not_started, so each early return below needs to set only the message.
    if (result.message = check_batch(batch, dos_names); !result.message.empty()) return result;
    fs::path executable = detail::find_executable(batch.dosbox);
    if (executable.empty()) {
        result.message = batch.dosbox.string() +
                         " not found: DOSBox 0.74 is needed (Debian package 'dosbox': apt-get install dosbox)";
        return result;
    }
    fs::path base_conf = batch.base_conf.empty() ? default_base_conf() : batch.base_conf;
    if (!fs::is_regular_file(base_conf)) {
        result.message = "DOSBox base configuration " + base_conf.string() + " not found";
        return result;
    }

    const std::string base_text = read_file(base_conf);
    const std::string machine = machine_line(base_text, batch.machine);
    // An empty machine line is normal for the configured machine, but for another it would
    // silently leave the base's machine in place.
    if (batch.machine != Machine::configured && machine.empty()) {
        result.message = "DOSBox base configuration " + base_conf.string() + " names no machine line for " +
                         to_string(batch.machine);
        return result;
    }

    // Created only after the checks above, so a refused batch leaves nothing on disk.
    fs::path folder = make_temp_folder();
    if (folder.empty()) {
        result.message = "cannot create a temporary folder";
        return result;
    }
    result.folder = folder;
    // Home, configuration and log lie beside the drive, not in it, so they never show up among the
    // files collected from C:.
    fs::path drive = folder / "drive", home = folder / "home";
    fs::create_directories(drive);
    fs::create_directories(home);

    std::map<std::string, std::string> inputs;  // name -> original bytes
    for (size_t i = 0; i < batch.files.size(); ++i) {
        fs::copy_file(batch.files[i].host, drive / dos_names[i], fs::copy_options::overwrite_existing);
        inputs[dos_names[i]] = read_file(drive / dos_names[i]);
    }
    fs::path conf = folder / "run.conf", log = folder / "dosbox.log";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before DOSBox reads it.
    std::ofstream(conf, std::ios::binary)
        << detail::make_config(base_text, batch.cycles, drive, batch.commands, machine);

    auto start = std::chrono::steady_clock::now();
    // HOME points into the temporary folder so that nothing lands in the user's home.
    detail::ProcessOutcome outcome = detail::run_process(
        executable, {"-conf", conf.string(), "-noconsole"},
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", home.string()}}, log,
        batch.time_limit);
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    result.dosbox_log = read_file(log);

    // Collect the console output of each command and every file the programs created or changed.
    std::set<std::string> runner_files{detail::end_marker};
    // The number of commands stands for "none missing", here and for last below.
    size_t first_missing = batch.commands.size();
    for (size_t i = 0; i < batch.commands.size(); ++i) {
        // An uncaptured command leaves no output file, so its ran stays false and it cannot make
        // the batch count as incomplete.
        if (!batch.commands[i].capture) continue;
        runner_files.insert(output_name(i));
        fs::path out = drive / output_name(i);
        if (fs::exists(out)) {
            result.commands[i].ran = true;
            result.commands[i].console = read_file(out);
        } else if (first_missing == batch.commands.size()) {
            first_missing = i;
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(drive)) {
        if (!entry.is_regular_file()) continue;
        // Names are relative to the drive with forward slashes, so a file in a subfolder appears
        // as "SUB/A.TXT".
        std::string name = fs::relative(entry.path(), drive).generic_string();
        if (runner_files.count(name)) continue;
        std::string bytes = read_file(entry.path());
        auto input = inputs.find(name);
        // Inputs are reported only if their bytes differ from the copy put there; an input the
        // programs deleted is not reported.
        if (input == inputs.end() || input->second != bytes) result.files[name] = std::move(bytes);
    }
    bool reached_end = fs::exists(drive / detail::end_marker);

    // The order matters: a batch killed at the time limit usually lacks its end marker too, and
    // must be reported as timed out, not incomplete.
    if (!outcome.started) {
        result.message = outcome.error;
    } else if (outcome.timed_out) {
        result.status = Status::timed_out;
        result.message = "DOSBox did not finish within " + std::to_string(batch.time_limit.count()) +
                         " ms and was killed";
    } else if (!reached_end || first_missing < batch.commands.size()) {
        result.status = Status::incomplete;
        result.message = "the batch did not run to the end";
        if (outcome.signal) result.message += " (DOSBox ended by signal " + std::to_string(outcome.signal) + ")";
    } else {
        result.status = Status::completed;
    }
    if (result.status == Status::timed_out || result.status == Status::incomplete) {
        // A redirected command's output file is created before the program starts, so the last
        // one present names the command that was running when the batch stopped.
        size_t last = batch.commands.size();
        // With OUT0.TXT and OUT1.TXT present out of three captured commands, last ends as 1 and
        // the message says "2 of 3". Uncaptured commands are passed over.
        for (size_t i = 0; i < batch.commands.size(); ++i)
            if (result.commands[i].ran) last = i;
        if (last < batch.commands.size())
            result.message += "; the last command that started was " + std::to_string(last + 1) + " of " +
                              std::to_string(batch.commands.size()) + ": '" + batch.commands[last].line + "'";
        else if (first_missing < batch.commands.size())
            result.message += "; no command started";
    }

    if (!batch.keep_folder) {
        // The error code form keeps a failed removal from throwing away a finished result;
        // result.folder keeps the path either way.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    return result;
}

}  // namespace dosbox
