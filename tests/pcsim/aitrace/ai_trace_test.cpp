// The AI trace: calls found through the watched INT 7Fh query, with their blocks,
// instructions, port and video accesses, in a stand-in AI (AICALLS.COM) and in both
// driver programs.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "pcsim/ai_trace.h"
#include "scene/compiler.h"

namespace {

using pcsim::AiCall;
using pcsim::AiTrace;

// Attaches a trace to the fixture's machine and keeps the calls it reports.
template <typename Fixture>
class Traced : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        trace_ = std::make_unique<AiTrace>(this->machine(), [this](const AiCall& c) { calls_.push_back(c); });
    }
    void TearDown() override {
        trace_.reset();
        Fixture::TearDown();
    }
    std::unique_ptr<AiTrace> trace_;
    std::vector<AiCall> calls_;
};

using StandInTrace = Traced<PcFixture>;

struct Expected {
    int function;
    uint64_t instructions, port_reads, port_writes;
    int stack_change;
};

// AICALLS.COM's five calls, whose stubs do known things (see its source).
TEST_F(StandInTrace, ReportsEachCallWithItsCounts) {
    run_ok(test_program("aicalls"));
    const Expected expected[] = {
        {0, 1, 0, 0, 8},    // HLINE: lret $4
        {33, 6, 1, 1, 8},   // one OUT, one IN
        {7, 11, 0, 0, 8},   // video and text accesses
        {55, 11, 0, 0, 8},  // writes its results
        {4, 1, 0, 0, 4},    // lret: the pointer stays on the caller's stack
    };
    ASSERT_EQ(calls_.size(), std::size(expected));
    for (size_t i = 0; i < calls_.size(); ++i) {
        const AiCall& c = calls_[i];
        const Expected& e = expected[i];
        EXPECT_EQ(c.function, e.function) << i;
        EXPECT_EQ(c.instructions, e.instructions) << i;
        EXPECT_EQ(c.port_reads(), e.port_reads) << i;
        EXPECT_EQ(c.port_writes(), e.port_writes) << i;
        EXPECT_EQ(c.stack_change, e.stack_change) << i;
        EXPECT_TRUE(c.returned) << i;
        EXPECT_EQ(c.block.segment, c.caller.segment) << i;  // blocks in the program's own segment
    }

    // HSBP: the accesses themselves, each at its instruction within the call.
    const std::vector<pcsim::PortAccess>& ports = calls_[1].ports;
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].port, 0x3CE);
    EXPECT_TRUE(ports[0].out);
    EXPECT_EQ(ports[0].size, 2);
    EXPECT_EQ(ports[0].value, 0xFF08u);
    EXPECT_EQ(ports[0].instruction - calls_[1].first_instruction, 2u);
    EXPECT_EQ(ports[1].port, 0x3CF);
    EXPECT_FALSE(ports[1].out);

    // HSCOL: video window and text buffer counted apart, by width and direction.
    const pcsim::AccessCounts& video = calls_[2].video;
    EXPECT_EQ(video.writes[0], 1u);
    EXPECT_EQ(video.writes[1], 1u);
    EXPECT_EQ(video.reads[1], 1u);
    EXPECT_EQ(video.total_reads() + video.total_writes(), 3u);
    EXPECT_EQ(calls_[2].text.writes[1], 1u);
    EXPECT_EQ(calls_[2].text.total_reads() + calls_[2].text.total_writes(), 1u);

    // HLINE's block is read up to the bound, not the 602 bytes its length word gives.
    EXPECT_EQ(calls_[0].block_before.size(), 2u + AiCall::max_block);
}

