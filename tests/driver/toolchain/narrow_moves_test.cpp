// The assembly rewrites of the driver build (driver/toolchain/narrow.sed): the 16-bit
// moves that the compiler notes and the addresses that have one are written in their
// 16-bit forms, nothing else changes; and narrow_args.awk, below.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct NarrowCase {
    const char* name;
    const char* line;      // a line of the compiler's assembly with its -dp note
    const char* expected;  // the line after the rewrite
};
void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.name; }

const NarrowCase narrow_cases[] = {
    {"ConstantIntoRegister", "\tmovl\t$974, %edx\t# 12\t[c=4 l=5]  *movhi_internal/1",
     "\tmovw\t$974, %dx\t# 12\t[c=4 l=5]  *movhi_internal/1"},
    {"StackWordIntoRegister", "\tmovl\t4(%esp), %esi\t# 7\t[c=8 l=4]  *movhi_internal/2",
     "\tmovw\t4(%esp), %si\t# 7\t[c=8 l=4]  *movhi_internal/2"},
    {"SymbolWordIntoRegister", "\tmovl\tline+6, %ebp\t# 7\t[c=8 l=6]  *movhi_internal/2",
     "\tmovw\tline+6, %bp\t# 7\t[c=8 l=6]  *movhi_internal/2"},
    {"RegisterIntoRegister", "\tmovl\t%ecx, %edi\t# 9\t[c=4 l=2]  *movhi_internal/0",
     "\tmovw\t%cx, %di\t# 9\t[c=4 l=2]  *movhi_internal/0"},
    {"ByteWidenedToWord", "\tmovzbl\t3(%esp), %eax\t# 3\t[c=4 l=5]  *zero_extendqihi2/0",
     "\tmovzbw\t3(%esp), %ax\t# 3\t[c=4 l=5]  *zero_extendqihi2/0"},
    // 32-bit values keep their 32 bits.
    {"LongMoveStays", "\tmovl\t4(%esp), %eax\t# 7\t[c=8 l=4]  *movsi_internal/0", nullptr},
    {"ByteWidenedToLongStays", "\tmovzbl\t%al, %ecx\t# 3\t[c=4 l=3]  *zero_extendqisi2/0", nullptr},
    {"WordWidenedToLongStays", "\tmovzwl\t%ax, %edx\t# 4\t[c=4 l=3]  *zero_extendhisi2/0", nullptr},
    // No 16-bit register stands for %esp, and a segment override is left as written.
    {"StackPointerSourceStays", "\tmovl\t%esp, %eax\t# 5\t[c=4 l=2]  *movhi_internal/0", nullptr},
    {"SegmentOverrideStays", "\tmovl\t%fs:(%eax), %eax\t# 6\t[c=8 l=3]  *movhi_internal/2", nullptr},
    // A 16-bit store is already in its 16-bit form; lines without a note pass.
    {"StoreStays", "\tmovw\t%dx, 2(%esp)\t# 4\t[c=4 l=5]  *movhi_internal/3", nullptr},
    {"UnnotedLineStays", "\tmovl\t$974, %edx", nullptr},
    // Addresses on BX, BP, SI or DI, alone or as a 16-bit base and index pair.
    {"FrameAddress", "\tmovl\t8(%ebp), %eax\t# 7\t[c=8 l=4]  *movsi_internal/0",
     "\tmovl\t8(%bp), %eax\t# 7\t[c=8 l=4]  *movsi_internal/0"},
    {"BaseAndIndex", "\tmovzbl\t(%esi,%ebx), %eax\t# 3\t[c=4 l=3]  *zero_extendqisi2/0",
     "\tmovzbl\t(%bx,%si), %eax\t# 3\t[c=4 l=3]  *zero_extendqisi2/0"},
    {"IndexBaseSwapped", "\tmovb\t3(%edi,%ebx), %al\t# 3\t[c=4 l=4]  *movqi_internal/5",
     "\tmovb\t3(%bx,%di), %al\t# 3\t[c=4 l=4]  *movqi_internal/5"},
    // EBP as the index of SI or DI: its 16-bit form would address through SS, not DS.
    {"FrameIndexStays", "\tmovb\t(%esi,%ebp), %al\t# 3\t[c=4 l=3]  *movqi_internal/5", nullptr},
    {"WordMoveAndAddressTogether", "\tmovl\tline+6(%edi), %ecx\t# 7\t[c=8 l=6]  *movhi_internal/2",
     "\tmovw\tline+6(%di), %cx\t# 7\t[c=8 l=6]  *movhi_internal/2"},
    {"OverriddenSegmentAddress", "\tmovb\t%al, %fs:2(%ebx)\t# 9\t[c=4 l=4]  *movqi_internal/7",
     "\tmovb\t%al, %fs:2(%bx)\t# 9\t[c=4 l=4]  *movqi_internal/7"},
    // LEA computes a 32-bit value; ESP, EAX and SI with DI have no 16-bit address form.
    {"LeaStays", "\tleal\t4(%ebx), %eax\t# 7\t[c=4 l=3]  *leasi", nullptr},
    {"StackAddressStays", "\tmovl\t4(%esp), %ebx\t# 7\t[c=8 l=4]  *movsi_internal/0", nullptr},
    {"AccumulatorAddressStays", "\tmovl\t(%eax), %ebx\t# 7\t[c=8 l=2]  *movsi_internal/0", nullptr},
    {"ScaledIndexStays", "\tmovl\ttable(,%ebx,4), %eax\t# 7\t[c=8 l=7]  *movsi_internal/0", nullptr},
    {"IndexPairStays", "\tmovb\t(%esi,%edi), %al\t# 7\t[c=8 l=3]  *movqi_internal/5", nullptr},
};

