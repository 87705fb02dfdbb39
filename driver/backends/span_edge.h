/* The layout of SpanEdge (gateway/backend.h) for the back ends' span loops: the byte
   offset of each field; the back ends check them against the C++ definition. */
#pragma once

#define SPAN_EDGE_X     0
#define SPAN_EDGE_STEP  2
#define SPAN_EDGE_ERROR 4
#define SPAN_EDGE_DOWN  6
#define SPAN_EDGE_UP    8
#define SPAN_EDGE_DIR   10
#define SPAN_EDGE_SIZE  12
