// What differs between the two programs built from this tree.
#pragma once

#if PELVO_COLOURS == 16
#define PELVO_NAME "PELVO-16"
#define PELVO_BUILD_DIGIT '4'
#define PELVO_OTHER_BUILD_DIGIT '8'  // the other program of the pair
#elif PELVO_COLOURS == 256
#define PELVO_NAME "PELVO256"
#define PELVO_BUILD_DIGIT '8'
#define PELVO_OTHER_BUILD_DIGIT '4'
#else
#error "PELVO_COLOURS must be 16 or 256"
#endif
