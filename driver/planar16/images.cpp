// Image transfers of the 16-colour back end, and the off-screen save area.
//
// Byte images move a row at a time through the plane rows: a write gathers each
// pixel's four colour bits into one byte per plane (a table gives a colour's bits as
// one bit in each byte of a double word, eight pixels shifted in per screen byte) and
// stores each plane's bytes under the edge masks; a read fetches the row of each plane
// and spreads it back into colour bytes four pixels at a time.  One-bit images are
// aligned on the screen's bytes in a staging row, their bits outside the rectangle
// cleared, and written in write mode 3, so that 1 bits take the colour and 0 bits
// leave the screen alone.
//
// A byte image read into, or written from, a buffer in the video window saves the
// rectangle into the off-screen save area, or restores the one saved last.  The area
// runs from the place the board driver's setup_mode gives (bank 1 from 8000h, or after
// the screen where there is no bank 1) to the end of that bank.
#include "interface/far_copy.h"
#include "gateway/backend.h"
#include "planar16/blocks.h"

namespace {

// Bit p of colour v at bit 0 of byte p.
constexpr uint32_t planes_of(uint32_t v) { return (v & 1) | (v >> 1 & 1) << 8 | (v >> 2 & 1) << 16 | (v >> 3 & 1) << 24; }
// Pixel j of nibble n (its bit 3 - j) at bit p of byte j.
constexpr uint32_t pixels_of(uint32_t n, int p) {
    return ((n >> 3 & 1) | (n >> 2 & 1) << 8 | (n >> 1 & 1) << 16 | (n & 1) << 24) << p;
}
#define PIXELS_0(n) pixels_of(n, 0)
#define PIXELS_1(n) pixels_of(n, 1)
#define PIXELS_2(n) pixels_of(n, 2)
#define PIXELS_3(n) pixels_of(n, 3)
#define SIXTEEN(f) f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10), f(11), f(12), f(13), f(14), f(15)

// A job of the image loops (block_loops.S).
struct ImageJob {
    uint16_t source, segment;   // gather: the row's first pixel; combine: the first slot
    uint16_t lead;              // gather: pixels of the first screen byte before the row
    uint16_t count;             // gather: pixels; combine: slots
    uint16_t dest, dest_segment;
};
JOB_FIELD(ImageJob, source, IMAGE_JOB_SOURCE);
JOB_FIELD(ImageJob, segment, IMAGE_JOB_SEGMENT);
JOB_FIELD(ImageJob, lead, IMAGE_JOB_LEAD);
JOB_FIELD(ImageJob, count, IMAGE_JOB_COUNT);
JOB_FIELD(ImageJob, dest, IMAGE_JOB_DEST);
JOB_FIELD(ImageJob, dest_segment, IMAGE_JOB_DEST_SEG);

// The one-bit rows of mono_rows (block_loops.S), which reads them from mono_job.
struct MonoJob {
    FarPtr source;          // the first row's first source byte
    uint16_t stride;        // bytes of an image row
    uint16_t dwords, tail;  // source bytes of a row: double words and bytes after them
    uint16_t last_at;       // where the last source byte lies in mono_row
    uint8_t first, last;    // bits of the first and last source byte inside the rectangle
    uint16_t dest;          // window offset of the first row's first screen byte
    uint8_t shift, eights;  // bits of the aligned byte before the first pixel; screen bytes / 8
    uint16_t rest;          // screen bytes mod 8
    uint16_t rows;
    uint16_t pitch;
    uint16_t window;
    uint16_t aligned;       // the staged byte whose bits from `shift` start the first screen byte
    uint32_t mask;          // mono_narrow: the source bits inside the rectangle
    uint8_t count, unused;  // mono_narrow: the left shift that puts screen byte 0 in DL
    uint16_t load, store;   // mono_narrow: its loader and store by source and screen bytes
};
JOB_FIELD(MonoJob, source.offset, MONO_JOB_SOURCE);
JOB_FIELD(MonoJob, source.segment, MONO_JOB_SEGMENT);
JOB_FIELD(MonoJob, stride, MONO_JOB_STRIDE);
JOB_FIELD(MonoJob, dwords, MONO_JOB_DWORDS);
JOB_FIELD(MonoJob, tail, MONO_JOB_TAIL);
JOB_FIELD(MonoJob, last_at, MONO_JOB_LAST_AT);
JOB_FIELD(MonoJob, first, MONO_JOB_FIRST);
JOB_FIELD(MonoJob, last, MONO_JOB_LAST);
JOB_FIELD(MonoJob, dest, MONO_JOB_DEST);
JOB_FIELD(MonoJob, shift, MONO_JOB_SHIFT);
JOB_FIELD(MonoJob, eights, MONO_JOB_EIGHTS);
JOB_FIELD(MonoJob, rest, MONO_JOB_REST);
JOB_FIELD(MonoJob, rows, MONO_JOB_ROWS);
JOB_FIELD(MonoJob, pitch, MONO_JOB_PITCH);
JOB_FIELD(MonoJob, window, MONO_JOB_WINDOW);
JOB_FIELD(MonoJob, aligned, MONO_JOB_ALIGNED);
JOB_FIELD(MonoJob, mask, MONO_JOB_MASK);
JOB_FIELD(MonoJob, count, MONO_JOB_COUNT);
JOB_FIELD(MonoJob, load, MONO_JOB_LOAD);
JOB_FIELD(MonoJob, store, MONO_JOB_STORE);
}  // namespace

