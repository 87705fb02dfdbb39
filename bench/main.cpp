// pelvo-bench: exact instruction, port and memory counts of both driver programs in
// pcsim, printed as Markdown tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/layouts.h"
#include "installed_driver.h"

namespace {

namespace fn = ai::fn;
using bench::Counts;
using bench::InstalledDriver;
using bench::Layout;
using bench::Rect;
using pcsim::vga::BoardConfig;

struct Board {
    const char* name;
    BoardConfig config;
};

BoardConfig board(uint8_t crtc37, uint32_t memory_kb) {
    BoardConfig c;  // the standard PC's board, with another identity or memory size
    c.crtc37_reset = crtc37;
    c.memory_kb = memory_kb;
    return c;
}

const Board board_1mb{"1 MB", BoardConfig{}};
const Board board_512kb{"512 KB", board(0x0A, 512)};
const Board board_1mb_probed{"1 MB, CRTC 37h = 8Ah", board(0x8A, 1024)};
const Board board_512kb_probed{"512 KB, CRTC 37h = 8Ah", board(0x8A, 512)};

// A program on a board, and the board-driver record its installer must pick there.
struct Case {
    // record is the middle part of the symbol names board_record_..._start and _end, so it has to
    // match the .sym file: b1m is looked up as board_record_b1m_start.
    const char* program;
    const Board* board;
    const char* record;
};

// One case per record: sizes, the query, AI calls and board routines.
const Case record_cases[] = {
    {"PELVO-16", &board_1mb, "b16"},
    {"PELVO256", &board_512kb, "b512"},
    {"PELVO256", &board_1mb, "b1m"},
};

// Installation on every kind of board, with and without the memory probe.
const Case installation_cases[] = {
    {"PELVO-16", &board_1mb, "b16"},        {"PELVO-16", &board_512kb, "b16"},
    {"PELVO-16", &board_1mb_probed, "b16"}, {"PELVO-16", &board_512kb_probed, "b16"},
    {"PELVO256", &board_1mb, "b1m"},        {"PELVO256", &board_512kb, "b512"},
    {"PELVO256", &board_1mb_probed, "b1m"}, {"PELVO256", &board_512kb_probed, "b512"},
};

struct AiCall {
    const char* name;
    int function;
    // The first word is the length in bytes of what follows, itself not counted: {4, 0x0007,
    // 0x0000} has two words after it. An odd length such as HSMODE's 1 leaves the high byte of the
    // last word unused.
    std::vector<uint16_t> block;  // parameter block words; HINIT gets the task-state segment appended
};

// A palette buffer of the whole DAC: length 769, then the mask byte and 768 bytes.
std::vector<uint16_t> palette_buffer() {
    // The length is odd, so 769 bytes need 385 words (770 bytes) after the length word, with one
    // byte to spare.
    std::vector<uint16_t> words(1 + 385, 0);
    words[0] = 769;
    return words;
}

// In this order: HINIT first, so the others work on a task state; the adapter calls
// from the first open (which records the text state) to the close.
const AiCall ai_calls[] = {
    {"HINIT", fn::HINIT, {2}},
    {"HSCOL", fn::HSCOL, {4, 0x0007, 0x0000}},
    {"HQCP", fn::HQCP, {4, 0, 0}},
    {"HSMX", fn::HSMX, {2, 0x0C03}},  // foreground 3, background 12
    {"HQDPS", fn::HQDPS, {6, 0, 0, 0}},
    {"HOPEN, first, flags 0, mode 0", fn::HOPEN, {3, 0x0000, 0}},
    {"HOPEN again, flags C0h", fn::HOPEN, {3, 0x00C0, 0}},
    {"HSMODE 1", fn::HSMODE, {1, 1}},
    {"HLDPAL, one entry", fn::HLDPAL, {10, 0, 1, 1, 0, 0}},
    {"HLDPAL, default palette", fn::HLDPAL, {10, 1, 0, 0, 0, 0}},
    {"HSPAL, 256 entries", fn::HSPAL, palette_buffer()},
    {"HRPAL, 256 entries", fn::HRPAL, palette_buffer()},
    {"HQMODE", fn::HQMODE, std::vector<uint16_t>(10, 0)},
    {"HCLOSE", fn::HCLOSE, {0}},
};

// The values are positions in the driver's board routine table, four bytes an entry: setup_mode is
// at offset 12. They have to follow the driver's table; positions 1 and 2 are not measured here.
enum Routine { select_bank = 0, setup_mode = 3, program_bios_mode = 4, save_font_area = 5, restore_font_area = 6 };

struct RoutineCall {
    const char* name;
    Routine routine;
    uint16_t argument;
};

// In this order: the mode is set up first; installation leaves no bank recorded, so
// the first select_bank changes the bank and the second finds it unchanged.
const RoutineCall routine_calls[] = {
    {"setup_mode (mode 0)", setup_mode, 0},
    {"program_bios_mode", program_bios_mode, 0},
    {"select_bank, bank changes", select_bank, 1},
    {"select_bank, bank unchanged", select_bank, 1},
    {"save_font_area", save_font_area, 0},
    {"restore_font_area", restore_font_area, 0},
};

// ---- Fills under the cost model ----

// A program whose mode 0 the fill rows draw in, and how its screen lies in video memory.
struct FillProgram {
    Case c;
    Layout layout;
    unsigned erase_banks;  // 64 KB banks its erase clears in mode 0
};

// Two banks cover the 98304 bytes a plane of 1024 x 768 takes (128 bytes by 768 rows). Sixteen are
// the board's whole 1 MB, more than the 12 banks the 256-colour screen fills, so this floor is 16
// x 12.288 = 196.608 ms.
const FillProgram fill_programs[] = {
    {{"PELVO-16", &board_1mb, "b16"}, Layout::planar16, 2},
    {{"PELVO256", &board_1mb, "b1m"}, Layout::packed256, 16},
};

// The attributes a row sets after the common set-up.
enum class Attributes { overpaint, xor_mix, checker_pattern, checker_xor_transparent, add_where_equal };

// floor_us is a plain function pointer, so the lambdas in the table can't capture anything; they
// reach the rectangles because those are at namespace scope. A target_256 of 0 means that target
// holds for both programs, and the rows marked only_256 are passed over for PELVO-16.
struct FillRow {
    const char* name;
    Attributes attributes;
    AiCall call;
    double (*floor_us)(const FillProgram&);  // the bus-bound time the ratio is taken against
    double target;                           // the ratio to stay within
    double target_256 = 0;                   // PELVO256's, when it differs
    bool only_256 = false;                   // a row of the 256-colour mixes
};

const Rect full_screen{0, 0, 1024, 768};
// Pixels 3..1002 leave a partial byte at each end in 16 colours and half a word at each end in
// 256, so the edge handling is part of what is measured. The shapes table reuses it as the floor
// of the four-vertex figure, and the workloads for the plane-masked fill.
const Rect big_rect{3, 20, 1000, 700};

AiCall hrect(const Rect& r) {
    return {"HRECT", fn::HRECT, {8, uint16_t(r.x), uint16_t(r.y), uint16_t(r.width), uint16_t(r.height)}};
}

// The floor of a row must belong to the same rectangle as its call, as nothing checks that the two
// agree. vesa_rows() takes names, attributes and calls from here too, so a new row also shows up
// in the VESA comparison.
const FillRow fill_rows[] = {
    {"HEGS", Attributes::overpaint, {"HEGS", fn::HEGS, {0}},
     [](const FillProgram& p) { return bench::erase_floor_us(p.erase_banks); }, 1.05},
    {"HRECT full screen", Attributes::overpaint, hrect(full_screen),
     [](const FillProgram& p) { return bench::replacing_fill_floor_us(p.layout, full_screen); }, 1.1, 1.05},
    {"HRECT 1000 x 700 at (3, 20)", Attributes::overpaint, hrect(big_rect),
     [](const FillProgram& p) { return bench::replacing_fill_floor_us(p.layout, big_rect); }, 1.1, 1.05},
    {"HRECT 1000 x 700 at (3, 20), XOR", Attributes::xor_mix, hrect(big_rect),
     [](const FillProgram& p) { return bench::mixing_fill_floor_us(p.layout, big_rect); }, 1.1},
    // In 256 colours a patterned fill is held to the bus time of a mix.
    {"HRECT 1000 x 700 at (3, 20), 8 x 8 checker", Attributes::checker_pattern, hrect(big_rect),
     [](const FillProgram& p) {
         // A checker in 256 colours gets the larger floor, with a read for each word: 501 words at
         // 1.0 µs a row. In 16 colours it is measured against a solid fill, 25.625 µs a row, with
         // the looser target of 2.0.
         return p.layout == Layout::packed256 ? bench::mixing_fill_floor_us(p.layout, big_rect)
                                              : bench::replacing_fill_floor_us(p.layout, big_rect);
     },
     2.0, 1.5},
    {"HRECT 1000 x 700 at (3, 20), 8 x 8 checker, mixes (4, 5)", Attributes::checker_xor_transparent,
     hrect(big_rect), [](const FillProgram& p) { return bench::mixing_fill_floor_us(p.layout, big_rect); }, 1.5, 1.5,
     true},
    {"HRECT 1000 x 700 at (3, 20), mix 8, comparison 6", Attributes::add_where_equal, hrect(big_rect),
     [](const FillProgram& p) { return bench::mixing_fill_floor_us(p.layout, big_rect); }, 1.5, 1.5, true},
};

// Set once in main() before the first installation; install(), install_on_vesa() and profile()
// read it, so changing it later would mix two folders in one run.
std::string dos_dir = PELVO_DOS_DIR;

// Installs the case's program and checks that it copied the expected record.
InstalledDriver install(const Case& c) {
    // Boots a new emulated PC on each call, so no screen content, bank or attribute carries over
    // from one table row to the next when a row installs its own.
    InstalledDriver driver(dos_dir, c.program, c.board->config);
    // The two lines come from different places: the record copied into resident memory and the
    // record named in the program file. If the installer took another record, the tables would
    // carry wrong labels, so the run stops here.
    if (driver.installed_display_line() != driver.image_display_line(c.record))
        throw std::runtime_error(std::string(c.program) + " on the " + c.board->name + " board did not install " +
                                 c.record + " but \"" + driver.installed_display_line() + "\"");
    return driver;
}

// pcsim's VESA board in one of its layouts (below), and the program installed there.
struct VesaBoard;
// Declared ahead because install_on() needs it, while the boards and the definition come much
// later; VesaBoard may stay incomplete here, as it is only passed by reference.
InstalledDriver install_on_vesa(const char* program, const VesaBoard& board);

// The program of `p` on the family's board (`vesa` null) or on that VESA board.
InstalledDriver install_on(const FillProgram& p, const VesaBoard* vesa) {
    // The two ways check the record differently: install() compares it with the case's record,
    // install_on_vesa() looks for the VBE record's display line. On a VESA board p.c.board and
    // p.c.record are not used.
    return vesa ? install_on_vesa(p.c.program, *vesa) : install(p.c);
}

// The little-endian bytes of a block of words.
std::vector<uint8_t> block_bytes(const std::vector<uint16_t>& words) {
    // {4, 0x0007, 0x0000} becomes 04 00 07 00 00 00. Blocks with odd-sized fields are written as
    // bytes by their callers instead.
    std::vector<uint8_t> block;
    for (uint16_t w : words) block.insert(block.end(), {uint8_t(w), uint8_t(w >> 8)});
    return block;
}

std::string by_width(const uint64_t (&n)[3]) {
    return std::to_string(n[0]) + " / " + std::to_string(n[1]) + " / " + std::to_string(n[2]);
}

void sizes() {
    std::printf("### Image and resident size (bytes)\n\n");
    std::printf("| Program | Record | Image | Resident data | Resident code | Record | Resident (PSP, data, stack, code, record) |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|\n");
    for (const Case& c : record_cases) {
        InstalledDriver d = install(c);
        const std::string record = std::string("board_record_") + c.record;
        // Symbols are offsets: board_space is where the record is copied to in the code segment,
        // so its value is also the length of the code before it, and the record's own size is the
        // difference of its end and start symbols.
        std::printf("| %s | %s | %llu | %u | %u | %u | %u |\n", c.program, c.record, (unsigned long long)d.image_bytes(),
                    unsigned(d.symbol("resident_data_end")), unsigned(d.symbol("board_space")),
                    unsigned(d.symbol(record + "_end") - d.symbol(record + "_start")), d.resident_bytes());
    }
    std::printf("\n");
}

void installation() {
    std::printf("### Installation\n\n");
    std::printf("The whole run of the program with /I; the port accesses are the detection's and, where\n");
    std::printf("CRTC 37h = 8Ah, the memory probe's, as are the video memory accesses (by width, 8 / 16 /\n");
    std::printf("32 bits).\n\n");
    std::printf("| Program | Board | Record | Instructions | Port reads | Port writes | Video reads | Video writes |\n");
    std::printf("|---|---|---|---:|---:|---:|---:|---:|\n");
    for (const Case& c : installation_cases) {
        // A copy, since installation() returns a reference into the temporary driver, which is
        // gone after this statement. The counts were taken by the constructor.
        const Counts n = install(c).installation();
        std::printf("| %s | %s | %s | %llu | %llu | %llu | %s | %s |\n", c.program, c.board->name, c.record,
                    (unsigned long long)n.instructions, (unsigned long long)n.port_reads,
                    (unsigned long long)n.port_writes, by_width(n.video.reads).c_str(),
                    by_width(n.video.writes).c_str());
    }
    std::printf("\n");
}

void query_and_ai_calls() {
    std::printf("### INT 7Fh query and AI calls through the gateway\n\n");
    std::printf("Instructions from the caller's INT or far call to the return; driver stack bytes: its top\n");
    std::printf("minus the lowest SP seen while the driver's code ran.\n\n");
    std::printf("| Program | Record | Call | Instructions | Driver stack bytes |\n");
    std::printf("|---|---|---|---:|---:|\n");
    for (const Case& c : record_cases) {
        // One installation serves the whole list of a program, as each call works on the state the
        // ones before it left; the order of ai_calls is part of what is measured.
        InstalledDriver d = install(c);
        std::printf("| %s | %s | INT 7Fh, AX = 0105h | %llu | (caller's stack) |\n", c.program, c.record,
                    (unsigned long long)d.query().instructions);
        const uint16_t task_state = d.new_task_state();
        for (const AiCall& call : ai_calls) {
            std::vector<uint16_t> words = call.block;
            // The segment is known only after an allocation in this PC, so it can't be in the
            // constant table; HINIT's length of 2 already counts it.
            if (call.function == fn::HINIT) words.push_back(task_state);
            // Without the model, so no meter runs and video memory isn't watched; these
            // instruction counts come straight from the machine.
            const Counts n = d.ai_call(call.function, block_bytes(words));
            std::printf("| %s | %s | %s | %llu | %s |\n", c.program, c.record, call.name,
                        (unsigned long long)n.instructions,
                        n.stack_bytes ? std::to_string(*n.stack_bytes).c_str() : "none");
        }
    }
    std::printf("\n");
}

void board_routines() {
    std::printf("### Board routines through the relocated table\n\n");
    std::printf("Instructions of the routine (from the 32-bit near call to its return); video memory\n");
    std::printf("accesses by width, 8 / 16 / 32 bits.\n\n");
    std::printf("| Program | Record | Routine | Instructions | Port reads | Port writes | Video reads | Video writes |\n");
    std::printf("|---|---|---|---:|---:|---:|---:|---:|\n");
    for (const Case& c : record_cases) {
        InstalledDriver d = install(c);
        for (const RoutineCall& call : routine_calls) {
            const Counts n = d.board_call(call.routine, call.argument);
            std::printf("| %s | %s | %s | %llu | %llu | %llu | %s | %s |\n", c.program, c.record, call.name,
                        (unsigned long long)n.instructions, (unsigned long long)n.port_reads,
                        (unsigned long long)n.port_writes, by_width(n.video.reads).c_str(),
                        by_width(n.video.writes).c_str());
        }
    }
    std::printf("\n");
}

// HINIT, HOPEN mode 0, foreground 14, background 1, overpaint both, then the row's own
// attributes; none of it measured.
void set_up_fill(InstalledDriver& d, Attributes attributes) {
    // Expects a freshly installed driver. In HSMX's word the low byte is the foreground mix and
    // the high byte the background mix, so 0x0202 sets both to 2. HINIT has to come first, as the
    // later calls work on the task state it is given, and HOPEN's zero word selects AI mode 0.
    const std::vector<AiCall> common = {
        {"HINIT", fn::HINIT, {2, d.new_task_state()}}, {"HOPEN", fn::HOPEN, {3, 0x0000, 0}},
        {"HSCOL", fn::HSCOL, {4, 14, 0}},
        {"HSBCOL", fn::HSBCOL, {4, 1, 0}},           {"HSMX", fn::HSMX, {2, 0x0202}},
    };
    for (const AiCall& call : common) d.ai_call(call.function, block_bytes(call.block));
    if (attributes == Attributes::xor_mix) d.ai_call(fn::HSMX, block_bytes({2, 0x0204}));
    if (attributes == Attributes::add_where_equal) {
        d.ai_call(fn::HSMX, block_bytes({2, 0x0208}));
        // Written as bytes because the length is odd: 5 and 0 form the length word, then come four
        // colour bytes and the function byte.
        d.ai_call(fn::HSCMP, {5, 0, 0, 0, 0, 0, 6});   // comparison colour 0 (the erased screen), function 6
    }
    if (attributes == Attributes::checker_pattern || attributes == Attributes::checker_xor_transparent) {
        // The bits have to be in the PC's memory before HSPATT, whose block carries their far
        // address; AAh and 55h rows alternate, so neighbouring pixels differ in both directions.
        // 0x0808 is the 8 x 8 size.
        const pcsim::FarPtr bits = d.put_data({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
        d.ai_call(fn::HSPATT, block_bytes({14, 0x0808, 0, 0, bits.offset, bits.segment, 0, 0}));
    }
    if (attributes == Attributes::checker_xor_transparent) d.ai_call(fn::HSMX, block_bytes({2, 0x0504}));
}

std::string milliseconds(double us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", us / 1000);
    return text;
}

void fills() {
    std::printf("### Fills under the cost model\n\n");
    std::printf("AI mode 0 on the 1 MB board, foreground 14, background 1, mixes (2, 2) unless the row\n");
    std::printf("names others; HINIT, HOPEN and the attributes are set up first, only the call is\n");
    std::printf("measured. The cost model: a 33 MHz 386 on an 8 MHz ISA bus; each executed instruction\n");
    std::printf("(each iteration of a repeated string instruction is one) takes 0.14 µs or the time of\n");
    std::printf("its own bus accesses, whichever is longer: a video memory write 0.375 µs, a read\n");
    std::printf("0.625 µs (a 32-bit access is two), a port access 1.1 µs. Bus-bound: the erase's\n");
    std::printf("32768 16-bit writes per bank; a replacing fill's aligned 16-bit writes of each row's\n");
    std::printf("whole bytes and a read and a write per partial edge byte; XOR's 8-bit read and write\n");
    std::printf("per byte changed in 16 colours, an aligned 16-bit read and write per two pixels in 256;\n");
    std::printf("the checker (AAh, 55h rows) against the same solid rectangle. Video accesses by width,\n");
    std::printf("8 / 16 / 32 bits; the ratio is modelled / bus-bound.\n\n");
    std::printf("| Program | Call | Instructions | Video reads | Video writes | Ports | Modelled ms | Bus-bound ms | Ratio "
                "| Target | Met | Driver stack bytes |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|\n");
    for (const FillProgram& p : fill_programs) {
        for (const FillRow& row : fill_rows) {
            if (row.only_256 && p.layout != Layout::packed256) continue;
            const double target = p.layout == Layout::packed256 && row.target_256 ? row.target_256 : row.target;
            // Installed anew for each row, so the attributes, the current bank and the screen are
            // those set_up_fill() leaves and not what the previous row drew.
            InstalledDriver d = install(p.c);
            set_up_fill(d, row.attributes);
            const Counts n = d.ai_call(row.call.function, block_bytes(row.call.block), true);
            // The optional is filled because ai_call() was asked for the model. The table prints
            // the model's instruction count, in which the closing pass of a repeated string
            // instruction is left out, and so it can be below n.instructions.
            const bench::ModelledRun& m = *n.model;
            // The floor is above 0 for each row of the table, since banks, width and height are; a
            // ratio near 1 means that almost all of the modelled time is the least bus time the
            // fill needs.
            const double floor = row.floor_us(p), ratio = m.time_us / floor;
            // A call that drew nothing would be fast and pass its target, so it is marked instead
            // of getting a yes.
            std::printf("| %s | %s | %llu | %s | %s | %llu | %s | %s | %.3f | %.2f | %s | %s |\n", p.c.program,
                        row.name, (unsigned long long)m.instructions, by_width(m.video.reads).c_str(),
                        by_width(m.video.writes).c_str(), (unsigned long long)m.ports,
                        milliseconds(m.time_us).c_str(), milliseconds(floor).c_str(), ratio, target,
                        m.video.total_writes() == 0 ? "(draws nothing)" : ratio <= target ? "yes" : "no",
                        n.stack_bytes ? std::to_string(*n.stack_bytes).c_str() : "none");
        }
    }
    std::printf("\n");
}

// ---- Markers and areas under the cost model ----

// 1000 markers of 7 x 7 at points with x mod 8 = `align`: 100 a row, 10 rows.
std::vector<uint16_t> marker_points(int align) {
    // 4000 is 1000 points of two 16-bit words. Cells are 8 columns and 9 rows apart, so 7 x 7
    // shapes do not overlap; the last point is at (808 + align, 104), well inside the screen.
    std::vector<uint16_t> words = {4000};
    for (int k = 0; k < 1000; ++k) {
        // With align 0 a shape centred on x = 16 covers pixels 13..19, in bytes 1 and 2; with
        // align 3 it covers 16..22, all in byte 2.
        words.push_back(uint16_t(16 + (k % 100) * 8 + align));
        words.push_back(uint16_t(20 + (k / 100) * 9 + 3));
    }
    return words;
}

// HLINE through the points, for the area definitions.
std::vector<uint16_t> polyline(const std::vector<std::pair<int, int>>& points) {
    // Four bytes a point, so the length word holds up to 16383 points. For the 201 points of
    // short_vectors() it is 804.
    std::vector<uint16_t> words = {uint16_t(points.size() * 4)};
    for (const auto& p : points) words.insert(words.end(), {uint16_t(p.first), uint16_t(p.second)});
    return words;
}

// A five-pointed star on a circle of radius 300 around (512, 384), drawn point to
// second point.
std::vector<std::pair<int, int>> star_points() {
    // 144 degrees is two fifths of a turn, so successive points skip one corner and the edges
    // cross. The first is (512, 84), at the top because y grows downwards; it is not repeated at
    // the end.
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k < 5; ++k) {
        const double a = (-90.0 + k * 144.0) * 3.14159265358979323846 / 180.0;
        points.emplace_back(int(std::lround(512 + 300 * std::cos(a))), int(std::lround(384 + 300 * std::sin(a))));
    }
    return points;
}

struct ShapeRow {
    const char* name;
    // Also decides how the row is set up: an empty polyline means that a marker shape is loaded,
    // any other that an area is defined before the measured call.
    std::vector<uint16_t> area;   // the polyline of the area HEAR fills, none for markers
    AiCall call;
    // Markers: 1000 cells of 49 pixels, 49000. With 0 the target decides: above 0 it is a ratio to
    // the floor of big_rect, and 0 leaves the ratio and target blank.
    uint64_t pixels;              // for the time per pixel; 0: against the bus-bound rectangle
    double target;                // µs per pixel, or the ratio to the bus-bound time
};

void shapes() {
    std::printf("### Markers and areas under the cost model\n\n");
    std::printf("The fills' set-up and cost model; markers: one HMRK of 1000 points with a 7 x 7 shape\n");
    std::printf("(rows 9D 3B A6 5F C1 72 E8), the time per pixel of the cells against its target; areas:\n");
    std::printf("HBAR, the figure through HLINE and then HEAR, only HEAR measured; the 1000 x 700 figure\n");
    std::printf("against the bus-bound time of the same rectangle, the star by its time alone.\n\n");
    std::printf("| Program | Call | Instructions | Video reads | Video writes | Ports | Modelled ms | Per pixel µs "
                "| Ratio | Target | Met | Driver stack bytes |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|\n");
    // The four-vertex figure's corners (3, 20) and (1002, 719) are inclusive, so it covers the
    // 1000 x 700 pixels of big_rect and can be held to that rectangle's floor.
    const ShapeRow rows[] = {
        {"HMRK, 1000 markers 7 x 7 at x mod 8 = 0 (cells two bytes wide)", {}, {"HMRK", fn::HMRK, marker_points(0)},
         49000, 1.5},
        {"HMRK, 1000 markers 7 x 7 at x mod 8 = 3 (cells in one byte)", {}, {"HMRK", fn::HMRK, marker_points(3)},
         49000, 1.5},
        {"HEAR, 1000 x 700 four-vertex figure at (3, 20)", polyline({{3, 20}, {1002, 20}, {1002, 719}, {3, 719}}),
         {"HEAR", fn::HEAR, {1, 0}}, 0, 1.7},
        {"HEAR, five-pointed star", polyline(star_points()), {"HEAR", fn::HEAR, {1, 0}}, 0, 0},
    };
    for (const FillProgram& p : fill_programs) {
        for (const ShapeRow& row : rows) {
            InstalledDriver d = install(p.c);
            set_up_fill(d, Attributes::overpaint);
            if (row.area.empty()) {
                // Seven rows of one byte each; 0x0707 in the block gives the 7 x 7 size, and the
                // shape has to be in the PC's memory before HSMARK is given its far address.
                const pcsim::FarPtr shape = d.put_data({0x9D, 0x3B, 0xA6, 0x5F, 0xC1, 0x72, 0xE8});
                d.ai_call(fn::HSMARK, block_bytes({14, 0x0707, 0, 0, shape.offset, shape.segment, 0, 0}));
            } else {
                // HBAR opens the area and HLINE gives its outline, both unmeasured; the HEAR below
                // then has the filling to do, and its time holds nothing of the definition.
                d.ai_call(fn::HBAR, block_bytes({0}));
                d.ai_call(fn::HLINE, block_bytes(row.area));
            }
            const Counts n = d.ai_call(row.call.function, block_bytes(row.call.block), true);
            const bench::ModelledRun& m = *n.model;
            char per_pixel[32] = "", ratio[32] = "", target[32] = "", met[32] = "";
            if (row.pixels) {
                const double us = m.time_us / double(row.pixels);
                std::snprintf(per_pixel, sizeof per_pixel, "%.3f", us);
                std::snprintf(target, sizeof target, "%.2f µs", row.target);
                std::snprintf(met, sizeof met, "%s", us <= row.target ? "yes" : "no");
            } else if (row.target > 0) {
                // The star has no rectangle to compare with: its time alone.
                const double r = m.time_us / bench::replacing_fill_floor_us(p.layout, big_rect);
                std::snprintf(ratio, sizeof ratio, "%.3f", r);
                std::snprintf(target, sizeof target, "%.2f", row.target);
                std::snprintf(met, sizeof met, "%s", r <= row.target ? "yes" : "no");
            }
            // Comes after the comparisons because it overrides their verdict: a call that wrote no
            // video memory would pass on time alone.
            if (m.video.total_writes() == 0) std::snprintf(met, sizeof met, "(draws nothing)");
            std::printf("| %s | %s | %llu | %s | %s | %llu | %s | %s | %s | %s | %s | %s |\n", p.c.program, row.name,
                        (unsigned long long)m.instructions, by_width(m.video.reads).c_str(),
                        by_width(m.video.writes).c_str(), (unsigned long long)m.ports, milliseconds(m.time_us).c_str(),
                        per_pixel, row.area.empty() ? "" : ratio, target, met,
                        n.stack_bytes ? std::to_string(*n.stack_bytes).c_str() : "none");
        }
    }
    std::printf("\n");
}

// ---- Lines under the cost model ----

// A line row: the polyline HLINE draws (pixels: its segments' major lengths, the last
// pixel not drawn) under the row's attributes, and the per-pixel limits it is held to
// (0: reported only).
struct LineRow {
    const char* name;
    std::vector<std::pair<int, int>> points;
    // The rows of the table are initialized by position, so these fields must keep their order: 7,
    // 1, 2, false, 1.3, 12, 1, 8 are line type, width, mix, only_256, then the access and
    // instruction limits of PELVO-16 and of PELVO256.
    uint8_t line_type = 7;     // HSLT
    uint8_t width = 1;         // HSLW
    uint8_t ai_mix = 2;        // HSMX foreground
    bool only_256 = false;
    double accesses_16 = 0, instructions_16 = 0;   // per pixel, PELVO-16
    double accesses_256 = 0, instructions_256 = 0; // per pixel, PELVO256
};

// A segment has as many pixels as its longer axis has steps, as its last one is not drawn: (512,
// 384) to (1012, 584) gives max(500, 200) = 500. Fewer than two points give 0, and lines() divides
// by the result, so a row needs at least one segment.
uint64_t polyline_pixels(const std::vector<std::pair<int, int>>& points) {
    uint64_t n = 0;
    for (size_t i = 1; i < points.size(); ++i)
        n += uint64_t(std::max(std::abs(points[i].first - points[i - 1].first),
                               std::abs(points[i].second - points[i - 1].second)));
    return n;
}

// 100 points on a circle of radius 300 around (512, 384), each joined to the one 37
// further on: long segments in every direction.
std::vector<std::pair<int, int>> polygon_points() {
    // 37 and 100 have no common factor, so k * 37 % 100 visits each of the 100 positions once. The
    // product is reduced as an integer before the angle is formed. The last point is not joined to
    // the first, which makes 99 segments.
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k < 100; ++k) {
        const double a = (k * 37 % 100) * 2 * 3.14159265358979323846 / 100;
        points.emplace_back(int(std::lround(512 + 300 * std::cos(a))), int(std::lround(384 + 300 * std::sin(a))));
    }
    return points;
}

void lines() {
    std::printf("### Lines under the cost model\n\n");
    std::printf("The fills' set-up and cost model, end-point mode 0 (the last pixel of each segment is\n");
    std::printf("not drawn); pixels are the segments' major lengths. Lines from (512, 384); the vertical\n");
    std::printf("line is 700 pixels, as the screen is 768 rows. Targets per pixel: x-major solid lines\n");
    std::printf("at most 1.3 video accesses, y-major at most 2, at most 12 instructions in 16 colours;\n");
    std::printf("at most 1 access and 8 instructions for solid lines and 14 instructions for mix 11 in\n");
    std::printf("256 colours.\n\n");
    std::printf("| Program | Call | Pixels | Instructions | Per pixel | Video reads | Video writes | Per pixel "
                "| Ports | Modelled ms | µs per pixel | Target | Met | Driver stack bytes |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---|---:|\n");
    const LineRow rows[] = {
        {"x-major right, down", {{512, 384}, {1012, 584}}, 7, 1, 2, false, 1.3, 12, 1, 8},
        {"x-major left, down", {{512, 384}, {12, 584}}, 7, 1, 2, false, 1.3, 12, 1, 8},
        {"x-major right, up", {{512, 384}, {1012, 184}}, 7, 1, 2, false, 1.3, 12, 1, 8},
        {"x-major left, up", {{512, 384}, {12, 184}}, 7, 1, 2, false, 1.3, 12, 1, 8},
        {"y-major right, down", {{512, 384}, {712, 734}}, 7, 1, 2, false, 2, 12, 1, 8},
        {"y-major left, down", {{512, 384}, {312, 734}}, 7, 1, 2, false, 2, 12, 1, 8},
        {"y-major right, up", {{512, 384}, {712, 34}}, 7, 1, 2, false, 2, 12, 1, 8},
        {"y-major left, up", {{512, 384}, {312, 34}}, 7, 1, 2, false, 2, 12, 1, 8},
        {"horizontal, 1000 pixels", {{12, 300}, {1012, 300}}, 7, 1, 2, false, 1.3, 12, 1, 8},
        {"vertical, 700 pixels", {{500, 30}, {500, 730}}, 7, 1, 2, false, 2, 12, 1, 8},
        {"x-major, 10 pixels", {{512, 384}, {522, 388}}},
        {"y-major, 10 pixels", {{512, 384}, {516, 394}}},
        {"horizontal, 10 pixels", {{512, 384}, {522, 384}}},
        {"vertical, 10 pixels", {{512, 384}, {512, 394}}},
        {"x-major, line type 2", {{512, 384}, {1012, 584}}, 2},
        {"100-point polyline, XOR", polygon_points(), 7, 1, 4},
        {"100-point polyline, mix 11 (average)", polygon_points(), 7, 1, 11, true, 0, 0, 0, 14},
        {"x-major, width 3", {{512, 384}, {1012, 584}}, 7, 3},
    };
    for (const FillProgram& p : fill_programs) {
        const bool packed = p.layout == Layout::packed256;
        for (const LineRow& row : rows) {
            if (row.only_256 && !packed) continue;
            InstalledDriver d = install(p.c);
            set_up_fill(d, Attributes::overpaint);
            // These three blocks are bytes, not words: two bytes of length, then the contents.
            // They are sent after set_up_fill() so that they hold for the measured call; the last
            // sets the row's foreground mix beside background mix 2.
            d.ai_call(fn::HSLT, {6, 0, row.line_type, 0, 0, 0, 0, 0});   // HSLT
            d.ai_call(fn::HSLW, {2, 0, row.width, 0});                 // HSLW
            d.ai_call(fn::HSMX, {2, 0, row.ai_mix, 2});                 // HSMX
            const Counts n = d.ai_call(fn::HLINE, block_bytes(polyline(row.points)), true);
            const bench::ModelledRun& m = *n.model;
            // A line of width 3 is counted as three pixels a step, so the 500-step line is 1500
            // pixels; widths other than 1 and 3 would count as 1.
            const double pixels = double(polyline_pixels(row.points) * (row.width == 3 ? 3 : 1));
            const double instructions = double(m.instructions) / pixels;
            const double accesses = double(m.video.total_reads() + m.video.total_writes()) / pixels;
            const double max_accesses = packed ? row.accesses_256 : row.accesses_16;
            const double max_instructions = packed ? row.instructions_256 : row.instructions_16;
            std::string target, met;
            // to_string gives 1.300000 and three characters keep 1.3; this fits limits below 10.
            // Each part is added just when its limit is set, so mix 11, with no access limit,
            // shows the instructions alone.
            if (max_accesses > 0) target += "≤ " + std::to_string(max_accesses).substr(0, 3) + " accesses";
            if (max_instructions > 0)
                target += std::string(target.empty() ? "" : ", ") + "≤ " +
                          std::to_string(int(max_instructions)) + " instructions";
            // An access limit of 0 means none and passes, but the instruction count is compared in
            // each row that has a target; a row with an access limit therefore needs an
            // instruction limit too, as all such rows here have.
            if (!target.empty())
                met = (max_accesses == 0 || accesses <= max_accesses) && instructions <= max_instructions ? "yes" : "no";
            if (m.video.total_writes() == 0) met = "(draws nothing)";
            std::printf("| %s | %s | %.0f | %llu | %.2f | %s | %s | %.2f | %llu | %s | %.3f | %s | %s | %s |\n",
                        p.c.program, row.name, pixels, (unsigned long long)m.instructions, instructions,
                        by_width(m.video.reads).c_str(), by_width(m.video.writes).c_str(), accesses,
                        (unsigned long long)m.ports, milliseconds(m.time_us).c_str(), m.time_us / pixels,
                        target.c_str(), met.c_str(), n.stack_bytes ? std::to_string(*n.stack_bytes).c_str() : "none");
        }
    }
    std::printf("\n");
}

// ---- Alphanumerics under the cost model ----

// The benchmark's character set: row r of the glyph of code 20h + c.
uint8_t text_font_row(int c, int r) { return uint8_t(c * 37 + r * 11 + 0x5A); }

// The 8 x 14 bit-map set of codes 20h to 7Fh the text rows draw with, made here: the
// index table and 96 definitions of 14 bytes (every row a different byte), then the
// header that points at them.
pcsim::FarPtr text_font(InstalledDriver& d) {
    // The index table takes 2 bytes a glyph, so the definitions start at byte 192; with 96 x 14 =
    // 1344 bytes of them the whole is 1536 bytes.
    constexpr int first = 0x20, count = 96, height = 14, glyphs = 2 * count;
    std::vector<uint8_t> tables(size_t(glyphs + count * height));
    for (int c = 0; c < count; ++c) {
        // Index entries count from the first definition and not from the table's start: glyph 2
        // has 28. The low byte comes first.
        tables[size_t(2 * c)] = uint8_t(c * height);
        tables[size_t(2 * c + 1)] = uint8_t((c * height) >> 8);
        for (int r = 0; r < height; ++r) tables[size_t(glyphs + c * height + r)] = text_font_row(c, r);
    }
    const pcsim::FarPtr at = d.put_data(tables);
    std::vector<uint8_t> header(42, 0);
    auto put16 = [&](size_t i, uint16_t v) { header[i] = uint8_t(v); header[i + 1] = uint8_t(v >> 8); };
    header[7] = 8;
    header[8] = height;
    put16(14, at.offset);
    put16(16, at.segment);
    header[22] = first;
    header[23] = first + count - 1;
    // put_data() returns offset 0, so adding 192 stays in the segment and both pointers can share
    // it.
    put16(24, uint16_t(at.offset + glyphs));
    put16(26, at.segment);
    return d.put_data(header);
}

// Runs measured one after another, summed; the deepest stack of any of them.
struct Summed {
    bench::ModelledRun m;
    // A maximum and not a sum, since the calls run one after another and do not nest. It stays 0
    // when no call reported a stack.
    unsigned stack = 0;
    uint64_t first_access_instructions = 0;  // summed over the calls
    int calls = 0;
    // Needs counts taken with the model. A call that never accessed video memory adds 0 to
    // first_access_instructions and still counts in calls, so it would lower the average.
    void add(const Counts& n) {
        const bench::ModelledRun& r = *n.model;
        m.instructions += r.instructions;
        for (int w = 0; w < 3; ++w) {
            m.video.reads[w] += r.video.reads[w];
            m.video.writes[w] += r.video.writes[w];
        }
        m.ports += r.ports;
        m.time_us += r.time_us;
        first_access_instructions += r.instructions_to_first_access;
        ++calls;
        if (n.stack_bytes) stack = std::max(stack, *n.stack_bytes);
    }
};

// A screen of 34 HCHST calls of 80 codes in AI mode 1 (see text()), summed.
Summed text_screen(const FillProgram& p, uint16_t mixes, int x0, const VesaBoard* vesa = nullptr) {
    InstalledDriver d = install_on(p, vesa);
    // HOPEN's second word has the AI mode in its high byte, so 0x0100 is mode 1. HSHS sets the
    // scissor to the 640 x 480 screen; at x0 = 3 the 80th cell of a row would cover pixels
    // 635..642 and falls to it.
    const std::vector<AiCall> common = {
        {"HINIT", fn::HINIT, {2, d.new_task_state()}}, {"HOPEN", fn::HOPEN, {3, 0x0100, 0}},
        {"HSCOL", fn::HSCOL, {4, 14, 0}},
        {"HSBCOL", fn::HSBCOL, {4, 1, 0}}, {"HSMX", fn::HSMX, {2, mixes}}, {"HSHS", fn::HSHS, {8, 0, 639, 479, 0}},
    };
    for (const AiCall& call : common) d.ai_call(call.function, block_bytes(call.block));
    const pcsim::FarPtr set = text_font(d);
    d.ai_call(fn::HSCS, block_bytes({4, set.offset, set.segment}));
    Summed total;
    for (int row = 0; row < 34; ++row) {
        // 84 is four bytes of position and the 80 codes appended below. y is the lowest row of the
        // cell: 13 for the first text row, 475 for the last, inside the 480 rows of mode 1.
        std::vector<uint8_t> block = block_bytes({84, uint16_t(x0), uint16_t(row * 14 + 13)});
        // The codes run on from row to row: row 1 starts with 20h + 80 = 70h.
        // text_screen_glyph_rows() repeats the same sequence, so the two must change together.
        for (int i = 0; i < 80; ++i) block.push_back(uint8_t(0x20 + (row * 80 + i) % 96));
        total.add(d.ai_call(fn::HCHST, block, true));
    }
    return total;
}

// A screen of 8 x 14 characters in AI mode 1 (34 rows of 80 codes through HCHST), the
// first cell at x = 0 or 3, opaque (mixes 2, 2), foreground 14 on background 1; the
// scissor is the screen, so at x = 3 each row's last cell is left out.
void text() {
    std::printf("### Text under the cost model\n\n");
    std::printf("AI mode 1 (640 x 480), an 8 x 14 bit-map character set made by the benchmark, foreground\n");
    std::printf("14 on background 1, mixes (2, 2) (opaque; also (2, 5), transparent, reported); 34 HCHST\n");
    std::printf("calls of 80 codes each, summed. Per cell pixel: the modelled time over the pixels of the\n");
    std::printf("cells drawn (at x = 3 the last cell of each row crosses the scissor and is skipped).\n\n");
    std::printf("| Program | Call | Instructions | Video reads | Video writes | Ports | Modelled ms | Cells "
                "| µs per cell pixel | Target | Met | Driver stack bytes |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|\n");
    for (const FillProgram& p : fill_programs)
    for (const uint16_t mixes : {0x0202, 0x0502})
    for (const int x0 : {0, 3}) {
        const Summed screen = text_screen(p, mixes, x0);
        const bench::ModelledRun& total = screen.m;
        const unsigned deepest = screen.stack;
        // Whole cells that fit: 640 / 8 = 80 at x = 0 and 637 / 8 = 79 at x = 3, so 2720 and 2686
        // cells. Dividing by all 2720 would make the second case look faster than it is.
        const int cells = 34 * ((640 - x0) / 8);
        const bool opaque = mixes == 0x0202;
        // The targets of each program's opaque text.
        const bool packed = p.layout == Layout::packed256;
        const double target = packed ? (x0 == 0 ? 0.35 : 0.45) : (x0 == 0 ? 0.40 : 0.85);
        const double per_pixel = total.time_us / (cells * 8 * 14);
        char target_text[16];
        std::snprintf(target_text, sizeof target_text, "%.2f", target);
        std::printf("| %s | HCHST, 8 x 14 cells at x = %d%s | %llu | %s | %s | %llu | %s | %d | %.3f | %s | %s | %u |\n",
                    p.c.program, x0, opaque ? "" : ", transparent", (unsigned long long)total.instructions, by_width(total.video.reads).c_str(),
                    by_width(total.video.writes).c_str(), (unsigned long long)total.ports,
                    milliseconds(total.time_us).c_str(), cells, per_pixel,
                    opaque ? target_text : "", opaque ? (per_pixel <= target ? "yes" : "no") : "",
                    deepest);
    }
    std::printf("\n");
}

// One alphanumeric screen of AI mode 1 (80 x 34 cells of 8 x 14) through one ABLKCGA
// call, varied codes and colours, the cursor hidden.
void alphanumerics() {
    std::printf("### Alphanumerics under the cost model\n\n");
    std::printf("AI mode 1 (640 x 480), the 8 x 14 bit-map set in slot 0, one ABLKCGA of 80 x 34 cells\n");
    std::printf("(codes and colour bytes varied, block attribute 0, the cursor hidden); per cell pixel: the\n");
    std::printf("modelled time over the 640 x 476 pixels of the cells.\n\n");
    std::printf("| Program | Call | Instructions | Video reads | Video writes | Ports | Modelled ms "
                "| µs per cell pixel | Driver stack bytes |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const FillProgram& p : fill_programs) {
    InstalledDriver d = install(p.c);
    for (const AiCall& call :
         std::vector<AiCall>{{"HINIT", fn::HINIT, {2, d.new_task_state()}}, {"HOPEN", fn::HOPEN, {3, 0x0100, 0}}})
        d.ai_call(call.function, block_bytes(call.block));
    const pcsim::FarPtr set = text_font(d);
    d.ai_call(fn::ASFONT, block_bytes({6, 0, set.offset, set.segment}));
    std::vector<uint8_t> cells;
    // Two bytes a cell, code and colour. The colour step of 35h is odd, so it goes through all 256
    // values before repeating, while the codes repeat after 96 cells.
    for (int k = 0; k < 80 * 34; ++k) cells.insert(cells.end(), {uint8_t(0x20 + k % 96), uint8_t(k * 0x35 + 0x1E)});
    const pcsim::FarPtr buffer = d.put_data(cells);
    // 0x2250 is 34 rows in the high byte and 80 columns in the low byte; the last word, 80, is the
    // width of the buffer's rows in cells. The buffer holds 2720 cells, exactly the block drawn.
    const Counts n = d.ai_call(fn::ABLKCGA, block_bytes({10, 0, 0x2250, buffer.offset, buffer.segment, 80}), true);
    const bench::ModelledRun& m = *n.model;
    std::printf("| %s | ABLKCGA, 80 x 34 cells of 8 x 14 | %llu | %s | %s | %llu | %s | %.3f | %s |\n",
                p.c.program, (unsigned long long)m.instructions, by_width(m.video.reads).c_str(), by_width(m.video.writes).c_str(),
                (unsigned long long)m.ports, milliseconds(m.time_us).c_str(), m.time_us / (640.0 * 476),
                n.stack_bytes ? std::to_string(*n.stack_bytes).c_str() : "none");
    }
    std::printf("\n");
}

// ---- Images and copies under the cost model ----

// The bytes of a 256 x 256 image: every colour value, high nibbles set too.
std::vector<uint8_t> bench_image(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    // The multiplier is odd, so steps of 7 reach all 256 values. A row of 256 pixels would repeat
    // exactly with i * 7 alone, as 256 x 7 is a multiple of 256; i / 251 shifts the sequence so
    // that neighbouring rows differ.
    for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i * 7 + i / 251);
    return data;
}

