// The handler of each AI function, indexed by function number; the gateway calls
// through it.
#include "gateway/handlers.h"

// handler_table: each handler's code-segment offset as a word, in function-number
// order (a 16-bit offset needs no more).  C++ has no constant that truncates a
// function's address, so the assembler writes the words; this function is never called.
#define PELVO_HANDLER_WORD(name) \
    asm(".pushsection .rodata.handler_table, \"a\"\n\t.word %c0\n\t.popsection" : : "i"(name));
__attribute__((used)) static void handler_words() {
    asm(".pushsection .rodata.handler_table, \"a\"\n\t.balign 2\n\t.globl handler_table\n"
        "handler_table:\n\t.popsection");
    PELVO_AI_FUNCTIONS(PELVO_HANDLER_WORD)
}

#include "gateway/call.h"
extern "C" {
FarPtr param_block = {};

// Called from the inline functions of gateway/call.h, which the link-time optimisation
// does not see: kept, and under these names.
#define PELVO_BLOCK_ACCESSOR __attribute__((used, externally_visible, noinline))
PELVO_BLOCK_ACCESSOR uint8_t block_read8(uint16_t offset) {
    const FarPtr p = param_block + offset;
    return far::any_register::read8(p.segment, p.offset);
}
PELVO_BLOCK_ACCESSOR uint16_t block_read16(uint16_t offset) {
    const FarPtr p = param_block + offset;
    return far::any_register::read16(p.segment, p.offset);
}
PELVO_BLOCK_ACCESSOR void block_write8(uint16_t offset, uint8_t v) {
    const FarPtr p = param_block + offset;
    far::any_register::write8(p.segment, p.offset, v);
}
PELVO_BLOCK_ACCESSOR void block_write16(uint16_t offset, uint16_t v) {
    const FarPtr p = param_block + offset;
    far::any_register::write16(p.segment, p.offset, v);
}
#undef PELVO_BLOCK_ACCESSOR
}
