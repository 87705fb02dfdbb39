// Checks of a resident driver copy in pcsim: its vectors, its memory block and the
// variables the installer filled in.
#pragma once

#include <cstdint>
#include <string>

#include "driver_image.h"
#include "pcsim/dos.h"
#include "pcsim/machine.h"

namespace install_test {

// Byte offsets in a VBE board record (v16, bvbe): the display line's field and the
// parameter block, which the installer fills in the copy.
namespace vbe_record {
constexpr uint16_t line = 10, table = 50, block = 64;
constexpr uint16_t window_function = block, position_shift = block + 4, read_window = block + 5,
                   write_window = block + 6, wide_mode = block + 7, memory = block + 8, modes = block + 10;
constexpr uint16_t mode_size = 19, end = modes + 2 * mode_size;
}  // namespace vbe_record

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