TEST_F(StandInTrace, TextNamesTheFunctionDecodesTheBlockAndShowsResults) {
    run_ok(test_program("aicalls"));
    ASSERT_EQ(calls_.size(), 5u);
    const std::string hsbp = pcsim::format_call(calls_[1], false);
    EXPECT_EQ(hsbp.rfind("AI HSBP (33) from ", 0), 0u) << hsbp;
    EXPECT_NE(hsbp.find("block    length=12 update_mask=000000FFh second_mask=0000000Fh display_mask=000000FFh\n"),
              std::string::npos) << hsbp;
    EXPECT_NE(hsbp.find("ran      6 instructions\n"), std::string::npos) << hsbp;
    EXPECT_NE(hsbp.find("ports    1 read, 1 write\n"), std::string::npos) << hsbp;
    EXPECT_EQ(hsbp.find("port     "), std::string::npos) << "port list without detail";
    const std::string ports = pcsim::format_call(calls_[1], true);
    EXPECT_NE(ports.find("port     +2      OUT 03CE/2 FF08      GC 08h bit mask = FFh\n"), std::string::npos) << ports;
    EXPECT_NE(ports.find("port     +4      IN  03CF/1 FF        GC 08h bit mask read\n"), std::string::npos) << ports;

    const std::string hscol = pcsim::format_call(calls_[2], false);
    EXPECT_NE(hscol.find("video    1 read (16-bit 1), 2 writes (8-bit 1, 16-bit 1)\n"), std::string::npos) << hscol;
    EXPECT_NE(hscol.find("text     0 reads, 1 write (16-bit 1)\n"), std::string::npos) << hscol;

    const std::string hqcp = pcsim::format_call(calls_[3], true);
    EXPECT_NE(hqcp.find("result   length=4 x=10 y=-3\n"), std::string::npos) << hqcp;
    EXPECT_NE(hqcp.find("after    04 00 0A 00 FD FF\n"), std::string::npos) << hqcp;
    EXPECT_NE(pcsim::format_call(calls_[4], false).find("stack    SP up by 4"), std::string::npos);
    EXPECT_NE(pcsim::format_call(calls_[0], false).find(" 1,2 ...] (shown: 256 of 600 bytes)\n"), std::string::npos);
}

// A run that stops inside a call (here at the budget) reports the call unfinished, and
// the next program's calls are found as before.
class ShortBudgetTrace : public StandInTrace {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.budget = 20000;
        return c;
    }
};

TEST_F(ShortBudgetTrace, ReportsTheCallARunEndedInAndGoesOn) {
    EXPECT_EQ(run(test_program("aicalls"), "HANG").end, pcsim::RunEnd::budget);
    trace_->finish();
    ASSERT_EQ(calls_.size(), 6u);
    EXPECT_EQ(calls_[5].function, 5);
    EXPECT_FALSE(calls_[5].returned);
    EXPECT_EQ(calls_[5].first_instruction + calls_[5].instructions - 1, machine().instructions());
    EXPECT_NE(pcsim::format_call(calls_[5], false).find("then the run ended inside the call"), std::string::npos);

    run_ok(test_program("aicalls"));
    ASSERT_EQ(calls_.size(), 11u);
    EXPECT_EQ(calls_[6].function, 0);
    EXPECT_EQ(calls_[7].instructions, 6u);
    EXPECT_TRUE(calls_[10].returned);
}

class DriverTrace : public Traced<AiFixture>, public ::testing::WithParamInterface<const char*> {};

// CALLCONV calls every entry twice; the trace finds each call, and HSBP's count is the
// one a host call of the entry measures.
TEST_P(DriverTrace, FindsEveryCallOfAClientAndCountsAsTheHostMeasures) {
    install(GetParam());
    run_ok(dos_program("CALLCONV.COM"));
    ASSERT_EQ(trace_->entry_table(), entry_table());
    ASSERT_EQ(calls_.size(), 2u * 59);
    int seen[59] = {};
    for (const AiCall& c : calls_) {
        ++seen[c.function];
        EXPECT_TRUE(c.returned);
        EXPECT_EQ(c.stack_change, 8);
    }
    for (int n = 0; n < 59; ++n) EXPECT_EQ(seen[n], 2) << "function " << n;

    auto first = [&](int n) { return *std::ranges::find(calls_, n, &AiCall::function); };
    const AiCall hsbp = first(33);
    EXPECT_EQ(hsbp.port_writes(), 1u);
    EXPECT_EQ(hsbp.port_reads(), 0u);
    const std::string hqdps = pcsim::format_call(first(31), false);
    EXPECT_NE(hqdps.find("result   length=6 task_state_size=183 "), std::string::npos) << hqdps;

    // Plain host calls: the fixture's stack probe would not see the driver's code, which
    // CALLCONV's run has translated already.
    auto host_call = [&](int n, const std::vector<uint8_t>& block) {
        write(block_segment(), 0, block);
        const uint64_t before = machine().instructions();
        call_far(entry(n).segment, entry(n).offset, caller_registers(), {block_segment(), 0});
        return machine().instructions() - before;
    };
    host_call(8, {3, 0, 0x00, 0, 0});             // HOPEN: CALLCONV's run ends closed
    host_call(48, words({2, new_task_state()}));  // HINIT
    EXPECT_EQ(host_call(33, hsbp.block_before), hsbp.instructions);
}