// chunks decides the form of the row: with chunks, describe runs unmeasured and each HBBCHN is
// measured; without, copy is the one measured call and describe is left empty.
struct BlockRow {
    const char* name;
    uint8_t mode;                   // AI mode of the HOPEN
    AiCall describe;                // HBBW or HBBR (none: HBBC is the call)
    std::vector<uint16_t> chunks;   // bytes of each HBBCHN, all measured; empty for HBBC
    AiCall copy;
    uint64_t pixels;                // for the time per pixel; 0: against the bus-bound rectangle
    // The destination of writes and copies, the source of reads. A copy is charged a read and a
    // write per unit of its destination, so its source position does not enter the floor.
    Rect floor_rect;                // the bytes whose 8-bit read and write are the floor
    double target;                  // µs per pixel, or the ratio to the bus-bound time (0: reported)
    double target_256 = 0;          // PELVO256: the ratio to its bus-bound time (0: reported)
};

// PELVO256's bus-bound time of a row: a byte-image write costs the writes of a
// replacing fill, a read the reads of the same words, anything else (one-bit writes,
// copies) an aligned 16-bit read and write per two pixels.
double packed_floor_us(const BlockRow& row) {
    // block[1] is the format word after the length, read just when the function is HBBW; copy rows
    // have an empty describe block.
    if (row.describe.function == fn::HBBW && row.describe.block[1] == 8)
        return bench::replacing_fill_floor_us(Layout::packed256, row.floor_rect);
    // 256 pixels at x = 3 touch bytes 3..258, 129 words a row; at x = 8 it is 128. The unaligned
    // read so has the slightly larger floor, 80.625 against 80 µs a row.
    if (row.describe.function == fn::HBBR) return bench::image_read_floor_us(row.floor_rect);
    return bench::mixing_fill_floor_us(Layout::packed256, row.floor_rect);
}

