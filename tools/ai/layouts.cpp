// The table of AI parameter-block layouts, in entry-table order, and its lookups.
#include "ai/layouts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdio>

namespace ai {

namespace {

// Builds the block layouts from constant field arrays and answers questions about real blocks from
// them. Small helpers make a Field of each storage type, the arrays group fields into blocks and
// tails, and a table row ties them to a function number. reads() judges one field from the length
// word and the field its condition names, and read_end() takes the furthest end it accepts;
// fixed_size(), tail_count() and block_size() work from the length alone. Rows refer to static
// arrays and own nothing. A row's place must equal its function number, because find() by number
// is a plain index.
constexpr Field u8(std::string_view n, uint16_t off) { return Field{n, off, Type::u8}; }
constexpr Field i8(std::string_view n, uint16_t off) { return Field{n, off, Type::i8}; }
constexpr Field u16(std::string_view n, uint16_t off) { return Field{n, off, Type::u16}; }
constexpr Field i16(std::string_view n, uint16_t off) { return Field{n, off, Type::i16}; }
constexpr Field u32(std::string_view n, uint16_t off) { return Field{n, off, Type::u32}.shown_hex(); }
constexpr Field ptr(std::string_view n, uint16_t off) { return Field{n, off, Type::far_ptr}; }
constexpr Field seg(std::string_view n, uint16_t off) { return Field{n, off, Type::segment}; }

// Goes first in every block's array: read_end() skips element 0 on the strength of that. The word
// counts the bytes after itself, so a block with length 8 covers 10 bytes.
constexpr Field length = u16("length", 0);

// ---- named flag bits -------------------------------------------------------------------

constexpr FlagBit hopen_bits[] = {{7, "keep_mode"}, {6, "keep_palette"}};
// Bits are numbered from 0 at the low end, so bit 7 here is the mask 0x80 in the read conditions
// below.
constexpr FlagBit hear_bits[] = {{0, "keep_figures"}};
constexpr FlagBit pattern_bits[] = {{7, "colour"}};
constexpr FlagBit marker_bits[] = {{7, "multicolour"}};
constexpr FlagBit mode_bits[] = {{5, "640x480"}};

// ---- fields of each block -------------------------------------------------------------

constexpr Field only_length[] = {length};
constexpr Field xy[] = {length, i16("x", 2), i16("y", 4)};
constexpr Field xy_out[] = {length, i16("x", 2).out(), i16("y", 4).out()};
constexpr Field colour[] = {length, u32("colour", 2)};
constexpr Field segment_block[] = {length, seg("segment", 2)};

constexpr Field hrline[] = {length, i16("x", 2), i16("y", 4)};
constexpr Field hear[] = {length, u8("flags", 2).flag_bits(hear_bits)};
// HOPEN takes the mode in force instead of the mode byte when flags bit 7 is set.
constexpr Field hopen[] = {length, u8("flags", 2).flag_bits(hopen_bits), u8("mode", 3).both().read_when("flags", 0x80, 0),
                           u8("status", 4).out()};
constexpr Field hsmx[] = {length, u8("foreground_mix", 2), u8("background_mix", 3)};
// The mask covers the whole byte, so user_type is read for line type 0 and no other. read_end() is
// then 8, against 3 for line type 1; byte 3 belongs to no field.
constexpr Field hslt[] = {length, u8("line_type", 2), ptr("user_type", 4).read_when("line_type", 0xFF, 0)};
constexpr Field hslw[] = {length, u8("width", 2)};
constexpr Field hsgq[] = {length, u16("quality", 2).shown_hex()};
constexpr Field hscmp[] = {length, u32("colour", 2), u8("function", 6)};
constexpr Field hint[] = {length, u32("result", 2).out()};
constexpr Field hspatto[] = {length, i16("origin_x", 2), i16("origin_y", 4)};
// HSPATT and HSMARK: the 16 bytes copied into the task state.
// A colour pattern (flags bit 7) reads its colours and not its bit map; a multicolour
// marker its colours besides its shape.
constexpr Field hspatt[] = {length, u8("width", 2), u8("height", 3), u8("flags", 4).flag_bits(pattern_bits),
                            u8("unused_5", 5).never_read(), u16("unused_6", 6).never_read(),
                            ptr("bitmap", 8).read_when("flags", 0x80, 0), ptr("colours", 12).read_when("flags", 0x80, 0x80)};
// Unlike the bit map of HSPATT, the shape has no condition, so setting flags bit 7 adds the
// colours to it: read_end() is 12 with the bit clear and 16 with it set.
constexpr Field hsmark[] = {length, u8("width", 2), u8("height", 3), u8("flags", 4).flag_bits(marker_bits),
                            u8("unused_5", 5).never_read(), u16("unused_6", 6).never_read(), ptr("shape", 8),
                            ptr("colours", 12).read_when("flags", 0x80, 0x80)};
// HLDPAL loads the default palette, reading nothing more, when the source is not 0.
constexpr Field hldpal[] = {length, u8("source", 2), u16("first", 4).read_when("source", 0xFF, 0),
                            u16("count", 6).read_when("source", 0xFF, 0), ptr("entries", 8).read_when("source", 0xFF, 0)};
// HSHS reads its corners unless the length word is 0.
constexpr Field hshs[] = {length, i16("left", 2).from_length(1), i16("right", 4).from_length(1),
                          i16("bottom", 6).from_length(1), i16("top", 8).from_length(1)};
// Image transfers: the long-form fields count only with a longer block.
constexpr Field hbbw[] = {length, u16("format", 2), u16("width", 4), u16("height", 6), i16("x", 8), i16("y", 10),
                          u16("source_x", 12).from_length(11), u16("source_y", 14).from_length(11),
                          u16("transfer_width", 16).from_length(11), u16("transfer_height", 18).from_length(11)};
// The four long-form fields appear together as soon as the length passes 6, the bytes of the short
// form. fixed_size(6) is 8 and fixed_size(7) is already 16, although length 7 itself covers 9
// bytes.
constexpr Field hcbbw[] = {length, u16("format", 2), u16("width", 4), u16("height", 6),
                           u16("source_x", 8).from_length(7), u16("source_y", 10).from_length(7),
                           u16("transfer_width", 12).from_length(7), u16("transfer_height", 14).from_length(7)};
// The colour bit counts for format 0 (one bit per pixel) only.
constexpr Field hbbr[] = {length, u16("format", 2), u16("width", 4), u16("height", 6),
                          u16("colour_bit", 8).read_when("format", 0xFFFF, 0),
                          i16("x", 10), i16("y", 12),
                          u16("dest_x", 14).from_length(13), u16("dest_y", 16).from_length(13),
                          u16("transfer_width", 18).from_length(13), u16("transfer_height", 20).from_length(13)};
constexpr Field hbbchn[] = {length, ptr("data", 2), u16("size", 6)};
// A format other than 0 leaves colour_bit unread but does not shorten the block: the coordinates
// after it are still read, so read_end() stays 18.
constexpr Field hbbc[] = {length, u16("format", 2), i16("width", 4), i16("height", 6),
                          u16("colour_bit", 8).read_when("format", 0xFFFF, 0),
                          i16("source_x", 10), i16("source_y", 12), i16("dest_x", 14), i16("dest_y", 16)};
constexpr Field hqcoord[] = {length, u8("format", 2).out().array(4).shown_hex()};
constexpr Field hsmode[] = {length, u8("mode", 2)};
// HQMODE: the mode record written over the block, length word included.
constexpr Field hqmode[] = {length.both(), u8("mode", 2).out(), u8("byte_3", 3).out(),
                            u8("byte_4", 4).out().flag_bits(mode_bits), u8("byte_5", 5).out().shown_hex(),
                            u8("byte_6", 6).out(), u8("cell_width", 7).out(), u8("cell_height", 8).out(),
                            u8("bits_per_pixel", 9).out(), u16("screen_width", 10).out(),
                            u16("screen_height", 12).out(), u16("word_14", 14).out(), u16("word_16", 16).out(),
                            u8("byte_18", 18).out().shown_hex(), u8("byte_19", 19).out().shown_hex()};
constexpr Field hqmodes[] = {length, u8("byte_2", 2).out(), u8("modes", 3).out().array(5)};
constexpr Field hqdps[] = {length, u16("task_state_size", 2).out(), u16("palette_entries", 4).out(),
                           u16("palette_buffer_size", 6).out()};
constexpr Field hrect[] = {length, i16("x", 2), i16("y", 4), i16("width", 6), i16("height", 8)};
constexpr Field hsbp[] = {length, u32("update_mask", 2), u32("second_mask", 6), u32("display_mask", 10)};
constexpr Field hxlate[] = {length, u32("colours", 2).array(8)};
constexpr Field hscs[] = {length, ptr("char_set", 2)};
constexpr Field ablkmfi[] = {length, u8("column", 2), u8("row", 3), u8("width", 4), u8("height", 5),
                             ptr("cells", 6), u8("row_length", 10)};
constexpr Field ablkcga[] = {length, u8("column", 2), u8("row", 3), u8("width", 4), u8("height", 5),
                             ptr("cells", 6), u8("row_length", 10), u8("attribute", 11).shown_hex()};
constexpr Field aerase[] = {length, u8("column", 2), u8("row", 3), u8("width", 4), u8("height", 5),
                            u8("colour", 6).shown_hex()};
constexpr Field ascroll[] = {length, u8("source_column", 2), u8("source_row", 3), u8("width", 4),
                             u8("height", 5), u8("dest_column", 6), u8("dest_row", 7)};
constexpr Field acursor[] = {length, u8("column", 2), u8("row", 3)};
// ASCUR keeps the rows, reading neither, when the top row is FFh.
constexpr Field ascur[] = {length, u8("top", 2), u8("bottom", 3).read_unless("top", 0xFF, 0xFF), u8("cursor_type", 4)};
constexpr Field asfont[] = {length, u8("slot", 2), ptr("char_set", 4)};
// Sixteen double words take 64 bytes, so the second array starts at 2 + 64 = 66 and the block ends
// at 130. A changed count in the first array has to move the second.
constexpr Field axlate[] = {length, u32("foreground", 2).array(16), u32("background", 66).array(16)};
constexpr Field hqdfpal[] = {length, u32("entries", 2).out().array(16)};
// The mirror of hrpal: the same byte, but written by the driver here and read by it there. Its
// tail has to change direction along with it.
constexpr Field hspal[] = {length, u8("display_mask", 2).out().shown_hex()};
constexpr Field hrpal[] = {length, u8("display_mask", 2).shown_hex()};
constexpr Field hchst[] = {length, i16("x", 2), i16("y", 4)};

// ---- repeated tails -------------------------------------------------------------------

constexpr Field point[] = {i16("x", 0), i16("y", 2)};
// Signed bytes, so one step reaches from -128 to 127 on each axis, and a pair takes 2 bytes where
// a point takes 4.
constexpr Field offset_pair[] = {i8("dx", 0), i8("dy", 1)};
constexpr Field code[] = {u8("code", 0).shown_hex()};
constexpr Field dac_in[] = {u8("red", 0), u8("green", 1), u8("blue", 2)};
constexpr Field dac_out[] = {u8("red", 0).out(), u8("green", 1).out(), u8("blue", 2).out()};

// The stride must equal the bytes of one element, here two words, and the offset must be where the
// fixed fields end. Length 8 gives (2 + 8 - 2) / 4 = 2 points.
constexpr Tail points{"points", 2, 4, point};
// Starts at 6 because hrline's x and y come first. Length 8 leaves 2 + 8 - 6 = 4 bytes, which is
// two pairs.
constexpr Tail offsets_after_start{"offsets", 6, 2, offset_pair};
constexpr Tail offsets{"offsets", 2, 2, offset_pair};
constexpr Tail codes_after_xy{"codes", 6, 1, code};
constexpr Tail codes{"codes", 2, 1, code};
// Starts at the odd offset 3, right behind the mask byte. A full set of 256 entries needs length 1
// + 768 = 769, and tail_count() gives (2 + 769 - 3) / 3 = 256 for it.
constexpr Tail dac_read{"dac", 3, 3, dac_out};
constexpr Tail dac_write{"dac", 3, 3, dac_in};

// ---- the table, in entry-table order --------------------------------------------------

// Each row: the function (its number and its name from the one identifier), its fields
// and its tail.
#define ROW(function, ...) Layout{fn::function, #function, __VA_ARGS__}
// Keep one row per function, in the order of the fn enumerators. The number in a row comes from
// its identifier, not its place, so swapped rows would still compile while find(int) returned the
// wrong layout. Missing rows would compile too and leave default entries without fields at the
// end.
const std::array<Layout, function_count> table = {{
    ROW(HLINE, only_length, &points),
    ROW(HCLINE, only_length, &points),
    ROW(HRLINE, hrline, &offsets_after_start),
    ROW(HCRLINE, only_length, &offsets),
    ROW(HSCP, xy),
    ROW(HBAR, only_length),
    ROW(HEAR, hear),
    ROW(HSCOL, colour),
    ROW(HOPEN, hopen),
    ROW(HSMX, hsmx),
    ROW(HSBCOL, colour),
    ROW(HSLT, hslt),
    ROW(HSLW, hslw),
    ROW(HEGS, only_length),
    ROW(HSGQ, hsgq),
    ROW(HSCMP, hscmp),
    ROW(HINT, hint),
    ROW(HSPATTO, hspatto),
    ROW(HSPATT, hspatt),
    ROW(HLDPAL, hldpal),
    ROW(HSHS, hshs),
    ROW(HBBW, hbbw),
    ROW(HCBBW, hcbbw),
    ROW(HBBR, hbbr),
    ROW(HBBCHN, hbbchn),
    ROW(HBBC, hbbc),
    ROW(HSCOORD, only_length),
    ROW(HQCOORD, hqcoord),
    ROW(HSMODE, hsmode),
    ROW(HQMODE, hqmode),
    ROW(HQMODES, hqmodes),
    ROW(HQDPS, hqdps),
    ROW(HRECT, hrect),
    ROW(HSBP, hsbp),
    ROW(HCLOSE, only_length),
    ROW(HESC, only_length),
    ROW(HXLATE, hxlate),
    ROW(HSCS, hscs),
    ROW(HCHST, hchst, &codes_after_xy),
    ROW(HCCHST, only_length, &codes),
    ROW(ABLKMFI, ablkmfi),
    ROW(ABLKCGA, ablkcga),
    ROW(AERASE, aerase),
    ROW(ASCROLL, ascroll),
    ROW(ACURSOR, acursor),
    ROW(ASCUR, ascur),
    ROW(ASFONT, asfont),
    ROW(AXLATE, axlate),
    ROW(HINIT, segment_block),
    ROW(HSYNC, segment_block),
    ROW(HMRK, only_length, &points),
    ROW(HCMRK, only_length, &points),
    ROW(HSMARK, hsmark),
    ROW(HSLPC, only_length),
    ROW(HRLPC, only_length),
    ROW(HQCP, xy_out),
    ROW(HQDFPAL, hqdfpal),
    ROW(HSPAL, hspal, &dac_read),
    ROW(HRPAL, hrpal, &dac_write),
}};
#undef ROW
// Ties the enumerators to function_count, so a name added to fn without raising the count stops
// the build. It does not check the order of the rows.
static_assert(fn::HRPAL + 1 == function_count);

// Compares the whole names, so a prefix such as "HSP" does not match "HSPAL". The casts keep
// characters above 7Fh from reaching toupper as negative values, for which its behaviour is
// undefined.
bool same_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y)); });
}

}  // namespace

