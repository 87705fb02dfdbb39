// DriverFixture: boots pcsim with the board and puts the programs on its drive.
#include "install_fixture.h"

namespace install_test {

// The board comes from the virtual board(), so a derived fixture changes the hardware by
// overriding that alone.
pcsim::PcConfig DriverFixture::config() {
    pcsim::PcConfig c;
    c.board = board();
    return c;
}

void DriverFixture::SetUp() {
    PcFixture::SetUp();
    // Read before any driver is installed: an installation may point INT 10h at its guard, and
    // call_bios needs the BIOS's own handler.
    bios_video_ = machine().vector(0x10);
    for (const DriverImage* image : {&pelvo16(), &pelvo256()}) {
        // The skip also returns from SetUp, so no later program is put on the drive.
        if (!image->built()) GTEST_SKIP() << image->path() << " is not built";
        put_file(image->path());
    }
    for (const char* client : {"HOOKTSR.COM", "CALLCONV.COM"}) put_file(dos_program(client));
}

Resident DriverFixture::install(const DriverImage& image, const std::string& args, const std::string& record,
                                bool high) {
    const pcsim::RunResult r = pc().run(image.com(), args, high);
    EXPECT_TRUE(r.ok()) << pcsim::run_end_name(r.end) << ": " << r.message;
    // With upper memory the copy may move itself there, so how the program ended is checked only
    // without it.
    if (upper_memory_kb() == 0) EXPECT_EQ(r.end, pcsim::RunEnd::resident) << r.console;
    return resident_copy(image, record);
}

Resident DriverFixture::resident_copy(const DriverImage& image, const std::string& record) {
    pcsim::Registers in = stack_registers(0x100);
    in.set_ax(0x0105);
    const pcsim::Registers out = interrupt(0x7F, in);
    EXPECT_FALSE(out.carry()) << "no copy answers on INT 7Fh";
    const uint16_t code = out.cx();
    // CX:DX points into the resident code segment, with the PSP in the word just below it and the
    // data segment in the word below that: for DX = 0200h they are read at 01FEh and 01FCh.
    const uint16_t psp = machine().read16(pcsim::PhysicalMemory::linear(code, uint16_t(out.dx() - 2)));
    const uint16_t data = machine().read16(pcsim::PhysicalMemory::linear(code, uint16_t(out.dx() - 4)));
    dos().free(in.ss);
    return Resident{&image, record, psp, data, code};
}

namespace {
// Symbols count from the data segment, and the sum wraps at 64 KB as a real-mode offset does:
// segment 1234h, symbol 0200h and offset 2 give 12542h.
uint32_t address(const Resident& r, const std::string& symbol, uint16_t offset) {
    return (uint32_t(r.segment) << 4) + uint16_t(r.image->symbol(symbol) + offset);
}
}  // namespace

uint8_t DriverFixture::get8(const Resident& r, const std::string& symbol, uint16_t offset) {
    return machine().read8(address(r, symbol, offset));
}
uint16_t DriverFixture::get16(const Resident& r, const std::string& symbol, uint16_t offset) {
    return machine().read16(address(r, symbol, offset));
}
void DriverFixture::set8(const Resident& r, const std::string& symbol, uint8_t value, uint16_t offset) {
    machine().write8(address(r, symbol, offset), value);
}
void DriverFixture::set16(const Resident& r, const std::string& symbol, uint16_t value, uint16_t offset) {
    machine().write16(address(r, symbol, offset), value);
}

// Enters the handler saved at boot directly, so a guard now on the INT 10h vector is bypassed.
pcsim::Registers DriverFixture::call_bios(const pcsim::Registers& in) {
    // An interrupt handler returns with IRET: the flags word goes under the return address.
    return call_far(bios_video_.segment, bios_video_.offset, in, {uint16_t(in.eflags)});
}

}  // namespace install_test
