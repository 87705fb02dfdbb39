// The 59 AI function handlers, in entry-table order.  A handler takes no arguments and
// returns nothing: it reaches its parameter block through `param_block` and the current
// task state through `task_state`.
#pragma once
#include <cstdint>

#define PELVO_AI_FUNCTIONS(X)                                                              \
    X(HLINE) X(HCLINE) X(HRLINE) X(HCRLINE) X(HSCP) X(HBAR) X(HEAR) X(HSCOL) X(HOPEN)     \
    X(HSMX) X(HSBCOL) X(HSLT) X(HSLW) X(HEGS) X(HSGQ) X(HSCMP) X(HINT) X(HSPATTO)        \
    X(HSPATT) X(HLDPAL) X(HSHS) X(HBBW) X(HCBBW) X(HBBR) X(HBBCHN) X(HBBC) X(HSCOORD)   \
    X(HQCOORD) X(HSMODE) X(HQMODE) X(HQMODES) X(HQDPS) X(HRECT) X(HSBP) X(HCLOSE)        \
    X(HESC) X(HXLATE) X(HSCS) X(HCHST) X(HCCHST) X(ABLKMFI) X(ABLKCGA) X(AERASE)         \
    X(ASCROLL) X(ACURSOR) X(ASCUR) X(ASFONT) X(AXLATE) X(HINIT) X(HSYNC) X(HMRK)         \
    X(HCMRK) X(HSMARK) X(HSLPC) X(HRLPC) X(HQCP) X(HQDFPAL) X(HSPAL) X(HRPAL)

#define PELVO_DECLARE_HANDLER(name) void name();
PELVO_AI_FUNCTIONS(PELVO_DECLARE_HANDLER)
#undef PELVO_DECLARE_HANDLER

constexpr int ai_function_count = 59;

// Each handler's code-segment offset, indexed by function number (handler_table.cpp).
extern "C" const uint16_t handler_table[ai_function_count];
