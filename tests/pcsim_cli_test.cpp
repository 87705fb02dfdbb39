// The pcsim command-line tool: batches, console output, exit status and messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "pc_fixture.h"

namespace {

// A status of -1 means that the command did not exit normally, so it matches no status the tests
// expect.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the CLI through the shell with `args`, capturing stdout and stderr.
Outcome pcsim_cli(const std::string& args) {
    auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running in parallel off each other's files. Calls within
    // one process reuse the names, which works because they run one after another.
    std::string tag = std::to_string(::getpid());
    auto out = dir / ("pcsim-cli-" + tag + ".out"), err = dir / ("pcsim-cli-" + tag + ".err");
    // The shell parses args, so a batch separator must be written as ';' in quotes; a bare one
    // would end the command and leave the redirections to the part after it.
    std::string command = std::string(PCSIM_CLI) + " " + args + " >" + out.string() + " 2>" + err.string();
    Outcome o;
    int raw = std::system(command.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Binary mode keeps the CR and backspace bytes that the tests compare.
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    o.out = slurp(out), o.err = slurp(err);
    std::filesystem::remove(out), std::filesystem::remove(err);
    return o;
}

// The trailing space lets tests append their arguments directly.
const std::string drive = std::string("--drive ") + PCSIM_PROGS_DIR + " ";

TEST(PcsimCli, RunsABatchAndPrintsEachProgramsOutput) {
    // The three programs are named in different ways: upper case, lower case and with the
    // extension. Only hello prints. It exits with code 42 and EXIT4C with 5, yet the tool's status
    // is 0: a program's own exit code is not passed on.
    Outcome o = pcsim_cli(drive + "HOOK10 ';' hello ';' EXIT4C.COM");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Hello, world\r\nAB\bC\r\n");
    EXPECT_EQ(o.err, "");
    // The same batch style with -c: the inner quotes keep a program and its arguments together as
    // one shell word.
    Outcome c = pcsim_cli(drive + "-c hello -c 'exit4c some args'");
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, "Hello, world\r\nAB\bC\r\n");
}

struct CliFault {
    const char* name;
    const char* args;
    // Looked for anywhere in stderr, so a fragment is enough.
    const char* message;
};
void PrintTo(const CliFault& c, std::ostream* os) { *os << c.name; }

class PcsimCliFault : public ::testing::TestWithParam<CliFault> {};

// A fault stops the batch: the output so far is printed, the reason goes to stderr.
TEST_P(PcsimCliFault, ExitsNonZeroWithTheReason) {
    Outcome o = pcsim_cli(drive + GetParam().args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
    // Output is either empty or starts with hello's text. In FaultBetweenRuns the first hello has
    // printed before badop faults, so the text is found at 0; with empty output, find gives npos.
    EXPECT_EQ(o.out.find("Hello, world"), o.out.empty() ? std::string::npos : 0u);
}

// A program that cannot be opened ends with status 1 like a fault, not with the 2 used for bad
// options. The budget case needs its limit because forever would not end by itself.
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
    // An empty command line is a usage error too, with the same status as an unknown option.
    EXPECT_EQ(pcsim_cli("").status, 2);
}

TEST(PcsimCli, UnknownDosFunctionsAreReportedWithoutFailing) {
    Outcome o = pcsim_cli(drive + "unknown");
    EXPECT_EQ(o.status, 0);
    // The message carries the program's name, which tells the runs of a batch apart, and the full
    // AX value.
    EXPECT_NE(o.err.find("unknown: unknown DOS function AX=7700h"), std::string::npos) << o.err;
}

TEST(PcsimCli, StatsAndPortLogGoToStderr) {
    Outcome o = pcsim_cli(drive + "--stats --port-log ports");
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("ports: exited, exit code 0, 11 instructions"), std::string::npos) << o.err;
    // A log entry reads as port, width in bytes and value in hex: here one byte, 55h, written to
    // port 80h.
    EXPECT_NE(o.err.find("OUT 0080/1 55"), std::string::npos) << o.err;
}

// With the timer on, its handler's EOI shows in the port log and its instructions count.
TEST(PcsimCli, TimerInterruptsTheProgram) {
    Outcome o = pcsim_cli(drive + "--stats --port-log --timer 100 count");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("OUT 0020/1 20"), std::string::npos) << o.err;
    // Without the timer, count takes exactly 103 instructions, so seeing that number here would
    // mean the handler's own were left out.
    EXPECT_EQ(o.err.find("103 instructions"), std::string::npos) << o.err;
    // A timer value of 99 is refused as a usage error, while 100 above is accepted.
    EXPECT_EQ(pcsim_cli(drive + "--timer 99 count").status, 2);
}

// The trace goes to stderr only when asked for; the second flag adds the port list.
TEST(PcsimCli, AiTraceShowsEachCallOnStderr) {
    Outcome plain = pcsim_cli(drive + "aicalls");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    Outcome o = pcsim_cli(drive + "--ai-trace aicalls");
    EXPECT_EQ(o.status, 0) << o.err;
    // The trailing spaces after the call numbers make sure that the closing bracket is followed by
    // more of the trace line. The ports line gives totals only, and y=-3 checks that coordinates
    // print as signed.
    for (const char* text : {"AI HLINE (0) ", "AI HSBP (33) ", "AI HSCOL (7) ", "AI HQCP (55) ", "AI HSCP (4) ",
                             "update_mask=000000FFh", "ports    1 read, 1 write\n", "result   length=4 x=10 y=-3\n"})
        EXPECT_NE(o.err.find(text), std::string::npos) << text << "\n" << o.err;
    EXPECT_EQ(o.err.find("OUT 03CE"), std::string::npos);
    // This flag is given without --ai-trace, so it has to turn on the port list by itself. The
    // entry is a word write, hence /2 and four hex digits.
    Outcome ports = pcsim_cli(drive + "--ai-trace-ports aicalls");
    EXPECT_NE(ports.err.find("OUT 03CE/2 FF08 "), std::string::npos) << ports.err;
}

}  // namespace
