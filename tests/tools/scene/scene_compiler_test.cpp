// The scene compiler: blocks laid out by the layout table, pointers to buffers as
// fixups, and faults reported with their line.
#include <gtest/gtest.h>

#include "scene/compiler.h"
#include "scene/variants.h"

namespace {

// Compiles scene text to bytes, reads them back into a Script and checks its steps, fixups and
// block data, so compile and read_script are tested together. One test goes on through
// write_script, one changes a script with the variant functions, and a table of faulty texts
// drives a parameterized test of the error messages. Expected blocks are spelled out as bytes, low
// byte first, behind a length word that does not count itself unless the scene sets another
// length.
scene::Script compiled(const std::string& text) {
    const std::vector<uint8_t> bytes = scene::compile(text);
    return scene::read_script(bytes);
}

TEST(SceneCompiler, CallBlocksFollowTheLayoutTable) {
    const scene::Script s = compiled(
        "buffer pat size=8 bytes=AA 55\n"
        "call HSPATT width=8 height=8 flags=80h bitmap=@pat colours=A000:0010   # comment\n"
        "call HLINE points=0,0 10,-1\n"
        "call HCHST x=1 y=2 codes=\"AB\"\n"
        "call HSPAL length=769\n");
    ASSERT_EQ(s.buffer_sizes, std::vector<uint16_t>{8});
    // The buffer line has contents and so makes a fill step of its own; the four calls follow it
    // as steps 1 to 4.
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[0].kind, scene::step_fill);
    EXPECT_EQ(s.steps[0].data, (std::vector<uint8_t>{0xAA, 0x55}));  // zeros after it are the client's

    const scene::Step& hspatt = s.steps[1];
    EXPECT_EQ(hspatt.arg, 18);
    EXPECT_EQ(hspatt.line, 2);
    // Length 14 plus its own 2 bytes makes 16. The bitmap pointer at byte 8 stays zero and is left
    // to the fixup, while the literal A000:0010 is stored offset first, as 10 00 00 A0, and needs
    // none.
    EXPECT_EQ(hspatt.data, (std::vector<uint8_t>{14, 0, 8, 8, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0xA0}));
    ASSERT_EQ(hspatt.fixups.size(), 1u);
    EXPECT_EQ(hspatt.fixups[0].at, 8);
    EXPECT_EQ(hspatt.fixups[0].kind, scene::fixup_far_ptr);
    EXPECT_EQ(hspatt.fixups[0].buffer, 0);

    // Two points of two signed words make the 8 bytes after the length; -1 is stored as FF FF.
    EXPECT_EQ(s.steps[2].data, (std::vector<uint8_t>{8, 0, 0, 0, 0, 0, 10, 0, 0xFF, 0xFF}));
    // The string goes in as bare character codes without a terminator, so the length is 2 + 2 + 2
    // = 6.
    EXPECT_EQ(s.steps[3].data, (std::vector<uint8_t>{6, 0, 1, 0, 2, 0, 'A', 'B'}));
    EXPECT_EQ(s.steps[4].data.size(), 771u);  // room for the 256 entries the length asks for
    // 769 is 0301h, so the length bytes are 01h and 03h; the shift binds tighter than the or.
    EXPECT_EQ(s.steps[4].data[0] | s.steps[4].data[1] << 8, 769);
}

TEST(SceneCompiler, BuffersHoldPointersAndSegments) {
    const scene::Script s = compiled(
        "buffer glyphs size=32\n"
        "buffer set size=40 fill=FF ptr@24=@glyphs+4 seg@30=@glyphs\n"
        "call HINIT segment=@set\n"
        "dump buffer set\n");
    // glyphs has no contents and gets no fill step, so step 0 fills set, which is buffer 1 because
    // buffers count from 0 in the order they are declared.
    const scene::Step& fill = s.steps[0];
    EXPECT_EQ(fill.arg, 1);
    // fill=FF covers the whole buffer, so all 40 bytes are in the step, where bytes=AA 55 alone
    // keeps just its two.
    EXPECT_EQ(fill.data.size(), 40u);
    ASSERT_EQ(fill.fixups.size(), 2u);
    // @24 is the pointer's place in the buffer being filled and +4 the distance into the buffer it
    // points at; the fixup keeps the two apart.
    EXPECT_EQ(fill.fixups[0].at, 24);
    EXPECT_EQ(fill.fixups[0].offset, 4);
    EXPECT_EQ(fill.fixups[1].kind, scene::fixup_segment);
    // The field decides the kind of fixup: the same @name form gives a far pointer in HSPATT's
    // bitmap and a segment here.
    EXPECT_EQ(s.steps[1].fixups[0].kind, scene::fixup_segment);
    EXPECT_EQ(s.steps[1].fixups[0].buffer, 1);
    EXPECT_EQ(s.steps[2].kind, scene::step_dump);
    EXPECT_EQ(s.steps[2].arg, scene::dump_buffer);
    EXPECT_EQ(s.steps[2].data, (std::vector<uint8_t>{1, 0}));
}

