// The parameter-block layouts of the 59 AI functions: one table for every host tool
// that builds, decodes or generates blocks (the scene compiler, pcsim's AI trace, fuzzers).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ai {

// How a field is stored: little-endian integers, far pointers as offset word then
// segment word, `segment` a word that names a paragraph.
enum class Type : uint8_t { u8, i8, u16, i16, u32, far_ptr, segment };

// Whether the driver reads the field, writes it, or both.
enum class Dir : uint8_t { in, out, both };

// When a function reads a field: always (no `field`), or only while another field of
// the block has a value, (field AND mask) = value, or with `equal` false, differs from
// it (HSLT reads user_type only for line type 0).
struct ReadWhen {
    std::string_view field;
    uint32_t mask = 0, value = 0;
    bool equal = true;
};

// A named bit of a flags field, shown by the decode ("flags=C0h{keep_mode,keep_palette}").
struct FlagBit {
    uint8_t bit;
    std::string_view name;
};

struct Field {
    std::string_view name;
    uint16_t offset = 0;  // from the start of the block (of the element, in a tail)
    Type type = Type::u16;
    Dir dir = Dir::in;
    uint16_t count = 1;       // > 1: an array of `count` values of `type`
    bool hex = false;         // shown in hexadecimal (flags, masks, double-word colours)
    uint16_t min_length = 0;  // present only when the length word is at least this (long forms)
    ReadWhen when{};          // read only under this condition
    bool unused = false;      // bytes of the layout that the function gives no meaning
    std::span<const FlagBit> bits{};  // decoded bit by bit (shown in hexadecimal too)

    uint16_t size() const;    // bytes of the whole field
    uint16_t end() const { return uint16_t(offset + size()); }

    constexpr Field out() const { Field f = *this; f.dir = Dir::out; return f; }
    constexpr Field both() const { Field f = *this; f.dir = Dir::both; return f; }
    constexpr Field shown_hex() const { Field f = *this; f.hex = true; return f; }
    constexpr Field array(uint16_t n) const { Field f = *this; f.count = n; return f; }
    constexpr Field from_length(uint16_t n) const { Field f = *this; f.min_length = n; return f; }
    constexpr Field read_when(std::string_view other, uint32_t mask, uint32_t value) const {
        Field f = *this; f.when = {other, mask, value, true}; return f;
    }
    constexpr Field read_unless(std::string_view other, uint32_t mask, uint32_t value) const {
        Field f = *this; f.when = {other, mask, value, false}; return f;
    }
    constexpr Field never_read() const { Field f = *this; f.unused = true; return f; }
    constexpr Field flag_bits(std::span<const FlagBit> b) const { Field f = *this; f.bits = b; f.hex = true; return f; }
};

// "when flags bit 7 is set", "when line_type is 0", "when top is not FFh"; "" for a
// field read always.
std::string condition_text(const Field& field);

// A repeated part after the fixed fields whose number of elements follows from the
// length word: the points of HLINE, the character codes of HCHST, the entries of HSPAL.
// Element k starts at offset + k * stride; element fields count from its start.
struct Tail {
    std::string_view name;
    uint16_t offset = 0;
    uint16_t stride = 1;
    std::span<const Field> fields;
};

struct Layout {
    uint8_t number = 0;     // AI function number, the entry-table index
    std::string_view name;  // "HLINE"
    std::span<const Field> fields;  // fields[0] is the length word
    const Tail* tail = nullptr;

    // The field called `name`, or null.
    const Field* field(std::string_view name) const;
    // Bytes of the fixed fields present with this length word (always at least 2).
    uint16_t fixed_size(uint16_t length) const;
    // Whole tail elements that the length word covers (0 without a tail).
    uint16_t tail_count(uint16_t length) const;
    // Bytes the function takes from or gives back into a block with this length word.
    uint16_t block_size(uint16_t length) const;
    // Whether the function reads the fixed field with this block (the length word and
    // the values the field's condition looks at; bytes beyond the block count as 0):
    // not for fields it only writes, unused fields, long-form fields the length does not
    // select, and fields whose condition does not hold.
    bool reads(const Field& field, std::span<const uint8_t> block) const;
    // The end of the fixed fields the function reads with this block (2 with none).
    uint16_t read_end(std::span<const uint8_t> block) const;
};

// The 59 AI functions by name, numbered in entry-table order: the names every host
// tool calls them by (ai::fn::HLINE is 0, ai::fn::HRPAL 58).
namespace fn {
enum : uint8_t {
    HLINE, HCLINE, HRLINE, HCRLINE, HSCP, HBAR, HEAR, HSCOL, HOPEN, HSMX, HSBCOL, HSLT,
    HSLW, HEGS, HSGQ, HSCMP, HINT, HSPATTO, HSPATT, HLDPAL, HSHS, HBBW, HCBBW, HBBR,
    HBBCHN, HBBC, HSCOORD, HQCOORD, HSMODE, HQMODE, HQMODES, HQDPS, HRECT, HSBP, HCLOSE,
    HESC, HXLATE, HSCS, HCHST, HCCHST, ABLKMFI, ABLKCGA, AERASE, ASCROLL, ACURSOR, ASCUR,
    ASFONT, AXLATE, HINIT, HSYNC, HMRK, HCMRK, HSMARK, HSLPC, HRLPC, HQCP, HQDFPAL, HSPAL,
    HRPAL,
};
}  // namespace fn

constexpr int function_count = 59;

// All layouts in function-number order (layouts()[n].number == n).
std::span<const Layout> layouts();
// Lookup by function number (0 to 58) or by name (any letter case); null when unknown.
const Layout* find(int number);
const Layout* find(std::string_view name);

// Reading and writing one value of a field (element `index` of an array) in a block;
// `base` is added to the field's offset (the start of a tail element).  Far pointers
// are segment << 16 | offset.  Signed types are sign-extended.
int64_t get(const Field& field, std::span<const uint8_t> block, uint16_t base = 0, uint16_t index = 0);
void put(const Field& field, std::span<uint8_t> block, int64_t value, uint16_t base = 0, uint16_t index = 0);
// Whether a value can be stored in the type (unsigned and signed forms are both accepted
// for the integer types, so -1 fits a u16 as FFFFh).
bool fits(Type type, int64_t value);

// Which fields a decode shows: everything, what the driver reads (before a call) or what
// it writes (after a call).  The length word is always shown.
enum class Show : uint8_t { all, in, out };

// "length=8 x=3 y=20 width=100 height=70": the fields of the block as the function sees
// them (long-form fields only when the length asks for them, tail elements as the length
// word gives them), far pointers as SSSS:OOOO, arrays and tails in brackets with the
// fields of an element joined by commas ("points=[0,0 10,0]").  A partial last element
// of the length shows as "+N" (its bytes); fields beyond the supplied bytes are left
// out, and a tail cut short by them ends in "...".
std::string decode(const Layout& layout, std::span<const uint8_t> block, Show show = Show::all);

}  // namespace ai
