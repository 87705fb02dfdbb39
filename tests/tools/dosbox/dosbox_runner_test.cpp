// Self-test of the DOSBox batch runner with tiny DOS programs: console capture, written files, time limit, bad batches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "dosbox/runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path testprogs = DOSBOX_TESTPROG_DIR;

// Holds a bell and bytes above 7Fh, so a capture that drops control characters or translates the
// character set fails the comparison.
const std::string greeting = "Hello from DOS\r\n\x07\xdc\xdb\xdf\r\n";
// The explicit 8 is needed because the data starts with a zero byte, where a plain C string would
// already end.
const std::string fixed_bytes{"\x00\x01\x0d\x0a\x1a\x7f\x80\xff", 8};

// RESULT.BIN as HELLO.COM writes it for a given command tail.
std::string result_bin(const std::string& tail) {
    // The count byte covers the tail with its leading space but not the closing carriage return: "
    // a/B 50%" gives 8.
    return fixed_bytes + static_cast<char>(tail.size()) + tail + "\r";
}

TEST(DosboxRunner, CapturesConsoleOutputAndWrittenFiles) {
    fs::path data = fs::path(testing::TempDir()) / "dosbox_runner_data.bin";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // batch runs.
    std::ofstream(data, std::ios::binary) << "unchanged";

    dosbox::Batch batch;
    batch.files = {{testprogs / "HELLO.COM", ""}, {data, "DATA.BIN"}};
    // The second member asks for the console text; with false the result holds no value, which
    // differs from an empty capture. The last command leaves the RESULT.BIN that comes back, so
    // its tail is the one expected below.
    batch.commands = {{"HELLO.COM", true}, {"HELLO.COM", false}, {"HELLO.COM a/B 50%", true}};
    dosbox::Result r = dosbox::run(batch);

    ASSERT_TRUE(r.ok()) << dosbox::to_string(r.status) << ": " << r.message << "\n" << r.dosbox_log;
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].console, greeting);
    EXPECT_FALSE(r.commands[1].console.has_value());
    EXPECT_EQ(r.commands[2].console, greeting);
    // Only the file the program wrote comes back: not the inputs it left alone, nor the
    // runner's own output files. The '%' reaches the program as typed.
    std::map<std::string, std::string> expected{{"RESULT.BIN", result_bin(" a/B 50%")}};
    EXPECT_EQ(r.files, expected);
    EXPECT_FALSE(fs::exists(r.folder)) << "temporary folder left behind";
}

TEST(DosboxRunner, KillsAHangingBatchAndNamesTheCommand) {
    dosbox::Batch batch;
    batch.files = {{testprogs / "HANG.COM", ""}, {testprogs / "HELLO.COM", ""}};
    // The hanging program stands between two others, so one run shows a finished command that
    // keeps its output, one that started and one never reached.
    batch.commands = {{"HELLO.COM", true}, {"HANG.COM", true}, {"HELLO.COM", true}};
    batch.time_limit = std::chrono::milliseconds(5000);  // room for a slow start under load
    dosbox::Result r = dosbox::run(batch);

    EXPECT_EQ(r.status, dosbox::Status::timed_out) << r.message;
    EXPECT_EQ(r.commands[0].console, greeting);
    EXPECT_TRUE(r.commands[1].ran);
    EXPECT_FALSE(r.commands[2].ran);
    // The message counts commands from 1, so index 1 reads as 2 of 3.
    EXPECT_NE(r.message.find("2 of 3: 'HANG.COM'"), std::string::npos) << r.message;
}

