// Values of block fields, and the decoding of a whole block into "name=value" text.
#include <cstdio>

#include "ai/layouts.h"

namespace ai {

namespace {

// Reads and writes the numeric fields of a parameter block, low byte first, and turns a whole
// block into name=value text. decode() goes through the layout's fields and then its repeated
// tail, taking raw values from get() and their text from format_value(), with width_of() setting
// the byte count for both. get() and put() rely on the caller for bounds: decode() compares with
// the block's size before it formats a field or tail element.
uint16_t width_of(Type type) {
    switch (type) {
    case Type::u8: case Type::i8: return 1;
    case Type::u16: case Type::i16: case Type::segment: return 2;
    case Type::u32: case Type::far_ptr: return 4;
    }
    return 0;
}

std::string format_value(const Field& f, int64_t v) {
    char buf[24];
    const int digits = 2 * width_of(f.type);
    if (f.type == Type::far_ptr)
        std::snprintf(buf, sizeof buf, "%04X:%04X", unsigned(v >> 16) & 0xFFFF, unsigned(v) & 0xFFFF);
    else if (f.type == Type::segment || f.hex)
        std::snprintf(buf, sizeof buf, "%0*llXh", digits, (unsigned long long)v);
    else
        std::snprintf(buf, sizeof buf, "%lld", (long long)v);
    std::string s = buf;
    if (f.bits.empty() || v == 0) return s;
    // the set bits, highest first, by name where the field names them
    std::string names;
    // A hex u8 of 81h with a name for bit 7 only ends in {name,bit0}. Stopping at the field's
    // width keeps the sign extension of a negative value from adding bits.
    for (int bit = 8 * width_of(f.type) - 1; bit >= 0; --bit) {
        if (!((uint64_t(v) >> bit) & 1)) continue;
        std::string name = "bit" + std::to_string(bit);
        for (const FlagBit& b : f.bits)
            if (b.bit == bit) name = b.name;
        names += (names.empty() ? "" : ",") + name;
    }
    return s + "{" + names + "}";
}

bool shown(Dir dir, Show show) {
    // The last comparison holds when both sides are input or neither is, so a one-way field shows
    // only for its own direction.
    return show == Show::all || dir == Dir::both || (show == Show::in) == (dir == Dir::in);
}

bool inside(const Field& f, uint16_t base, std::span<const uint8_t> block) {
    return size_t(base) + f.end() <= block.size();
}

// "x=3", or "colours=[0 1 2]" for an array.
std::string format_field(const Field& f, std::span<const uint8_t> block, uint16_t base) {
    if (f.count == 1) return format_value(f, get(f, block, base));
    std::string s = "[";
    for (uint16_t i = 0; i < f.count; ++i) s += (i ? " " : "") + format_value(f, get(f, block, base, i));
    return s + "]";
}

}  // namespace

int64_t get(const Field& f, std::span<const uint8_t> block, uint16_t base, uint16_t index) {
    const uint16_t w = width_of(f.type);
    const size_t at = size_t(base) + f.offset + size_t(index) * w;
    uint64_t v = 0;
    for (uint16_t i = 0; i < w; ++i) v |= uint64_t(block[at + i]) << (8 * i);
    // The cast brings the sign back: FF FF in an i16 is 65535 up to here and -1 after it.
    if (f.type == Type::i8) return int8_t(v);
    if (f.type == Type::i16) return int16_t(v);
    return int64_t(v);
}

void put(const Field& f, std::span<uint8_t> block, int64_t value, uint16_t base, uint16_t index) {
    const uint16_t w = width_of(f.type);
    const size_t at = size_t(base) + f.offset + size_t(index) * w;
    // Keeps only the low bytes of the value, so a caller that must not lose high bits asks fits()
    // first.
    for (uint16_t i = 0; i < w; ++i) block[at + i] = uint8_t(uint64_t(value) >> (8 * i));
}

bool fits(Type type, int64_t v) {
    const int bits = 8 * width_of(type);
    // Takes the signed and unsigned ranges of the width together: a byte may be -128 to 255, and
    // 256 is the first value refused.
    return v >= -(int64_t(1) << (bits - 1)) && v < (int64_t(1) << bits);
}

std::string decode(const Layout& layout, std::span<const uint8_t> block, Show show) {
    if (block.size() < 2) return "length=?";
    const uint16_t length = uint16_t(block[0] | block[1] << 8);
    std::string s;
    for (const Field& f : layout.fields) {
        const bool is_length = &f == &layout.fields[0];
        // The length field shows whatever direction is asked for; fields that need a longer block
        // than the length word gives are left out.
        if (length < f.min_length || !inside(f, 0, block) || (!is_length && !shown(f.dir, show))) continue;
        s += (s.empty() ? "" : " ") + std::string(f.name) + "=" + format_field(f, block, 0);
    }
    const Tail* tail = layout.tail;
    if (!tail || !shown(tail->fields[0].dir, show)) return s;
    s += " " + std::string(tail->name) + "=[";
    const uint16_t count = layout.tail_count(length);
    for (uint16_t k = 0; k < count; ++k) {
        const uint16_t base = uint16_t(tail->offset + k * tail->stride);
        // The count comes from the length word, which may promise more than the block holds; the
        // list then ends in dots.
        if (size_t(base) + tail->stride > block.size()) {
            s += k ? " ..." : "...";
            break;
        }
        s += k ? " " : "";
        for (size_t i = 0; i < tail->fields.size(); ++i)
            s += (i ? "," : "") + format_field(tail->fields[i], block, base);
    }
    // Bytes left after the last whole element: with the tail at 4, a stride of 4 and length 9, (2
    // + 9 - 4) % 4 = 3 is shown as +3.
    const int partial = (2 + int(length) - tail->offset) % tail->stride;
    if (partial > 0 && 2 + int(length) > tail->offset) s += std::string(count ? " " : "") + "+" + std::to_string(partial);
    return s + "]";
}

}  // namespace ai
