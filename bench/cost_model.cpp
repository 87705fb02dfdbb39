// The benchmark's cost model and bus-bound floors.
#include "cost_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bench {

namespace {

// Accesses the bus makes for counts by width: 8 and 16 bits one, 32 bits two.
uint64_t bus_accesses(const uint64_t (&by_width)[3]) { return by_width[0] + by_width[1] + 2 * by_width[2]; }

// A row's bytes in video memory, offsets from its (even) start: first..last, of which the
// first and the last may be only partly covered.
struct RowBytes {
    int first, last;
    bool first_partial, last_partial;
};

// Needs x >= 0 and a width of at least 1. In 16 colours x = 3, width = 1000 gives pixels 3..1002,
// so bytes 0..125 with both ends partial; in 256 colours a byte is one pixel and can't be partial.
RowBytes row_bytes(Layout layout, const Rect& r) {
    const int x2 = r.x + r.width - 1;
    if (layout == Layout::packed256) return {r.x, x2, false, false};
    return {r.x / 8, x2 / 8, r.x % 8 != 0, x2 % 8 != 7};
}

// Aligned words covering bytes first..last.
int words_covering(int first, int last) { return first > last ? 0 : last / 2 - first / 2 + 1; }

}  // namespace

double bus_time_us(const pcsim::AccessCounts& video, uint64_t ports) {
    return double(bus_accesses(video.reads)) * video_read_us + double(bus_accesses(video.writes)) * video_write_us +
           double(ports) * port_us;
}

double instruction_time_us(const pcsim::AccessCounts& video, uint64_t ports) {
    return std::max(instruction_us, bus_time_us(video, ports));
}

// The time has to be added per instruction, as the larger of two times does not sum: a 16-bit
// write (0.375) followed by a register instruction (0.14) takes 0.515 µs, while the same counts
// put through the model at once would give 0.375.
void ModelledRun::add_instruction(const pcsim::AccessCounts& own_video, uint64_t own_ports) {
    ++instructions;
    if (!instructions_to_first_access && (own_video.total_reads() || own_video.total_writes()))
        instructions_to_first_access = instructions;
    for (int w = 0; w < 3; ++w) {
        video.reads[w] += own_video.reads[w];
        video.writes[w] += own_video.writes[w];
    }
    ports += own_ports;
    time_us += instruction_time_us(own_video, own_ports);
}

// The snapshots keep accesses made before the meter out of the first instruction. The hook
// captures this, so the object must stay where it is; the port log must not be cleared or switched
// off while metering, as ports are counted by its growth.
InstructionMeter::InstructionMeter(pcsim::Machine& m, size_t video_watch) : m_(m), watch_(video_watch) {
    seen_ = m_.access_counts(watch_);
    seen_ports_ = m_.port_log().size();
    m_.set_instruction_hook([this](uint32_t address) { instruction(address); });
}

// Also runs when the metered code throws, so the machine is not left with a hook into a dead
// object.
InstructionMeter::~InstructionMeter() { m_.set_instruction_hook({}); }

ModelledRun InstructionMeter::finish() {
    close();
    open_ = false;
    m_.set_instruction_hook({});
    return run_;
}

// The hook runs before each counted instruction, so each call closes the one before.
void InstructionMeter::instruction(uint32_t address) {
    // Has to come before open_ changes: close() reads open_ to decide whether the previous
    // instruction is charged.
    close();
    // REP STOSW with CX = 3 reaches the hook four times at one address; the fourth finds CX = 0
    // and is not opened. A repeat that starts with CX = 0 still counts once, when the hook before
    // it had another address.
    open_ = !(address == last_address_ && repeat_finished(address));
    last_address_ = address;
}

void InstructionMeter::close() {
    const pcsim::AccessCounts now = m_.access_counts(watch_);
    const size_t ports = m_.port_log().size();
    if (open_) {
        pcsim::AccessCounts own;
        for (int w = 0; w < 3; ++w) {
            own.reads[w] = now.reads[w] - seen_.reads[w];
            own.writes[w] = now.writes[w] - seen_.writes[w];
        }
        run_.add_instruction(own, ports - seen_ports_);
    }
    // Moved on even when nothing was open, so accesses seen meanwhile are not charged to the next
    // instruction.
    seen_ = now;
    seen_ports_ = ports;
}