// The width table is indexed by the enumerator's value, so a new Type needs its width at the same
// position. An array multiplies it: 16 values of u32 give 64 bytes.
uint16_t Field::size() const {
    static constexpr uint8_t widths[] = {1, 1, 2, 2, 4, 4, 2};  // in Type order
    return uint16_t(widths[size_t(type)] * count);
}

// The match is exact in letter case, unlike find() by name, and covers the fixed fields but not
// those of a tail. The pointer leads into the static arrays, so the caller must not free it.
const Field* Layout::field(std::string_view wanted) const {
    for (const Field& f : fields)
        if (f.name == wanted) return &f;
    return nullptr;
}

// Fields that are only written count here as well, and the length selects long forms without
// cutting anything off: HSCP gives 6 even for length 0. HSHS gives 2 for length 0 and 10 from
// length 1 on.
uint16_t Layout::fixed_size(uint16_t length) const {
    uint16_t end = 2;
    for (const Field& f : fields)
        if (length >= f.min_length) end = std::max(end, f.end());
    return end;
}

uint16_t Layout::tail_count(uint16_t length) const {
    if (!tail) return 0;
    // Done in int so that a length ending before the tail goes negative instead of wrapping to a
    // huge count. HCHST with length 3 gives 2 + 3 - 6 = -1, hence no codes.
    const int bytes = 2 + int(length) - tail->offset;
    // The division drops a partial last element: HLINE with length 10 has 10 bytes of points,
    // which makes 2 points and 2 bytes over.
    return bytes > 0 ? uint16_t(bytes / tail->stride) : 0;
}

