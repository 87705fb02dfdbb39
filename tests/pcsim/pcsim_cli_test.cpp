// The pcsim command-line tool: batches, console output, exit status and messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "options.h"
#include "pc_fixture.h"

namespace {

// Tests the command-line tool in two ways. pcsim_cli runs the built program through the shell and
// returns its exit status, stdout and stderr, which suits batches, messages and traces. parse
// calls the option parser inside the test process, so that board settings can be compared field by
// field and refusals seen as exceptions. Across the shell tests, status 0 means the batch ran, 1
// that a program stopped it and 2 that the command line was refused.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the CLI through the shell with `args`, capturing stdout and stderr.
Outcome pcsim_cli(const std::string& args) {
    auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running side by side off each other's files. Calls
    // within one process reuse the same names, so each must read and remove its files before the
    // next.
    std::string tag = std::to_string(::getpid());
    auto out = dir / ("pcsim-cli-" + tag + ".out"), err = dir / ("pcsim-cli-" + tag + ".err");
    // The shell parses `args` as written, so callers must quote what it would otherwise interpret,
    // such as the ';' between programs.
    std::string command = std::string(PCSIM_CLI) + " " + args + " >" + out.string() + " 2>" + err.string();
    Outcome o;
    int raw = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code must be extracted. An end by
    // signal gives -1, which no test expects.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    o.out = slurp(out), o.err = slurp(err);
    std::filesystem::remove(out), std::filesystem::remove(err);
    return o;
}

// Ends in a space because the tests append their arguments directly.
const std::string drive = std::string("--drive ") + PCSIM_PROGS_DIR + " ";

TEST(PcsimCli, RunsABatchAndPrintsEachProgramsOutput) {
    Outcome o = pcsim_cli(drive + "HOOK10 ';' hello ';' EXIT4C.COM");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Hello, world\r\nAB\bC\r\n");
    EXPECT_EQ(o.err, "");
    // Each -c takes one whole command line, arguments included. The expected output equals that of
    // the first batch although HOOK10 is left out, so HOOK10 must print nothing.
    Outcome c = pcsim_cli(drive + "-c hello -c 'exit4c some args'");
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, "Hello, world\r\nAB\bC\r\n");
}

struct CliFault {
    const char* name;
    const char* args;
    const char* message;
};
void PrintTo(const CliFault& c, std::ostream* os) { *os << c.name; }

class PcsimCliFault : public ::testing::TestWithParam<CliFault> {};

