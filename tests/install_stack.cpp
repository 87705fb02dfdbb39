// Measures the driver's stack use and reports the deepest use at the end of the tests.
#include "install_stack.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace install_test {

namespace {

struct Deepest {
    unsigned bytes = 0;
    std::string where;
};
Deepest deepest;

// Prints the deepest use once all tests of the program have run.
class StackReport : public testing::Environment {
public:
    void TearDown() override {
        if (!deepest.where.empty())
            std::printf("Deepest driver stack use: %u of 512 bytes (%s)\n", deepest.bytes, deepest.where.c_str());
    }
};
[[maybe_unused]] testing::Environment* const report = testing::AddGlobalTestEnvironment(new StackReport);

}  // namespace

void probe_driver_stack(pcsim::Machine& m, const DriverImage& image, uint16_t segment) {
    const uint32_t base = uint32_t(segment) << 4;
    m.probe_stack(base + image.symbol("resident_code_start"), base + image.symbol("board_space") + 0x200);
}

unsigned driver_stack_used(pcsim::Machine& m, const DriverImage& image, const std::string& record,
                           uint16_t segment, const std::string& what) {
    const auto low = m.lowest_stack();
    m.stop_probing_stack();
    const uint16_t top = image.stack_top(record);
    if (!low || low->ss != segment || low->sp > top) return 0;
    const unsigned used = top - low->sp;
    if (used > deepest.bytes || deepest.where.empty()) deepest = {used, image.name() + ", " + what};
    return used;
}

}  // namespace install_test