// dosbox-run itself: the output of the commands that ran survives a timeout, and
// --picture gives a PNG of the graphics screen at the end of a batch that finishes.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// The arguments go through the shell as they are, so a DOS command with a space needs quotes, like
// 'DEMO.COM 1'. Both streams go to files that are read back once the process has ended; a second
// call in the same test process overwrites them.
CliRun dosbox_run(const std::string& args) {
    const fs::path dir = testing::TempDir();
    const std::string tag = std::to_string(::getpid());  // ctest runs the tests side by side
    const fs::path out = dir / ("dosbox-run-" + tag + ".out"), err = dir / ("dosbox-run-" + tag + ".err");
    const int raw = std::system((std::string(DOSBOX_RUN) + " " + args + " >" + out.string() + " 2>" + err.string()).c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // std::system returns a wait status, which must be unpacked to get the exit code; a process
    // that did not exit normally gives -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

TEST(DosboxRunCli, KeepsTheOutputOfWhatRanWhenTheBatchTimesOut) {
    const fs::path png = fs::path(testing::TempDir()) / ("never-" + std::to_string(::getpid()) + ".png");
    fs::remove(png);
    const CliRun r = dosbox_run("-f " + (testprogs / "HELLO.COM").string() + " -f " + (testprogs / "HANG.COM").string() +
                                " --headers -t 5 -p " + png.string() + " HELLO.COM HANG.COM HELLO.COM");
    EXPECT_EQ(r.status, 1) << r.err;
    // The hanging command has a header but no output, and the third has no header because it never
    // started.
    EXPECT_EQ(r.out, "== 1: HELLO.COM\n" + greeting + "== 2: HANG.COM\n");
    EXPECT_NE(r.err.find("dosbox-run: no picture could be taken: the batch timed out\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the last command that started was 2 of 3: 'HANG.COM'"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(png));
}

TEST(DosboxRunCli, PicturesTheGraphicsScreenAtTheEnd) {
    const fs::path png = fs::path(testing::TempDir()) / ("demo-" + std::to_string(::getpid()) + ".png");
    fs::remove(png);
    const std::string dos = PELVO_DOS_DIR;
    const CliRun r = dosbox_run("-f " + dos + "/PELVO-16.COM -f " + dos + "/DEMO.COM -p " + png.string() +
                                " PELVO-16.COM 'DEMO.COM 1'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dosbox-run: picture of the screen at the end (BIOS mode "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(", 640 x 480): " + png.string() + "\n"), std::string::npos) << r.err;
    std::ifstream in(png, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // The uint8_t casts keep bytes of 80h and above from being sign-extended. In a PNG, 8 bytes of
    // signature, 4 of chunk length and 4 of chunk type come first, so the width is at 16 and the
    // height at 20; 640 is stored as 00 00 02 80, whose last byte needs the cast.
    auto big_endian = [&](size_t at) { return uint8_t(bytes[at]) << 24 | uint8_t(bytes[at + 1]) << 16 | uint8_t(bytes[at + 2]) << 8 | uint8_t(bytes[at + 3]); };
    EXPECT_EQ(big_endian(16), 640);
    EXPECT_EQ(big_endian(20), 480);

    // Asking for a picture of a text screen is not an error: the exit code stays 0 and a message
    // tells that none was taken.
    const CliRun text = dosbox_run("-f " + (testprogs / "HELLO.COM").string() + " -p " + png.string() + " HELLO.COM");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, greeting);
    EXPECT_NE(text.err.find("dosbox-run: no picture: the screen is in a text mode (BIOS mode 03h)\n"), std::string::npos)
        << text.err;
}

struct BadBatch {
    const char* what;
    dosbox::Batch batch;
    // A fragment of the expected message, so the rest of the wording can change without breaking
    // the case.
    const char* message_part;
};

TEST(DosboxRunner, RefusesBadBatchesBeforeStarting) {
    const fs::path hello = testprogs / "HELLO.COM";
    auto batch_of = [&](std::vector<dosbox::Command> commands, std::vector<dosbox::InputFile> files) {
        dosbox::Batch b;
        b.commands = std::move(commands);
        b.files = std::move(files);
        return b;
    };
    // Apart from the executable's path this batch matches ones that run, so the refusal comes from
    // the missing DOSBox.
    dosbox::Batch no_dosbox = batch_of({{"HELLO.COM", true}}, {{hello, ""}});
    no_dosbox.dosbox = "/nonexistent/dosbox";

    const BadBatch cases[] = {
        {"DOSBox missing", no_dosbox, "apt-get install dosbox"},
        {"redirection in a line", batch_of({{"HELLO.COM > X.TXT", true}}, {{hello, ""}}), "redirection"},
        {"pipe in a line", batch_of({{"HELLO.COM | MORE", true}}, {{hello, ""}}), "redirection"},
        {"lower-case DOS name", batch_of({{"HELLO.COM", true}}, {{hello, "hello.com"}}), "upper case"},
        {"long DOS name", batch_of({{"HELLO.COM", true}}, {{hello, "TOOLONGNAME.COM"}}), "8.3"},
        {"missing input", batch_of({{"HELLO.COM", true}}, {{"/nonexistent/X.COM", ""}}), "does not exist"},
        {"name of the runner's own file", batch_of({{"HELLO.COM", true}}, {{hello, "OUT0.TXT"}}), "runner"},
    };
    for (const auto& c : cases) {
        dosbox::Result r = dosbox::run(c.batch);
        EXPECT_EQ(r.status, dosbox::Status::not_started) << c.what;
        EXPECT_NE(r.message.find(c.message_part), std::string::npos) << c.what << ": " << r.message;
        EXPECT_TRUE(r.folder.empty()) << c.what;
    }
}

// The VESA machines' lines come from the commented alternatives of the base
// configuration, each after its "#   NAME:" line.
TEST(DosboxRunner, TakesTheVesaMachineLinesFromTheBaseConfiguration) {
    const std::string conf =
        "[dosbox]\n#   vesa: the default machine:\n#     machine=first\n"
        "#   vesa-vbe12: the old one:\n#     machine=second \r\nmachine=configured\n";
    // The comment sign and indentation are stripped, and for the second machine also the space and
    // carriage return at the end of its line.
    EXPECT_EQ(dosbox::machine_line(conf, dosbox::Machine::vesa), "machine=first");
    EXPECT_EQ(dosbox::machine_line(conf, dosbox::Machine::vesa_vbe12), "machine=second");
    // Nothing is returned for the configured machine, although the text has an active line. In the
    // same way a missing heading gives an empty result instead of falling back to that line.
    EXPECT_EQ(dosbox::machine_line(conf, dosbox::Machine::configured), "");
    EXPECT_EQ(dosbox::machine_line("[dosbox]\nmachine=configured\n", dosbox::Machine::vesa), "");
}

}  // namespace