// A fault stops the batch: the output so far is printed, the reason goes to stderr.
TEST_P(PcsimCliFault, ExitsNonZeroWithTheReason) {
    Outcome o = pcsim_cli(drive + GetParam().args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
    // Accepts an empty stdout, where find gives npos; otherwise the greeting must stand at offset
    // 0, with nothing before it.
    EXPECT_EQ(o.out.find("Hello, world"), o.out.empty() ? std::string::npos : 0u);
}

// Messages are matched as substrings of stderr. The Budget case sets its own small limit so that
// the endless program stops soon.
INSTANTIATE_TEST_SUITE_P(Cases, PcsimCliFault,
                         ::testing::Values(CliFault{"FaultBetweenRuns", "hello ';' badop ';' hello",
                                                    "badop: fault: invalid instruction"},
                                           CliFault{"DivideError", "divzero", "divide error"},
                                           CliFault{"Budget", "--budget 100000 forever", "budget"},
                                           CliFault{"MissingProgram", "nosuch", "cannot open program"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcsimCli, HelpDocumentsEveryOptionAndBadOptionsAreRefused) {
    Outcome h = pcsim_cli("--help");
    EXPECT_EQ(h.status, 0);
    for (const char* option : {"--drive DIR", "--budget N", "-c ", "--stats", "--port-log", "--ai-trace", "--help"})
        EXPECT_NE(h.out.find(option), std::string::npos) << option;
    Outcome bad = pcsim_cli("--frobnicate hello");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option --frobnicate"), std::string::npos);
    // An empty command line names no program and is refused like a bad option.
    EXPECT_EQ(pcsim_cli("").status, 2);
}

TEST(PcsimCli, UnknownDosFunctionsAreReportedWithoutFailing) {
    Outcome o = pcsim_cli(drive + "unknown");
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("unknown: unknown DOS function AX=7700h"), std::string::npos) << o.err;
}

TEST(PcsimCli, StatsAndPortLogGoToStderr) {
    Outcome o = pcsim_cli(drive + "--stats --port-log ports");
    EXPECT_EQ(o.status, 0);
    // The count is exact because no timer runs here; a change to the ports program's code path
    // changes it.
    EXPECT_NE(o.err.find("ports: exited, exit code 0, 11 instructions"), std::string::npos) << o.err;
    // Reads as port 80h, one byte wide, value 55h.
    EXPECT_NE(o.err.find("OUT 0080/1 55"), std::string::npos) << o.err;
}

// With the timer on, its handler's EOI shows in the port log and its instructions count.
TEST(PcsimCli, TimerInterruptsTheProgram) {
    Outcome o = pcsim_cli(drive + "--stats --port-log --timer 100 count");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("OUT 0020/1 20"), std::string::npos) << o.err;
    // The handler's instructions add to the program's own, so the total must differ from 103.
    EXPECT_EQ(o.err.find("103 instructions"), std::string::npos) << o.err;
    // 100 is accepted above and 99 refused, which pins the lower limit.
    EXPECT_EQ(pcsim_cli(drive + "--timer 99 count").status, 2);
}

// The trace goes to stderr only when asked for; the second flag adds the port list.
TEST(PcsimCli, AiTraceShowsEachCallOnStderr) {
    Outcome plain = pcsim_cli(drive + "aicalls");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    Outcome o = pcsim_cli(drive + "--ai-trace aicalls");
    EXPECT_EQ(o.status, 0) << o.err;
    for (const char* text : {"AI HLINE (0) ", "AI HSBP (33) ", "AI HSCOL (7) ", "AI HQCP (55) ", "AI HSCP (4) ",
                             "update_mask=000000FFh", "ports    1 read, 1 write\n", "result   length=4 x=10 y=-3\n"})
        EXPECT_NE(o.err.find(text), std::string::npos) << text << "\n" << o.err;
    // --ai-trace gives port counts without listing the accesses.
    EXPECT_EQ(o.err.find("OUT 03CE"), std::string::npos);
    Outcome ports = pcsim_cli(drive + "--ai-trace-ports aicalls");
    // The ports flag works without --ai-trace. FF08 is a word write: 08h goes to the index port
    // 3CEh and FFh to the data port 3CFh.
    EXPECT_NE(ports.err.find("OUT 03CE/2 FF08 "), std::string::npos) << ports.err;
}

// The board options reach the board settings whatever their order; bad values are refused.
struct BoardOptionsCase {
    const char* name;
    std::vector<std::string> args;
    // The whole expected configuration, compared one field at a time in OptionsSetTheBoard; a new
    // setting goes untested until it gets a line there.
    pcsim::vga::BoardConfig board;
};
void PrintTo(const BoardOptionsCase& c, std::ostream* os) { *os << c.name; }

class PcsimCliBoard : public ::testing::TestWithParam<BoardOptionsCase> {};

// Adds the program name in front and a program to run at the end, since a command line without one
// is refused. The argv pointers are taken only after both insertions, because growing the vector
// moves the strings.
pcsim::cli::CliOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "pcsim");
    args.push_back("hello");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return pcsim::cli::parse_command_line(int(argv.size()), argv.data());
}

TEST_P(PcsimCliBoard, OptionsSetTheBoard) {
    // `b` must be a copy, as the parsed options are a temporary that ends with this statement; `e`
    // refers to the test parameter, which outlives the test body.
    const pcsim::vga::BoardConfig b = parse(GetParam().args).pc.board, &e = GetParam().board;
    EXPECT_EQ(b.kind, e.kind);
    EXPECT_EQ(b.memory_kb, e.memory_kb);
    EXPECT_EQ(b.vesa.version, e.vesa.version);
    EXPECT_EQ(b.vesa.windows, e.vesa.windows);
    EXPECT_EQ(b.vesa.granularity_kb, e.vesa.granularity_kb);
    EXPECT_EQ(b.vesa.window_function, e.vesa.window_function);
    EXPECT_EQ(b.vesa.reads_through_b, e.vesa.reads_through_b);
    EXPECT_EQ(b.vesa.window_b_elsewhere, e.vesa.window_b_elsewhere);
    EXPECT_EQ(b.vesa.missing_mode, e.vesa.missing_mode);
    EXPECT_EQ(b.vesa.fault, e.vesa.fault);
    EXPECT_EQ(b.vesa.fault_mode, e.vesa.fault_mode);
}

