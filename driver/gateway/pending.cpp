// The AI functions that do nothing yet: each returns at once, leaving its parameter
// block and the drawing state alone, until its own code is built.
#include "gateway/handlers.h"

// Image transfers.
void HBBW() {}
void HCBBW() {}
void HBBR() {}
void HBBCHN() {}