// A scene of calls that do nothing, run by SCENE.COM: each call carries its scene line,
// and the trace says why the call did nothing, and warns of a short block.
TEST_P(DriverTrace, SaysWhyACallDidNothing) {
    install(GetParam());
    const std::vector<uint8_t> script = scene::compile(
        "buffer ts size=183\n"
        "call HSCOL colour=3\n"                                  // line 2
        "call HINIT segment=@ts\n"
        "call HRECT x=0 y=0 width=10 height=10\n"
        "call HOPEN flags=0 mode=1\n"
        "call HCHST x=0 y=20 codes=\"AB\"\n"                      // line 6
        "call HSMARK width=0 height=8 flags=0 shape=null\n"
        "call HMRK points=5,5\n"
        "call HSCOL colour=3\n"
        "call HSCOL colour=3\n"                                  // line 10
        "call HRECT x=1 length=2\n"
        "call HEAR flags=1\n"
        "call HRECT x=10 y=10 width=20 height=20\n"
        "call HCLOSE\n"
        "call HLINE points=0,0 5,5\n"                            // line 15
        "call HQMODE\n");
    std::ofstream(drive() / "WHY.SCN", std::ios::binary).write(reinterpret_cast<const char*>(script.data()),
                                                               std::streamsize(script.size()));
    run_ok(dos_program("SCENE.COM"), "WHY.SCN WHY.DMP");
    ASSERT_EQ(calls_.size(), 15u);
    const char* why[] = {
        "no task state (HINIT or HSYNC first)", "", "no driver graphics mode in force (HOPEN or HSMODE first)", "",
        "no character set (HSCS first)", "", "zero-sized marker (HSMARK gave width or height 0)", "",
        "no video access and no task-state change", "no video access and no task-state change",
        "flags not 0: the area ends without a fill", "", "",
        "no driver graphics mode in force (HCLOSE gave the display back)", "",
    };
    for (size_t i = 0; i < calls_.size(); ++i) {
        EXPECT_EQ(calls_[i].scene_line, i + 2) << i;
        EXPECT_EQ(calls_[i].why, why[i]) << "line " << i + 2;
    }
    const std::string hscol = pcsim::format_call(calls_[0], false);
    EXPECT_NE(hscol.find(", scene line 2\n"), std::string::npos) << hscol;
    EXPECT_NE(hscol.find("\n  why      no task state (HINIT or HSYNC first)\n"), std::string::npos) << hscol;
    const std::string hrect = pcsim::format_call(calls_[9], false);
    EXPECT_NE(hrect.find("\n  warning  length=2 is shorter than the fields HRECT reads: y, width, height left out\n"),
              std::string::npos) << hrect;
    EXPECT_EQ(pcsim::format_call(calls_[2], false).find("warning"), std::string::npos);
    // HQMODE's record by its fields' names, the flag bits decoded
    const std::string hqmode = pcsim::format_call(calls_[14], false);
    EXPECT_NE(hqmode.find("result   length=20 mode=1 byte_3=1 byte_4=60h{bit6,640x480} byte_5=03h byte_6=0 cell_width=8 "
                          "cell_height=14 bits_per_pixel="),
              std::string::npos) << hqmode;
}

INSTANTIATE_TEST_SUITE_P(Programs, DriverTrace, ::testing::Values("PELVO-16", "PELVO256"),
                         [](const auto& info) { return std::string(info.param) == "PELVO256" ? "PELVO256" : "PELVO16"; });

}  // namespace
