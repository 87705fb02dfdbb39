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
}