// Whether the instruction at `address` is a repeated string instruction whose count is 0.
bool InstructionMeter::repeat_finished(uint32_t address) {
    bool repeated = false, address32 = false;
    for (uint32_t a = address; a < address + 15; ++a) {
        const uint8_t b = m_.read8(a);
        if (b == 0xF2 || b == 0xF3) {
            repeated = true;
        } else if (b == 0x67) {
            address32 = true;
        } else if (b != 0x66 && b != 0x26 && b != 0x2E && b != 0x36 && b != 0x3E && b != 0x64 && b != 0x65) {
            const bool string_op = (b >= 0x6C && b <= 0x6F) || (b >= 0xA4 && b <= 0xA7) || (b >= 0xAA && b <= 0xAF);
            if (!repeated || !string_op) return false;
            const uint32_t ecx = m_.registers().ecx;
            return (address32 ? ecx : ecx & 0xFFFF) == 0;
        }
    }
    return false;
}

double erase_floor_us(unsigned banks) { return double(banks) * 32768 * video_write_us; }

double replacing_fill_floor_us(Layout layout, const Rect& r) {
    const RowBytes b = row_bytes(layout, r);
    // When the row lies in one byte, two partial ends are one read and write: pixels 3..5 of byte
    // 0 cost 1.0 µs, and the whole range 1..-1 is empty. Pixels 3..1002 have two partial bytes and
    // 63 words for bytes 1..124, so 25.625 µs.
    const int partial = b.first == b.last ? (b.first_partial || b.last_partial) : b.first_partial + b.last_partial;
    const int whole_first = b.first + (b.first_partial ? 1 : 0), whole_last = b.last - (b.last_partial ? 1 : 0);
    const double row = words_covering(whole_first, whole_last) * video_write_us +
                       partial * (video_read_us + video_write_us);
    return row * r.height;
}

double mixing_fill_floor_us(Layout layout, const Rect& r) {
    const RowBytes b = row_bytes(layout, r);
    const int accesses = layout == Layout::planar16 ? b.last - b.first + 1 : words_covering(b.first, b.last);
    return double(accesses) * (video_read_us + video_write_us) * r.height;
}

double image_read_floor_us(const Rect& r) {
    const RowBytes b = row_bytes(Layout::packed256, r);
    return double(words_covering(b.first, b.last)) * video_read_us * r.height;
}

double line_floor_us(Layout layout, int row_bytes, const std::vector<std::pair<int, int>>& points) {
    double us = 0;
    long bank = -1;
    for (size_t i = 1; i < points.size(); ++i) {
        const int x0 = points[i - 1].first, y0 = points[i - 1].second;
        const int dx = points[i].first - x0, dy = points[i].second - y0;
        const int major = std::max(std::abs(dx), std::abs(dy));
        // Reset for each segment, so a byte shared by the end of one segment and the start of the
        // next is charged twice; bank is kept across segments, and the first bank is free.
        long last_byte = -1;
        for (int k = 0; k < major; ++k) {
            // Any rounding of the minor axis touches the same number of bytes but for
            // the odd one; the floor does not depend on the driver's choice.
            const int x = x0 + int(std::lround(double(dx) * k / major));
            const int y = y0 + int(std::lround(double(dy) * k / major));
            const long byte = long(y) * row_bytes + (layout == Layout::planar16 ? x / 8 : x);
            if (byte >> 16 != bank) {
                if (bank >= 0) us += port_us;
                bank = byte >> 16;
            }
            if (layout == Layout::packed256) {
                us += video_write_us;
            } else if (byte != last_byte) {
                us += video_read_us + video_write_us;
            }
            last_byte = byte;
        }
    }
    return us;
}

double replacing_spans_floor_us(Layout layout, const std::vector<Span>& spans) {
    double us = 0;
    for (const Span& s : spans) us += replacing_fill_floor_us(layout, {s.x1, s.y, s.x2 - s.x1 + 1, 1});
    return us;
}

double mixing_spans_floor_us(Layout layout, const std::vector<Span>& spans) {
    double us = 0;
    for (const Span& s : spans) us += mixing_fill_floor_us(layout, {s.x1, s.y, s.x2 - s.x1 + 1, 1});
    return us;
}

double transparent_text_floor_us(Layout layout, const std::vector<uint8_t>& glyph_rows) {
    double us = 0;
    for (const uint8_t bits : glyph_rows) {
        if (layout == Layout::planar16) {
            if (bits) us += video_read_us + video_write_us;
        } else {
            // The mask walks C0h, 30h, 0Ch, 03h: glyph byte 81h touches the outer two pairs, so
            // 0.75 µs.
            for (int pair = 0; pair < 4; ++pair)
                if (bits & (0xC0 >> (2 * pair))) us += video_write_us;
        }
    }
    return us;
}

}  // namespace bench
