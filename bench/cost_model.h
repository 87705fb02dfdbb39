// The benchmark's cost model: a 33 MHz 386 on an 8 MHz ISA bus, applied to pcsim's exact
// counts, and the bus-bound floor each measured time is compared with.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pcsim/machine.h"
#include "pcsim/observe.h"

namespace bench {

// Times in microseconds.
inline constexpr double instruction_us = 0.14;   // an instruction that waits for no bus access
inline constexpr double video_write_us = 0.375;  // an 8- or 16-bit video memory write
inline constexpr double video_read_us = 0.625;   // an 8- or 16-bit video memory read
inline constexpr double port_us = 1.1;           // IN or OUT of any width

// Bus time of video memory accesses (as the board receives them: a 32-bit access is two
// accesses, an unaligned one arrives already split) and port accesses.
double bus_time_us(const pcsim::AccessCounts& video, uint64_t ports);

// One executed instruction takes its bus time or the instruction time, whichever is longer.
double instruction_time_us(const pcsim::AccessCounts& video, uint64_t ports);

// A measured run, summed one executed instruction at a time (each iteration of a repeated
// string instruction is one).
struct ModelledRun {
    uint64_t instructions = 0;
    pcsim::AccessCounts video;
    uint64_t ports = 0;
    double time_us = 0;
    // Instructions up to and including the first that accessed video memory (0: none did).
    uint64_t instructions_to_first_access = 0;
    void add_instruction(const pcsim::AccessCounts& own_video, uint64_t own_ports);
};

// Applies the model while the machine runs: each executed instruction with its own video
// memory accesses (those of the count watch `video_watch`) and port accesses (the port log,
// which the caller enables).  From construction to finish() it holds the machine's
// instruction hook.  pcsim counts a repeated string instruction once more when it finds
// (E)CX at 0 after its last iteration; that extra count is not an instruction here.
class InstructionMeter {
public:
    InstructionMeter(pcsim::Machine& m, size_t video_watch);
    ~InstructionMeter();
    InstructionMeter(const InstructionMeter&) = delete;
    InstructionMeter& operator=(const InstructionMeter&) = delete;
    // Ends the metering: the run so far.
    ModelledRun finish();

private:
    void instruction(uint32_t address);  // from the hook, before the instruction runs
    void close();                        // the instruction since the last hook call
    bool repeat_finished(uint32_t address);

    pcsim::Machine& m_;
    size_t watch_;
    pcsim::AccessCounts seen_;
    size_t seen_ports_ = 0;
    bool open_ = false;  // an instruction has started and is not closed
    uint32_t last_address_ = ~0u;
    ModelledRun run_;
};

// ---- Bus-bound floors ----

// How pixels lie in a row of video memory; rows start at even addresses in every mode.
enum class Layout {
    planar16,   // 16 colours: 8 pixels per byte, in each of the four planes
    packed256,  // 256 colours: a byte per pixel
};

struct Rect {
    int x, y, width, height;
};

// The erase: 32768 aligned 16-bit writes per 64 KB bank it clears.
double erase_floor_us(unsigned banks);
// A replacing fill: per row, the aligned 16-bit writes covering its whole bytes, and a read
// and a write for each partial edge byte.
double replacing_fill_floor_us(Layout layout, const Rect& r);
// A fill that combines with the screen: in 16 colours an 8-bit read and write through the
// latches per byte changed; in 256 colours an aligned 16-bit read and write per word
// (two pixels) of the row.
double mixing_fill_floor_us(Layout layout, const Rect& r);
// A 256-colour byte-image read into ordinary memory: an aligned 16-bit read per word
// (two pixels) of the row; the memory side costs no bus time.  (A byte-image write
// costs what a replacing fill does.)
double image_read_floor_us(const Rect& r);

// A row's span of pixels x1..x2 (inclusive) in row y.
struct Span {
    int y, x1, x2;
};

// A line's floor: in 16 colours an 8-bit read and write per byte touched (a run of
// consecutive pixels of a segment in the same byte is one), in 256 colours a write per
// pixel; the pixels are each segment's major length (its last pixel is not drawn), and
// each change of the 64 KB bank along the way one port access.  `row_bytes` is the
// screen's bytes per row of a plane (16 colours) or of pixels (256).
double line_floor_us(Layout layout, int row_bytes, const std::vector<std::pair<int, int>>& points);
// Spans filled by replacing or by combining with the screen: the rectangle's rules row by row.
double replacing_spans_floor_us(Layout layout, const std::vector<Span>& spans);
double mixing_spans_floor_us(Layout layout, const std::vector<Span>& spans);
// Transparent text over aligned cells (x a multiple of 8): for each glyph row byte of
// a cell, in 16 colours an 8-bit read and write when it has foreground bits; in 256
// colours a write for each aligned pair of pixels holding foreground (one 16-bit write
// when both are, one 8-bit write otherwise).
double transparent_text_floor_us(Layout layout, const std::vector<uint8_t>& glyph_rows);

}  // namespace bench
