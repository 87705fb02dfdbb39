// The generator: sandbox data and random AI calls that mix valid values with the edge
// values the drivers must survive.
#include <algorithm>
#include <array>

#include "ai/layouts.h"
#include "fuzz/fuzz.h"

namespace fuzz {

namespace {

namespace fn = ai::fn;

// How often each function is drawn, by function number: drawing most, mode changes
// and the erase (which touch all of video memory) least; HEAR three times as often as
// HBAR, so that open areas collect tens of vertices rather than hundreds (the fill
// sorts its edges on every row).
constexpr std::array<uint8_t, ai::function_count> weights = {
    8, 6, 6, 5, 4, 2, 6, 4, 1, 4,  // HLINE HCLINE HRLINE HCRLINE HSCP HBAR HEAR HSCOL HOPEN HSMX
    3, 3, 3, 1, 2, 3, 1, 2, 3, 2,  // HSBCOL HSLT HSLW HEGS HSGQ HSCMP HINT HSPATTO HSPATT HLDPAL
    3, 3, 3, 3, 8, 4, 1, 1, 1, 1,  // HSHS HBBW HCBBW HBBR HBBCHN HBBC HSCOORD HQCOORD HSMODE HQMODE
    1, 1, 8, 2, 1, 1, 2, 3, 6, 4,  // HQMODES HQDPS HRECT HSBP HCLOSE HESC HXLATE HSCS HCHST HCCHST
    4, 4, 3, 3, 2, 2, 3, 2, 2, 2,  // ABLKMFI ABLKCGA AERASE ASCROLL ACURSOR ASCUR ASFONT AXLATE HINIT HSYNC
    5, 4, 3, 2, 2, 1, 1, 2, 2,     // HMRK HCMRK HSMARK HSLPC HRLPC HQCP HQDFPAL HSPAL HRPAL
};

constexpr uint16_t max_block = 2048;  // what a scene script can hold
constexpr uint16_t chunk_area = 0x4000;  // the image chunks: the sandbox's upper half

void put8(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 1) b.resize(at + 1);
    b[at] = uint8_t(v);
}
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { put8(b, at, v), put8(b, at + 1, v >> 8); }
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { put16(b, at, v), put16(b, at + 2, v >> 16); }

}  // namespace

Generator::Generator(uint64_t seed, const Target& target, const Places& places, bool portable)
    : rng_(seed * 4 + (target.program == "PELVO256" ? 2 : 0) + (target.board_kb == 512 ? 1 : 0)),
      target_(target), places_(places), portable_(portable) {
    build_sandbox();
}

uint32_t Generator::rnd(uint32_t n) { return n ? uint32_t(rng_() % n) : 0; }

int32_t Generator::coordinate(bool horizontal) {
    const int32_t size = horizontal ? width_ : height_;
    const unsigned pick = rnd(100);
    if (pick < 55) return int32_t(rnd(uint32_t(size)));
    if (pick < 75) return (rnd(2) ? size : 0) + int32_t(rnd(40)) - 20;
    if (pick < 90) {
        static constexpr int32_t edges[] = {-32768, -32767, -1, 0, 32767, 32766, 16384, -16384};
        return rnd(3) == 0 ? size + int32_t(rnd(3)) - 1 : edges[rnd(std::size(edges))];
    }
    return int32_t(int16_t(rnd(65536)));
}

int32_t Generator::extent() {
    const unsigned pick = rnd(100);
    if (pick < 60) return int32_t(rnd(33));
    if (pick < 80) return int32_t(rnd(uint32_t(width_) + 1));
    if (pick < 90) {
        static constexpr int32_t edges[] = {0, 1, 2, -1, -2, 32767, -32768, 65535, 1024, 1025};
        return edges[rnd(std::size(edges))];
    }
    return int32_t(int16_t(rnd(65536)));
}

uint32_t Generator::colour() {
    const unsigned pick = rnd(100);
    if (pick < 70) return rnd(256);
    if (pick < 80) return 0xFFFFFFFFu;
    return uint32_t(rng_());
}

