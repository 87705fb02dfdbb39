// CALLCONV: checks the calling convention of the resident AI from a DOS program.  It
// makes the INT 7Fh query (AX = 0105h and two rejected values) and calls every one of
// the 59 entries with all registers the caller can see set to distinct patterns, once
// with IF set and DF clear and once with IF clear and DF set, and checks what comes
// back: every register unchanged (all 32 bits, FS and GS too), the 4-byte parameter
// pointer removed, IF set and DF clear; the query's CX:DX and carry.  Each call is
// written to CALLCONV.DAT; one summary line goes to the console.
#include <cstdint>

#include "callconv/record.h"
#include "lib/ai.h"
#include "lib/file.h"
#include "lib/print.h"
#include "platform/far.h"

extern "C" {
// probe.S
extern callconv::RegisterSet probe_in, probe_out;
extern uint16_t probe_kind, probe_sp_before, probe_ss_before, probe_ss_after;
extern FarPtr probe_target, probe_block;
extern uint32_t probe_esp_after;
void probe_call();
}

namespace {

using callconv::CallRecord;
using callconv::RegisterSet;

constexpr int max_records = 3 * callconv::query_variants + callconv::call_variants * 59;
CallRecord records[max_records];
int record_count = 0;

// The task state HINIT and HSYNC are given (its offset must be 0 in its segment).
alignas(16) uint8_t task_state_buffer[192];

// Parameter blocks: length word (bytes that follow), then the fields.  The attribute
// functions get values that leave the screen alone; all other functions get a zeroed
// block with length 0 (no points, nothing to draw).
uint16_t hinit_block[2] = {2, 0};
uint16_t hscp_block[3] = {4, 10, 20};
uint16_t hqcp_block[3] = {4, 0, 0};
uint16_t hscol_block[3] = {4, 3, 0};
uint16_t hsbcol_block[3] = {4, 0, 0};
uint16_t hsmx_block[2] = {2, 0x0502};          // foreground mix 2, background 5
uint16_t hscmp_block[4] = {5, 0, 0, 4};         // no comparison
uint16_t hsgq_block[2] = {2, 0};
uint16_t hsbp_block[7] = {12, 0xFF, 0, 0xFF, 0, 0xFF, 0};
uint16_t hqcoord_block[3] = {4, 0, 0};
uint16_t hqdps_block[4] = {6, 0, 0, 0};
uint16_t zero_block[32];                        // HSHS with length 0: full screen

void* block_for(int n) {
    switch (n) {
        case 48: case 49: return hinit_block;   // HINIT, HSYNC
        case 4: return hscp_block;
        case 55: return hqcp_block;
        case 7: return hscol_block;
        case 10: return hsbcol_block;
        case 9: return hsmx_block;
        case 15: return hscmp_block;
        case 14: return hsgq_block;
        case 33: return hsbp_block;
        case 27: return hqcoord_block;
        case 31: return hqdps_block;
        default:
            for (uint16_t& w : zero_block) w = 0;
            return zero_block;
    }
}

// Distinct register patterns for call k, none of them a valid pointer into anything.
RegisterSet pattern(int k, uint16_t flags) {
    const uint32_t mix = uint32_t(k) * 0x01010101u;
    RegisterSet r{};
    r.eax = 0x11223344u ^ mix;
    r.ebx = 0x55667788u ^ mix;
    r.ecx = 0x99AABBCCu ^ mix;
    r.edx = 0xDDEEFF01u ^ mix;
    r.esi = 0x2468ACE0u ^ mix;
    r.edi = 0x13579BDFu ^ mix;
    r.ebp = 0xFEDCBA98u ^ mix;
    r.esp_high = uint16_t(0x5A00 + k);
    r.ds = uint16_t(0x1D00 + k);
    r.es = uint16_t(0x2E00 + k);
    r.fs = uint16_t(0x3F00 + k);
    r.gs = uint16_t(0x4B00 + k);
    r.flags = flags;
    return r;
}

// Runs probe_in through probe_call and fills a record; `expected` is what the caller
// should get back, `flag_mask` the flags that are compared and kept.
CallRecord& run(uint8_t kind, uint8_t number, uint8_t variant, const RegisterSet& expected,
                int16_t expected_sp_change, uint16_t flag_mask, uint16_t vector_segment) {
    probe_kind = kind;
    probe_call();
    CallRecord& rec = records[record_count++];
    rec.kind = kind;
    rec.number = number;
    rec.variant = variant;
    rec.in = probe_in;
    rec.in.flags &= callconv::kept_flags;
    rec.out = probe_out;
    rec.out.esp_high = uint16_t(probe_esp_after >> 16);
    rec.out.flags &= flag_mask;
    if (kind == callconv::query && !(probe_out.flags & callconv::carry_flag))
        rec.out.ecx ^= vector_segment;
    rec.ss_change = int16_t(probe_ss_after - probe_ss_before);
    rec.sp_change = int16_t(uint16_t(probe_esp_after) - probe_sp_before);

    const RegisterSet& o = rec.out;
    const uint32_t got[] = {o.eax, o.ebx, o.ecx, o.edx, o.esi, o.edi, o.ebp, o.esp_high, o.ds, o.es,
                            o.fs, o.gs, o.flags, uint32_t(rec.ss_change), uint32_t(rec.sp_change)};
    const RegisterSet& e = expected;
    const uint32_t want[] = {e.eax, e.ebx, e.ecx, e.edx, e.esi, e.edi, e.ebp, e.esp_high, e.ds, e.es,
                             e.fs, e.gs, uint32_t(e.flags & flag_mask), 0, uint32_t(expected_sp_change)};
    rec.differences = 0;
    for (unsigned i = 0; i < sizeof got / sizeof got[0]; ++i)
        if (got[i] != want[i]) ++rec.differences;
    return rec;
}

void query(uint16_t ax, uint8_t variant, uint16_t table_offset, uint16_t vector_segment) {
    const int k = record_count;
    probe_in = pattern(k, callconv::query_flags[variant]);
    probe_in.eax = (probe_in.eax & 0xFFFF0000u) | ax;
    RegisterSet expected = probe_in;
    if (ax == 0x0105) {
        expected.ecx &= 0xFFFF0000u;  // CX XOR the vector's segment: 0
        expected.edx = (expected.edx & 0xFFFF0000u) | table_offset;
        expected.flags &= uint16_t(~callconv::carry_flag);
    } else {
        expected.flags |= callconv::carry_flag;
    }
    run(callconv::query, uint8_t(ax), variant, expected, 0, callconv::kept_flags, vector_segment);
}

void ai_call(FarPtr table, int n, uint8_t variant) {
    const int k = record_count;
    probe_in = pattern(k, callconv::call_flags[variant]);
    probe_target = far::read_ptr(table.segment, uint16_t(table.offset + 4 * n));
    probe_block = far::own(block_for(n));
    RegisterSet expected = probe_in;
    expected.flags = callconv::interrupt_flag;  // IF set, DF clear on return
    run(callconv::ai_call, uint8_t(n), variant, expected, 4,
        callconv::interrupt_flag | callconv::direction_flag, 0);
}

struct __attribute__((packed)) FileImage {
    callconv::FileHeader header;
    CallRecord records[max_records];
};
FileImage file;

}  // namespace

