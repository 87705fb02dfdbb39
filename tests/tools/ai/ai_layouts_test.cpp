// The table of AI parameter-block layouts: its order against the driver's entry table,
// fields that do not overlap, and the decoding of blocks into text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/layouts.h"
#include "gateway/blocks.h"
#include "gateway/handlers.h"

namespace {

// The field offsets the driver's handlers use (gateway/blocks.h) against the table.
struct DriverField {
    const char* function;
    const char* field;
    uint16_t offset;
};
// Rows are added by hand: a driver field without a row here is not compared, so a new constant in
// gateway/blocks.h needs its own row. The function and field strings must match the names in the
// layout table, since both are looked up by text.
const DriverField driver_fields[] = {
    {"HSCP", "x", param::hscp::x}, {"HSCP", "y", param::hscp::y},
    {"HQCP", "x", param::hqcp::x}, {"HQCP", "y", param::hqcp::y},
    {"HSCOL", "colour", param::hscol::colour}, {"HSBCOL", "colour", param::hsbcol::colour},
    {"HSMX", "foreground_mix", param::hsmx::foreground_mix}, {"HSMX", "background_mix", param::hsmx::background_mix},
    {"HSCMP", "colour", param::hscmp::colour}, {"HSCMP", "function", param::hscmp::function},
    {"HSGQ", "quality", param::hsgq::quality},
    {"HSBP", "update_mask", param::hsbp::update_mask}, {"HSBP", "second_mask", param::hsbp::second_mask},
    {"HSBP", "display_mask", param::hsbp::display_mask},
    {"HSHS", "left", param::hshs::left}, {"HSHS", "right", param::hshs::right},
    {"HSHS", "bottom", param::hshs::bottom}, {"HSHS", "top", param::hshs::top},
    {"HQCOORD", "format", param::hqcoord::format},
    {"HQDPS", "task_state_size", param::hqdps::task_state_size},
    {"HQDPS", "palette_entries", param::hqdps::palette_entries},
    {"HQDPS", "palette_buffer_size", param::hqdps::palette_buffer_size},
    {"HOPEN", "flags", param::hopen::flags}, {"HOPEN", "mode", param::hopen::mode},
    {"HOPEN", "status", param::hopen::status}, {"HSMODE", "mode", param::hsmode::mode},
    {"HINT", "result", param::hint::result},
    {"HINIT", "segment", param::hinit::segment}, {"HSYNC", "segment", param::hsync::segment},
    {"HLDPAL", "source", param::hldpal::source}, {"HLDPAL", "first", param::hldpal::first},
    {"HLDPAL", "count", param::hldpal::count}, {"HLDPAL", "entries", param::hldpal::entries},
    {"HSPAL", "display_mask", param::hspal::display_mask}, {"HRPAL", "display_mask", param::hrpal::display_mask},
    {"HRECT", "x", param::hrect::x}, {"HRECT", "y", param::hrect::y},
    {"HRECT", "width", param::hrect::width}, {"HRECT", "height", param::hrect::height},
    {"HSPATT", "width", param::hspatt::width}, {"HSPATT", "height", param::hspatt::height},
    {"HSPATT", "flags", param::hspatt::flags}, {"HSPATT", "bitmap", param::hspatt::bitmap},
    {"HSPATTO", "origin_x", param::hspatto::origin_x}, {"HSPATTO", "origin_y", param::hspatto::origin_y},
    {"HBBC", "format", param::hbbc::format}, {"HBBC", "width", param::hbbc::width},
    {"HBBC", "height", param::hbbc::height}, {"HBBC", "colour_bit", param::hbbc::colour_bit},
    {"HBBC", "source_x", param::hbbc::source_x}, {"HBBC", "source_y", param::hbbc::source_y},
    {"HBBC", "dest_x", param::hbbc::dest_x}, {"HBBC", "dest_y", param::hbbc::dest_y},
};

TEST(AiLayouts, HoldTheFieldOffsetsTheDriverUses) {
    for (const DriverField& d : driver_fields) {
        const ai::Layout* layout = ai::find(d.function);
        // The assertions end the test at an unknown name because the pointer is dereferenced next;
        // a wrong offset only records a failure and the loop goes on.
        ASSERT_NE(layout, nullptr) << d.function;
        const ai::Field* field = layout->field(d.field);
        ASSERT_NE(field, nullptr) << d.function << " " << d.field;
        EXPECT_EQ(field->offset, d.offset) << d.function << " " << d.field;
    }
}

TEST(AiLayouts, FollowTheDriversEntryTableOrder) {
// Turns each entry of the driver's list into a string followed by a comma, so the expansion fills
// the array in the driver's order. A function added there reaches this test without an edit here.
#define PELVO_NAME(name) #name,
    const char* driver_order[] = {PELVO_AI_FUNCTIONS(PELVO_NAME)};
#undef PELVO_NAME
    // The loop indexes the table by the driver's count, so a size mismatch has to end the test
    // before a shorter table is read past its end.
    ASSERT_EQ(ai::layouts().size(), std::size(driver_order));
    for (size_t n = 0; n < std::size(driver_order); ++n) {
        const ai::Layout& l = ai::layouts()[n];
        EXPECT_EQ(l.number, n);
        EXPECT_EQ(l.name, driver_order[n]);
        // Addresses are compared, so lookup by number and by name must both hand back the table's
        // own element, not a copy. Two layouts with the same name would fail here too.
        EXPECT_EQ(ai::find(int(n)), &l);
        EXPECT_EQ(ai::find(l.name), &l);
    }
    EXPECT_EQ(ai::find("hrect"), ai::find(32));
    EXPECT_EQ(ai::find("HRECTX"), nullptr);
    // The loop above finds an entry for each index in the table, so null for 59 means the table
    // ends at number 58 or before.
    EXPECT_EQ(ai::find(59), nullptr);
    EXPECT_EQ(ai::find(-1), nullptr);
}

// A typing slip in the table shows as two fields sharing bytes.
TEST(AiLayouts, FieldsStartWithTheLengthWordAndDoNotOverlap) {
    for (const ai::Layout& l : ai::layouts()) {
        SCOPED_TRACE(std::string(l.name));
        ASSERT_FALSE(l.fields.empty());
        EXPECT_EQ(l.fields[0].name, "length");
        EXPECT_EQ(l.fields[0].offset, 0);
        // Comparing neighbours is enough because fields must be listed by rising offset; gaps are
        // allowed. In HSPATT, bitmap takes bytes 8 to 11 and colours starts at 12, so 12 >= 12
        // passes, while an offset of 11 would fail.
        for (size_t i = 1; i < l.fields.size(); ++i) EXPECT_GE(l.fields[i].offset, l.fields[i - 1].end()) << l.fields[i].name;
        if (l.tail) {
            EXPECT_GE(l.tail->offset, l.fields.back().end());
            // Offsets inside a tail count from the start of one repeated element, not from the
            // start of the block, so the running end starts at 0.
            uint16_t end = 0;
            for (const ai::Field& f : l.tail->fields) {
                EXPECT_GE(f.offset, end) << f.name;
                end = f.end();
            }
            // Elements lie back to back, so the last field must end exactly where the next element
            // starts. A larger stride would skip bytes and a smaller one would make elements
            // overlap.
            EXPECT_EQ(end, l.tail->stride);
        }
    }
}

struct DecodeCase {
    const char* label;
    const char* function;
    std::vector<uint8_t> block;
    ai::Show show;
    const char* text;
};
// GoogleTest finds this overload by argument type and prints the label for a parameter; without it
// the struct would be shown as a dump of its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

// The length word does not count itself: HRECT's 8 covers the four words after it, and EC FF is
// FFECh, or -20. In HLINE, 8 gives two 4-byte points and leaves out the trailing 9, 9; 6 gives one
// point and two bytes over, shown as +2. HCCHST announces four codes but has bytes for two, hence
// the dots. HSPAL's 7 is one mask byte plus two triples.
const DecodeCase decode_cases[] = {
    {"SignedWords", "HRECT", {8, 0, 3, 0, 0xEC, 0xFF, 100, 0, 70, 0}, ai::Show::all,
     "length=8 x=3 y=-20 width=100 height=70"},
    {"OnlyWhatTheDriverWrites", "HOPEN", {3, 0, 0x80, 1, 0}, ai::Show::out, "length=3 mode=1 status=0"},
    {"OnlyWhatTheDriverReads", "HOPEN", {3, 0, 0x80, 1, 0}, ai::Show::in, "length=3 flags=80h{keep_mode} mode=1"},
    {"FarPointersAndHex", "HSPATT", {14, 0, 8, 8, 0x80, 0, 0, 0, 0x10, 0, 0x34, 0x12, 0, 0, 0, 0xA0}, ai::Show::all,
     "length=14 width=8 height=8 flags=80h{colour} unused_5=0 unused_6=0 bitmap=1234:0010 colours=A000:0000"},
    {"Segment", "HINIT", {2, 0, 0x00, 0x20}, ai::Show::all, "length=2 segment=2000h"},
    {"DoubleWordColour", "HSCOL", {4, 0, 0xFF, 0xFF, 0xFF, 0xFF}, ai::Show::all, "length=4 colour=FFFFFFFFh"},
    {"PointsFromTheLength", "HLINE", {8, 0, 1, 0, 2, 0, 3, 0, 4, 0, 9, 9}, ai::Show::all,
     "length=8 points=[1,2 3,4]"},
    {"PartialLastPoint", "HLINE", {6, 0, 1, 0, 2, 0, 3, 0}, ai::Show::all, "length=6 points=[1,2 +2]"},
    {"SignedOffsetsAfterTheStart", "HRLINE", {8, 0, 5, 0, 5, 0, 3, 0, 0xFD, 2}, ai::Show::all,
     "length=8 x=5 y=5 offsets=[3,0 -3,2]"},
    {"TailCutShortByTheBytes", "HCCHST", {4, 0, 'A', 'B'}, ai::Show::all, "length=4 codes=[41h 42h ...]"},
    {"NoCornersWithLengthZero", "HSHS", {0, 0, 1, 0, 2, 0, 3, 0, 4, 0}, ai::Show::all, "length=0"},
    {"ShortFormImage", "HBBW", {10, 0, 8, 0, 100, 0, 50, 0, 10, 0, 20, 0, 5, 0}, ai::Show::all,
     "length=10 format=8 width=100 height=50 x=10 y=20"},
    {"LongFormImage", "HCBBW", {14, 0, 0, 0, 20, 0, 4, 0, 1, 0, 2, 0, 3, 0, 1, 0}, ai::Show::all,
     "length=14 format=0 width=20 height=4 source_x=1 source_y=2 transfer_width=3 transfer_height=1"},
    {"PaletteEntriesWritten", "HSPAL", {7, 0, 0xFF, 1, 2, 3, 4, 5, 6}, ai::Show::out,
     "length=7 display_mask=FFh dac=[1,2,3 4,5,6]"},
    {"PaletteEntriesNotShownAsInput", "HSPAL", {7, 0, 0xFF, 1, 2, 3, 4, 5, 6}, ai::Show::in, "length=7"},
    {"FlagBitsByName", "HQMODE", {20, 0, 1, 1, 0x60, 3, 0, 8, 14, 4, 0x80, 2, 0xE0, 1, 59, 0, 59, 0, 0xFF, 6},
     ai::Show::out,
     "length=20 mode=1 byte_3=1 byte_4=60h{bit6,640x480} byte_5=03h byte_6=0 cell_width=8 cell_height=14 "
     "bits_per_pixel=4 screen_width=640 screen_height=480 word_14=59 word_16=59 byte_18=FFh byte_19=06h"},
    {"ArrayOfBytes", "HQMODES", {6, 0, 3, 0, 1, 2, 3, 0xFF}, ai::Show::all, "length=6 byte_2=3 modes=[0 1 2 3 255]"},
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheFieldsAsTheFunctionSeesThem) {
    const DecodeCase& c = GetParam();
    const ai::Layout* l = ai::find(c.function);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(ai::decode(*l, c.block, c.show), c.text);
}

// The label becomes the last part of the test's name, so labels must be unique and hold only
// characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Blocks, Decode, testing::ValuesIn(decode_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// Which fields a function reads with a block: the compiler's check of left-out fields
// and the trace's warning of short blocks rest on it.
TEST(AiLayouts, FieldsReadFollowTheirConditions) {
    struct Case {
        const char* function;
        const char* field;
        std::vector<uint8_t> block;
        bool read;
        const char* condition;
    };
    // Bit 7 decides several rows: 80h and C0h have it set, 00h does not, so HOPEN's mode is
    // skipped for C0h, while HSPATT takes colours for 80h and bitmap for 00h. HBBW's source_x
    // depends on the length word, 10 or 18, yet its condition text stays empty.
    const Case cases[] = {
        {"HRECT", "height", {8, 0}, true, ""},
        {"HQCP", "x", {4, 0}, false, ""},                                     // a result
        {"HSPATT", "unused_5", {14, 0}, false, ""},
        {"HSPATT", "colours", {14, 0, 8, 8, 0x80}, true, "when flags bit 7 is set"},
        {"HSPATT", "colours", {14, 0, 8, 8, 0x00}, false, "when flags bit 7 is set"},
        {"HSPATT", "bitmap", {14, 0, 8, 8, 0x00}, true, "when flags bit 7 is clear"},
        {"HSLT", "user_type", {6, 0, 0}, true, "when line_type is 0"},
        {"HSLT", "user_type", {6, 0, 3}, false, "when line_type is 0"},
        {"HOPEN", "mode", {3, 0, 0xC0}, false, "when flags bit 7 is clear"},
        {"ASCUR", "bottom", {3, 0, 0xFF}, false, "when top is not FFh"},
        {"ASCUR", "bottom", {3, 0, 2}, true, "when top is not FFh"},
        {"HLDPAL", "entries", {10, 0, 1}, false, "when source is 0"},
        {"HBBC", "colour_bit", {16, 0, 0, 0}, true, "when format is 0"},
        {"HBBW", "source_x", {10, 0}, false, ""},                              // long form not selected
        {"HBBW", "source_x", {18, 0}, true, ""},
        {"HSPATT", "colours", {2, 0}, false, "when flags bit 7 is set"},       // flags beyond the block: 0
    };
    for (const Case& c : cases) {
        const ai::Layout& l = *ai::find(c.function);
        const ai::Field& f = *l.field(c.field);
        EXPECT_EQ(l.reads(f, c.block), c.read) << c.function << " " << c.field;
        EXPECT_EQ(ai::condition_text(f), c.condition) << c.function << " " << c.field;
    }
    // The fixed words count even when the length word says less: HRECT's length word and four more
    // words make 10 bytes, though this block announces only 2.
    EXPECT_EQ(ai::find("HRECT")->read_end(std::vector<uint8_t>{2, 0}), 10);
    EXPECT_EQ(ai::find("HSPATT")->read_end(std::vector<uint8_t>{14, 0, 8, 8, 0}), 12);  // up to the bit map
    // A zero length means HSHS has no corners to read, which leaves only the two bytes of the
    // length word.
    EXPECT_EQ(ai::find("HSHS")->read_end(std::vector<uint8_t>{0, 0}), 2);
}

TEST(AiLayouts, SizesFollowTheLengthWord) {
    const ai::Layout& hbbr = *ai::find("HBBR");
    EXPECT_EQ(hbbr.block_size(12), 14);  // short form: up to the screen position
    EXPECT_EQ(hbbr.block_size(20), 22);  // long form
    const ai::Layout& hspal = *ai::find("HSPAL");
    // One mask byte comes before the three-byte entries: (769 - 1) / 3 = 256. The whole block adds
    // the length word's own two bytes, 2 + 769 = 771.
    EXPECT_EQ(hspal.tail_count(769), 256);
    EXPECT_EQ(hspal.block_size(769), 771);
    EXPECT_EQ(hspal.block_size(0), 3);   // the mask byte is written whatever the length
    // HSPATT's size does not shrink with its length word: even with 0 it reaches the end of
    // colours, 12 + 4 = 16.
    EXPECT_EQ(ai::find("HSPATT")->block_size(0), 16);
}

TEST(AiLayouts, ValuesGoInLittleEndianAndComeBackWithTheirSign) {
    const ai::Layout& hbbchn = *ai::find("HBBCHN");
    // The block gets its full size before any value goes in: two bytes of length, four of data,
    // two of size. The length stays 0 because put changes just the bytes of the field it is given.
    std::vector<uint8_t> block(8);
    ai::put(*hbbchn.field("data"), block, 0xA0000010);
    ai::put(*hbbchn.field("size"), block, -1);
    EXPECT_EQ(block, (std::vector<uint8_t>{0, 0, 0x10, 0, 0, 0xA0, 0xFF, 0xFF}));
    // This field is unsigned, so the -1 stored as FF FF comes back as 65535; HRECT's x is signed
    // and returns its -2 unchanged.
    EXPECT_EQ(ai::get(*hbbchn.field("size"), block), 0xFFFF);
    const ai::Field& x = *ai::find("HRECT")->field("x");
    std::vector<uint8_t> rect(10);
    ai::put(x, rect, -2);
    EXPECT_EQ(ai::get(x, rect), -2);
    // A byte takes values from either reading, signed down to -128 or unsigned up to 255. The last
    // check is one below the smallest signed 16-bit value, -32768.
    EXPECT_TRUE(ai::fits(ai::Type::u8, -128));
    EXPECT_TRUE(ai::fits(ai::Type::u8, 255));
    EXPECT_FALSE(ai::fits(ai::Type::u8, 256));
    EXPECT_FALSE(ai::fits(ai::Type::i16, -32769));
}

}  // namespace