class NarrowMoves : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowMoves, RewritesOnlyNotedSixteenBitMoves) {
    const NarrowCase& c = GetParam();
    const std::string input = testing::TempDir() + "narrow_" + c.name + ".s";
    std::ofstream(input) << c.line << "\n";
    const std::string command = std::string("sed -E -f '") + PELVO_NARROW_SED + "' '" + input + "'";
    FILE* sed = popen(command.c_str(), "r");
    ASSERT_NE(sed, nullptr);
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, sed)) out += buffer;
    ASSERT_EQ(pclose(sed), 0);
    EXPECT_EQ(out, std::string(c.expected ? c.expected : c.line) + "\n");
}

// The assembler step itself: a file of instructions that no rule rewrites (a compiler
// whose notes read otherwise) fails; one without instructions passes unchanged.
int run_as(const std::string& name, const std::string& text) {
    const std::string input = testing::TempDir() + "as_" + name + ".s";
    std::ofstream(input) << text;
    const std::string command = std::string("sh '") + PELVO_NARROW_AS + "' --32 -o '" + input + ".o' '" + input +
                                "' 2>/dev/null";
    return std::system(command.c_str());
}

TEST(NarrowAssembler, RefusesInstructionsWithNothingRewritten) {
    EXPECT_NE(run_as("unnoted", "\t.text\n\tmovl\t$974, %edx\n"), 0);
    EXPECT_EQ(run_as("noted", "\t.text\n\tmovl\t$974, %edx\t# 12\t[c=4 l=5]  *movhi_internal/1\n"), 0);
    EXPECT_EQ(run_as("directives", "\t.section\t.gnu.lto_.opts,\"e\",@progbits\n\t.string\t\"x\"\n"), 0);
}

// The call arguments of 8 and 16 bits (driver/toolchain/narrow_args.awk): the last
// load of an argument register before a call, in its short form where the callee's
// mangled name makes that parameter narrow; nothing else changes.
struct ArgumentCase {
    const char* name;
    const char* before;    // lines before the call
    const char* call;      // the call with its -dp note
    const char* expected;  // the lines before the call after the rewrite (null: unchanged)
};
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