uint32_t Generator::sandbox_pointer(uint16_t reach) {
    const uint16_t room = uint16_t(sandbox_bytes - std::min<uint16_t>(reach, sandbox_bytes - 1));
    return uint32_t(places_.sandbox) << 16 | rnd(room);
}

uint32_t Generator::read_pointer(uint16_t reach) {
    const unsigned pick = rnd(100);
    if (pick < 85) return sandbox_pointer(reach);
    if (pick < 92) return portable_ ? sandbox_pointer(reach) : 0;  // null: the vector table, read only
    // wild: anywhere in the sandbox, also so near its end that reads run past it (a
    // scene script can name no place beyond it)
    return uint32_t(places_.sandbox) << 16 | (rnd(2) ? rnd(sandbox_bytes) : sandbox_bytes - rnd(64));
}

// Character sets (a bit-map set, a stroke set, and one with random header fields) with
// their index and spacing tables, then bytes with many zeros and FFh for glyphs, bit
// maps, images, cells and palettes.
void Generator::build_sandbox() {
    sandbox_.assign(sandbox_bytes, 0);
    for (size_t i = 0x0900; i < sandbox_bytes; ++i) {
        const unsigned pick = rnd(100);
        sandbox_[i] = pick < 25 ? 0 : pick < 35 ? 0xFF : uint8_t(rnd(256));
    }
    for (size_t i = 0x0700; i < 0x0900; ++i) sandbox_[i] = uint8_t(int8_t(rnd(9)) - 4);  // spacing: small shifts
    const uint32_t seg = uint32_t(places_.sandbox) << 16;
    for (int k = 0; k < 3; ++k) {
        const uint16_t head = uint16_t(0x40 * k), index = uint16_t(0x0100 + 0x200 * k);
        char_sets_.push_back(head);
        const uint8_t type = k == 0 ? 0 : k == 1 ? 3 : uint8_t(rnd(4) == 0 ? rnd(256) : rnd(2) * 3);
        // The third set's cell up to 32 x 32 (a multi-plane character costs hundreds of
        // instructions per pixel) or, now and then, 255 high, too high to fit anywhere.
        const uint8_t width = k == 0 ? 8 : k == 1 ? uint8_t(4 + rnd(13)) : uint8_t(rnd(33));
        const uint8_t height = k == 0 ? 14 : k == 1 ? uint8_t(4 + rnd(13)) : uint8_t(rnd(8) == 0 ? 255 : rnd(33));
        const uint8_t flags = k == 0 ? 0 : k == 1 ? uint8_t(rnd(2) * 0x20) : uint8_t(rnd(256));
        put8(sandbox_, head + 1, type);
        put8(sandbox_, head + 7, width);
        put8(sandbox_, head + 8, height);
        put8(sandbox_, head + 13, flags);
        put32(sandbox_, head + 14, seg | index);
        put32(sandbox_, head + 18, seg | 0x0700);
        const uint8_t first = k == 0 ? 0 : k == 1 ? 32 : uint8_t(rnd(256));
        const uint8_t last = k == 0 ? 255 : k == 1 ? 127 : uint8_t(rnd(256));
        put8(sandbox_, head + 22, first);
        put8(sandbox_, head + 23, last);
        for (int plane = 0; plane < 3; ++plane) put32(sandbox_, head + 24 + 6 * plane, seg | (0x0900 + 16 * rnd(64)));
        for (uint16_t p : {14, 18, 24, 30, 36}) pointer_offsets_.push_back(uint16_t(head + p));
        for (int c = 0; c < 256; ++c) put16(sandbox_, index + 2 * c, rnd(0x2000));  // glyphs below 4000h
    }
}

