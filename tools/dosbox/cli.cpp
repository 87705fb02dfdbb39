// dosbox-run: runs a batch of DOS command lines in DOSBox headless and prints their console output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "dosbox/runner.h"

namespace {

const char* const usage = R"(usage: dosbox-run [OPTIONS] COMMAND_LINE...

Runs each COMMAND_LINE (a DOS program and its arguments, e.g. "PELVO-16.COM /I") in one
DOSBox 0.74 session, headless, on a temporary drive C:, and prints the console output of
each command to standard output, byte for byte, in order. The result and the files the
programs wrote are reported on standard error.

options:
  -f, --file PATH[=NAME]   copy the host file PATH onto C: as NAME (8.3, upper case;
                           default: PATH's file name in upper case); repeatable
  -c, --command LINE       add a command line (the same as a COMMAND_LINE argument)
  -n, --no-capture LINE    add a command line whose console output is not captured
  -t, --time-limit SECONDS kill DOSBox after this long (default 20)
      --cycles N           emulated CPU speed, [cpu] cycles=fixed N (default 50000)
      --dosbox PATH        the DOSBox executable (default: dosbox from PATH)
      --conf FILE          base configuration (default: the project's pelvo.conf,
                           or $PELVO_DOSBOX_CONF)
      --machine NAME       configured (the base configuration's machine, default),
                           vesa (DOSBox's default machine: VBE 2.0, 2 MB) or
                           vesa-vbe12 (its VBE 1.2 machine)
  -o, --out DIR            write the files the programs created or changed into DIR
      --headers            print "== N: LINE" before each command's output
  -k, --keep               keep the temporary folder (its path is printed)
  -h, --help               show this text

exit status: 0 when every command ran, 1 when the batch timed out or stopped early,
2 when it could not start (bad arguments, DOSBox not installed).
)";

int fail(const std::string& message) {
    std::cerr << "dosbox-run: " << message << "\n(try dosbox-run --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dosbox::Batch batch;
    std::filesystem::path out_dir;
    bool headers = false;
    std::vector<std::string> args(argv + 1, argv + argc);

    // Options that take a value, one table entry each.
    struct ValueOption {
        const char* shortname;
        const char* longname;
        std::function<bool(const std::string&)> apply;
    };
    const std::vector<ValueOption> value_options = {
        {"-f", "--file", [&](const std::string& v) {
             auto eq = v.rfind('=');
             if (eq == std::string::npos) batch.files.push_back({v, ""});
             else batch.files.push_back({v.substr(0, eq), v.substr(eq + 1)});
             return true;
         }},
        {"-c", "--command", [&](const std::string& v) { batch.commands.push_back({v, true}); return true; }},
        {"-n", "--no-capture", [&](const std::string& v) { batch.commands.push_back({v, false}); return true; }},
        {"-t", "--time-limit", [&](const std::string& v) {
             char* end = nullptr;
             double s = std::strtod(v.c_str(), &end);
             if (*end || s <= 0) return false;
             batch.time_limit = std::chrono::milliseconds(static_cast<long>(s * 1000));
             return true;
         }},
        {"", "--cycles", [&](const std::string& v) {
             char* end = nullptr;
             unsigned long n = std::strtoul(v.c_str(), &end, 10);
             if (*end || n == 0) return false;
             batch.cycles = static_cast<unsigned>(n);
             return true;
         }},
        {"", "--dosbox", [&](const std::string& v) { batch.dosbox = v; return true; }},
        {"", "--conf", [&](const std::string& v) { batch.base_conf = v; return true; }},
        {"", "--machine", [&](const std::string& v) {
             for (dosbox::Machine m : {dosbox::Machine::configured, dosbox::Machine::vesa, dosbox::Machine::vesa_vbe12})
                 if (v == dosbox::to_string(m)) return batch.machine = m, true;
             return false;
         }},
        {"-o", "--out", [&](const std::string& v) { out_dir = v; return true; }},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            std::cout << usage;
            return 0;
        }
        if (a == "--headers") { headers = true; continue; }
        if (a == "-k" || a == "--keep") { batch.keep_folder = true; continue; }
        if (a == "--") {
            for (++i; i < args.size(); ++i) batch.commands.push_back({args[i], true});
            break;
        }
        bool matched = false;
        for (const auto& option : value_options) {
            if (a != option.longname && a != option.shortname) continue;
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            if (!option.apply(args[++i])) return fail("bad value for " + a + ": '" + args[i] + "'");
            matched = true;
        }
        if (matched) continue;
        if (a.size() > 1 && a[0] == '-') return fail("unknown option " + a);
        batch.commands.push_back({a, true});
    }
    if (batch.commands.empty()) return fail("no command line given");

    dosbox::Result result = dosbox::run(batch);
    if (result.status == dosbox::Status::not_started) {
        std::cerr << "dosbox-run: " << result.message << '\n';
        return 2;
    }
    for (size_t i = 0; i < result.commands.size(); ++i) {
        if (headers) std::cout << "== " << i + 1 << ": " << result.commands[i].line << '\n';
        if (result.commands[i].console) std::cout << *result.commands[i].console;
    }
    std::cout.flush();
    for (const auto& [name, bytes] : result.files) {
        std::cerr << "dosbox-run: wrote " << name << " (" << bytes.size() << " bytes)\n";
        if (!out_dir.empty()) {
            std::filesystem::create_directories((out_dir / name).parent_path());
            std::ofstream(out_dir / name, std::ios::binary) << bytes;
        }
    }
    if (batch.keep_folder) std::cerr << "dosbox-run: folder kept: " << result.folder.string() << '\n';
    std::cerr << "dosbox-run: " << dosbox::to_string(result.status) << " in " << result.elapsed.count() << " ms";
    if (!result.message.empty()) std::cerr << ": " << result.message;
    std::cerr << '\n';
    return result.ok() ? 0 : 1;
}
