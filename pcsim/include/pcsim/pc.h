// The standard emulated PC that tests and the CLI use: the machine, its BIOS, DOS and devices.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pcsim/dos.h"
#include "pcsim/machine.h"
#include "pcsim/vga/board.h"

namespace pcsim {

namespace vga { class Vga; class VideoBios; }

struct PcConfig {
    std::filesystem::path drive = ".";          // the host folder that is drive C:
    uint64_t budget = Machine::default_budget;  // instructions per program run
    vga::BoardConfig board;                     // identity and memory of the SuperVGA board
    uint64_t timer_period = 0;                  // IRQ 0 every so many instructions; 0: off
    uint16_t upper_memory_kb = 64;              // upper memory from D0000h (at most 192); 0: none
};

// One command of a batch: a program on the drive (or a host path) and its arguments.
struct Command {
    std::string program;
    std::string args;
    bool high = false;  // LOADHIGH: into upper memory where the program fits
};

class Pc {
public:
    explicit Pc(const PcConfig& config = {});
    ~Pc();

    Machine& machine() { return *machine_; }
    Dos& dos() { return *dos_; }
    vga::Vga& vga() { return *vga_; }
    vga::VideoBios& video_bios() { return *video_bios_; }
    const PcConfig& config() const { return config_; }

    // Runs one program to its end (exit, residency, fault or budget).
    // With `high` it is loaded into upper memory where it fits (LOADHIGH).
    RunResult run(const std::string& program, const std::string& args = "", bool high = false);
    // Runs the commands one after another in this machine; resident programs stay.
    // With stop_on_fault the batch ends after the first run that did not end normally.
    std::vector<RunResult> run_batch(const std::vector<Command>& commands, bool stop_on_fault = true);
    // Power-on again: memory, vectors and DOS as after boot.
    void reboot();

private:
    PcConfig config_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<vga::Vga> vga_;
    std::unique_ptr<vga::VideoBios> video_bios_;
    std::unique_ptr<Dos> dos_;
};

std::unique_ptr<Pc> make_pc(const PcConfig& config = {});

}  // namespace pcsim
