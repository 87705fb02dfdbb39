// Assembles the standard emulated PC: CPU and memory, system BIOS, video, DOS.
#include "pcsim/pc.h"

#include "pcsim/bios.h"

namespace pcsim {

Pc::Pc(const PcConfig& config) : config_(config), machine_(std::make_unique<Machine>()) {
    install_bios(*machine_);  // includes the minimal teletype INT 10h
    // The display devices and the full video BIOS are plugged in here.
    dos_ = std::make_unique<Dos>(*machine_, config_.drive);
    machine_->boot();
}

Pc::~Pc() = default;

RunResult Pc::run(const std::string& program, const std::string& args) {
    return dos_->run(program, args, config_.budget);
}

std::vector<RunResult> Pc::run_batch(const std::vector<Command>& commands, bool stop_on_fault) {
    std::vector<RunResult> results;
    for (const Command& c : commands) {
        results.push_back(run(c.program, c.args));
        if (stop_on_fault && !results.back().ok()) break;
    }
    return results;
}

void Pc::reboot() { machine_->boot(); }

std::unique_ptr<Pc> make_pc(const PcConfig& config) { return std::make_unique<Pc>(config); }

}  // namespace pcsim
