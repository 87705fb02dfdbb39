// Self-test of the DOSBox batch runner with tiny DOS programs: console capture, written files, time limit, bad batches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dosbox/runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path testprogs = DOSBOX_TESTPROG_DIR;

// Compared byte for byte, so the capture must keep the CR LF pairs, the control byte and the codes
// above 7F as they are.
const std::string greeting = "Hello from DOS\r\n\x07\xdc\xdb\xdf\r\n";
// The length is given because the first byte is zero; without it the string would end there and be
// empty.
const std::string fixed_bytes{"\x00\x01\x0d\x0a\x1a\x7f\x80\xff", 8};

// RESULT.BIN as HELLO.COM writes it for a given command tail.
std::string result_bin(const std::string& tail) {
    // The count leaves out the closing CR but includes the leading space: " a/B 50%" gives 8,
    // those eight characters, then CR, 18 bytes in all with the fixed part.
    return fixed_bytes + static_cast<char>(tail.size()) + tail + "\r";
}

TEST(DosboxRunner, CapturesConsoleOutputAndWrittenFiles) {
    fs::path data = fs::path(testing::TempDir()) / "dosbox_runner_data.bin";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the batch reads it.
    std::ofstream(data, std::ios::binary) << "unchanged";

    dosbox::Batch batch;
    batch.files = {{testprogs / "HELLO.COM", ""}, {data, "DATA.BIN"}};
    // The same program runs captured, uncaptured and captured with arguments; RESULT.BIN is
    // expected to hold the tail of the last run.
    batch.commands = {{"HELLO.COM", true}, {"HELLO.COM", false}, {"HELLO.COM a/B 50%", true}};
    dosbox::Result r = dosbox::run(batch);

    ASSERT_TRUE(r.ok()) << dosbox::to_string(r.status) << ": " << r.message << "\n" << r.dosbox_log;
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].console, greeting);
    // A command that didn't ask for capture has no console value at all, which differs from an
    // empty output.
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
    batch.commands = {{"HELLO.COM", true}, {"HANG.COM", true}, {"HELLO.COM", true}};
    batch.time_limit = std::chrono::milliseconds(5000);  // room for a slow start under load
    dosbox::Result r = dosbox::run(batch);

    EXPECT_EQ(r.status, dosbox::Status::timed_out) << r.message;
    // Output of a command that finished before the time limit is kept although the batch as a
    // whole failed.
    EXPECT_EQ(r.commands[0].console, greeting);
    // `ran` means started, not finished: it holds for the hanging command and not for the one
    // behind it.
    EXPECT_TRUE(r.commands[1].ran);
    EXPECT_FALSE(r.commands[2].ran);
    // The message counts from one, so the command at index 1 is "2 of 3".
    EXPECT_NE(r.message.find("2 of 3: 'HANG.COM'"), std::string::npos) << r.message;
}

// `message_part` is looked for anywhere in the runner's message, so the wording around it may
// change without breaking a case.
struct BadBatch {
    const char* what;
    dosbox::Batch batch;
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
    // Built outside the table because the helper sets only commands and files; the path to DOSBox
    // has to be replaced afterwards.
    dosbox::Batch no_dosbox = batch_of({{"HELLO.COM", true}}, {{hello, ""}});
    no_dosbox.dosbox = "/nonexistent/dosbox";

    // "hello.com" would fit 8.3 and fails for its case alone, while TOOLONGNAME has 11 characters
    // before the dot where 8 are allowed.
    const BadBatch cases[] = {
        {"DOSBox missing", no_dosbox, "apt-get install dosbox"},
        {"redirection in a line", batch_of({{"HELLO.COM > X.TXT", true}}, {{hello, ""}}), "redirection"},
        {"pipe in a line", batch_of({{"HELLO.COM | MORE", true}}, {{hello, ""}}), "redirection"},
        {"lower-case DOS name", batch_of({{"HELLO.COM", true}}, {{hello, "hello.com"}}), "upper case"},
        {"long DOS name", batch_of({{"HELLO.COM", true}}, {{hello, "TOOLONGNAME.COM"}}), "8.3"},
        {"missing input", batch_of({{"HELLO.COM", true}}, {{"/nonexistent/X.COM", ""}}), "does not exist"},
        {"name of the runner's own file", batch_of({{"HELLO.COM", true}}, {{hello, "OUT0.TXT"}}), "runner"},
    };
    // The checks are EXPECTs, so one failing case doesn't hide the rest, and `what` tells which
    // one it was.
    for (const auto& c : cases) {
        dosbox::Result r = dosbox::run(c.batch);
        EXPECT_EQ(r.status, dosbox::Status::not_started) << c.what;
        EXPECT_NE(r.message.find(c.message_part), std::string::npos) << c.what << ": " << r.message;
        // An empty path shows that no temporary folder was reported for a refused batch, unlike
        // the finished run above, whose folder is named but gone.
        EXPECT_TRUE(r.folder.empty()) << c.what;
    }
}

}  // namespace