// The 10 bytes are the format, the size, x and the fixed y of 20. floor_rect in the table repeats
// the position, so both have to be changed together.
AiCall hbbw(uint16_t format, int x) { return {"HBBW", fn::HBBW, {10, format, 256, 256, uint16_t(x), 20}}; }
AiCall hbbr(int x) { return {"HBBR", fn::HBBR, {12, 8, 256, 256, 0, uint16_t(x), 20}}; }
// 16 bytes: format, width, height, a zero word, then source x, y and destination x, y. The copy up
// by 10 rows has its destination above the source, the two overlapping in 90 of 100 rows.
AiCall hbbc(int sx, int sy, int dx, int dy, int w, int h) {
    return {"HBBC", fn::HBBC,
            {16, 8, uint16_t(w), uint16_t(h), 0, uint16_t(sx), uint16_t(sy), uint16_t(dx), uint16_t(dy)}};
}

void blocks() {
    std::printf("### Images and copies under the cost model\n\n");
    std::printf("The fills' set-up and cost model, in the AI mode the row names. Images: HBBW or HBBR of a\n");
    std::printf("256 x 256 image, then the HBBCHN calls measured together (a chunk holds at most 65535\n");
    std::printf("bytes, so the byte images go as two chunks of 128 rows), the time per pixel against its\n");
    std::printf("target; one-bit writes and copies against the bus-bound time of an 8-bit read and write\n");
    std::printf("per destination byte (all planes at once through the latches for copies).  PELVO256: every\n");
    std::printf("row against its own bus-bound time, the aligned 16-bit writes (byte-image writes) or reads\n");
    std::printf("(reads) covering each row, and an aligned 16-bit read and write per two pixels otherwise.\n\n");
    std::printf("| Program | Call | Instructions | Video reads | Video writes | Ports | Modelled ms | Per pixel µs "
                "| Ratio | Target | Met | Driver stack bytes |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|\n");
    // A 256 x 256 byte image is 65536 bytes, one more than a 16-bit length can hold. One-bit
    // images need 256 x 256 / 8 = 8192 bytes and go in one chunk.
    const std::vector<uint16_t> halves = {32768, 32768};
    const BlockRow rows[] = {
        {"byte-image write 256 x 256 at (3, 20)", 0, hbbw(8, 3), halves, {}, 65536, {3, 20, 256, 256}, 1.0, 1.1},
        {"byte-image write 256 x 256 at (8, 20)", 0, hbbw(8, 8), halves, {}, 65536, {8, 20, 256, 256}, 1.0, 1.05},
        {"byte-image read 256 x 256 at (3, 20)", 0, hbbr(3), halves, {}, 65536, {3, 20, 256, 256}, 0.8, 1.1},
        {"byte-image read 256 x 256 at (8, 20)", 0, hbbr(8), halves, {}, 65536, {8, 20, 256, 256}, 0.8, 1.05},
        {"one-bit write 256 x 256 at (8, 20)", 0, hbbw(0, 8), {8192}, {}, 0, {8, 20, 256, 256}, 1.5},
        {"one-bit write 256 x 256 at (3, 20)", 0, hbbw(0, 3), {8192}, {}, 0, {3, 20, 256, 256}, 1.5},
        {"HBBC 200 x 200 from (3, 20) to (403, 300)", fn::HLINE, {}, {}, hbbc(3, 20, 403, 300, 200, 200), 0,
         {403, 300, 200, 200}, 0, 1.1},
        {"HBBC 200 x 200 from (4, 20) to (404, 300)", fn::HLINE, {}, {}, hbbc(4, 20, 404, 300, 200, 200), 0,
         {404, 300, 200, 200}, 0, 1.05},
        {"HBBC rows 100 to 199 up by 10, whole rows", fn::HLINE, {}, {}, hbbc(0, 100, 0, 90, 1024, 100), 0,
         {0, 90, 1024, 100}, 1.05, 1.05},
        {"HBBC scroll by one cell row (14 rows), mode 1", fn::HCLINE, {}, {}, hbbc(0, 14, 0, 0, 640, 466), 0,
         {0, 0, 640, 466}, 1.05, 1.05},
    };
    for (const FillProgram& p : fill_programs) {
        for (const BlockRow& row : rows) {
            InstalledDriver d = install(p.c);
            set_up_fill(d, Attributes::overpaint);
            if (row.mode) d.ai_call(fn::HOPEN, block_bytes({3, uint16_t(row.mode << 8)}));
            bench::ModelledRun m;
            std::optional<unsigned> stack;
            // Sums as Summed::add() does, but keeps the stack optional, so that a row where no
            // call used the driver's stack prints none instead of 0.
            auto add = [&](const Counts& n) {
                m.instructions += n.model->instructions;
                for (int w = 0; w < 3; ++w) {
                    m.video.reads[w] += n.model->video.reads[w];
                    m.video.writes[w] += n.model->video.writes[w];
                }
                m.ports += n.model->ports;
                m.time_us += n.model->time_us;
                if (n.stack_bytes && (!stack || *n.stack_bytes > *stack)) stack = unsigned(*n.stack_bytes);
            };
            if (row.chunks.empty()) {
                add(d.ai_call(row.copy.function, block_bytes(row.copy.block), true));
            } else {
                // The full 65536 bytes are laid down for each row with chunks; a one-bit image
                // uses the first 8192. The data is at offset 0 of its block, as the address step
                // below needs.
                const pcsim::FarPtr data = d.put_data(bench_image(65536));
                d.ai_call(row.describe.function, block_bytes(row.describe.block));
                uint32_t from = 0;
                for (uint16_t size : row.chunks) {
                    // Steps by segment with offset 0, so a chunk does not wrap inside its segment:
                    // the second half starts 32768 >> 4 = 2048 paragraphs on. This needs chunk
                    // sizes that are multiples of 16.
                    const pcsim::FarPtr at{uint16_t(data.segment + (from >> 4)), 0};
                    add(d.ai_call(fn::HBBCHN, block_bytes({6, at.offset, at.segment, size}), true));
                    from += size;
                }
            }
            char per_pixel[32] = "", ratio[32] = "", target[32] = "", met[32] = "";
            bool within = true;
            // PELVO256 is held to the ratio in each row that has a target and shows the time per
            // pixel beside it; PELVO-16 is held to the time per pixel for byte images and to the
            // ratio for the others.
            if (p.layout == Layout::packed256) {
                const double r = m.time_us / packed_floor_us(row);
                std::snprintf(ratio, sizeof ratio, "%.3f", r);
                if (row.pixels) std::snprintf(per_pixel, sizeof per_pixel, "%.3f", m.time_us / double(row.pixels));
                if (row.target_256 > 0) std::snprintf(target, sizeof target, "%.2f", row.target_256);
                // With target_256 at 0 this is false, but no verdict is printed then, as target
                // stays empty.
                within = r <= row.target_256;
            } else if (row.pixels) {
                const double us = m.time_us / double(row.pixels);
                std::snprintf(per_pixel, sizeof per_pixel, "%.3f", us);
                std::snprintf(target, sizeof target, "%.2f µs", row.target);
                within = us <= row.target;
            } else {
                const double r = m.time_us / bench::mixing_fill_floor_us(Layout::planar16, row.floor_rect);
                std::snprintf(ratio, sizeof ratio, "%.3f", r);
                if (row.target > 0) std::snprintf(target, sizeof target, "%.2f", row.target);
                within = r <= row.target;
            }
            if (*target) std::snprintf(met, sizeof met, "%s", within ? "yes" : "no");
            // Reads are tested as well, because a byte-image read writes nothing to video memory
            // and would otherwise be marked.
            if (m.video.total_writes() == 0 && m.video.reads[0] + m.video.reads[1] + m.video.reads[2] == 0)
                std::snprintf(met, sizeof met, "(moves nothing)");
            std::printf("| %s | %s | %llu | %s | %s | %llu | %s | %s | %s | %s | %s | %s |\n", p.c.program, row.name,
                        (unsigned long long)m.instructions, by_width(m.video.reads).c_str(),
                        by_width(m.video.writes).c_str(), (unsigned long long)m.ports, milliseconds(m.time_us).c_str(),
                        per_pixel, ratio, target, met, stack ? std::to_string(*stack).c_str() : "none");
        }
    }
    std::printf("\n");
}


