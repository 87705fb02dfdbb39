// Checks of a resident driver copy in pcsim: its vectors, its memory block and the
// variables the installer filled in.
#pragma once

#include <cstdint>
#include <string>

#include "driver_image.h"
#include "pcsim/dos.h"
#include "pcsim/machine.h"

namespace install_test {

// Expects the copy that `image` just installed from PSP `psp` with `record` to be
// resident as installation leaves it, compared with the vectors and chain before.
void expect_installed(pcsim::Machine& m, pcsim::Dos& dos, const DriverImage& image, const std::string& record,
                      uint16_t psp, bool guard, const pcsim::IvtSnapshot& ivt_before,
                      const pcsim::McbSnapshot& chain_before);

// "7Fh: 0000:0000 -> 1234:0100" for each vector that differs.
std::string differing_vectors(const pcsim::IvtSnapshot& got, const pcsim::IvtSnapshot& expected);
std::string describe(const pcsim::McbSnapshot& chain);
std::string describe(pcsim::FarPtr p);

}  // namespace install_test
