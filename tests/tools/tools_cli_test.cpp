// The host tools' command lines: --help prints the usage on stdout and exits 0; a
// command line they cannot take exits 2 with a message on stderr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs each host tool through the shell and checks its exit status and its two output streams.
// run() sends stdout and stderr to files in the temporary folder, reads them back and removes
// them; two parameterized tests go over the table of tools, once with --help and once with
// arguments the tool must refuse. The tools' paths are macros the build has to define.
struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome run(const std::string& command) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    // The process number keeps test processes running at the same time apart; within one process
    // the runs follow each other and can use the same names again.
    const auto out = dir / ("tools-cli-" + tag + ".out"), err = dir / ("tools-cli-" + tag + ".err");
    const int raw = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // system() gives a wait status, not the exit code, so WEXITSTATUS has to take the code out; a
    // shell ended by a signal gives -1, which neither test accepts.
    Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    std::filesystem::remove(out), std::filesystem::remove(err);
    return o;
}

struct Tool {
    const char* name;
    const char* path;
    // Joined to the shell command without quotes, so a blank in it would separate two arguments.
    const char* bad_arguments;
};
void PrintTo(const Tool& t, std::ostream* os) { *os << t.name; }

const Tool tools[] = {
    {"pcsim", PCSIM_CLI, "--no-such-option"},
    {"scene_compile", SCENE_COMPILE, "only-one-file"},
    {"scene_dumps", SCENE_DUMPS, "--no-such-option"},
    {"pelvo_bench", PELVO_BENCH, "--no-such-option"},
    {"dosbox_run", DOSBOX_RUN, "--no-such-option"},
    {"pelvo_fuzz", PELVO_FUZZ, "--no-such-option"},
};

class ToolCli : public testing::TestWithParam<Tool> {};

TEST_P(ToolCli, HelpExitsZeroWithTheUsageOnStdout) {
    const Outcome o = run(std::string(GetParam().path) + " --help");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("usage"), std::string::npos) << o.out;
}

TEST_P(ToolCli, AWrongCommandLineExitsTwo) {
    const Outcome o = run(std::string(GetParam().path) + " " + GetParam().bad_arguments);
    EXPECT_EQ(o.status, 2) << o.out << o.err;
    EXPECT_NE(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCli, testing::ValuesIn(tools),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
