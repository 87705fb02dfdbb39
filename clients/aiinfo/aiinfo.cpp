// AIINFO: finds the AI on INT 7Fh and prints what the resident driver reports about
// itself (entry table address, task-state size, the coordinate format).
#include <cstdint>

#include "lib/ai.h"
#include "lib/print.h"

extern "C" int main(uint16_t) {
    const FarPtr table = ai::find_entry_table();
    if (table.is_null()) {
        out::text("No AI driver answers on INT 7Fh.\r\n");
        return 1;
    }
    out::text("AI entry table at ");
    out::hex(table.segment);
    out::text(":");
    out::hex(table.offset);
    out::text("\r\n");

    uint16_t hqdps[4] = {6, 0, 0, 0};  // HQDPS: task-state size, two palette sizes
    ai::call(table, ai::HQDPS, hqdps);
    out::text("Task state: ");
    out::dec(hqdps[1]);
    out::text(" bytes; palette buffer: ");
    out::dec(hqdps[3]);
    out::text(" bytes\r\n");
    return 0;
}