// ---- Application workloads under the cost model ----

// 200 short segments from the screen's centre, each about 10 pixels long, turning by
// the golden angle each time: directions spread over every octant, and the walk stays
// around (512, 384), so that in 256 colours rows cross the bank boundary at row 384.
std::vector<std::pair<int, int>> short_vectors() {
    std::vector<std::pair<int, int>> points = {{512, 384}};
    // x and y keep their fractions and just the stored points are rounded, so rounding errors do
    // not add up over the 200 steps. The result is 201 points, the start included.
    double x = 512, y = 384;
    for (int k = 0; k < 200; ++k) {
        const double a = k * 2.399963229728653;
        x += 10 * std::cos(a);
        y += 10 * std::sin(a);
        points.emplace_back(int(std::lround(x)), int(std::lround(y)));
    }
    return points;
}

// The spans of each row of the screen (`width` x `height` of mode 0 or 1) that hold
// pixels other than colour 0, first to last.
std::vector<bench::Span> drawn_spans(const InstalledDriver& d, Layout layout, int width, int height) {
    // Reads the board's planes directly and not through the CPU, so it adds nothing to a measured
    // count. It relies on a screen of colour 0 before the figure is drawn: the figure's colours 14
    // and 1, and 14 XOR 0, all count as set.
    std::vector<bench::Span> spans;
    for (int y = 0; y < height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            bool set = false;
            if (layout == Layout::packed256) {
                // A 256-colour pixel sits in plane at & 3 at offset at / 4: pixel 5 of row 0 is
                // plane 1, offset 1. The rows are taken to be exactly width bytes long.
                const uint32_t at = uint32_t(y) * uint32_t(width) + uint32_t(x);
                set = d.plane_byte(int(at & 3), at >> 2) != 0;
            } else {
                const uint32_t at = uint32_t(y) * uint32_t(width / 8) + uint32_t(x / 8);
                // Eight pixels share a byte, the leftmost in bit 7; the pixel is drawn if its bit
                // is set in at least one of the four planes.
                for (int plane = 0; plane < 4; ++plane) set |= (d.plane_byte(plane, at) >> (7 - x % 8)) & 1;
            }
            if (set) {
                if (first < 0) first = x;
                last = x;
            }
        }
        // Rows without a drawn pixel add no span. Holes between first and last are counted as
        // drawn, which is exact for a figure with one span a row, as the triangle has.
        if (first >= 0) spans.push_back({y, first, last});
    }
    return spans;
}