#define NOTE "\t# 5\t[c=4 l=5]  *movsi_internal/0\n"
#define VALUE_CALL(sym) "\tcall\t" sym "\t# 9\t[c=4 l=5]  *call_value\n"
#define VOID_CALL(sym) "\tcall\t" sym "\t# 9\t[c=4 l=5]  *call\n"
const ArgumentCase argument_cases[] = {
    {"WordConstant", "\tmovl\t$3, %eax" NOTE, VALUE_CALL("_Z3getth"), "\tmovw\t$3, %ax" NOTE},
    {"ByteConstantInSecondRegister", "\tmovl\t$300, %edx" NOTE, VALUE_CALL("_Z3getth"), "\tmovb\t$44, %dl" NOTE},
    {"WidenedWord", "\tmovzwl\t4(%esp), %ecx" NOTE, VALUE_CALL("_ZN6planar3getEjjs"), "\tmovw\t4(%esp), %cx" NOTE},
    {"WidenedInPlace", "\tmovswl\t%ax, %eax" NOTE, VALUE_CALL("_ZN12_GLOBAL__N_13nthEst"), ""},
    {"PointerAndLongStay", "\tmovl\t$3, %eax" NOTE "\tmovl\t$4, %edx" NOTE, VALUE_CALL("_Z3getPhj"), nullptr},
    {"RenamedByTheLink", "\tmovl\t$3, %eax" NOTE, VALUE_CALL("_Z3getth.lto_priv.0"), "\tmovw\t$3, %ax" NOTE},
    // A clone's parameters are not its name's; a member function has `this` first.
    {"CloneStays", "\tmovl\t$3, %eax" NOTE, VALUE_CALL("_Z3getth.constprop.0"), nullptr},
    {"MemberFunctionStays", "\tmovl\t$3, %eax" NOTE, VALUE_CALL("_ZN5Shape3getEt"), nullptr},
    // Only the last write, in the same straight run, with nothing between using it.
    {"LabelBetweenStays", "\tmovl\t$3, %eax" NOTE ".L5:\n", VALUE_CALL("_Z3getth"), nullptr},
    {"ReadBetweenStays", "\tmovl\t$3, %eax" NOTE "\tpushl\t%eax\n", VALUE_CALL("_Z3getth"), nullptr},
    {"ImplicitUseBetweenStays", "\tmovl\t$3, %eax" NOTE "\tcltd\n", VALUE_CALL("_Z3getth"), nullptr},
    {"OtherRegisterBetween", "\tmovl\t$3, %eax" NOTE "\tpushl\t%ebx\n", VALUE_CALL("_Z3getth"),
     "\tmovw\t$3, %ax" NOTE "\tpushl\t%ebx\n"},
    // A call that returns nothing in registers may take a structure's address in EAX
    // first: EAX stays, EDX and ECX only where both readings make them narrow.
    {"VoidCallNarrowBothWays", "\tmovl\t$3, %eax" NOTE "\tmovl\t$4, %edx" NOTE, VOID_CALL("_Z3settt"),
     "\tmovl\t$3, %eax" NOTE "\tmovw\t$4, %dx" NOTE},
    {"VoidCallWideOneWayStays", "\tmovl\t$4, %edx" NOTE, VOID_CALL("_Z3setjt"), nullptr},
};
#undef NOTE
#undef VALUE_CALL
#undef VOID_CALL

class NarrowArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(NarrowArguments, ShortensOnlyNarrowParameters) {
    const ArgumentCase& c = GetParam();
    const std::string input = testing::TempDir() + "arguments_" + c.name + ".s";
    std::ofstream(input) << c.before << c.call;
    const std::string command = std::string("awk -f '") + PELVO_NARROW_ARGS + "' '" + input + "'";
    FILE* awk = popen(command.c_str(), "r");
    ASSERT_NE(awk, nullptr);
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, awk)) out += buffer;
    ASSERT_EQ(pclose(awk), 0);
    const std::string expected = std::string(c.expected ? c.expected : c.before) + c.call;
    // A widening made needless leaves an empty line.
    EXPECT_EQ(out, c.expected && !*c.expected ? "\n" + std::string(c.call) : expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, NarrowArguments, testing::ValuesIn(argument_cases),
                         [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Lines, NarrowMoves, testing::ValuesIn(narrow_cases),
                         [](const testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

}  // namespace