extern "C" int main(uint16_t) {
    const FarPtr table = ai::find_entry_table();
    if (table.is_null()) {
        out::text("CALLCONV: no AI answers on INT 7Fh\r\n");
        return 1;
    }
    const uint16_t vector_segment = far::vector(0x7F).segment;
    hinit_block[1] = uint16_t(far::own_segment() + reinterpret_cast<uintptr_t>(task_state_buffer) / 16);

    // The query, each value with the carry set and clear, IF set and clear, DF clear
    // and set.
    static const uint16_t query_ax[] = {0x0105, 0x0104, 0x0106};
    for (uint16_t ax : query_ax)
        for (uint8_t v = 0; v < callconv::query_variants; ++v) query(ax, v, table.offset, vector_segment);

    // HINIT first, so the attribute functions work on a task state; HOPEN and HCLOSE
    // last, so nothing runs while the adapter is open.
    int order[59];
    int count = 0;
    order[count++] = 48;
    for (int n = 0; n < 59; ++n)
        if (n != 48 && n != 8 && n != 34) order[count++] = n;
    order[count++] = 8;
    order[count++] = 34;
    for (int n : order)
        for (uint8_t v = 0; v < callconv::call_variants; ++v) ai_call(table, n, v);

    int differing = 0;
    for (int i = 0; i < record_count; ++i)
        if (records[i].differences) ++differing;

    for (int i = 0; i < 8; ++i) file.header.magic[i] = callconv::magic[i];
    file.header.count = uint16_t(record_count);
    file.header.entry_table_offset = table.offset;
    for (int i = 0; i < record_count; ++i) file.records[i] = records[i];
    const bool saved = files::write("CALLCONV.DAT", &file,
                                   uint16_t(sizeof file.header + record_count * sizeof(CallRecord)));

    out::text("CALLCONV: ");
    out::dec(uint16_t(record_count));
    out::text(" calls, ");
    out::dec(uint16_t(differing));
    out::text(saved ? " with differences\r\n" : " with differences; CALLCONV.DAT not written\r\n");
    return differing == 0 && saved ? 0 : 1;
}