uint16_t Layout::block_size(uint16_t length) const {
    const uint16_t fixed = fixed_size(length);
    if (!tail) return fixed;
    // The tail part counts whole elements. HRLINE with length 9 has 5 bytes of offsets, so 2
    // pairs, and the result is 6 + 2 * 2 = 10 rather than 11.
    return std::max<uint16_t>(fixed, uint16_t(tail->offset + tail_count(length) * tail->stride));
}

bool Layout::reads(const Field& f, std::span<const uint8_t> block) const {
    // A block too short to hold the length word is treated as length 0, which also turns off the
    // long-form fields.
    const uint16_t length = block.size() >= 2 ? uint16_t(block[0] | block[1] << 8) : 0;
    if (f.dir == Dir::out || f.unused || length < f.min_length) return false;
    if (f.when.field.empty()) return true;
    const Field* other = field(f.when.field);
    // Zero-filled, so that bytes the caller did not supply take part in the condition as 0. The
    // loop stops at 4 bytes, the widest single value.
    uint8_t bytes[4] = {};
    for (uint16_t i = 0; other && i < other->size() && i < 4; ++i)
        if (size_t(other->offset) + i < block.size()) bytes[i] = block[other->offset + i];
    // The copy in bytes starts at the field's first byte, so get() receives a stand-alone Field
    // with offset 0 instead of the real one. A condition naming no field of this layout compares
    // 0.
    const int64_t v = other ? get(Field{other->name, 0, other->type}, bytes) : 0;
    // The last comparison inverts the test for read_unless. For ASCUR's bottom, top = FFh makes
    // the match true, which differs from equal = false, so it is not read; top = 5 makes both
    // false, so it is.
    return ((uint32_t(v) & f.when.mask) == f.when.value) == f.when.equal;
}

