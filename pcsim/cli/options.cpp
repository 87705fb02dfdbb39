// The pcsim command line: the option table, the parser and the --help text.
#include "options.h"

#include <cctype>
#include <stdexcept>

namespace pcsim::cli {

namespace {

// Turns argv into CliOptions through one table, in which each option carries its help text and the
// function that stores its value. The parser first walks the leading options and applies them in
// order, then gathers the positional commands, and only then checks settings that depend on one
// another. The small parsers here report bad text by throwing std::invalid_argument, which passes
// through the table's functions to the caller. The help text is built from the same table, so an
// entry added there is both parsed and listed.
uint64_t parse_count(const std::string& s) {
    size_t end = 0;
    uint64_t v = 0;
    try {
        // Base 0 lets the prefix choose the radix: 16, 0x10 and 020 all give sixteen.
        v = std::stoull(s, &end, 0);
    } catch (const std::exception&) {
        end = 0;
    }
    // The whole text must be consumed: "64k" stops at end = 2 with size 3 and is refused. An empty
    // string has end equal to its size, hence the separate test.
    if (end != s.size() || s.empty()) throw std::invalid_argument("not a number: " + s);
    return v;
}

// Refuses values over 255 so that the callers' casts to uint8_t lose nothing: 0x100 is an error,
// not 0.
uint64_t parse_byte(const std::string& s) {
    uint64_t v = parse_count(s);
    if (v > 0xFF) throw std::invalid_argument("not a byte: " + s);
    return v;
}

// The same guard for 16 bits: 0xFFFF passes and 0x10000 throws before the cast could turn it into
// 0.
uint16_t parse_word(const std::string& s) {
    uint64_t v = parse_count(s);
    if (v > 0xFFFF) throw std::invalid_argument("not a word: " + s);
    return uint16_t(v);
}

// The match is exact, including case; a name not in the table throws instead of falling back to no
// fault.
vga::VesaFault parse_fault(const std::string& s) {
    for (const vga::VesaFaultName& n : vga::vesa_fault_names)
        if (s == n.name) return n.fault;
    throw std::invalid_argument("unknown VESA fault: " + s);
}

std::string fault_list() {
    std::string s;
    // The entry that means no fault is left out of the help, and the separator is added only once
    // s holds a name.
    for (const vga::VesaFaultName& n : vga::vesa_fault_names)
        if (n.fault != vga::VesaFault::none) s += std::string(s.empty() ? "" : ", ") + n.name;
    return s;
}

// Splits at the first run of spaces after the program name. Spaces before the program and between
// it and its arguments are dropped, while those inside or after the arguments stay: "  FOO  a  b"
// gives "FOO" and "a  b". Text of nothing but spaces throws.
Command split_command(const std::string& text) {
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) throw std::invalid_argument("empty command");
    size_t end = text.find(' ', start);
    // Without a space after the program, end is npos and the count is huge; substr cuts it to the
    // rest of the text.
    Command c{text.substr(start, end - start), ""};
    if (end != std::string::npos) {
        size_t args = text.find_first_not_of(' ', end);
        if (args != std::string::npos) c.args = text.substr(args);
    }
    return c;
}

}  // namespace

