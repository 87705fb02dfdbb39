// dosbox-run: runs a batch of DOS command lines in DOSBox headless and prints their console output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "dosbox/runner.h"
#include "scene/compiler.h"
#include "scene/picture.h"

namespace {

// Turns the command line into one dosbox::Batch, runs it once and reports the result. main() fills
// the batch through a table of value options, adds SNAP.COM as a last command when a picture is
// wanted, and after the run prints the console output to standard output and its own reports to
// standard error. write_picture() turns SNAP's dump into a PNG. The number of user commands is
// noted before SNAP is added, so that its output and its place in the count stay hidden from the
// user.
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
  -p, --picture FILE.png   after the last command, a picture of the graphics screen
                           (SNAP.COM dumps the mode, the DAC and the screen)
      --snap PATH          the SNAP.COM to run for the picture (default: the build's)
      --headers            print "== N: LINE" before each command's output
  -k, --keep               keep the temporary folder (its path is printed)
  -h, --help               show this text

When the batch times out or stops early, the output of the commands that ran is
printed all the same, and no picture is taken.

exit status: 0 when every command ran, 1 when the batch timed out or stopped early
(or the picture could not be written), 2 when it could not start (bad arguments,
DOSBox not installed).
)";

// Used both as SNAP.COM's argument and as the key looked up among the result's files, so the two
// must stay the same name. It also has to fit DOS's 8.3 form.
constexpr const char* snap_dump = "PICTURE.DMP";

// The picture from SNAP's dump file; the message for stderr.
std::string write_picture(const std::string& dump_file, const std::string& png, bool& ok) {
    // Starts as failure so that the early returns need not set it. Two outcomes set it to true: a
    // written picture and a screen in text mode, which has no picture to give but does not spoil
    // the exit status.
    ok = false;
    std::vector<scene::Dump> dumps;
    try {
        dumps = scene::read_dumps(dump_file);
    } catch (const std::exception& e) {
        return std::string("no picture: ") + e.what();
    }
    // The order is fixed: the two mode bytes, the dump handed to scene::picture() as its second
    // argument, then the screen. Testing the count first keeps the indexing below within the
    // vector.
    if (dumps.size() != 3 || dumps[0].kind != scene::dump_mode || dumps[0].bytes.size() != 2 ||
        dumps[2].kind != scene::dump_screen)
        return "no picture: SNAP's dump is not complete";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%02Xh", dumps[0].bytes[0]);
    // Bit 0 of the second mode byte tells graphics from text; when it is clear the function stops
    // before a picture is built.
    if (!(dumps[0].bytes[1] & 1)) {
        ok = true;
        return std::string("no picture: the screen is in a text mode (BIOS mode ") + mode + ")";
    }
    const pcsim::vga::Image image = scene::picture(dumps[2], &dumps[1]);
    std::string error;
    if (!pcsim::vga::write_png(image, png, error)) return "no picture: " + error;
    ok = true;
    return "picture of the screen at the end (BIOS mode " + std::string(mode) + ", " + std::to_string(image.width) +
           " x " + std::to_string(image.height) + "): " + png;
}

// Returns the exit status for a batch that could not start, so main() can report and leave in one
// statement.
int fail(const std::string& message) {
    std::cerr << "dosbox-run: " << message << "\n(try dosbox-run --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dosbox::Batch batch;
    std::filesystem::path out_dir, picture, snap = DOSBOX_SNAP_COM;
    bool headers = false;
    std::vector<std::string> args(argv + 1, argv + argc);

    // Options that take a value, one table entry each.
    struct ValueOption {
        const char* shortname;
        const char* longname;
        // Returns false for a value it refuses, which the argument loop turns into exit status 2.
        // The lambdas hold main()'s locals by reference, so the table must not outlive them.
        std::function<bool(const std::string&)> apply;
    };
    const std::vector<ValueOption> value_options = {
        {"-f", "--file", [&](const std::string& v) {
             // Splits at the last '=', so the path may contain one itself if a name follows:
             // "a=b=C.TXT" copies "a=b" as C.TXT. Without any '=' the name is passed on empty.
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
             // Text left over after the number, as in "20s", is refused. An empty value parses as
             // 0 and falls to the second test.
             if (*end || s <= 0) return false;
             // The option is in seconds and may have a fraction: "1.5" becomes 1500 ms.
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
             // Comparing with to_string() keeps the accepted spellings equal to the runner's own
             // names. A new machine has to be added to this list before the option takes it.
             for (dosbox::Machine m : {dosbox::Machine::configured, dosbox::Machine::vesa, dosbox::Machine::vesa_vbe12})
                 if (v == dosbox::to_string(m)) return batch.machine = m, true;
             return false;
         }},
        {"-o", "--out", [&](const std::string& v) { out_dir = v; return true; }},
        {"-p", "--picture", [&](const std::string& v) { picture = v; return true; }},
        {"", "--snap", [&](const std::string& v) { snap = v; return true; }},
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
            // Everything after "--" is a command line, even if it begins with '-'. The inner loop
            // uses up the arguments, so the outer one has nothing left to do.
            for (++i; i < args.size(); ++i) batch.commands.push_back({args[i], true});
            break;
        }
        bool matched = false;
        for (const auto& option : value_options) {
            if (a != option.longname && a != option.shortname) continue;
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            // The argument after the option is taken as its value whatever it looks like, so "-c
            // -x" adds the command "-x".
            if (!option.apply(args[++i])) return fail("bad value for " + a + ": '" + args[i] + "'");
            matched = true;
        }
        if (matched) continue;
        // A lone "-" is too short to count as an option and goes on as a command line.
        if (a.size() > 1 && a[0] == '-') return fail("unknown option " + a);
        batch.commands.push_back({a, true});
    }
    if (batch.commands.empty()) return fail("no command line given");
    // Must be taken before SNAP.COM is appended; the output loop and the final message rely on it
    // to leave that command out.
    const size_t user_commands = batch.commands.size();
    // SNAP.COM goes last so that it finds the screen as the user's final command left it. Its
    // output is captured because the message about a lacking dump quotes it.
    if (!picture.empty()) {
        batch.files.push_back({snap, "SNAP.COM"});
        batch.commands.push_back({std::string("SNAP.COM ") + snap_dump, true});
    }