extern "C" {
extern const uint32_t plane_bits[16] = {SIXTEEN(planes_of)};
extern const uint32_t nibble_pixels[4][16] = {
    {SIXTEEN(PIXELS_0)}, {SIXTEEN(PIXELS_1)}, {SIXTEEN(PIXELS_2)}, {SIXTEEN(PIXELS_3)}};
uint8_t save_count = 0;            // rectangles saved and not yet restored
uint32_t save_offsets[17] = {0};   // slot k: from save_offsets[k] to save_offsets[k + 1] into the save area

void gather_planes(const ImageJob*);
void combine_slots(const ImageJob*);
void mono_rows();
void mono_narrow();
// mono_narrow's loaders and stores (labels in its code).
void mono_load1(), mono_load2(), mono_load3(), mono_load4();
void mono_aligned4(), mono_whole4(), mono_shifted4(), mono_shifted_whole4();
void mono_store1(), mono_store2(), mono_store3(), mono_store4(), mono_store5();
// One-bit rows staged with a zero byte before them and eight after (placed by link.ld).
extern uint8_t mono_row[140];
MonoJob mono_job;
}

namespace {

using namespace planar;
using namespace vga;

constexpr uint8_t save_slots = 16;

// The save area: its first byte's linear address, and its bytes up to the bank's end.
uint32_t save_area() { return uint32_t(display_vars.save_area_bank) << 16 | display_vars.save_area_offset; }
uint32_t save_area_bytes() { return 0x10000ul - display_vars.save_area_offset; }

ImageJob image_job;

// The rectangle of the operation in progress.
struct ImageRect {
    FarPtr data;
    int16_t x, y;
    uint16_t width, rows, column, row;
    uint32_t row_bytes;
    uint16_t bytes;                 // screen bytes of a row
};
ImageRect im;

bool set_rect(const ImageTransfer& t, uint32_t row_bytes) {
    if (!drawing_enabled || !t.width || !t.rows) return false;
    im = ImageRect{t.data, t.x, t.y, t.width, t.rows, t.column, t.row, row_bytes, 0};
    const int16_t last_x = int16_t(t.x + t.width - 1);
    im.bytes = uint16_t((last_x >> 3) - (t.x >> 3) + 1);
    return true;
}

// Byte `offset` of image row i of the rectangle, with the offset below 16 so that a
// row never wraps within its segment.
FarPtr row_data(uint16_t i, uint32_t offset) {
    const FarPtr p = image_byte(im.data, uint32_t(im.row + i) * im.row_bytes + offset);
    return FarPtr{uint16_t(p.offset & 15), uint16_t(p.segment + (p.offset >> 4))};
}
// The same byte of the next image row.
FarPtr next_row(FarPtr p) {
    const uint32_t offset = p.offset + im.row_bytes;
    return FarPtr{uint16_t(offset & 15), uint16_t(p.segment + (offset >> 4))};
}
uint32_t screen_row(uint16_t i) { return row_linear(int16_t(im.y + i), int16_t(im.x >> 3)); }

// ---- Byte images ----

// Each row gathered into the plane rows and stored plane by plane under the function;
// an edge byte that the rectangle covers whole is stored with the bytes between.
void write_bytes(uint8_t function, uint8_t invert) {
    gc_reset_plain();
    gc_write(gc::rotate, function);
    // The edge masks: the first byte's from x, the last byte's to the last pixel.
    const int16_t last_x = int16_t(im.x + im.width - 1);
    const uint8_t last_mask = uint8_t(0xFF << (7 - (last_x & 7)));
    uint8_t first_mask = uint8_t(0xFF >> (im.x & 7));
    if (im.bytes == 1) first_mask &= last_mask;
    set_plane_job(im.bytes, first_mask, last_mask, function);
    FarPtr source = row_data(0, im.column);
    uint32_t linear = screen_row(0);
    image_job = ImageJob{0, 0, uint16_t(im.x & 7), im.width, 0, 0};
    for (uint16_t i = 0; i < im.rows; ++i, linear += pitch(), source = next_row(source)) {
        image_job.source = source.offset;
        image_job.segment = source.segment;
        gather_planes(&image_job);
        if (invert) invert_bytes(plane_rows, uint16_t(3 * plane_row + im.bytes), invert);
        select_bank(uint8_t(linear >> 16));
        plane_job.dest = uint16_t(linear);
        plane_stores();
    }
    gc_reset_plain();
}

// `count` colour bytes from pixel `first` of plane-row slot `slot` to `dest`.
void combine_part(uint16_t slot, uint16_t first, uint16_t count, FarPtr dest) {
    static uint8_t colours[8];
    image_job = ImageJob{slot, 0, 0, 1, uint16_t(uintptr_t(colours)), far::own_segment()};
    combine_slots(&image_job);
    far_copy(dest, far::own(colours + first), count);
}

void read_bytes() {
    const uint16_t lead = uint16_t(im.x & 7);
    const uint16_t full_first = lead ? 1 : 0, full_end = uint16_t((lead + im.width) >> 3);
    uint32_t linear = screen_row(0);
    FarPtr dest = row_data(0, im.column);
    block_job.count = im.bytes;
    block_job.segment = display_vars.window_segment;
    block_job.shift = block_job.invert = 0;   // nothing to shift
    image_job = ImageJob{full_first, 0, 0, uint16_t(full_end - full_first), 0, 0};
    for (uint16_t i = 0; i < im.rows; ++i, linear += pitch()) {
        select_bank(uint8_t(linear >> 16));
        block_job.source = uint16_t(linear);
        plane_fetches(&block_job);
        if (lead) {
            const uint16_t n = uint16_t(8 - lead);
            combine_part(0, lead, n < im.width ? n : im.width, dest);
        }
        if (full_end > full_first) {
            image_job.source = full_first;
            image_job.count = uint16_t(full_end - full_first);
            image_job.dest = uint16_t(dest.offset + full_first * 8 - lead);
            image_job.dest_segment = dest.segment;
            combine_slots(&image_job);
        }
        if (((lead + im.width) & 7) && full_end >= full_first) {
            const uint16_t from = uint16_t(full_end * 8 - lead);
            combine_part(full_end, 0, uint16_t(im.width - from), dest + from);
        }
        dest = next_row(dest);
    }
    gc_write(gc::read_map, 0);
}

// ---- The save area ----

// h rows of n bytes per plane between the screen at `screen` and bank 1 at `saved`,
// through row_buffer; all four planes are saved, the enabled ones restored.
void move_saved(uint32_t screen, uint32_t saved, uint16_t n, uint16_t h, bool restore) {
    for (uint8_t p = 4; p--;) {
        const uint8_t plane = uint8_t(1 << p);
        if (restore && !(plane_mask & plane)) continue;
        seq_write(seq::map_mask, plane);
        gc_write(gc::read_map, p);
        for (uint16_t i = 0; i < h; ++i) {
            const uint32_t on_screen = screen + uint32_t(i) * pitch(), in_save = saved + uint32_t(i) * n;
            fetch_bytes(restore ? in_save : on_screen, row_buffer, n);
            store_bytes(row_buffer, restore ? on_screen : in_save, n, false);
        }
    }
}

// A save that does not fit, or one past the sixteenth, is an empty slot, so that saves
// and restores stay paired.
void save_rect() {
    vga_restore_planar();
    gc_reset_plain();
    const uint8_t slot = save_count;
    if (save_count < 0xFF) ++save_count;
    if (slot >= save_slots) return;
    const uint32_t start = save_offsets[slot], size = uint32_t(im.rows) * im.bytes;
    const bool fits = start + size <= save_area_bytes();
    save_offsets[slot + 1] = fits ? start + size : start;
    if (fits) move_saved(screen_row(0), save_area() + start, im.bytes, im.rows, false);
    gc_reset_plain();
}

// The slot saved last, laid out by this call's rectangle but never read past its end.
void restore_rect() {
    vga_restore_planar();
    gc_reset_plain();
    if (save_count) {
        const uint8_t slot = --save_count;
        if (slot < save_slots) {
            const uint32_t start = save_offsets[slot], held = (save_offsets[slot + 1] - start) / im.bytes;
            move_saved(screen_row(0), save_area() + start, im.bytes, uint16_t(held < im.rows ? held : im.rows), true);
        }
    }
    gc_reset_plain();
}

bool names_save_area() { return in_video_window(image_byte(im.data, uint32_t(im.row) * im.row_bytes + im.column)); }

// ---- One-bit images ----

using Label = void();
Label* const mono_loads[4] = {mono_load1, mono_load2, mono_load3, mono_load4};
Label* const mono_stores[5] = {mono_store1, mono_store2, mono_store3, mono_store4, mono_store5};
uint16_t label(Label* f) { return uint16_t(uintptr_t(f)); }

// The rows a bank at a time: rows of up to four source bytes straight from the source
// (mono_narrow), longer ones staged (mono_rows).  Write mode 3 with read mode 1 and
// Colour Don't Care 0, so that an `and` writes its register byte as the mask of the
// Set/Reset colour; Enable Set/Reset plays no part in write mode 3, and GC 3 stays 00h.
void write_mono(uint8_t colour) {
    if (masked.active) masked_end();
    gc_write(gc::set_reset, colour);
    gc_write(gc::bit_mask, 0xFF);
    gc_write(gc::dont_care, 0x00);
    const uint8_t mode = uint8_t(saved_gc_mode & 0xF4);
    gc_write(gc::mode, uint8_t(mode | 0x0B));
    const uint16_t first_bit = uint16_t(im.column & 7), end_bit = uint16_t(first_bit + im.width);
    const uint16_t bytes = uint16_t((end_bit + 7) >> 3);
    mono_job.stride = uint16_t(im.row_bytes);
    mono_job.pitch = pitch();
    mono_job.window = display_vars.window_segment;
    const bool narrow = bytes <= 4;
    if (narrow) {
        // The source bits inside the rectangle, from the top of EAX.
        uint32_t mask = 0xFFFFFFFFu >> first_bit;
        if (end_bit < 32) mask &= ~(0xFFFFFFFFu >> end_bit);
        const uint8_t shift = uint8_t(8 - (im.x & 7) + first_bit);
        mono_job.count = shift;
        mono_job.store = label(mono_stores[im.bytes - 1]);
        mono_job.load = label(mono_loads[bytes - 1]);
        const bool whole = mask == 0xFFFFFFFFu;
        if (bytes == 4 && shift == 8) {
            mono_job.load = label(whole ? mono_whole4 : mono_aligned4);
            mask = __builtin_bswap32(mask);
        } else if (bytes == 4 && im.bytes == 5) {
            mono_job.load = label(whole ? mono_shifted_whole4 : mono_shifted4);
        }
        mono_job.mask = mask;
    } else {
        // Bit 7 of the first screen byte is bit 8 + first_bit - x mod 8 of the staging row.
        const uint16_t start = uint16_t(8 + first_bit - (im.x & 7));
        mono_job.dwords = uint16_t(bytes >> 2);
        mono_job.tail = uint16_t(bytes & 3);
        mono_job.last_at = uint16_t(uintptr_t(mono_row) + bytes);
        mono_job.first = uint8_t(0xFF >> first_bit);
        mono_job.last = uint8_t(0xFF00 >> (((end_bit - 1) & 7) + 1));
        mono_job.shift = uint8_t(start & 7);
        mono_job.eights = uint8_t(im.bytes >> 3);
        mono_job.rest = uint16_t(im.bytes & 7);
        mono_job.aligned = uint16_t(uintptr_t(mono_row) + (start >> 3));
    }
    // A run of rows lies in one bank and reads no row across the end of its segment.
    for (uint16_t done = 0; done < im.rows;) {
        const uint32_t linear = screen_row(done);
        const FarPtr source = row_data(done, im.column >> 3);
        const uint32_t whole = (0x10000u - source.offset - bytes) / im.row_bytes + 1;
        uint16_t run = rows_in_bank(linear, false);
        if (run > im.rows - done) run = uint16_t(im.rows - done);
        if (run > whole) run = uint16_t(whole);
        mono_job.source = source;
        mono_job.dest = uint16_t(linear);
        mono_job.rows = run;
        done = uint16_t(done + run);
        select_bank(uint8_t(linear >> 16));
        if (narrow) mono_narrow();
        else mono_rows();
    }
    gc_write(gc::mode, mode);
}

// Bit `bit` of each pixel into bits column ... column + width - 1 of the image rows;
// the other bits keep their values.
void read_plane(uint8_t bit) {
    gc_reset_plain();
    gc_write(gc::read_map, uint8_t(bit & 3));
    const uint16_t last = uint16_t(im.column + im.width - 1);
    for (uint16_t i = 0; i < im.rows; ++i) {
        if (bit > 3) __builtin_memset(row_buffer, 0, im.bytes + 1);
        else fetch_bytes(screen_row(i), row_buffer, im.bytes);
        row_buffer[im.bytes] = 0;
        for (uint16_t d = uint16_t(im.column >> 3); d <= last >> 3; ++d) {
            uint8_t mask = 0xFF;
            if (d == im.column >> 3) mask &= uint8_t(0xFF >> (im.column & 7));
            if (d == last >> 3) mask &= uint8_t(0xFF << (7 - (last & 7)));
            // Screen bits from bit q of the fetched row, x mod 8 being its bit 0.
            const int16_t q = int16_t((im.x & 7) + 8 * d - im.column);
            uint8_t value;
            if (q < 0) {
                value = uint8_t(row_buffer[0] >> -q);
            } else {
                const uint16_t pair = uint16_t(row_buffer[q >> 3] << 8 | row_buffer[(q >> 3) + 1]);
                value = uint8_t(pair >> (8 - (q & 7)));
            }
            const FarPtr p = row_data(i, d);
            far::write8(p, uint8_t((far::read8(p) & ~mask) | (value & mask)));
        }
    }
    gc_reset_plain();
}

}  // namespace