const std::vector<OptionSpec>& option_table() {
    // Built once, on the first call, and kept for the life of the process, so the returned
    // reference and pointers to its entries stay valid.
    static const std::vector<OptionSpec> table = {
        {"--drive", "DIR", "host folder that is drive C: (default: the current folder)",
         [](CliOptions& o, const std::string& v) { o.pc.drive = v; }},
        {"--budget", "N", "instructions each program may execute (default 200000000)",
         [](CliOptions& o, const std::string& v) { o.pc.budget = parse_count(v); }},
        {"-c", "\"PROG ARGS\"", "add a command to the batch (may be repeated)",
         [](CliOptions& o, const std::string& v) { o.commands.push_back(split_command(v)); }},
        {"--stats", "", "print each program's end, exit code, instruction count and speed on stderr",
         [](CliOptions& o, const std::string&) { o.stats = true; }},
        {"--port-log", "", "print every port access (instruction number, IN/OUT, port, value) on stderr",
         [](CliOptions& o, const std::string&) { o.port_log = true; }},
        {"--ai-trace", "", "print each AI call on stderr: function, decoded block, results, counts, why it did nothing",
         [](CliOptions& o, const std::string&) { o.ai_trace = true; }},
        {"--ai-trace-ports", "", "as --ai-trace, with each call's port accesses (port, size, value) and block bytes",
         [](CliOptions& o, const std::string&) { o.ai_trace = o.ai_trace_ports = true; }},
        {"--screenshot", "FILE", "write a PNG of the screen after the last program (also after a failing one)",
         [](CliOptions& o, const std::string& v) { o.screenshot = v; }},
        {"--snap", "FILE", "write a PNG of the screen between programs: after the -c commands given before it",
         [](CliOptions& o, const std::string& v) { o.snapshots.emplace_back(o.commands.size(), v); }},
        {"--timer", "N", "timer interrupt (INT 08h, whose handler takes 70 bytes of the current stack) every N instructions, N >= 100",
         [](CliOptions& o, const std::string& v) {
             o.pc.timer_period = parse_count(v);
             // The value is already stored here, but the throw leaves the parser and its
             // half-filled options are discarded.
             if (o.pc.timer_period < Machine::timer_min_period) throw std::invalid_argument("timer period under 100: " + v);
         }},
        {"--board-dcc", "N", "display combination code of the board (default 0x08)",
         [](CliOptions& o, const std::string& v) { o.pc.board.display_code = uint8_t(parse_byte(v)); }},
        {"--board-crtc33", "N", "CRTC 33h of the board at reset (default 0x00; low four bits writable)",
         [](CliOptions& o, const std::string& v) { o.pc.board.crtc33_reset = uint8_t(parse_byte(v)); }},
        {"--board-crtc37", "N", "CRTC 37h of the board at reset (default 0x0F: 1 MB, no memory probe)",
         [](CliOptions& o, const std::string& v) { o.pc.board.crtc37_reset = uint8_t(parse_byte(v)); }},
        {"--video-memory", "KB", "video memory of the board in steps of 64: 256 to 1024 (default 1024), on the VESA board up to 2048",
         [](CliOptions& o, const std::string& v) {
             // The range is not checked here, because the upper limit depends on the board and
             // --board may come later on the command line.
             o.pc.board.memory_kb = uint32_t(parse_count(v));
             // Tells an explicit size from the default, so that choosing the VESA board does not
             // overwrite a size the user gave.
             o.video_memory_given = true;
         }},
        {"--board", "KIND", "family (default): the SuperVGA board with its extended registers; vesa: a board "
                            "known by its VESA BIOS only (VBE 2.0, one 64 KB window at A000h, 64 KB granularity, 2 MB "
                            "unless --video-memory says otherwise)",
         [](CliOptions& o, const std::string& v) {
             if (v == "family") {
                 o.pc.board.kind = vga::BoardKind::family;
             } else if (v == "vesa") {
                 o.pc.board.kind = vga::BoardKind::vesa;
             } else {
                 throw std::invalid_argument("board must be family or vesa: " + v);
             }
         }},
        {"--vesa-version", "N", "VBE version the VESA board reports (default 0x0200; 0x0102 for VBE 1.2)",
         [](CliOptions& o, const std::string& v) { o.pc.board.vesa.version = parse_word(v); }},
        {"--vesa-windows", "N", "1 (default): window A at A000h reads and writes; 2: window A reads, window B writes, both at A000h",
         [](CliOptions& o, const std::string& v) { o.pc.board.vesa.windows = uint8_t(parse_byte(v)); }},
        {"--vesa-reads-through-b", "", "two windows the other way round: window B reads, window A writes",
         [](CliOptions& o, const std::string&) { o.pc.board.vesa.reads_through_b = true; }},
        {"--vesa-window-b-elsewhere", "", "one window: the mode information also reports a window B at B000h (not modelled)",
         [](CliOptions& o, const std::string&) { o.pc.board.vesa.window_b_elsewhere = true; }},
        {"--vesa-granularity", "KB", "window granularity of the VESA board, 1 to 64 (default 64)",
         [](CliOptions& o, const std::string& v) { o.pc.board.vesa.granularity_kb = parse_word(v); }},
        {"--vesa-no-window-function", "", "the mode information gives no window function (0000:0000); windows move through 4F05h only",
         [](CliOptions& o, const std::string&) { o.pc.board.vesa.window_function = false; }},
        {"--vesa-drop-mode", "MODE", "leave a mode (0x101, 0x104 or 0x105) out of the VESA board's mode list",
         [](CliOptions& o, const std::string& v) { o.pc.board.vesa.missing_mode = parse_word(v); }},
        {"--vesa-fault", "NAME", "a fault of the VESA BIOS's information for refusal tests: " + fault_list(),
         [](CliOptions& o, const std::string& v) { o.pc.board.vesa.fault = parse_fault(v); }},
        {"--vesa-fault-mode", "MODE", "the mode whose information a mode fault changes (default: every mode)",
         [](CliOptions& o, const std::string& v) { o.pc.board.vesa.fault_mode = parse_word(v); }},
        {"--upper-memory", "KB", "upper memory from D0000h, 0 to 192 in steps of 4 (default 64; 0: none)",
         [](CliOptions& o, const std::string& v) {
             const uint64_t kb = parse_count(v);
             // 0 and 64 pass, 66 leaves a remainder of 2 and is refused; the upper bound also
             // makes the cast below lossless.
             if (kb > 192 || kb % 4) throw std::invalid_argument("upper memory must be 0 to 192 KB in steps of 4: " + v);
             o.pc.upper_memory_kb = uint16_t(kb);
         }},
        {"--help", "", "show this help",
         [](CliOptions& o, const std::string&) { o.help = true; }},
    };
    return table;
}

