// The 256-colour frame-buffer layer: the rest state, the comparison ranges, the choice
// of run loop and the walk of runs over banks.
#include "packed256/frame.h"

#include "gateway/paint.h"

extern "C" {
// The run loops (runs.S).
void run_store();   // direct word stores of run_job.colour
void run_copy();    // direct word stores of the source bytes
void run_masked_store();  // stores of run_job.colour through the latches (partial plane mask)
void run_xor();     // each word combined with run_job.colour by one read-and-write
void run_mixed();   // each byte or word through the mix's routine
void run_table();           // each byte through the first table
void run_pattern_table();   // each byte through the table its pattern bit names
void build_mix_table();
packed::RunJob run_job;
packed::BitCellJob bit_cell_job;
uint8_t mix_tables[2][256];
}

namespace packed {

using namespace vga;

uint8_t row_source[max_row];
// The DAC save of a mode set and the board driver's bounce buffer hold their bytes
// within one call, and row_source its rows: the DAC save lies in row_source.
extern "C" uint8_t dac_save_mode[768] __attribute__((alias("_ZN6packed10row_sourceE")));
static_assert(max_row >= sizeof dac_save_mode);

namespace {

// The pixels each comparison function leaves alone, as the range of values from
// low = C * low_c + low_add (mod 256) of length C * length_c + length_add, where C
// is the comparison colour: 0 always, 1 D > C, 2 D = C, 3 D < C, 4 never, 5 D >= C,
// 6 D != C, 7 D <= C.
struct CompareRange {
    uint8_t low_c, low_add;
    int8_t length_c;
    int16_t length_add;
};
const CompareRange compare_functions[8] = {
    {0, 0, 0, 256}, {1, 1, -1, 255}, {1, 0, 0, 1}, {0, 0, 1, 0},
    {0, 0, 0, 0},   {1, 0, -1, 256}, {1, 1, 0, 255}, {0, 0, 1, 1},
};

// Whether mix code `mix` (0 to 31) is among the codes whose bits `codes` sets.
constexpr bool among(uint8_t mix, uint32_t codes) { return (codes >> mix) & 1; }
constexpr uint32_t code(int mix) { return 1ul << mix; }
// Mix codes that leave the destination as it is, that store the source, that
// exclusive-or it.
constexpr uint32_t leave_alone_codes = code(0) | code(3) | code(5) | code(12) | code(13) | code(14) | code(15) | code(21);
constexpr uint32_t store_codes = code(mix_code::overpaint) | code(mix_code::overpaint_too);
constexpr uint32_t xor_codes = code(mix_code::xor_) | code(mix_code::xor_too);

}  // namespace

void forget_bank() {
    display_vars.current_bank = 0xFF;
    display_vars.read_bank_cache = 0xFF;
    display_vars.write_bank_cache = 0xFF;
}

void establish_rest_state() {
    forget_bank();
    gc_write(gc::bit_mask, plane_mask);
    gc_write(gc::read_map, 0);
}

uint8_t vga_restore_planar() {
    seq_write(seq::memory_mode, saved_memory_mode);
    seq_write(seq::map_mask, restore_map_mask);
    gc_write(gc::misc, saved_gc_misc);
    gc_write(gc::mode, saved_gc_mode);
    const uint8_t read_map = gc_read(gc::read_map);
    gc_data(0x00);
    return read_map;
}

RunChoice choose_run(uint8_t mix, uint8_t cmp_colour, uint8_t cmp_function, bool solid) {
    mix &= 0x1F;
    const CompareRange& c = compare_functions[cmp_function & 7];
    const int16_t length = int16_t(c.length_c * cmp_colour + c.length_add);
    if (among(mix, leave_alone_codes) || length == 256) return RunChoice{nullptr, nullptr};
    run_job.cmp_low = uint8_t((c.low_c ? cmp_colour : 0) + c.low_add);
    run_job.cmp_length = uint8_t(length);
    const uint16_t* routine = &mix_functions[mix];
    if (length == 0) {
        if (among(mix, store_codes) && plane_mask == 0xFF) return RunChoice{solid ? run_store : run_copy, routine};
        if (among(mix, xor_codes) && solid) return RunChoice{run_xor, routine};
        if (among(mix, store_codes) && solid) return RunChoice{run_masked_store, routine};
    }
    return RunChoice{run_mixed, routine};
}

bool reads_sources(const RunChoice& choice) { return choice.loop == run_mixed || choice.loop == run_copy; }

bool copies(const RunChoice& choice) { return choice.loop == run_copy; }

namespace {
// What each of mix_tables holds: the mix (null: every value itself), colour and
// comparison range it was built for.
struct TableKey {
    const uint16_t* mix;
    uint8_t colour, cmp_low, cmp_length;
    bool valid;
    bool operator==(const TableKey&) const = default;
};
TableKey table_keys[2];
constexpr uint32_t table_worth = 512;   // pixels from which a table pays for its 256 entries

TableKey key_of(const RunChoice& choice, uint8_t colour) {
    return TableKey{choice.loop ? choice.mix : nullptr, colour, run_job.cmp_low, run_job.cmp_length, true};
}

// Table k for the key, from 256 bytes of its colour at `scratch`.
void build_table(int k, const TableKey& key, uint8_t* scratch) {
    for (uint16_t i = 0; i < 256; ++i) scratch[i] = key.colour;
    run_job.source = uint16_t(uintptr_t(scratch));
    run_job.table = uint16_t(uintptr_t(mix_tables[k]));
    run_job.mix = key.mix;
    build_mix_table();
    table_keys[k] = key;
}
}  // namespace

RunChoice through_table(const RunChoice& choice, uint8_t colour, uint32_t pixels, uint8_t* scratch) {
    if (choice.loop != run_mixed) return choice;
    const TableKey key = key_of(choice, colour);
    if (!(key == table_keys[0])) {
        if (pixels < table_worth) return choice;
        build_table(0, key, scratch);
    }
    return RunChoice{run_table, choice.mix};
}

RunChoice pattern_through_tables(const RunChoice& fg, const RunChoice& bg, uint8_t fg_colour, uint8_t bg_colour,
                                 uint32_t pixels, uint8_t* scratch) {
    const TableKey keys[2] = {key_of(bg, bg_colour), key_of(fg, fg_colour)};
    const bool held = keys[0] == table_keys[0] && keys[1] == table_keys[1];
    if (!held && pixels < table_worth) return RunChoice{nullptr, nullptr};
    for (int k = 0; k < 2; ++k)
        if (!(keys[k] == table_keys[k])) build_table(k, keys[k], scratch);
    return RunChoice{run_pattern_table, nullptr};
}

}  // namespace packed

extern "C" {
// Each drawing sets up what it needs: a batch keeps nothing from one call to the next.
void bk_batch_begin() {}
void bk_batch_end() {}
}
