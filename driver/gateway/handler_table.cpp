// The handler of each AI function, indexed by function number; the gateway calls
// through it.
#include "gateway/handlers.h"

#define PELVO_HANDLER_ENTRY(name) name,
extern "C" const Handler handler_table[ai_function_count] = {PELVO_AI_FUNCTIONS(PELVO_HANDLER_ENTRY)};
static_assert(sizeof(handler_table) / sizeof(handler_table[0]) == ai_function_count);

#include "gateway/call.h"
extern "C" {
FarPtr param_block = {};
}