std::string usage() {
    std::string s =
        "usage: pcsim [OPTIONS] PROGRAM [ARGS...] [';' PROGRAM [ARGS...]]...\n"
        "       pcsim [OPTIONS] -c \"PROGRAM ARGS\" [-c \"PROGRAM ARGS\"]...\n"
        "\n"
        "Runs a batch of DOS .COM programs one after another in one emulated PC, as\n"
        "commands typed at a DOS prompt: a program that stays resident stays in memory\n"
        "for the ones after it.  PROGRAM is a file on the drive (case-insensitive, .COM\n"
        "optional) or a host path; ARGS become its command tail.  Separate commands with\n"
        "a ';' argument (quote it for the shell) or give each with -c.  LH PROGRAM (or\n"
        "LOADHIGH) loads the program into upper memory where it fits.\n"
        "\n"
        "Each program's console output is written to standard output.  pcsim exits with\n"
        "status 0 when every program ended by exiting or staying resident, 1 when a\n"
        "program faulted (invalid instruction, unmapped memory, write to ROM, CPU\n"
        "exception) or ran past the instruction budget, or could not be loaded (the\n"
        "reason goes to standard error), and 2 for a bad command line.\n"
        "\n"
        "The board is the SuperVGA board with its extended registers unless --board vesa\n"
        "plugs in a board known only by its VESA BIOS Extension: INT 10h 4F00h-4F05h,\n"
        "modes 101h (640x480, 256 colours), 104h (1024x768, 16 colours, planar) and\n"
        "105h (1024x768, 256 colours), no extended CRTC registers, port 3CDh inert.  Its\n"
        "windows sit at A000h; the window function in ROM (a far call, BH = 0 select,\n"
        "BH = 1 query) moves them through pcsim's own ports 3DCh (window A) and 3DEh\n"
        "(window B).  The --vesa-* options choose its variants and faults.\n"
        "\nOptions:\n";
    for (const OptionSpec& o : option_table()) {
        std::string left = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
        // Help texts start at column 26, or two spaces after a longer name: "  --drive DIR" is
        // padded from 13 to 26 characters, while "  --vesa-window-b-elsewhere" has 27 and becomes
        // 29.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        s += left + o.help + "\n";
    }
    return s;
}

