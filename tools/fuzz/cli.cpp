// pelvo-fuzz: random AI calls against a driver program in pcsim, checked after every
// call; a failure is shrunk and printed as a scene script.
//
//   pelvo-fuzz [--program PELVO-16|PELVO256] [--board 512|1024|2048] [--vesa W:G]
//              [--seed N] [--calls N] [--minutes M] [--dos DIR] [--scene FILE]
//              [--budget INSTRUCTIONS]
//
// --vesa W:G puts a VESA board with W windows (1 or 2) of granularity G KB (4, 16 or
// 64) in place of the family's, with the memory of --board (2048 for a VESA board only).
//
// With --minutes the run goes on from seed N to N + 1, ... (each seed a fresh PC and
// --calls calls) until the time is up; without, it runs the one seed.  The last line
// gives the calls made, their rate and the deepest driver stack; the exit code is 1
// after a failure.  --scene writes the scene script into FILE instead of printing it
// (for a single seed that does not fail, the scene of all its calls).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <algorithm>
#include <vector>

#include "ai/layouts.h"
#include "fuzz/fuzz.h"

namespace {

int usage(std::ostream& to = std::cerr) {
    to << "usage: pelvo-fuzz [--program PELVO-16|PELVO256] [--board 512|1024|2048] [--vesa WINDOWS:GRANULARITY_KB]\n"
          "                  [--seed N] [--calls N] [--minutes M] [--dos DIR] [--scene FILE] [--budget N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fuzz::Target target;
    uint64_t seed = 1, calls = 10000;
    double minutes = 0;
    std::string dos_dir = PELVO_DOS_DIR, scene_file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return usage(std::cout), 0;
        if (i + 1 >= argc) return usage();
        const std::string v = argv[++i];
        if (arg == "--program") target.program = v;
        else if (arg == "--board") target.board_kb = unsigned(std::stoul(v));
        else if (arg == "--seed") seed = std::stoull(v);
        else if (arg == "--calls") calls = std::stoull(v);
        else if (arg == "--minutes") minutes = std::stod(v);
        else if (arg == "--dos") dos_dir = v;
        else if (arg == "--scene") scene_file = v;
        else if (arg == "--budget") target.budget = std::stoull(v);
        else if (arg == "--vesa" && std::sscanf(v.c_str(), "%u:%u", &target.windows, &target.granularity_kb) == 2)
            target.vesa = true;
        else return usage();
    }
    const bool vesa_layout = (target.windows == 1 || target.windows == 2) &&
                             (target.granularity_kb == 4 || target.granularity_kb == 16 || target.granularity_kb == 64);
    if ((target.program != "PELVO-16" && target.program != "PELVO256") ||
        (target.board_kb != 512 && target.board_kb != 1024 && !(target.vesa && target.board_kb == 2048)) ||
        (target.vesa && !vesa_layout))
        return usage();

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto deadline = start + std::chrono::duration<double, std::ratio<60>>(minutes);
    uint64_t made = 0, seeds = 0, instructions = 0;
    unsigned deepest = 0;
    uint64_t most[59]{}, total[59]{};
    std::string deepest_where;
    int status = 0;
    for (uint64_t s = seed;; ++s) {
        const fuzz::SeedRun run =
            fuzz::run_seed(dos_dir, target, s, calls, [&] { return minutes > 0 && clock::now() >= deadline; });
        made += run.stats.calls, ++seeds, instructions += run.stats.instructions;
        for (int n = 0; n < 59; ++n) most[n] = std::max(most[n], run.stats.most_instructions[n]);
        for (int n = 0; n < 59; ++n) total[n] += run.stats.function_instructions[n];
        if (run.stats.deepest_stack > deepest) deepest = run.stats.deepest_stack, deepest_where = run.stats.deepest_where;
        if (run.failure) {
            std::cout << target.name() << " seed " << s << " call " << run.calls.size() << ": " << run.failure->kind
                      << ": " << run.failure->message << "\n";
            const auto shortest = fuzz::shrink(dos_dir, target, s, run.calls, run.failure->kind);
            const fuzz::Replay r = fuzz::replay(dos_dir, target, s, shortest);
            const fuzz::Failure shown = r.failure.value_or(*run.failure);
            const std::string scene = fuzz::to_scene(dos_dir, target, s, shortest, shown);
            std::cout << "shortest sequence: " << shortest.size() << " calls\n";
            if (!scene_file.empty()) std::ofstream(scene_file) << scene;
            else std::cout << scene;
            status = 1;
            break;
        }
        if (!scene_file.empty() && minutes <= 0)  // one seed without a failure: all its calls
            std::ofstream(scene_file) << fuzz::to_scene(dos_dir, target, s, run.calls, {"none", "no failure"});
        if (minutes <= 0 || clock::now() >= deadline) break;
    }
    const double seconds = std::chrono::duration<double>(clock::now() - start).count();
    std::printf("%s: %llu calls in %llu seeds, %.0f s, %.1f calls/s, %.0f instructions/call, deepest stack %u bytes (%s)\n",
                target.name().c_str(), (unsigned long long)made, (unsigned long long)seeds, seconds,
                seconds > 0 ? double(made) / seconds : 0.0, made ? double(instructions) / double(made) : 0.0, deepest,
                deepest_where.c_str());
    // The longest calls, for the budget.
    std::vector<std::pair<uint64_t, int>> longest;
    for (int n = 0; n < 59; ++n) longest.push_back({most[n], n});
    std::sort(longest.rbegin(), longest.rend());
    std::printf("longest calls:");
    for (size_t i = 0; i < 6; ++i) std::printf(" %s %llu", ai::find(longest[i].second)->name.data(), (unsigned long long)longest[i].first);
    std::printf("\n");
    // Where the instructions went.
    std::vector<std::pair<uint64_t, int>> busiest;
    for (int n = 0; n < 59; ++n) busiest.push_back({total[n], n});
    std::sort(busiest.rbegin(), busiest.rend());
    std::printf("most instructions:");
    for (size_t i = 0; i < 6; ++i)
        std::printf(" %s %.1f %%", ai::find(busiest[i].second)->name.data(),
                    instructions ? 100.0 * double(busiest[i].first) / double(instructions) : 0.0);
    std::printf("\n");
    return status;
}