Call Generator::next() {
    Call c;
    if (count_ == 0) {  // open in a mode and make a task state current, as programs begin
        c = make(8);
        put8(c.block, 2, 0);
        put8(c.block, 3, rnd(5));
    } else if (count_ == 1) {
        c = make(48);
        put16(c.block, 2, places_.task_state[0]);
    } else {
        unsigned total = 0;
        for (uint8_t w : weights) total += w;
        unsigned pick = rnd(total);
        uint8_t n = 0;
        while (pick >= weights[n]) pick -= weights[n++];
        c = make(n);
    }
    // What the next calls' values follow: the screen of the mode asked for, and
    // whether an image read is set up.
    if (c.function == fn::HOPEN || c.function == fn::HSMODE) {
        const uint8_t mode = c.block[c.function == fn::HOPEN ? 3 : 2];
        const bool small = mode % 5 == 1 || mode % 5 == 3 || (target_.program == "PELVO256" && target_.board_kb == 512);
        width_ = small ? 640 : 1024, height_ = small ? 480 : 768;
    }
    if (c.function == fn::HBBR) reading_ = true;
    if (c.function == fn::HBBW || c.function == fn::HCBBW) reading_ = false;
    c.registers_seed = uint32_t(rng_());
    ++count_;
    return c;
}

