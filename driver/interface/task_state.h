// The application's task state: the 183-byte buffer holding every drawing attribute,
// and the helpers that read and write its fields where the application keeps it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "interface/far_copy.h"
#include "gateway/paint.h"
#include "platform/far.h"

struct __attribute__((packed)) TaskState {
    uint16_t cur_x;                 // current position
    uint16_t cur_y;
    uint16_t fg_colour;
    uint16_t bg_colour;
    uint8_t fg_mix;                 // internal mix codes 0 to 31
    uint8_t bg_mix;
    uint8_t cmp_colour;
    uint8_t cmp_function;           // 0 to 7, 4 = no comparison
    uint16_t line_type;
    uint16_t saved_line_type;
    uint8_t reserved[49];
    uint16_t line_width;
    uint16_t pattern_count;
    uint16_t saved_pattern_count;
    uint16_t pattern_origin_x;
    uint16_t pattern_origin_y;
    FarPtr char_set;
    int16_t scissor_left;
    int16_t scissor_right;
    int16_t scissor_bottom;
    int16_t scissor_top;
    uint8_t end_point_mode;         // 0 to 3; drives last_pixel
    uint8_t plane_write_mask;
    uint8_t colour_xlate[8];
    uint8_t plane_mask_b;
    uint8_t alpha_xlate_a[16];
    uint8_t alpha_xlate_b[16];
    FarPtr alpha_fonts[4];
    uint8_t cursor_type;
    uint8_t cursor_top;
    uint8_t cursor_bottom;
    uint8_t cursor_column;
    uint8_t cursor_row;
    uint8_t marker_record[16];
    uint8_t pattern_record[16];
};

static_assert(offsetof(TaskState, fg_colour) == 0x04);
static_assert(offsetof(TaskState, fg_mix) == 0x08);
static_assert(offsetof(TaskState, cmp_function) == 0x0B);
static_assert(offsetof(TaskState, reserved) == 0x10);
static_assert(offsetof(TaskState, line_width) == 0x41);
static_assert(offsetof(TaskState, pattern_origin_x) == 0x47);
static_assert(offsetof(TaskState, char_set) == 0x4B);
static_assert(offsetof(TaskState, scissor_left) == 0x4F);
static_assert(offsetof(TaskState, scissor_top) == 0x55);
static_assert(offsetof(TaskState, end_point_mode) == 0x57);
static_assert(offsetof(TaskState, plane_write_mask) == 0x58);
static_assert(offsetof(TaskState, colour_xlate) == 0x59);
static_assert(offsetof(TaskState, plane_mask_b) == 0x61);
static_assert(offsetof(TaskState, alpha_xlate_a) == 0x62);
static_assert(offsetof(TaskState, alpha_xlate_b) == 0x72);
static_assert(offsetof(TaskState, alpha_fonts) == 0x82);
static_assert(offsetof(TaskState, cursor_type) == 0x92);
static_assert(offsetof(TaskState, cursor_row) == 0x96);
static_assert(offsetof(TaskState, marker_record) == 0x97);
static_assert(offsetof(TaskState, pattern_record) == 0xA7);
static_assert(sizeof(TaskState) == 0xB7);

// The current task state: segment given to HINIT or HSYNC, offset 0; null before.
extern "C" FarPtr task_state;
// The defaults the reset copies into the task state.
extern "C" const TaskState default_task_state;

// The colours and the paint of the current task state (its bytes 4 to 11), read with
// one copy by the drawing functions.
struct __attribute__((packed)) DrawAttributes {
    uint16_t fg_colour;
    uint16_t bg_colour;
    Paint paint;
};
static_assert(offsetof(TaskState, bg_colour) - offsetof(TaskState, fg_colour) == offsetof(DrawAttributes, bg_colour) &&
              offsetof(TaskState, fg_mix) - offsetof(TaskState, fg_colour) == offsetof(DrawAttributes, paint) &&
              offsetof(TaskState, bg_mix) - offsetof(TaskState, fg_mix) == offsetof(Paint, bg_mix) &&
              offsetof(TaskState, cmp_colour) - offsetof(TaskState, fg_mix) == offsetof(Paint, cmp_colour) &&
              offsetof(TaskState, cmp_function) - offsetof(TaskState, fg_mix) == offsetof(Paint, cmp_function));
extern DrawAttributes attributes;
void load_attributes();

// Scissor edges, inclusive, in their order in the task state.
struct Scissor {
    int16_t left, right, bottom, top;
};
static_assert(offsetof(TaskState, scissor_right) == offsetof(TaskState, scissor_left) + 2 &&
              offsetof(TaskState, scissor_top) == offsetof(TaskState, scissor_left) + 6);
// Cuts a scissor to the screen of the mode in force.
void limit_to_screen(Scissor& s);

// Copies count bytes of the current task state from `field` on into dst.
void read_task_state(void* dst, uint16_t field, uint16_t count);

// Resets the drawing state and, when there is one, the current task state.
void reset_task_state();
// Sets the scissor of the current task state, limited to the screen of the mode in force.
void set_scissor(int16_t left, int16_t right, int16_t bottom, int16_t top);

// Field access in the current task state, by field name: ts::read16<TS(cur_x)>().
// The buffer starts at offset 0 of its segment, so each access is FS plus a constant.
#define TS(field) uint16_t(offsetof(TaskState, field))
namespace ts {
inline bool present() { return task_state.segment != 0; }
template <uint16_t field>
inline uint8_t read8() {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:%c2, %b0" : "=q"(v) : "r"(task_state.segment), "i"(field) : "memory");
    return v;
}
template <uint16_t field>
inline uint16_t read16() {
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:%c2, %w0" : "=r"(v) : "r"(task_state.segment), "i"(field) : "memory");
    return v;
}
template <uint16_t field>
inline void write8(uint8_t v) {
    asm volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:%c2" : : "r"(task_state.segment), "q"(v), "i"(field) : "memory");
}
template <uint16_t field>
inline void write16(uint16_t v) {
    asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:%c2" : : "r"(task_state.segment), "r"(v), "i"(field) : "memory");
}
}  // namespace ts
