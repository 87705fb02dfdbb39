/* How the drawing operations change pixels: the internal mix codes (the form in which
   the back ends receive the AI mixes) and the colour-comparison functions. */
#pragma once

/* For the assembly: a Paint's fields by offset, and the codes the glyph entries test. */
#define PAINT_FG_MIX        0
#define PAINT_BG_MIX        1
#define PAINT_CMP_COLOUR    2
#define PAINT_CMP_FUNCTION  3
#define MIX_OVERPAINT       2
#define MIX_LEAVE_ALONE     5
#define COMPARE_NONE        4

#ifndef __ASSEMBLER__
#include <cstddef>
#include <cstdint>

// Internal mix codes 0 to 31, by what each makes of a pixel D under the colour S.
// The codes not named here keep D (3, 12 to 15, 21) or repeat a named one under
// another code (19 overpaint, 22 exclusive-or, 23 or).
namespace mix_code {
constexpr uint8_t keep = 0;           // D
constexpr uint8_t or_ = 1;            // D OR S
constexpr uint8_t overpaint = 2;      // S
constexpr uint8_t xor_ = 4;           // D XOR S
constexpr uint8_t leave_alone = 5;    // D: the background mix that draws nothing
constexpr uint8_t zero = 16;          // 00h
constexpr uint8_t and_ = 17;          // D AND S
constexpr uint8_t overpaint_too = 19; // S
constexpr uint8_t xor_too = 22;       // D XOR S
constexpr uint8_t invert = 26;        // NOT D
constexpr uint8_t ones = 31;          // FFh
constexpr uint8_t count = 32;
}  // namespace mix_code

// Colour-comparison functions 0 to 7: a pixel D for which the function holds against
// the comparison colour C is left alone.
namespace compare {
constexpr uint8_t always = 0;
constexpr uint8_t greater = 1;        // D > C
constexpr uint8_t equal = 2;          // D = C
constexpr uint8_t less = 3;           // D < C
constexpr uint8_t none = 4;           // never: no comparison
constexpr uint8_t greater_equal = 5;  // D >= C
constexpr uint8_t not_equal = 6;      // D != C
constexpr uint8_t less_equal = 7;     // D <= C
}  // namespace compare

// How an operation changes the pixels it draws: the mix of its foreground colour, the
// mix of its background colour, and the comparison (a pixel for which the function
// holds against cmp_colour is left alone).  The task state keeps the four in this
// order after the two colours; the operations take their colours as arguments.  A
// null paint asks for overpaint without comparison.
struct Paint {
    uint8_t fg_mix;
    uint8_t bg_mix;
    uint8_t cmp_colour;
    uint8_t cmp_function;
};
static_assert(sizeof(Paint) == 4 && offsetof(Paint, fg_mix) == PAINT_FG_MIX && offsetof(Paint, bg_mix) == PAINT_BG_MIX &&
              offsetof(Paint, cmp_colour) == PAINT_CMP_COLOUR && offsetof(Paint, cmp_function) == PAINT_CMP_FUNCTION);
static_assert(mix_code::overpaint == MIX_OVERPAINT && mix_code::leave_alone == MIX_LEAVE_ALONE &&
              compare::none == COMPARE_NONE);
// What a null paint stands for.
inline constexpr Paint plain_paint{mix_code::overpaint, mix_code::overpaint, 0, compare::none};
// Transparent characters: the 1 bits overpainted, the 0 bits left alone.
inline constexpr Paint transparent_paint{mix_code::overpaint, mix_code::leave_alone, 0, compare::none};
#endif