// `change` is a plain function pointer, so the lambdas passed to it cannot capture. Null leaves
// the board as vesa_board made it.
pcsim::vga::BoardConfig vesa(uint32_t kb, void (*change)(pcsim::vga::VesaConfig&) = nullptr) {
    pcsim::vga::BoardConfig b = pcsim::vga::vesa_board({}, kb);
    if (change) change(b.vesa);
    return b;
}

// Without a size the VESA board has 2048 KB. VesaMemoryFirst gives 1024 before --board, and
// choosing the board must not put 2048 back.
INSTANTIATE_TEST_SUITE_P(Cases, PcsimCliBoard, ::testing::Values(
    BoardOptionsCase{"Default", {}, {}},
    BoardOptionsCase{"Family512", {"--video-memory", "512"}, [] { pcsim::vga::BoardConfig b; b.memory_kb = 512; return b; }()},
    BoardOptionsCase{"Vesa", {"--board", "vesa"}, vesa(2048)},
    BoardOptionsCase{"VesaMemoryFirst", {"--video-memory", "1024", "--board", "vesa"}, vesa(1024)},
    BoardOptionsCase{"VesaMemoryAfter", {"--board=vesa", "--video-memory=512"}, vesa(512)},
    BoardOptionsCase{"Vbe12TwoWindows4KB", {"--board", "vesa", "--vesa-version", "0x0102", "--vesa-windows", "2",
                                            "--vesa-granularity", "4"},
                     vesa(2048, [](pcsim::vga::VesaConfig& v) { v.version = 0x0102, v.windows = 2, v.granularity_kb = 4; })},
    BoardOptionsCase{"SwappedAndElsewhere", {"--board", "vesa", "--vesa-reads-through-b", "--vesa-window-b-elsewhere"},
                     vesa(2048, [](pcsim::vga::VesaConfig& v) { v.reads_through_b = true, v.window_b_elsewhere = true; })},
    BoardOptionsCase{"NoFunctionDrop104h", {"--board", "vesa", "--vesa-no-window-function", "--vesa-drop-mode", "0x104"},
                     vesa(2048, [](pcsim::vga::VesaConfig& v) { v.window_function = false, v.missing_mode = 0x104; })},
    BoardOptionsCase{"FaultOf105h", {"--board", "vesa", "--vesa-fault", "window-not-writable", "--vesa-fault-mode", "0x105"},
                     vesa(2048, [](pcsim::vga::VesaConfig& v) { v.fault = pcsim::vga::VesaFault::window_not_writable, v.fault_mode = 0x105; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PcsimCliBoardRefusals, BadBoardValuesAreRefused) {
    // The memory limit depends on the board: 2048 is refused here for the default one but is the
    // VESA default. Each list needs at least two entries, because the failure message prints
    // args[0] and args[1].
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--board", "other"}, {"--video-memory", "2048"}, {"--board", "vesa", "--video-memory", "4096"},
             {"--board", "vesa", "--video-memory", "1000"}, {"--board", "vesa", "--vesa-windows", "3"},
             {"--board", "vesa", "--vesa-granularity", "0"}, {"--board", "vesa", "--vesa-granularity", "128"},
             {"--vesa-fault", "nonsense"}})
        EXPECT_THROW(parse(args), std::invalid_argument) << args[0] << " " << args[1];
    Outcome h = pcsim_cli("--help");
    for (const char* text : {"--board KIND", "--vesa-windows", "--vesa-fault NAME", "window-not-readable", "3DCh"})
        EXPECT_NE(h.out.find(text), std::string::npos) << text;
}

}  // namespace
