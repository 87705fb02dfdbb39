// DriverFixture: pcsim with a configured SuperVGA board, the driver programs and the
// test clients on its drive, and access to a resident driver copy by symbol name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver_image.h"
#include "pc_fixture.h"
#include "pcsim/vga/board.h"
#include "pcsim/vga/vga.h"

namespace install_test {

// A driver copy resident in the emulated PC.
struct Resident {
    const DriverImage* image = nullptr;
    std::string record;   // the board record it copied
    uint16_t psp = 0;
    uint16_t segment = 0; // its data segment (PSP + 10h): globals, the driver's stack
    uint16_t code = 0;    // its resident code segment
};

class DriverFixture : public PcFixture {
protected:
    void SetUp() override;
    // The board the PC boots with; the default is the 1 MB board.
    virtual pcsim::vga::BoardConfig board() const { return {}; }
    pcsim::PcConfig config() override;

    pcsim::vga::Vga& vga() { return pc().vga(); }

    // Runs the program with `args` (loaded high with `high`) and expects it to stay
    // resident with `record`, low or, when the PC has upper memory, moved there.
    Resident install(const DriverImage& image, const std::string& args, const std::string& record,
                     bool high = false);
    // The copy that answers on INT 7Fh.
    Resident resident_copy(const DriverImage& image, const std::string& record);

    // Memory of the resident copy, addressed by symbol: data symbols.
    uint8_t get8(const Resident& r, const std::string& symbol, uint16_t offset = 0);
    uint16_t get16(const Resident& r, const std::string& symbol, uint16_t offset = 0);
    void set8(const Resident& r, const std::string& symbol, uint8_t value, uint16_t offset = 0);
    void set16(const Resident& r, const std::string& symbol, uint16_t value, uint16_t offset = 0);

    // The BIOS's own INT 10h handler (as the vector table held it at boot), called as an
    // interrupt handler with `in`.
    pcsim::Registers call_bios(const pcsim::Registers& in);
    pcsim::FarPtr bios_video_vector() const { return bios_video_; }

private:
    pcsim::FarPtr bios_video_;
};

}  // namespace install_test