// The glyph rows of text_screen() at x = 0.
std::vector<uint8_t> text_screen_glyph_rows() {
    std::vector<uint8_t> rows;
    // k runs over the screen as row * 80 + i does in text_screen(), so k % 96 is the same glyph.
    // The result is 34 x 80 x 14 = 38080 bytes.
    for (int k = 0; k < 34 * 80; ++k)
        for (int r = 0; r < 14; ++r) rows.push_back(text_font_row(k % 96, r));
    return rows;
}

// An alphanumeric screen through one ABLKCGA in AI mode `mode` (1: 80 x 34 cells of
// 8 x 14; 0: 85 x 38 cells of 12 x 20, larger than the set's 8 x 14), codes and colour
// bytes varied, block attribute 0.
struct AlphaScreen {
    int mode, columns, rows, cell_width, cell_height;
};

// With measured null the call just paints the screen and runs without the model; otherwise its
// counts are added there. The driver is returned so that the caller can go on with the painted
// screen, as the scroll workload does.
InstalledDriver alpha_screen(const FillProgram& p, const AlphaScreen& a, Summed* measured,
                             const VesaBoard* vesa = nullptr) {
    InstalledDriver d = install_on(p, vesa);
    d.ai_call(fn::HINIT, block_bytes({2, d.new_task_state()}));
    d.ai_call(fn::HOPEN, block_bytes({3, uint16_t(a.mode << 8), 0}));
    const pcsim::FarPtr set = text_font(d);
    d.ai_call(fn::ASFONT, block_bytes({6, 0, set.offset, set.segment}));
    std::vector<uint8_t> cells;
    for (int k = 0; k < a.columns * a.rows; ++k) cells.insert(cells.end(), {uint8_t(0x20 + k % 96), uint8_t(k * 0x35 + 0x1E)});
    const pcsim::FarPtr buffer = d.put_data(cells);
    // The size word has the rows in the high byte and the columns in the low byte, 0x2655 for 38
    // rows of 85. The last word is the width of the buffer's rows, here the same as the block's.
    const Counts n = d.ai_call(fn::ABLKCGA,
                               block_bytes({10, 0, uint16_t(a.rows << 8 | a.columns), buffer.offset, buffer.segment,
                                            uint16_t(a.columns)}),
                               measured != nullptr);
    if (measured) measured->add(n);
    return d;
}

