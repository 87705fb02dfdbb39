// Assembles the standard emulated PC: CPU and memory, system BIOS, video, DOS.
#include "pcsim/pc.h"

#include <cstdio>

#include "pcsim/bios.h"
#include "pcsim/vga/video_bios.h"

namespace pcsim {

namespace {

// The video BIOS fonts, read once per process from the system's console fonts.
const vga::BiosFonts& bios_fonts() {
    static const vga::BiosFonts fonts = [] {
        vga::BiosFonts f = vga::load_bios_fonts();
        if (!f.error.empty()) std::fprintf(stderr, "pcsim: %s (text shows blank characters)\n", f.error.c_str());
        return f;
    }();
    return fonts;
}

}  // namespace

Pc::Pc(const PcConfig& config) : config_(config), machine_(std::make_unique<Machine>()) {
    install_bios(*machine_);  // includes the minimal teletype INT 10h
    // The SuperVGA board: ports, the A0000h-BFFFFh window and the video BIOS on INT 10h,
    // which puts its font tables into ROM and sets mode 03h at every boot.
    vga_ = std::make_unique<vga::Vga>(config_.board, machine_->clock());
    video_bios_ = std::make_unique<vga::VideoBios>(*vga_, bios_fonts());
    video_bios_->set_window_function(machine_->window_function().segment, machine_->window_function().offset);
    machine_->map_memory_device(Machine::video_base, Machine::video_size, *vga_);
    machine_->add_port_device(*vga_);
    machine_->set_interrupt_service(0x10, video_bios_->service());
    machine_->add_reset_hook([this](Machine& m) {
        video_bios_->install(m);
        // The VESA board's window control runs in ROM (its instructions count).
        if (config_.board.is_vesa()) m.set_vector(0x10, m.vesa_video_entry());
    });
    machine_->add_upper_ram(0xD0000, uint32_t(config_.upper_memory_kb) * 1024);
    dos_ = std::make_unique<Dos>(*machine_, config_.drive, config_.upper_memory_kb);
    machine_->enable_timer(config_.timer_period);
    machine_->boot();
}

Pc::~Pc() = default;

RunResult Pc::run(const std::string& program, const std::string& args, bool high) {
    return dos_->run(program, args, config_.budget, high);
}

std::vector<RunResult> Pc::run_batch(const std::vector<Command>& commands, bool stop_on_fault) {
    std::vector<RunResult> results;
    for (const Command& c : commands) {
        results.push_back(run(c.program, c.args, c.high));
        if (stop_on_fault && !results.back().ok()) break;
    }
    return results;
}

void Pc::reboot() { machine_->boot(); }

std::unique_ptr<Pc> make_pc(const PcConfig& config) { return std::make_unique<Pc>(config); }

}  // namespace pcsim