// Fields the function does not read need no value: results, unused bytes, fields read
// only under a condition that does not hold, long forms not asked for; a block made
// short on purpose says so with length=.  Blanks around '=' are allowed.
TEST(SceneCompiler, FieldsTheFunctionDoesNotReadMayBeLeftOut) {
    const scene::Script s = compiled(
        "call HQMODE\n"
        "call HSPATT width=8 height=8 flags=0 bitmap=null\n"
        "call HSMARK width=8 height=8 flags=0 shape=null\n"
        "call HSLT line_type=2\n"
        "call HOPEN flags=0C0h\n"
        "call HLDPAL source=1\n"
        "call ASCUR top=FFh cursor_type=1\n"
        "call HBBR format=1 width=4 height=4 x=0 y=0\n"
        "call HBBW format=1 width=4 height=4 x=0 y=0\n"
        "call HRECT x=1 length=2\n"
        "call HRECT x = 1 y =2 width= 3 height = 4\n");
    // A field wrongly demanded would make compile throw before this line is reached.
    ASSERT_EQ(s.steps.size(), 11u);
    EXPECT_EQ(s.steps[7].data.size(), 14u);  // HBBR's short form
    EXPECT_EQ(s.steps[8].data.size(), 12u);  // HBBW's short form
    // length=2 changes the length word alone: the block keeps its 10 bytes, with the fields left
    // out as zero.
    EXPECT_EQ(s.steps[9].data, (std::vector<uint8_t>{2, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.steps[10].data, (std::vector<uint8_t>{8, 0, 1, 0, 2, 0, 3, 0, 4, 0}));
}

// The harness changes steps of a compiled script and writes it out again: every kind of
// step must come back byte for byte.
TEST(SceneCompiler, WrittenScriptIsTheCompiledOne) {
    const std::vector<uint8_t> bytes = scene::compile(
        "textscreen row=2 column=3 attribute=1Eh text=\"Hi\"\n"
        "buffer pat size=8 bytes=AA 55\n"
        "buffer set size=40 ptr@24=@pat+4 seg@30=@pat\n"
        "fill pat bytes@2=11\n"
        "call HSPATT width=8 height=8 flags=80h bitmap=@pat colours=@set\n"
        "call HLINE points=0,0 10,-1\n"
        "dump screen\n"
        "dump buffer set\n");
    // Comparing bytes catches whatever read_script drops or write_script puts elsewhere, without
    // listing the members of a step here.
    EXPECT_EQ(scene::write_script(scene::read_script(bytes)), bytes);
}

// The runs of a scene under PELVO256: HOPEN's mode byte (+3) and HSMODE's (+2) with
// bit 0 flipped, HSMODE's modes above 3 first taken for 0; HSBP's update mask (+2) FFh
// (a double word) and its other masks kept.
TEST(SceneVariants, SwapModesAndFillPlaneMasks) {
    scene::Script s = compiled(
        "call HOPEN flags=0 mode=0\ncall HOPEN flags=80h mode=5\n"
        "call HSMODE mode=1\ncall HSMODE mode=7\n"
        "call HSBP update_mask=05h second_mask=0 display_mask=0Ch\n");
    scene::swap_modes(s);
    scene::full_plane_masks(s);
    EXPECT_EQ(s.steps[0].data[3], 1);
    // The flags byte beside the mode must come through unchanged; mode 5 with bit 0 flipped is 4.
    EXPECT_EQ(s.steps[1].data[2], 0x80);
    EXPECT_EQ(s.steps[1].data[3], 4);
    EXPECT_EQ(s.steps[2].data[2], 0);
    // 7 is above 3, so it counts as 0 and flips to 1; a bare flip would give 6.
    EXPECT_EQ(s.steps[3].data[2], 1);
    // Three double words follow the length of 12: the first goes from 05h to FFh, and display_mask
    // keeps its 0Ch at byte 10.
    EXPECT_EQ(s.steps[4].data, (std::vector<uint8_t>{12, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0}));
}

// One row of the table. The label becomes part of a test name, so it must be unique and made of
// letters, digits and underscores; the message is the complete text of the exception, not a part
// of it.
struct Fault {
    const char* label;
    const char* text;
    const char* message;
};
// googletest finds this by the argument's namespace and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

const Fault faults[] = {
    {"UnknownFunction", "\ncall HFOO", "line 2: unknown AI function HFOO"},
    {"UnknownField", "call HRECT x=1 z=2", "line 1: HRECT has no field z (fields: x y width height)"},
    {"ValueTooLarge", "call HOPEN mode=256", "line 1: value does not fit mode: 256"},
    {"NotANumber", "call HRECT x=ten", "line 1: not a number: ten"},
    {"UndeclaredBuffer", "call HSCS char_set=@font", "line 1: no buffer called font"},
    {"SegmentInsideAParagraph", "buffer ts size=200\ncall HINIT segment=@ts+8",
     "line 2: a segment names a paragraph: @ts+8"},
    {"ShortTailElement", "call HLINE points=1,2 3", "line 1: points element 3 needs 2 values"},
    {"TooManyArrayValues", "call HQDFPAL entries=" "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
     "line 1: entries takes 16 values"},
    {"BufferTwice", "buffer a size=4\nbuffer a size=4", "line 2: buffer a declared twice"},
    {"BufferWithoutSize", "buffer a", "line 1: buffer a needs a size"},
    {"DumpOfNothing", "dump pixels", "line 1: cannot dump pixels (screen dac text cursor block mode buffer NAME)"},
    {"UnknownCommand", "draw HRECT", "line 1: unknown command draw"},
    // misspellings get the nearest valid name
    {"MisspeltFunction", "call HRCET x=1", "line 1: unknown AI function HRCET (did you mean HRECT?)"},
    {"MisspeltField", "call HSCOL color=3", "line 1: HSCOL has no field color (did you mean colour?) (fields: colour)"},
    {"MisspeltDumpKind", "dump screns",
     "line 1: cannot dump screns (did you mean screen?) (screen dac text cursor block mode buffer NAME)"},
    {"MisspeltCommand", "cal HRECT", "line 1: unknown command cal (did you mean call?)"},
    {"MisspeltBufferKey", "buffer a size=4 byte=01",
     "line 1: unknown buffer key byte (did you mean bytes?) (keys: size fill bytes words ptr seg)"},
    {"MisspeltTextScreenKey", "textscreen colum=3",
     "line 1: textscreen has no key colum (did you mean column?) (keys: row column attribute text=\"...\")"},
    {"ValueWithoutAName", "call HSCOL colour=3 = 4", "line 1: a value without a field name: =4"},
    // a field the function reads, left out
    {"FieldLeftOut", "call HRECT x=1 y=2 width=3",
     "line 1: HRECT reads height: give it a value, or length= for a block meant to be short"},
    {"FieldsLeftOut", "call HSCP",
     "line 1: HSCP reads x, y: give them values, or length= for a block meant to be short"},
    {"UserTypeOfLineTypeZero", "call HSLT line_type=0",
     "line 1: HSLT reads user_type (read when line_type is 0): give it a value, or length= for a block meant to be short"},
    {"ModeWithoutFlagBit7", "call HOPEN flags=0",
     "line 1: HOPEN reads mode (read when flags bit 7 is clear): give it a value, or length= for a block meant to be short"},
    {"ColoursOfAColourPattern", "call HSPATT width=2 height=2 flags=80h",
     "line 1: HSPATT reads colours (read when flags bit 7 is set): give it a value, or length= for a block meant to be short"},
    {"RestOfALongForm", "call HCBBW format=1 width=8 height=8 source_x=0 source_y=0",
     "line 1: HCBBW reads transfer_width, transfer_height: give them values, or length= for a block meant to be short"},
};

class SceneCompilerFault : public testing::TestWithParam<Fault> {};

TEST_P(SceneCompilerFault, NamesTheLine) {
    // An exception of another type is not caught here, and googletest reports it as a failure.
    try {
        scene::compile(GetParam().text);
        // Reached only when compile returns; without it a faulty text that compiles would pass
        // with nothing checked.
        FAIL() << "compiled";
    } catch (const scene::CompileError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The labels replace the running numbers googletest would use, so a single row can be picked by
// name with a filter.
INSTANTIATE_TEST_SUITE_P(Faults, SceneCompilerFault, testing::ValuesIn(faults),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