// A new result made with w{} has a null unit and a zero floor. print_workload() reads through unit
// and divides by floor_us, so each workload has to set both; an empty string stands for a plain
// ratio.
struct WorkloadResult {
    Summed s;
    double floor_us;
    double figure;        // in the target's unit
    double target;
    const char* unit;     // of the figure, "" for a ratio to the floor
    double first_access = 0, first_access_target = 0;  // instructions, when the row has one
};

void print_workload(const FillProgram& p, const char* name, const WorkloadResult& w) {
    const bench::ModelledRun& m = w.s.m;
    const double ratio = m.time_us / w.floor_us;
    // Both buffers are bounded: the second snprintf pair appends at the current end with the room
    // that is left, so a long text is cut and not written past 64 bytes.
    char figure[64], target[64];
    bool met = w.figure <= w.target;
    if (*w.unit) {
        std::snprintf(figure, sizeof figure, "%.3f %s", w.figure, w.unit);
        std::snprintf(target, sizeof target, "≤ %.2f %s", w.target, w.unit);
    } else {
        std::snprintf(figure, sizeof figure, "%.3f", w.figure);
        std::snprintf(target, sizeof target, "≤ %.2f", w.target);
    }
    // A second condition on top of the figure: the row is met when both limits hold. Only the
    // two-point HLINE workload sets it.
    if (w.first_access_target > 0) {
        const size_t at = std::strlen(figure), at_target = std::strlen(target);
        std::snprintf(figure + at, sizeof figure - at, "; %.0f instructions to the first access", w.first_access);
        std::snprintf(target + at_target, sizeof target - at_target, "; ≤ %.0f", w.first_access_target);
        met = met && w.first_access <= w.first_access_target;
    }
    std::printf("| %s | %s | %llu | %s | %s | %llu | %s | %s | %.3f | %s | %s | %s | %u |\n", p.c.program, name,
                (unsigned long long)m.instructions, by_width(m.video.reads).c_str(), by_width(m.video.writes).c_str(),
                (unsigned long long)m.ports, milliseconds(m.time_us).c_str(), milliseconds(w.floor_us).c_str(), ratio,
                figure, target, m.video.total_writes() == 0 ? "(draws nothing)" : met ? "yes" : "no", w.s.stack);
}

// A large triangle, every row a different span (about 336,000 pixels).
const std::vector<std::pair<int, int>> triangle = {{20, 10}, {1000, 384}, {160, 750}};

using TakeWorkload = std::function<void(const FillProgram&, const char* name, const WorkloadResult&)>;

// Every application workload of both programs, measured on the family's board (`vesa`
// null) or on that VESA board, handed to `take` one by one.
void measure_workloads(const VesaBoard* vesa, const TakeWorkload& take) {
    // Workloads come in a fixed order for any board: vesa_workloads() pairs the results of
    // separate passes by position. A workload skipped on some board would shift the rest.
    const std::vector<std::pair<int, int>> vectors = short_vectors();
    for (const FillProgram& p : fill_programs) {
        const bool packed = p.layout == Layout::packed256;
        // Bytes in a row of 1024 pixels: one a pixel, or 1024 / 8 = 128 in a plane. With 1024, row
        // 384 starts at byte 393216 = 6 x 65536, the bank boundary the short vectors cross.
        const int line_row_bytes = packed ? 1024 : 128;
        {
            InstalledDriver d = install_on(p, vesa);
            set_up_fill(d, Attributes::overpaint);
            WorkloadResult w{};
            w.s.add(d.ai_call(fn::HLINE, block_bytes(polyline(vectors)), true));
            w.floor_us = bench::line_floor_us(p.layout, line_row_bytes, vectors);
            w.figure = w.s.m.time_us / 200;
            w.target = 25;
            w.unit = "µs a segment";
            take(p, "HLINE, 200 segments of about 10 pixels, every octant", w);
        }
        {
            InstalledDriver d = install_on(p, vesa);
            set_up_fill(d, Attributes::overpaint);
            WorkloadResult w{};
            for (size_t i = 1; i < vectors.size(); ++i)
                w.s.add(d.ai_call(fn::HLINE, block_bytes(polyline({vectors[i - 1], vectors[i]})), true));
            // The same floor as for the single polyline: the points are the same, and bank changes
            // are counted along the whole walk and not per call.
            w.floor_us = bench::line_floor_us(p.layout, line_row_bytes, vectors);
            w.figure = w.s.m.time_us / w.s.calls;
            w.target = 40;
            w.unit = "µs a call";
            // The average number of instructions a call runs until it first touches video memory,
            // that access's instruction included; it shows the fixed cost of a call apart from the
            // drawing.
            w.first_access = double(w.s.first_access_instructions) / w.s.calls;
            w.first_access_target = 130;
            take(p, "200 two-point HLINE calls, the same segments", w);
        }
        struct AreaRow {
            const char* name;
            Attributes attributes;
            double target;
        };
        for (const AreaRow& row : {AreaRow{"HEAR, large triangle, solid", Attributes::overpaint, 1.5},
                                   AreaRow{"HEAR, large triangle, 8 x 8 checker", Attributes::checker_pattern, 2},
                                   AreaRow{"HEAR, large triangle, XOR", Attributes::xor_mix, 1.3}}) {
            InstalledDriver d = install_on(p, vesa);
            set_up_fill(d, row.attributes);
            d.ai_call(fn::HBAR, block_bytes({0}));
            d.ai_call(fn::HLINE, block_bytes(polyline(triangle)));
            WorkloadResult w{};
            w.s.add(d.ai_call(fn::HEAR, block_bytes({1, 0}), true));
            // Taken after the measured call, from the pixels HEAR left, so the floor does not
            // depend on how the driver treats the edges. The whole 1024 x 768 screen is searched.
            const std::vector<bench::Span> spans = drawn_spans(d, p.layout, 1024, 768);
            w.floor_us = row.attributes == Attributes::xor_mix ? bench::mixing_spans_floor_us(p.layout, spans)
                                                               : bench::replacing_spans_floor_us(p.layout, spans);
            w.figure = w.s.m.time_us / w.floor_us;
            w.target = row.target;
            w.unit = "";
            take(p, row.name, w);
        }
        {
            WorkloadResult w{};
            w.s = text_screen(p, 0x0502, 0, vesa);
            w.floor_us = bench::transparent_text_floor_us(p.layout, text_screen_glyph_rows());
            // 34 x 80 cells of 112 pixels, 304640 in all; pixels of a cell without foreground
            // count as well, though transparent text leaves them as they are.
            w.figure = w.s.m.time_us / (34 * 80 * 8 * 14);
            w.target = 0.40;
            w.unit = "µs a cell pixel";
            take(p, "HCHST, 8 x 14 cells, transparent, AI mode 1, x = 0", w);
        }
        {
            WorkloadResult w{};
            w.s = text_screen(p, 0x0202, 3, vesa);
            // At x = 3 a row has 79 whole cells, so the painted area is 632 x 476 pixels; the
            // pixel count in the next line leaves the 80th cell out in the same way.
            w.floor_us = bench::replacing_fill_floor_us(p.layout, {3, 0, 79 * 8, 34 * 14});
            w.figure = w.s.m.time_us / (34 * 79 * 8 * 14);
            w.target = 0.45;
            w.unit = "µs a cell pixel";
            take(p, "HCHST, 8 x 14 cells, opaque, AI mode 1, x = 3", w);
        }
        for (const AlphaScreen& a : {AlphaScreen{1, 80, 34, 8, 14}, AlphaScreen{0, 85, 38, 12, 20}}) {
            WorkloadResult w{};
            alpha_screen(p, a, &w.s, vesa);
            // Mode 1 gives 640 x 476 pixels; mode 0 gives 85 x 12 = 1020 by 38 x 20 = 760, so a
            // strip of the 1024 x 768 screen stays outside the floor.
            const Rect cells{0, 0, a.columns * a.cell_width, a.rows * a.cell_height};
            w.floor_us = bench::replacing_fill_floor_us(p.layout, cells);
            w.figure = w.s.m.time_us / (double(cells.width) * cells.height);
            w.target = packed && a.mode == 1 ? 0.40 : 0.35;
            w.unit = "µs a pixel";
            take(p, a.mode == 1 ? "ABLKCGA, full screen, AI mode 1 (80 x 34 cells)"
                                : "ABLKCGA, full screen, AI mode 0 (85 x 38 cells of 12 x 20)",
                 w);
        }
        {
            InstalledDriver d = alpha_screen(p, {0, 85, 38, 12, 20}, nullptr, vesa);
            WorkloadResult w{};
            w.s.add(d.ai_call(fn::ASCROLL, block_bytes({6, 0x0100, 0x2555, 0x0000}), true));
            // 0x2555 is 37 rows of 85 cells, one row fewer than the screen's 38, as the top row is
            // overwritten. That moves 1020 x 740 pixels, the rectangle of the floor.
            w.floor_us = bench::mixing_fill_floor_us(p.layout, {0, 0, 1020, 740});
            w.figure = w.s.m.time_us / w.floor_us;
            w.target = 1.2;
            w.unit = "";
            take(p, "ASCROLL, full screen up by one row, AI mode 0", w);
        }
        for (const int align : {0, 3}) {
            InstalledDriver d = install_on(p, vesa);
            set_up_fill(d, Attributes::overpaint);
            std::vector<uint8_t> icon(128);
            // A 32 x 32 one-bit icon is 32 rows of 4 bytes, 128 in all, the length given to
            // HBBCHN. All 100 icons use the same bits.
            for (size_t i = 0; i < icon.size(); ++i) icon[i] = uint8_t(i * 29 + 0x3C);
            const pcsim::FarPtr bits = d.put_data(icon);
            WorkloadResult w{};
            w.floor_us = 0;
            for (int k = 0; k < 100; ++k) {
                // Twenty icons a row, 48 pixels apart, and rows 40 apart, so the 32 x 32 cells do
                // not overlap; as 48 is a multiple of 8, each icon keeps the alignment of the
                // first.
                const Rect at{16 + (k % 20) * 48 + align, 20 + (k / 20) * 40, 32, 32};
                w.s.add(d.ai_call(fn::HSCP, block_bytes({4, uint16_t(at.x), uint16_t(at.y)}), true));
                w.s.add(d.ai_call(fn::HCBBW, block_bytes({6, 0, 32, 32}), true));
                w.s.add(d.ai_call(fn::HBBCHN, block_bytes({6, bits.offset, bits.segment, 128}), true));
                // The floor grows icon by icon, since it must cover the same 100 icons as the
                // summed calls. In 16 colours an icon at x mod 8 = 3 touches 5 bytes a row instead
                // of 4.
                w.floor_us += packed ? bench::replacing_fill_floor_us(p.layout, at)
                                     : bench::mixing_fill_floor_us(p.layout, at);
            }
            w.figure = w.s.m.time_us / w.floor_us;
            w.target = 2;
            w.unit = "";
            take(p, align ? "HSCP + HCBBW + HBBCHN, 100 one-bit icons 32 x 32, x mod 8 = 3"
                          : "HSCP + HCBBW + HBBCHN, 100 one-bit icons 32 x 32, x mod 8 = 0",
                 w);
        }
        {
            InstalledDriver d = install_on(p, vesa);
            set_up_fill(d, Attributes::overpaint);
            const AiCall copy = hbbc(3, 20, 403, 300, 200, 200);
            WorkloadResult w{};
            w.s.add(d.ai_call(copy.function, block_bytes(copy.block), true));
            // Destination pixels 403..602 are bytes 50..75 in 16 colours, 26 a row, or 101 words
            // in 256 colours, so 5.2 and 20.2 ms for 200 rows.
            w.floor_us = bench::mixing_fill_floor_us(p.layout, {403, 300, 200, 200});
            w.figure = w.s.m.time_us / w.floor_us;
            w.target = packed ? 1.1 : 1.7;
            w.unit = "";
            take(p, "HBBC 200 x 200 from (3, 20) to (403, 300)", w);
        }
        {
            InstalledDriver d = install_on(p, vesa);
            set_up_fill(d, Attributes::overpaint);
            d.ai_call(fn::HSBP, block_bytes({12, 0x03, 0, 0xFF, 0, 0xFF, 0}));
            const AiCall fill = hrect(big_rect);
            WorkloadResult w{};
            w.s.add(d.ai_call(fill.function, block_bytes(fill.block), true));
            // In 256 colours a mask keeps some bits of each byte, so the old bytes must be read
            // and the mixing floor applies; in 16 colours it selects whole planes, which needs no
            // read.
            w.floor_us = packed ? bench::mixing_fill_floor_us(p.layout, big_rect)
                                : bench::replacing_fill_floor_us(p.layout, big_rect);
            w.figure = w.s.m.time_us / w.floor_us;
            w.target = packed ? 1.2 : 1.1;
            w.unit = "";
            take(p, "HRECT 1000 x 700 at (3, 20), plane mask 03h", w);
        }
    }
}

