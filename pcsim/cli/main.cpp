// pcsim: runs a batch of DOS programs in the emulated PC and prints their console output.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

#include "options.h"
#include "pcsim/ai_trace.h"
#include "pcsim/vga/screenshot.h"

using namespace pcsim;

// Runs the parsed batch through one emulated PC, so whatever a command leaves in memory or on the
// screen is there for the next one. Console bytes go to stdout, while the trace, port log,
// statistics and errors go to stderr. The first command that fails ends the batch with status 1,
// as does an exception during setup or a run; a command line that does not parse gives 2.
int main(int argc, char** argv) {
    cli::CliOptions options;
    try {
        options = cli::parse_command_line(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "pcsim: " << e.what() << "\n\n" << cli::usage();
        return 2;
    }
    if (options.help) {
        std::cout << cli::usage();
        return 0;
    }
    try {
        auto pc = make_pc(options.pc);
        pc->machine().enable_port_log(options.port_log);
        // Declared after pc so that it is destroyed first: the trace holds a reference to the
        // machine.
        std::optional<AiTrace> trace;
        if (options.ai_trace)
            trace.emplace(pc->machine(), [&options](const AiCall& call) {
                std::fputs(format_call(call, options.ai_trace_ports).c_str(), stderr);
            });
        auto screenshot = [&pc](const std::string& path) {
            std::string error;
            if (!vga::save_screenshot(pc->vga(), path, error)) throw std::runtime_error(error);
        };
        // Compares with the number of commands finished, so an entry of 0 is written before the
        // first run and an entry of 1 after the first command.
        auto snapshots_after = [&](size_t done) {
            for (const auto& [after, path] : options.snapshots)
                if (after == done) screenshot(path);
        };
        snapshots_after(0);
        size_t done = 0;
        for (const Command& command : options.commands) {
            auto start = std::chrono::steady_clock::now();
            RunResult r = pc->run(command.program, command.args, command.high);
            // Closes a call left open by this program before the next one starts, so the two are
            // not mixed.
            if (trace) trace->finish();
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fwrite(r.console.data(), 1, r.console.size(), stdout);
            // Flushed before the stderr lines below, so that on a shared terminal a program's
            // output precedes its diagnostics.
            std::fflush(stdout);
            if (options.port_log) {
                for (const PortAccess& a : pc->machine().port_log())
                    std::fprintf(stderr, "port %10llu %-3s %04X/%u %0*X\n", (unsigned long long)a.instruction,
                                 a.out ? "OUT" : "IN", a.port, a.size, a.size * 2, a.value);
                // Each command then lists only its own accesses.
                pc->machine().clear_port_log();
            }
            if (options.stats)
                std::fprintf(stderr, "pcsim: %s: %s, exit code %u, %llu instructions in %.3f s (%.1f M/s)\n",
                             command.program.c_str(), run_end_name(r.end), r.exit_code,
                             (unsigned long long)r.instructions, seconds,
                             seconds > 0 ? double(r.instructions) / seconds / 1e6 : 0.0);
            for (const UnknownCall& u : pc->dos().unknown_calls())  // answered with carry set
                std::fprintf(stderr, "pcsim: %s: unknown DOS function AX=%02X%02Xh (return address %04X:%04X)\n",
                             command.program.c_str(), u.ah, u.al, u.caller.segment, u.caller.offset);
            pc->dos().clear_unknown_calls();
            snapshots_after(++done);
            if (!r.ok()) {
                // The return below skips the final screenshot, so a failing run's screen is
                // written here.
                if (!options.screenshot.empty()) screenshot(options.screenshot);
                std::fprintf(stderr, "pcsim: %s: %s: %s\n", command.program.c_str(), run_end_name(r.end),
                             r.message.c_str());
                return 1;
            }
        }
        if (!options.screenshot.empty()) screenshot(options.screenshot);
    } catch (const std::exception& e) {
        std::cerr << "pcsim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
