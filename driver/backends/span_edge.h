/* The layouts of SpanEdge and SpanRows (gateway/backend.h) for the back ends' span
   loops: the byte offset of each field, checked below against the C++ definitions.
   Each back end's span job (its jobs.h) begins with the SpanRows of the call. */
#pragma once

#define SPAN_EDGE_X     0
#define SPAN_EDGE_STEP  2
#define SPAN_EDGE_ERROR 4
#define SPAN_EDGE_DOWN  6
#define SPAN_EDGE_UP    8
#define SPAN_EDGE_DIR   10
#define SPAN_EDGE_SIZE  12

#define SPAN_JOB_A        0   /* SpanEdge */
#define SPAN_JOB_B        12  /* SpanEdge */
#define SPAN_JOB_ROWS     26
#define SPAN_ROWS_SIZE    28  /* the SpanRows */

#ifndef __ASSEMBLER__
#include "backends/job_field.h"
#include "gateway/backend.h"

static_assert(sizeof(SpanEdge) == SPAN_EDGE_SIZE);
static_assert(sizeof(SpanRows) == SPAN_ROWS_SIZE);
JOB_FIELD(SpanRows, a, SPAN_JOB_A);
JOB_FIELD(SpanRows, b, SPAN_JOB_B);
JOB_FIELD(SpanRows, rows, SPAN_JOB_ROWS);
JOB_FIELD(SpanEdge, x, SPAN_EDGE_X);
JOB_FIELD(SpanEdge, step, SPAN_EDGE_STEP);
JOB_FIELD(SpanEdge, error, SPAN_EDGE_ERROR);
JOB_FIELD(SpanEdge, down, SPAN_EDGE_DOWN);
JOB_FIELD(SpanEdge, up, SPAN_EDGE_UP);
JOB_FIELD(SpanEdge, dir, SPAN_EDGE_DIR);
#endif