Call Generator::make(uint8_t n) {
    const ai::Layout& layout = *ai::find(n);
    Call c;
    c.function = n;
    std::vector<uint8_t>& b = c.block;
    b.assign(layout.fixed_size(0xFFFF), 0);
    // Every field a value of its type first (also those a sloppy length leaves out),
    // then the fields that matter set with care below.
    for (const ai::Field& f : layout.fields) {
        for (uint16_t k = 0; k < f.count; ++k) {
            const size_t at = f.offset + size_t(k) * (f.size() / f.count);
            switch (f.type) {
            case ai::Type::u8: case ai::Type::i8: put8(b, at, rnd(4) ? rnd(16) : rnd(256)); break;
            case ai::Type::u16: case ai::Type::i16: put16(b, at, rnd(2) ? uint32_t(extent()) : uint32_t(coordinate(true))); break;
            case ai::Type::u32: put32(b, at, colour()); break;
            case ai::Type::far_ptr: put32(b, at, read_pointer(256)); break;
            case ai::Type::segment: put16(b, at, places_.task_state[rnd(task_states)]); break;
            }
        }
    }
    uint32_t length = uint32_t(b.size() - 2);

    // A tail of `count` elements, each made by `element`.
    auto tail = [&](uint32_t count, auto element) {
        const ai::Tail& t = *layout.tail;
        count = std::min<uint32_t>(count, (max_block - t.offset) / t.stride);
        b.resize(std::max<size_t>(b.size(), t.offset + size_t(count) * t.stride));
        for (uint32_t k = 0; k < count; ++k) element(size_t(t.offset + k * t.stride));
        length = uint32_t(t.offset - 2 + count * t.stride);
        if (rnd(8) == 0) length += rnd(t.stride);  // a partial last element
    };
    // Counts: mostly a few, sometimes many, at most `most` (so that a fixed instruction
    // budget holds for every call).
    auto count = [&](uint32_t usual, uint32_t most) {
        const unsigned pick = rnd(100);
        return std::min(most, pick < 70 ? rnd(usual + 1) : pick < 95 ? rnd(8 * usual + 1) : rnd(most + 1));
    };
    auto point = [&](size_t at) { put16(b, at, uint32_t(coordinate(true))), put16(b, at + 2, uint32_t(coordinate(false))); };
    auto small_offset = [&](size_t at) {
        put8(b, at, rnd(3) ? uint32_t(int32_t(rnd(41)) - 20) : rnd(256));
        put8(b, at + 1, rnd(3) ? uint32_t(int32_t(rnd(41)) - 20) : rnd(256));
    };
    auto xy = [&](size_t at) { put16(b, at, uint32_t(coordinate(true))), put16(b, at + 2, uint32_t(coordinate(false))); };

    switch (n) {
    case fn::HLINE: case fn::HCLINE: case fn::HMRK: case fn::HCMRK: tail(count(6, 128), point); break;
    case fn::HRLINE: xy(2); tail(count(6, 128), small_offset); break;
    case fn::HCRLINE: tail(count(6, 128), small_offset); break;
    case fn::HSCP: case fn::HSPATTO: xy(2); break;
    case fn::HEAR: put8(b, 2, rnd(4) ? rnd(3) : rnd(256)); break;
    case fn::HOPEN:
        put8(b, 2, rnd(4) ? 0 : rnd(2) ? 0x80 : rnd(256));
        put8(b, 3, rnd(10) ? rnd(5) : rnd(256));
        break;
    case fn::HSMODE: put8(b, 2, rnd(10) ? rnd(5) : rnd(256)); break;
    case fn::HSMX: put8(b, 2, rnd(5) ? rnd(32) : rnd(256)), put8(b, 3, rnd(5) ? rnd(32) : rnd(256)); break;
    case fn::HSLT:
        put8(b, 2, rnd(5) ? rnd(9) : rnd(256));
        put32(b, 4, read_pointer(64));
        break;
    case fn::HSLW: put8(b, 2, rnd(3) ? 1 + 2 * rnd(2) : rnd(256)); break;
    case fn::HSGQ: put16(b, 2, rnd(65536)); break;
    case fn::HSCMP: put32(b, 2, colour()), put8(b, 6, rnd(4) ? rnd(8) : rnd(256)); break;
    case fn::HSPATT: case fn::HSMARK: {
        put8(b, 2, rnd(5) ? rnd(17) : rnd(256));
        put8(b, 3, rnd(5) ? rnd(17) : rnd(256));
        put8(b, 4, rnd(3) ? rnd(2) * 0x80 : rnd(256));
        put32(b, 8, read_pointer(2048));
        put32(b, 12, read_pointer(2048));
        if (rnd(6) == 0) length = rnd(14);
        break;
    }
    case fn::HLDPAL:
        put8(b, 2, rnd(4) ? rnd(2) : rnd(256));
        put16(b, 4, rnd(3) ? rnd(256) : rnd(65536));
        put16(b, 6, rnd(3) ? rnd(257) : rnd(65536));
        put32(b, 8, read_pointer(1024));
        break;
    case fn::HSHS:
        for (int k = 0; k < 4; ++k) put16(b, 2 + 2 * k, uint32_t(coordinate(k < 2)));
        if (rnd(4) == 0) length = 0;
        break;
    case fn::HBBW: case fn::HCBBW: case fn::HBBR: {
        const size_t size_at = 4, pos_at = n == fn::HCBBW ? 0 : n == fn::HBBW ? 8 : 10;
        put16(b, 2, n == fn::HBBR ? (rnd(2) ? 0 : rnd(3) ? 8 : rnd(65536)) : rnd(4) ? rnd(2) * 8 : rnd(65536));
        const uint32_t w = rnd(5) ? rnd(65) : uint32_t(extent()), h = rnd(5) ? rnd(65) : uint32_t(extent());
        put16(b, size_at, w), put16(b, size_at + 2, h);
        if (n == fn::HBBR) put16(b, 8, rnd(3) ? rnd(8) : rnd(65536));
        if (pos_at) xy(pos_at);
        const size_t long_at = n == fn::HBBW ? 12 : n == fn::HCBBW ? 8 : 14;
        const bool long_form = rnd(3) == 0;
        if (long_form) {
            put16(b, long_at, rnd(3) ? rnd(w + 1) : uint32_t(extent()));
            put16(b, long_at + 2, rnd(3) ? rnd(h + 1) : uint32_t(extent()));
            put16(b, long_at + 4, rnd(3) ? rnd(w + 1) : uint32_t(extent()));
            put16(b, long_at + 6, rnd(3) ? rnd(h + 1) : uint32_t(extent()));
        }
        length = long_form ? uint32_t(b.size() - 2) : uint32_t(long_at - 2);
        if (rnd(8) == 0) length = rnd(uint32_t(b.size()));
        transfer_bytes_ = std::max<uint32_t>(1, (w & 0xFFFF) * (b[2] == 0 ? 1 : 8) / 8);
        break;
    }
    case fn::HBBCHN: {
        // Chunks lie in the upper half of the sandbox, apart from the character sets and
        // their glyphs: an image read into a glyph could make a stroke string run for
        // the 65535 commands a string without its end may have.
        const unsigned pick = rnd(100);
        uint32_t size = pick < 40 ? transfer_bytes_ * (1 + rnd(8)) : pick < 60 ? rnd(transfer_bytes_ + 1)
                      : pick < 90 ? rnd(4096) : rnd(chunk_area);
        size = std::min<uint32_t>(size, chunk_area);
        uint32_t data = uint32_t(places_.sandbox) << 16 | (sandbox_bytes - chunk_area + rnd(chunk_area - size + 1));
        if (rnd(20) == 0) data = 0xA0000000u | rnd(65536);  // the video-memory image buffers
        if (!reading_ && rnd(10) == 0) data = read_pointer(uint16_t(size));  // a writing chunk may lie anywhere
        put32(b, 2, data);
        put16(b, 6, size);
        break;
    }
    case fn::HBBC:
        put16(b, 2, rnd(3) ? rnd(2) * 8 : rnd(65536));
        put16(b, 4, uint32_t(extent())), put16(b, 6, uint32_t(extent()));
        put16(b, 8, rnd(3) ? rnd(8) : rnd(65536));
        xy(10), xy(14);
        break;
    case fn::HRECT: xy(2); put16(b, 6, uint32_t(extent())), put16(b, 8, uint32_t(extent())); break;
    case fn::HSBP:
        for (int k = 0; k < 3; ++k) put32(b, 2 + 4 * k, rnd(2) ? 0xFF : colour());
        break;
    case fn::HSCS: case fn::ASFONT: {
        // A built header or null: a header of random bytes would hold far pointers
        // anywhere, also past the first megabyte, which pcsim does not have.
        const uint32_t set = rnd(10) || portable_ ? uint32_t(places_.sandbox) << 16 | char_sets_[rnd(3)] : 0;
        if (n == fn::HSCS) put32(b, 2, set);
        else put8(b, 2, rnd(4) ? rnd(4) : rnd(256)), put32(b, 4, set);
        break;
    }
    case fn::HCHST: xy(2); tail(count(20, 200), [&](size_t at) { put8(b, at, rnd(256)); }); break;
    case fn::HCCHST: tail(count(20, 200), [&](size_t at) { put8(b, at, rnd(256)); }); break;
    case fn::ABLKMFI: case fn::ABLKCGA: case fn::AERASE: case fn::ASCROLL: {
        auto cell = [&](size_t at, bool column) { put8(b, at, rnd(4) ? rnd(column ? 128 : 54) : rnd(256)); };
        cell(2, true), cell(3, false);
        put8(b, 4, rnd(4) ? rnd(20) : rnd(256)), put8(b, 5, rnd(4) ? rnd(10) : rnd(256));
        if (n == fn::ABLKMFI || n == fn::ABLKCGA) {
            put32(b, 6, read_pointer(4096));
            put8(b, 10, rnd(4) ? rnd(128) : rnd(256));
        }
        if (n == fn::ASCROLL) cell(6, true), cell(7, false);
        break;
    }
    case fn::ACURSOR: put8(b, 2, rnd(4) ? rnd(128) : rnd(256)), put8(b, 3, rnd(4) ? rnd(54) : rnd(256)); break;
    case fn::ASCUR: put8(b, 2, rnd(20)), put8(b, 3, rnd(20)), put8(b, 4, rnd(4) ? rnd(3) : rnd(256)); break;
    case fn::HINIT: case fn::HSYNC:
        put16(b, 2, rnd(30) ? places_.task_state[rnd(task_states)] : 0);
        break;
    case fn::HSPAL: case fn::HRPAL: tail(count(16, 300), [&](size_t at) { put8(b, at, rnd(64)), put8(b, at + 1, rnd(64)), put8(b, at + 2, rnd(64)); }); break;
    default: break;
    }
    // A sloppy length now and then: short, over-long, or none.  Not for the character
    // sets of HSCS and ASFONT: a short block gives a pointer cut short, outside the
    // sandbox, to data (in the vector table, in ROM) that may hold stroke strings
    // without an end.
    if (!layout.tail && n != fn::HSHS && n != fn::HSCS && n != fn::ASFONT && rnd(10) == 0) {
        static constexpr uint32_t odd[] = {0, 1, 2, 3, 0x7FFF, 0xFFFF, 0x8000};
        length = rnd(2) ? odd[rnd(std::size(odd))] : rnd(64);
    }
    length &= 0xFFFF;
    put16(b, 0, length);
    b.resize(std::min<size_t>(max_block, std::max<size_t>(b.size(), layout.block_size(uint16_t(length)))));
    return c;
}

}  // namespace fuzz