    dosbox::Result result = dosbox::run(batch);
    // Leaves before the per-command results are looked at, and with status 2 rather than the 1 of
    // a batch that began and failed.
    if (result.status == dosbox::Status::not_started) {
        std::cerr << "dosbox-run: " << result.message << '\n';
        return 2;
    }
    // the output of every command that ran, also when the batch stopped early
    for (size_t i = 0; i < user_commands; ++i) {
        // After an early stop, a command that did not run gets no header, while a complete batch
        // shows them all. Numbers start at 1.
        if (headers && (result.ok() || result.commands[i].ran))
            std::cout << "== " << i + 1 << ": " << result.commands[i].line << '\n';
        if (result.commands[i].console) std::cout << *result.commands[i].console;
    }
    // Pushes the programs' output out before the reports on standard error, so that the two keep
    // their order when they share a terminal.
    std::cout.flush();
    bool picture_ok = true;
    if (!picture.empty()) {
        const auto dump = result.files.find(snap_dump);
        if (!result.ok()) {
            picture_ok = false;
            std::cerr << "dosbox-run: no picture could be taken: the batch " <<
                (result.status == dosbox::Status::timed_out ? "timed out" : "did not run to the end") << "\n";
        } else if (dump == result.files.end()) {
            // commands.back() in the message is SNAP.COM, since nothing is added to the batch
            // after it.
            picture_ok = false;
            std::cerr << "dosbox-run: no picture: SNAP.COM wrote no dump ("
                      << result.commands.back().console.value_or("") << ")\n";
        } else {
            std::cerr << "dosbox-run: " << write_picture(dump->second, picture.string(), picture_ok) << "\n";
        }
        // Erased after write_picture() has used its path, and before the loop below, so the dump
        // is neither reported as a file the programs wrote nor copied to the output folder.
        if (dump != result.files.end()) result.files.erase(dump);
    }
    for (const auto& [name, bytes] : result.files) {
        std::cerr << "dosbox-run: wrote " << name << " (" << bytes.size() << " bytes)\n";
        if (!out_dir.empty()) {
            // Creates the output folder itself too, along with any folders that are part of the
            // name.
            std::filesystem::create_directories((out_dir / name).parent_path());
            // Binary mode keeps line ends and other bytes as the DOS program wrote them; a file
            // already there under that name is replaced.
            std::ofstream(out_dir / name, std::ios::binary) << bytes;
        }
    }
    if (batch.keep_folder) std::cerr << "dosbox-run: folder kept: " << result.folder.string() << '\n';
    std::cerr << "dosbox-run: " << dosbox::to_string(result.status) << " in " << result.elapsed.count() << " ms";
    // the commands counted as the user gave them, without SNAP's
    const std::string counted = " of " + std::to_string(batch.commands.size()) + ":";
    // The runner's count includes SNAP.COM: with two user commands, " of 3:" becomes " of 2:". The
    // space and the colon keep the search from hitting part of a longer number such as 30.
    if (const size_t at = result.message.find(counted); !picture.empty() && at != std::string::npos)
        result.message.replace(at, counted.size(), " of " + std::to_string(user_commands) + ":");
    if (!result.message.empty()) std::cerr << ": " << result.message;
    std::cerr << '\n';
    // A picture that was asked for and failed gives status 1 even when every command ran.
    return result.ok() && picture_ok ? 0 : 1;
}
