// An open DOS file handle: a host file descriptor and the PSP that opened it.
#pragma once

#include <cstdint>

#include "pcsim/dos.h"

namespace pcsim {

struct Dos::OpenFile {
    int fd = -1;
    uint16_t owner = 0;
};

}  // namespace pcsim
