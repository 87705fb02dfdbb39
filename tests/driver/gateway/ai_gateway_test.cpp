// The driver's door: the INT 7Fh query, and every AI entry reaching its own handler
// with the caller's registers, flags and stack kept.
#include <string>
#include <vector>

#include "ai_fixture.h"

namespace {

// The AI functions in entry-table order.
const char* const function_names[59] = {
    "HLINE",   "HCLINE",  "HRLINE",  "HCRLINE", "HSCP",    "HBAR",    "HEAR",    "HSCOL",   "HOPEN",
    "HSMX",    "HSBCOL",  "HSLT",    "HSLW",    "HEGS",    "HSGQ",    "HSCMP",   "HINT",    "HSPATTO",
    "HSPATT",  "HLDPAL",  "HSHS",    "HBBW",    "HCBBW",   "HBBR",    "HBBCHN",  "HBBC",    "HSCOORD",
    "HQCOORD", "HSMODE",  "HQMODE",  "HQMODES", "HQDPS",   "HRECT",   "HSBP",    "HCLOSE",  "HESC",
    "HXLATE",  "HSCS",    "HCHST",   "HCCHST",  "ABLKMFI", "ABLKCGA", "AERASE",  "ASCROLL", "ACURSOR",
    "ASCUR",   "ASFONT",  "AXLATE",  "HINIT",   "HSYNC",   "HMRK",    "HCMRK",   "HSMARK",  "HSLPC",
    "HRLPC",   "HQCP",    "HQDFPAL", "HSPAL",   "HRPAL",
};

// A parameter block that every function accepts: a length and zeros.
std::vector<uint8_t> quiet_block() {
    std::vector<uint8_t> block(64, 0);
    block[0] = 2;
    return block;
}

// A program, resident low or in upper memory.
struct Placement {
    const char* program;
    bool upper;
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.program << (p.upper ? " in upper memory" : ""); }

class Gateway : public AiFixture, public ::testing::WithParamInterface<Placement> {
protected:
    uint16_t upper_memory_kb() const override { return GetParam().upper ? 64 : 0; }
    void SetUp() override {
        AiFixture::SetUp();
        install(GetParam().program);
        EXPECT_EQ(code_segment() >= 0xA000, GetParam().upper);
    }
};

TEST_P(Gateway, EachEntryReachesTheHandlerOfItsFunction) {
    std::vector<uint16_t> seen;
    for (int n = 0; n < 59; ++n) {
        SCOPED_TRACE(function_names[n]);
        const uint16_t handler = symbol(std::string(function_names[n]) + "()");
        EXPECT_EQ(global16("handler_table", uint16_t(2 * n)), handler);
        const pcsim::FarPtr e = entry(n);
        EXPECT_EQ(e.segment, code_segment());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), e.offset), 0) << "entry shared with another";
        seen.push_back(e.offset);

        // The handler's first instruction runs when entry n is called.
        const uint32_t at = pcsim::PhysicalMemory::linear(code_segment(), handler);
        write(block_segment(), 0, quiet_block());
        machine().probe_stack(at, at + 1);
        call_far(e.segment, e.offset, caller_registers(), {block_segment(), 0});
        machine().stop_probing_stack();
        EXPECT_TRUE(machine().lowest_stack().has_value()) << "entry " << n << " did not reach " << function_names[n];
    }
}

TEST_P(Gateway, EveryEntryKeepsRegistersAndRemovesItsPointer) {
    for (const uint32_t flags : {0x0202u, 0x0402u}) {  // as usual; and with IF clear and DF set
        for (int n = 0; n < 59; ++n) {
            const pcsim::Registers in = [&] {
                pcsim::Registers r = patterned_registers(caller_registers());
                r.eflags = flags;
                return r;
            }();
            const AiResult out = call_ai(n, quiet_block(), in);
            const std::string what = std::string(function_names[n]) + (flags & 0x0400 ? " (IF clear, DF set)" : "");
            expect_registers_kept(in, out.regs, what);
            EXPECT_FALSE(out.regs.eflags & pcsim::Registers::direction_flag) << what;
            EXPECT_TRUE(out.regs.eflags & pcsim::Registers::interrupt_flag) << what;
        }
    }
}

// A handler that copies with a string instruction copies forwards even when the caller
// set DF: HINIT copies the default task state into the caller's buffer, HQMODE and
// HQMODES copy the mode record and the mode list into the block.
TEST_P(Gateway, HandlersCopyForwardsWhateverTheCallersDirectionFlag) {
    constexpr int hinit = 48, hqmode = 29, hqmodes = 30;
    std::vector<std::vector<uint8_t>> results[2];
    for (const bool df : {false, true}) {
        SCOPED_TRACE(df ? "DF set" : "DF clear");
        pcsim::Registers in = caller_registers();
        in.eflags = df ? 0x0602 : 0x0202;
        auto call = [&](int n, const std::vector<uint8_t>& block) {
            const AiResult out = call_ai(n, block, in);
            EXPECT_FALSE(out.regs.eflags & pcsim::Registers::direction_flag) << function_names[n];
            return out.block;
        };
        const uint16_t segment = new_task_state();
        call(hinit, words({2, segment}));
        results[df].push_back(task_state(segment));
        results[df].push_back(call(hqmode, std::vector<uint8_t>(24, 0xEE)));
        results[df].push_back(call(hqmodes, std::vector<uint8_t>(10, 0xEE)));
    }
    EXPECT_NE(results[0][0], std::vector<uint8_t>(ts_field::size, 0xAA)) << "HINIT copied nothing";
    EXPECT_NE(results[0][1], std::vector<uint8_t>(24, 0xEE)) << "HQMODE copied nothing";
    EXPECT_NE(results[0][2], std::vector<uint8_t>(10, 0xEE)) << "HQMODES copied nothing";
    EXPECT_EQ(results[1], results[0]);
}

TEST_P(Gateway, QueryAnswersOnlyAx0105) {
    struct Case {
        uint32_t eax;
        bool answers;
    };
    const Case cases[] = {
        {0x00000105, true}, {0xFFFF0105, true},  // only AX counts
        {0x00000104, false}, {0x00000106, false}, {0x00000000, false}, {0x0000FFFF, false}, {0x00000501, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "EAX " << c.eax);
        for (int repeat = 0; repeat < 2; ++repeat) {
            pcsim::Registers in = patterned_registers(caller_registers());
            in.eax = c.eax;
            in.set_carry(!c.answers);  // the carry must be the query's doing
            const pcsim::Registers out = interrupt(0x7F, in);
            pcsim::Registers expected = in;
            if (c.answers) {
                expected.set_cx(entry_table().segment);
                expected.set_dx(entry_table().offset);
            }
            expect_registers_kept(expected, out, "query");
            EXPECT_EQ(out.carry(), !c.answers);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Both, Gateway,
                         ::testing::Values(Placement{"PELVO-16", false}, Placement{"PELVO256", false},
                                           Placement{"PELVO-16", true}, Placement{"PELVO256", true}),
                         [](const auto& info) {
                             return std::string(info.param.program[5] == '-' ? "Pelvo16" : "Pelvo256") +
                                    (info.param.upper ? "InUpperMemory" : "");
                         });

}  // namespace