void workloads() {
    std::printf("### Application workloads under the cost model\n\n");
    std::printf("The calls CAD, chart and text programs make most, under the fills' set-up and cost model\n");
    std::printf("(AI mode 0, foreground 14, background 1, unless the row says otherwise), against their\n");
    std::printf("bus-bound floors: lines an 8-bit read and write per byte touched (16 colours) or a write\n");
    std::printf("per pixel (256), the pixels the segments' major lengths, each bank change a port access;\n");
    std::printf("areas the replacing floor of the spans drawn (read back from the screen), the mixing\n");
    std::printf("floor for XOR; transparent text an 8-bit read and write per glyph byte with foreground\n");
    std::printf("bits (16 colours) or a write per aligned pixel pair holding foreground (256); opaque text\n");
    std::printf("and alphanumerics the replacing floor of their cells; copies and scrolls an 8-bit read\n");
    std::printf("and write per destination byte through the latches (16) or a 16-bit read and write per\n");
    std::printf("word (256); one-bit icons their own bytes (16: an 8-bit read and write per destination\n");
    std::printf("byte; 256: the replacing floor), all three calls per icon measured; the plane-masked\n");
    std::printf("rectangle the mixing floor in 256 colours. The markers, byte images and mix 8 rows are\n");
    std::printf("in the tables above.\n\n");
    std::printf("| Program | Workload | Instructions | Video reads | Video writes | Ports | Modelled ms | Bus-bound ms "
                "| Ratio | Figure | Target | Met | Driver stack bytes |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---|---|---|---:|\n");
    measure_workloads(nullptr, print_workload);
    std::printf("\n");
}

// ---- The VESA board beside the family's ----

// pcsim's VESA board in each layout the drivers serve.
struct VesaBoard {
    // Entries that stop after memory_kb get version 0x0200 and a window function; the 4F05h entry
    // has to name the version to reach the last field.
    const char* name;
    unsigned windows, granularity_kb, memory_kb;
    uint16_t version = 0x0200;
    bool window_function = true;
    BoardConfig config() const {
        pcsim::vga::VesaConfig v;
        v.windows = uint8_t(windows);
        v.granularity_kb = uint16_t(granularity_kb);
        v.version = version;
        v.window_function = window_function;
        return pcsim::vga::vesa_board(v, memory_kb);
    }
};

const VesaBoard vesa_boards[] = {
    {"1 × 64 KB, 2 MB", 1, 64, 2048},
    {"VBE 1.2, 1 × 64 KB, 2 MB", 1, 64, 2048, 0x0102},
    {"2 × 4 KB, 1 MB", 2, 4, 1024},
    {"1 × 16 KB, 1 MB", 1, 16, 1024},
    {"2 × 64 KB, 2 MB", 2, 64, 2048},
    {"2 × 16 KB, 512 KB", 2, 16, 512},
    {"1 × 64 KB, 512 KB", 1, 64, 512},
    {"1 × 4 KB, 1 MB, 4F05h", 1, 4, 1024, 0x0200, false},
};

// The program installed on a VESA board, which must have taken the VBE record.
InstalledDriver install_on_vesa(const char* program, const VesaBoard& board) {
    InstalledDriver driver(dos_dir, program, board.config());
    // rfind with position 0 can match at the start alone, so this tests the beginning of the line;
    // what follows it may vary.
    if (driver.installed_display_line().rfind("VESA BIOS", 0) != 0)
        throw std::runtime_error(std::string(program) + " on the VESA board (" + board.name +
                                 ") did not install the VBE record but \"" + driver.installed_display_line() + "\"");
    return driver;
}

// A measured call of the comparison: a fill row's call after its attributes, or a copy.
struct VesaRow {
    const char* name;
    Attributes attributes;
    AiCall call;
    bool copy;  // held to 1.05 on two windows, reported on one
    bool only_256 = false;
};

std::vector<VesaRow> vesa_rows() {
    std::vector<VesaRow> rows;
    for (const FillRow& row : fill_rows) rows.push_back({row.name, row.attributes, row.call, false, row.only_256});
    const std::pair<const char*, AiCall> copies[] = {
        {"HBBC 200 x 200 from (3, 20) to (403, 300)", hbbc(3, 20, 403, 300, 200, 200)},
        {"HBBC 200 x 200 from (4, 20) to (404, 300)", hbbc(4, 20, 404, 300, 200, 200)},
        {"HBBC rows 100 to 199 up by 10, whole rows", hbbc(0, 100, 0, 90, 1024, 100)},
        {"HBBC 1000 x 300 from (3, 20) down to (11, 420), across banks", hbbc(3, 20, 11, 420, 1000, 300)},
    };
    for (const auto& [name, call] : copies) rows.push_back({name, Attributes::overpaint, call, true});
    return rows;
}

// The modelled time of the row's call in AI mode 0 with the fills' set-up.
double modelled_us(InstalledDriver d, const VesaRow& row) {
    set_up_fill(d, row.attributes);
    return d.ai_call(row.call.function, block_bytes(row.call.block), true).model->time_us;
}

void vesa_beside_family(const std::vector<const VesaBoard*>& boards) {
    std::printf("### The VESA board beside the family's\n\n");
    std::printf("The fills' set-up and cost model in AI mode 0 (1024 x 768) on pcsim's VESA board in each\n");
    std::printf("layout (W × G: W windows at A000h, one for reading and writing or one for each, moving in\n");
    std::printf("steps of G; 4F05h: no window function, the window moved through INT 10h; the first is\n");
    std::printf("DOSBox's default machine's layout), as the ratio of its modelled time to the same call's\n");
    std::printf("on the family's 1 MB board (PELVO256 on 512 KB: to the family's 512 KB board, as both\n");
    std::printf("serve AI mode 0 at 640 x 480 there). The window function is ROM code whose instructions\n");
    std::printf("and port write count like the driver's. Fills and erases are held to 1.05 on every\n");
    std::printf("layout; copies to 1.05 on two windows and reported on one, where rows between banks go\n");
    std::printf("through the row buffer.\n\n");
    std::printf("| Program | Call | Family ms |");
    for (const VesaBoard* board : boards) std::printf(" %s |", board->name);
    std::printf(" Target | Met |\n|---|---|---:|");
    for (size_t i = 0; i < boards.size(); ++i) std::printf("---:|");
    std::printf("---:|---|\n");
    for (const FillProgram& p : fill_programs) {
        const bool packed = p.layout == Layout::packed256;
        for (const VesaRow& row : vesa_rows()) {
            if (row.only_256 && !packed) continue;
            const double family = modelled_us(install(p.c), row);
            // Used for PELVO256 alone; for PELVO-16 this case is never installed, as its 512 KB
            // value is simply the 1 MB time.
            const Case small{p.c.program, &board_512kb, "b512"};
            const double family_512 = packed ? modelled_us(install(small), row) : family;
            std::printf("| %s | %s | %s |", p.c.program, row.name, milliseconds(family).c_str());
            bool met = true;
            for (const VesaBoard* board : boards) {
                const double ratio =
                    modelled_us(install_on_vesa(p.c.program, *board), row) / (board->memory_kb < 1024 ? family_512 : family);
                // Copies on a single window are printed with a remark and leave the verdict alone;
                // met is the combined result of the other cells in the row.
                const bool held = !row.copy || board->windows == 2;
                if (held) met = met && ratio <= 1.05;
                std::printf(" %.3f%s |", ratio, held ? "" : " (one window)");
            }
            std::printf(" 1.05 | %s |\n", met ? "yes" : "no");
        }
    }
    std::printf("\n");
    std::printf("### A change of bank on each board\n\n");
    std::printf("select_bank to another bank through the relocated table, after setup_mode (mode 0).\n\n");
    std::printf("| Program | Board | Instructions | Port writes |\n");
    std::printf("|---|---|---:|---:|\n");
    for (const FillProgram& p : fill_programs) {
        // setup_mode first, then bank 0, so that the recorded bank is known; the call for bank 1
        // is then a real change, and its counts alone are returned. The driver comes by value and
        // ends with the call.
        auto bank_change = [&](InstalledDriver d) {
            d.board_call(setup_mode, 0);
            d.board_call(select_bank, 0);
            return d.board_call(select_bank, 1);
        };
        const Counts family = bank_change(install(p.c));
        std::printf("| %s | family, 1 MB | %llu | %llu |\n", p.c.program, (unsigned long long)family.instructions,
                    (unsigned long long)family.port_writes);
        for (const VesaBoard* board : boards) {
            const Counts n = bank_change(install_on_vesa(p.c.program, *board));
            std::printf("| %s | VESA, %s | %llu | %llu |\n", p.c.program, board->name,
                        (unsigned long long)n.instructions, (unsigned long long)n.port_writes);
        }
    }
    std::printf("\n");
}