extern "C" {

// The foreground mix as a hardware function and a source inversion; the colours and
// the comparison play no part in 16 colours.  Only the plain write restores from the
// save area.
void bk_image_write(const ImageTransfer& t, const Paint* paint) {
    if (!set_rect(t, t.image_width)) return;
    if (!paint) {
        if (names_save_area()) return restore_rect();
        return write_bytes(fn::replace, 0);
    }
    write_bytes(mix_function_select[paint->fg_mix & 0x1F], mix_invert_source[paint->fg_mix & 0x1F]);
}

// The 1 bits in the foreground colour; the background colour, the mixes and the
// comparison play no part in 16 colours.
void bk_image_write_mono(const ImageTransfer& t, uint16_t fg_colour, uint16_t, const Paint*) {
    if (!set_rect(t, (uint32_t(t.image_width) + 7) / 8)) return;
    write_mono(uint8_t(fg_colour & 0x0F));
}

void bk_image_read(const ImageTransfer& t) {
    if (!set_rect(t, t.image_width)) return;
    if (names_save_area()) return save_rect();
    read_bytes();
}

void bk_image_read_plane(const ImageTransfer& t, uint16_t colour_bit) {
    if (!set_rect(t, (uint32_t(t.image_width) + 7) / 8)) return;
    read_plane(uint8_t(colour_bit));
}
}
