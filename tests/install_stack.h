// The driver's stack use over the tests: pcsim's lowest SP inside the resident code,
// measured against the top of the driver's stack.
#pragma once

#include <cstdint>
#include <string>

#include "install_driver.h"
#include "pcsim/machine.h"

namespace install_test {

// Most bytes of its 512-byte stack the driver may use; the rest is headroom for
// hardware interrupts that arrive while it runs.
inline constexpr unsigned stack_limit = 384;

// Starts measuring the resident copy at `segment` (its code, the guard and the board
// copy).
void probe_driver_stack(pcsim::Machine& m, const DriverImage& image, uint16_t segment);
// Bytes of the driver's stack used since probe_driver_stack (0 when the driver never
// ran on its own stack); noted for the report at the end of the test program.
unsigned driver_stack_used(pcsim::Machine& m, const DriverImage& image, const std::string& record,
                           uint16_t segment, const std::string& what);

}  // namespace install_test