// Works on a local object that is returned only when every check has passed. Checks that involve
// several options come after the loops, so the order of those options does not matter.
CliOptions parse_command_line(int argc, char** argv) {
    CliOptions o;
    std::vector<std::string> words;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" or an empty argument also ends the options. From here on, words starting with
        // a dash belong to the programs.
        if (arg.size() < 2 || arg[0] != '-') break;  // the first program
        if (arg == "--") {
            // Steps over the "--" itself, so the next word is taken as a program even if it starts
            // with a dash.
            ++i;
            break;
        }
        std::string name = arg, value;
        size_t eq = arg.find('=');
        // Only long options take the "=" form, split at the first "=": "--drive=a=b" gives the
        // value "a=b". "-c=X" is looked up whole and is unknown.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) name = arg.substr(0, eq), value = arg.substr(eq + 1);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : option_table())
            if (s.name == name) spec = &s;
        if (!spec) throw std::invalid_argument("unknown option " + name);
        // An "=" counts as giving a value even with nothing after it, so the next argument is not
        // consumed. Otherwise the next argument is the value, whatever it starts with.
        if (!spec->value.empty() && eq == std::string::npos) {
            if (++i >= argc) throw std::invalid_argument(name + " needs a value");
            value = argv[i];
        }
        // Applied in command-line order: a repeated setting keeps its last value, and --snap
        // records how many -c commands precede it. Positional commands are added later and do not
        // count.
        spec->apply(o, value);
    }
    // Positional commands: PROGRAM ARGS... separated by ';' arguments.
    Command current;
    auto flush = [&] {
        // Skipping an empty program makes doubled, leading or trailing ";" arguments harmless.
        if (!current.program.empty()) o.commands.push_back(current);
        current = {};
    };
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == ";") {
            flush();
        } else if (current.program.empty()) {
            current.program = arg;
        } else {
            // Arguments are rejoined with one space, so the shell's own spacing between them is
            // not kept.
            current.args += (current.args.empty() ? "" : " ") + arg;
        }
    }
    // The last command has no ";" after it and would be lost without this call.
    flush();
    // Must precede the range check, which tests the size the board will really get.
    if (o.pc.board.is_vesa() && !o.video_memory_given) o.pc.board.memory_kb = 2048;
    const vga::BoardConfig& b = o.pc.board;
    // 320 passes as five steps of 64; 300 leaves a remainder of 44 and is refused.
    if (b.memory_kb < 256 || b.memory_kb > b.max_memory_kb() || b.memory_kb % 64)
        throw std::invalid_argument("video memory must be 256 to " + std::to_string(b.max_memory_kb()) +
                                    " KB in steps of 64: " + std::to_string(b.memory_kb));
    if (!b.valid()) throw std::invalid_argument("VESA windows must be 1 or 2 and the granularity 1 to 64 KB");
    // "LH PROGRAM ARGS" (or LOADHIGH) loads the program high.
    for (Command& c : o.commands) {
        // Only this copy is upper-cased, so "lh" is recognised while the program name of other
        // commands keeps its case.
        std::string word = c.program;
        for (char& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        // A bare LH with no arguments stays an ordinary command and is run as a program of that
        // name.
        if ((word != "LH" && word != "LOADHIGH") || c.args.empty()) continue;
        // Split into a separate object before c is overwritten: program "LH" with args "FOO /X"
        // becomes program "FOO", args "/X", loaded high. This covers -c and positional commands
        // alike.
        const Command rest = split_command(c.args);
        c = Command{rest.program, rest.args, true};
    }
    // --help needs no program, but an error found earlier in the command line still takes
    // precedence over it.
    if (o.commands.empty() && !o.help) throw std::invalid_argument("no program to run");
    return o;
}

}  // namespace pcsim::cli