uint16_t Layout::read_end(std::span<const uint8_t> block) const {
    // Element 0 is the length word, already counted by the starting value 2. Tails are left out.
    // HLDPAL ends at 12 with source 0 and at 3 with source 1; HOPEN with flags 80h ends at 3, its
    // mode byte being skipped.
    uint16_t end = 2;
    for (const Field& f : fields.subspan(1))
        if (reads(f, block)) end = std::max(end, f.end());
    return end;
}

std::string condition_text(const Field& f) {
    const ReadWhen& w = f.when;
    if (w.field.empty()) return "";
    char buf[24];
    std::string s = "when " + std::string(w.field);
    // A nonzero mask that shares no bit with itself minus one has a single bit set, and such a
    // test reads better as a bit. 80h takes this way; FFh has eight bits and goes on to the
    // comparison text.
    if (w.mask && !(w.mask & (w.mask - 1)) && (w.value == 0 || w.value == w.mask)) {
        const int bit = std::countr_zero(w.mask);
        // Wanting 0 and wanting anything but the mask both mean a clear bit. HOPEN's mode, with
        // value 0 and equal true, gives "when flags bit 7 is clear".
        return s + " bit " + std::to_string(bit) + ((w.value != 0) == w.equal ? " is set" : " is clear");
    }
    // Values up to 9 look the same in both bases and go without the suffix, so 0 prints as "0" and
    // 255 as "FFh".
    std::snprintf(buf, sizeof buf, w.value > 9 ? "%02Xh" : "%u", unsigned(w.value));
    return s + (w.equal ? " is " : " is not ") + buf;
}

std::span<const Layout> layouts() { return table; }

// Takes an int rather than a byte so that -1 or 300 arrives unchanged and is refused by the range
// check instead of wrapping onto a real function.
const Layout* find(int number) {
    return number >= 0 && number < function_count ? &table[size_t(number)] : nullptr;
}

const Layout* find(std::string_view name) {
    for (const Layout& l : table)
        if (same_name(l.name, name)) return &l;
    return nullptr;
}

}  // namespace ai
