// Runs of a seed, replays, the shrinking of a failing sequence and its scene script.
#include <chrono>
#include <sstream>

#include "ai/layouts.h"
#include "fuzz/fuzz.h"

namespace fuzz {

// Plays generated AI calls against a freshly built Harness, then reduces and prints what failed.
// run_seed records each call as it makes it, replay makes a recorded list again, shrink feeds
// replay ever shorter lists, and to_scene writes a list as script text. They work together because
// one seed gives one sandbox and each fresh PC gives the same segments, which the recorded calls
// hold as plain numbers. The harness has to exist before the generator, which needs its places,
// and the sandbox has to be loaded before the first call.
SeedRun run_seed(const std::string& dos_dir, const Target& target, uint64_t seed, uint64_t calls,
                 const std::function<bool()>& stop) {
    Harness harness(dos_dir, target);
    Generator generator(seed, target, harness.places());
    harness.load_sandbox(generator.sandbox());
    SeedRun run;
    for (uint64_t i = 0; i < calls && !run.failure; ++i) {
        // Asked first when 99 calls have been made, then every 100 calls; the remainder test comes
        // first so that a slow `stop` is not called in between.
        if (stop && i % 100 == 99 && stop()) break;
        run.calls.push_back(generator.next());
        run.failure = harness.call(run.calls.back());
    }
    run.stats = harness.stats();
    return run;
}

// Takes only the sandbox from the generator, since the calls come from the list. Without a failure
// the index ends equal to calls.size().
Replay replay(const std::string& dos_dir, const Target& target, uint64_t seed, const std::vector<Call>& calls) {
    Harness harness(dos_dir, target);
    harness.load_sandbox(Generator(seed, target, harness.places()).sandbox());
    Replay r;
    for (r.index = 0; r.index < calls.size(); ++r.index)
        if ((r.failure = harness.call(calls[r.index]))) break;
    return r;
}

// Removes ever smaller runs of calls while the same kind of failure remains.
std::vector<Call> shrink(const std::string& dos_dir, const Target& target, uint64_t seed, std::vector<Call> calls,
                         const std::string& kind, unsigned max_replays, double max_seconds) {
    // Looked at between replays only, so a replay under way still runs to its end after the
    // deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    size_t parts = 2;
    unsigned replays = 0;
    auto more = [&] { return replays < max_replays && std::chrono::steady_clock::now() < deadline; };
    while (calls.size() > 1 && more()) {
        // Rounded up, so a chunk is never 0 and the last one may be shorter: 10 calls in 4 parts
        // give chunks of 3, starting at 0, 3, 6 and 9.
        const size_t chunk = (calls.size() + parts - 1) / parts;
        bool removed = false;
        for (size_t start = 0; start < calls.size() && more(); start += chunk) {
            std::vector<Call> candidate(calls.begin(), calls.begin() + std::ptrdiff_t(start));
            candidate.insert(candidate.end(), calls.begin() + std::ptrdiff_t(std::min(calls.size(), start + chunk)), calls.end());
            ++replays;
            const Replay r = replay(dos_dir, target, seed, candidate);
            // Another kind of failure does not count: leaving calls out may bring on a different
            // fault from the one being traced.
            if (r.failure && r.failure->kind == kind) {
                // Calls after the failing one are dropped too, which keeps the failing call last
                // in the list.
                candidate.resize(r.index + 1);
                calls = std::move(candidate);
                // One part is gone, so the chunk size stays about the same: 8 calls in 4 parts
                // become 6 in 3, still 2 each.
                parts = std::max<size_t>(parts - 1, 2);
                removed = true;
                break;
            }
        }
        if (!removed) {
            // With chunks of one call and nothing removed, no single call can be left out any
            // more.
            if (chunk == 1) break;
            parts = std::min(parts * 2, calls.size());
        }
    }
    return calls;
}

namespace {

std::string hex_word(uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
    return s;
}

// A field's value as the scene compiler reads it.
std::string value(const ai::Field& f, std::span<const uint8_t> block, const Places& places, uint16_t base,
                  uint16_t index) {
    const int64_t v = ai::get(f, block, base, index);
    if (f.type == ai::Type::far_ptr) {
        const uint16_t segment = uint16_t(v >> 16), offset = uint16_t(v);
        // Named by buffer rather than by number, because the scene's sandbox need not lie at the
        // segment it had here.
        if (segment == places.sandbox) return "@sandbox+" + std::to_string(offset);
        if (v == 0) return "null";
        return hex_word(segment) + ":" + hex_word(offset);
    }
    if (f.type == ai::Type::segment)
        for (int k = 0; k < task_states; ++k)
            if (uint16_t(v) == places.task_state[k]) return "@ts" + std::to_string(k);
    if (f.type == ai::Type::u32) return "0x" + hex_word(uint32_t(v) >> 16) + hex_word(uint32_t(v));
    return std::to_string(v);
}

}  // namespace

std::string to_scene(const std::string& dos_dir, const Target& target, uint64_t seed, const std::vector<Call>& calls,
                     const Failure& failure) {
    // The places and the sandbox as the run had them (the same in every fresh PC).
    const Harness harness(dos_dir, target);
    const Places& places = harness.places();
    const Generator generator(seed, target, places);
    std::ostringstream out;
    out << "# " << target.name() << ", seed " << seed << ": " << failure.kind << ": " << failure.message << "\n";
    if (target.vesa || target.board_kb != 1024) out << "# (found on the " << target.name() << " board)\n";
    // Declared first, filled after, so that its own far pointers can name it.
    out << "buffer sandbox size=" << sandbox_bytes << "\nfill sandbox bytes=";
    const std::vector<uint8_t>& bytes = generator.sandbox();
    size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0) --end;
    for (size_t i = 0; i < end; ++i) out << (i ? " " : "") << hex_word(bytes[i]).substr(2);
    // Written after bytes=, over the raw pointer bytes, whose segment is valid only in this PC.
    // The compiler applies the keys in the order of the line.
    for (uint16_t at : generator.sandbox_pointers()) {
        const uint16_t offset = uint16_t(bytes[at] | bytes[at + 1u] << 8);
        out << " ptr@" << at << "=@sandbox+" << offset;
    }
    out << "\n";
    for (int k = 0; k < task_states; ++k) out << "buffer ts" << k << " size=183\n";
    for (const Call& c : calls) {
        const ai::Layout& layout = *ai::find(c.function);
        const uint16_t length = uint16_t(c.block[0] | c.block[1] << 8);
        out << "call " << layout.name << " length=" << length;
        // The first field is the length word, already written as length=.
        for (const ai::Field& f : layout.fields.subspan(1)) {
            out << " " << f.name << "=";
            for (uint16_t k = 0; k < f.count; ++k) out << (k ? " " : "") << value(f, c.block, places, 0, k);
        }
        if (layout.tail && layout.tail_count(length)) {
            out << " " << layout.tail->name << "=";
            for (uint16_t e = 0; e < layout.tail_count(length); ++e) {
                out << (e ? " " : "");
                const uint16_t base = uint16_t(layout.tail->offset + e * layout.tail->stride);
                for (size_t p = 0; p < layout.tail->fields.size(); ++p)
                    out << (p ? "," : "") << value(layout.tail->fields[p], c.block, places, base, 0);
            }
        }
        out << "\n";
    }
    out << "dump screen\n";
    return out.str();
}

}  // namespace fuzz