// The application workloads on the VESA board with one 64 KB window and with two (2 MB,
// VBE 2.0), beside the family's 1 MB board.
void vesa_workloads() {
    std::printf("### Application workloads on the VESA board\n\n");
    std::printf("The application workloads' set-up and cost model on pcsim's VESA board with one 64 KB\n");
    std::printf("window for reading and writing (DOSBox's default machine's layout) and with two, one\n");
    std::printf("for each (2 MB): the modelled time and its ratio to the family's 1 MB board's. A bank\n");
    std::printf("change there is a far call into the ROM's window function, one per window.\n\n");
    std::printf("| Program | Workload | Family ms | 1 × 64 KB ms | Ratio | 2 × 64 KB ms | Ratio |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|\n");
    std::vector<const VesaBoard*> boards;
    // Picks one board for each number of windows, in the order of the heading's columns: the first
    // with 64 KB steps, 2 MB and version 0x0200. The version test passes over the VBE 1.2 entry,
    // which otherwise has the same layout.
    for (const unsigned windows : {1u, 2u})
        for (const VesaBoard& b : vesa_boards)
            if (b.windows == windows && b.granularity_kb == 64 && b.memory_kb == 2048 && b.version == 0x0200) {
                boards.push_back(&b);
                break;
            }
    struct Row {
        const char* program;
        const char* name;  // the workloads' names are literals
        std::vector<double> us;  // the family's, then each board's
    };
    std::vector<Row> rows;
    // The family's pass creates the rows and puts its time at index 0, the divisor of each ratio
    // below; it has to run before the passes on the boards.
    measure_workloads(nullptr, [&](const FillProgram& p, const char* name, const WorkloadResult& w) {
        rows.push_back({p.c.program, name, {w.s.m.time_us}});
    });
    for (const VesaBoard* board : boards) {
        // Starts again at 0 for each board, as the pass delivers its results in the same order.
        // at() throws if there were more results than rows, which main() reports.
        size_t row = 0;
        measure_workloads(board, [&](const FillProgram&, const char*, const WorkloadResult& w) {
            rows.at(row++).us.push_back(w.s.m.time_us);
        });
    }
    for (const Row& row : rows) {
        std::printf("| %s | %s | %s |", row.program, row.name, milliseconds(row.us[0]).c_str());
        for (size_t b = 1; b < row.us.size(); ++b)
            std::printf(" %s | %.3f |", milliseconds(row.us[b]).c_str(), row.us[b] / row.us[0]);
        std::printf("\n");
    }
    std::printf("\n");
}

// PELVO_PROFILE=W: instructions by code symbol of workload W of both programs (segment,
// polyline, text, text-transparent, alpha1, alpha0, icon (the second, x mod 8 = 0), icon3 (= 3), hear,
// hear-pattern, hear-xor, marker: the markers' HMRK at x mod 8 = 0, marker3: at 3).
int profile(const std::string& what) {
    // The set-ups here repeat those of the measured workloads, so the profile runs the same calls;
    // the model is off, since the profile needs the instruction hook for itself.
    const std::vector<std::pair<int, int>> vectors = short_vectors();
    for (const FillProgram& p : fill_programs) {
        InstalledDriver d = install(p.c);
        std::map<std::string, uint64_t> counts;
        if (what == "segment") {
            set_up_fill(d, Attributes::overpaint);
            counts = d.profile(dos_dir, p.c.program, fn::HLINE, block_bytes(polyline({vectors[0], vectors[1]})));
        } else if (what == "polyline") {
            set_up_fill(d, Attributes::overpaint);
            counts = d.profile(dos_dir, p.c.program, fn::HLINE, block_bytes(polyline(vectors)));
        } else if (what == "text" || what == "text-transparent") {
            const std::vector<AiCall> common = {
                {"HINIT", fn::HINIT, {2, d.new_task_state()}}, {"HOPEN", fn::HOPEN, {3, 0x0100, 0}},
        {"HSCOL", fn::HSCOL, {4, 14, 0}},
                {"HSBCOL", fn::HSBCOL, {4, 1, 0}}, {"HSMX", fn::HSMX, {2, uint16_t(what == "text" ? 0x0202 : 0x0502)}},
                {"HSHS", fn::HSHS, {8, 0, 639, 479, 0}},
            };
            for (const AiCall& call : common) d.ai_call(call.function, block_bytes(call.block));
            const pcsim::FarPtr set = text_font(d);
            d.ai_call(fn::HSCS, block_bytes({4, set.offset, set.segment}));
            std::vector<uint8_t> block = block_bytes({84, 0, 13});
            for (int i = 0; i < 80; ++i) block.push_back(uint8_t(0x20 + i % 96));
            counts = d.profile(dos_dir, p.c.program, fn::HCHST, block);
        } else if (what == "alpha1" || what == "alpha0") {
            const AlphaScreen a = what == "alpha1" ? AlphaScreen{1, 80, 34, 8, 14} : AlphaScreen{0, 85, 38, 12, 20};
            d.ai_call(fn::HINIT, block_bytes({2, d.new_task_state()}));
            d.ai_call(fn::HOPEN, block_bytes({3, uint16_t(a.mode << 8), 0}));
            const pcsim::FarPtr set = text_font(d);
            d.ai_call(fn::ASFONT, block_bytes({6, 0, set.offset, set.segment}));
            std::vector<uint8_t> cells;
            for (int k = 0; k < a.columns * a.rows; ++k)
                cells.insert(cells.end(), {uint8_t(0x20 + k % 96), uint8_t(k * 0x35 + 0x1E)});
            const pcsim::FarPtr buffer = d.put_data(cells);
            counts = d.profile(dos_dir, p.c.program, fn::ABLKCGA,
                               block_bytes({10, 0, uint16_t(a.rows << 8 | a.columns), buffer.offset, buffer.segment,
                                            uint16_t(a.columns)}));
        } else if (what == "icon" || what == "icon3") {
            // All three calls of one icon, at x mod 8 = 0 or 3.
            set_up_fill(d, Attributes::overpaint);
            std::vector<uint8_t> icon(128);
            for (size_t i = 0; i < icon.size(); ++i) icon[i] = uint8_t(i * 29 + 0x3C);
            const pcsim::FarPtr bits = d.put_data(icon);
            // The second icon, as in the benchmark's run of 100 (the first makes what they share).
            const uint16_t x = what == "icon" ? 16 : 19;
            const std::vector<AiCall> calls = {{"HSCP", fn::HSCP, {4, x, 20}}, {"HCBBW", fn::HCBBW, {6, 0, 32, 32}},
                                               {"HBBCHN", fn::HBBCHN, {6, bits.offset, bits.segment, 128}}};
            for (const AiCall& call : calls) d.ai_call(call.function, block_bytes(call.block));
            for (const AiCall& call : calls)
                for (const auto& [name, n] : d.profile(dos_dir, p.c.program, call.function, block_bytes(call.block)))
                    counts[name] += n;
        } else if (what == "marker" || what == "marker3") {
            set_up_fill(d, Attributes::overpaint);
            const pcsim::FarPtr shape = d.put_data({0x9D, 0x3B, 0xA6, 0x5F, 0xC1, 0x72, 0xE8});
            d.ai_call(fn::HSMARK, block_bytes({14, 0x0707, 0, 0, shape.offset, shape.segment, 0, 0}));
            counts = d.profile(dos_dir, p.c.program, fn::HMRK, block_bytes(marker_points(what == "marker" ? 0 : 3)));
        } else if (what == "hear" || what == "hear-pattern" || what == "hear-xor") {
            set_up_fill(d, what == "hear" ? Attributes::overpaint : what == "hear-xor" ? Attributes::xor_mix : Attributes::checker_pattern);
            d.ai_call(fn::HBAR, block_bytes({0}));
            d.ai_call(fn::HLINE, block_bytes(polyline(triangle)));
            counts = d.profile(dos_dir, p.c.program, fn::HEAR, block_bytes({1, 0}));
        } else {
            // Reached with the first program already, before anything is printed to stdout; 2 is
            // also the exit status of a wrong command line.
            std::fprintf(stderr, "no workload %s\n", what.c_str());
            return 2;
        }
        std::vector<std::pair<uint64_t, std::string>> by_count;
        uint64_t total = 0;
        for (const auto& [name, n] : counts) { by_count.emplace_back(n, name); total += n; }
        // Sorting through reverse iterators puts the largest counts first; the count has to be the
        // pair's first member for this, and equal counts are ordered by name, descending.
        std::sort(by_count.rbegin(), by_count.rend());
        std::printf("%s: %llu instructions\n", p.c.program, (unsigned long long)total);
        for (const auto& [n, name] : by_count) std::printf("%8llu %s\n", (unsigned long long)n, name.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: pelvo-bench [--vesa] [folder with PELVO-16.COM, PELVO256.COM and their .sym files]\n"
                        "Writes the tables of exact counts (instructions, port and video memory accesses, stack use,\n"
                        "sizes, modelled fill times) of both driver programs in pcsim to stdout, in Markdown.\n"
                        "The last tables: the fills, erases and copies on pcsim's VESA board in each layout beside the\n"
                        "family's board, the cost of a bank change on each, and the application workloads on the VESA\n"
                        "board with one and with two 64 KB windows; --vesa prints them alone.\n";
    // Asked-for help goes to stdout with status 0; the same text after a wrong command line goes
    // to stderr with status 2.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    bool vesa_only = false;
    // Accepted as the first argument only; it is removed so that what remains is at most the
    // folder. Anywhere else it counts as an unknown option or an extra argument.
    if (!args.empty() && args[0] == "--vesa") vesa_only = true, args.erase(args.begin());
    if (args.size() > 1 || (args.size() == 1 && args[0][0] == '-')) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Has to come before the profile as well as the tables, since both install from this folder.
    if (args.size() == 1) dos_dir = args[0];
    if (const char* what = std::getenv("PELVO_PROFILE")) return profile(what);
    std::vector<const VesaBoard*> boards;
    for (const VesaBoard& b : vesa_boards) boards.push_back(&b);
    try {
        if (vesa_only) {
            vesa_beside_family(boards);
            vesa_workloads();
            return 0;
        }
        sizes();
        installation();
        query_and_ai_calls();
        board_routines();
        fills();
        lines();
        shapes();
        text();
        alphanumerics();
        blocks();
        workloads();
        vesa_beside_family(boards);
        vesa_workloads();
    } catch (const std::exception& e) {
        // Tables printed so far are flushed first, so they come out before the message when both
        // streams go to one place.
        std::fflush(stdout);
        std::fprintf(stderr, "pelvo-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
