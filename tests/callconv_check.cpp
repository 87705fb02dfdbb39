// Checks of CALLCONV.DAT against the calling convention.
#include "callconv_check.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "callconv/record.h"

namespace callconv_test {

using namespace callconv;

namespace {

// Gives eight digits padded with zeros; `check_file` relies on that width when it cuts off the
// first six to name a query, so 5 becomes 00000005 and then 05.
std::string hex(uint32_t v) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// What the caller must get back from the call in `r`.
RegisterSet expected_out(const CallRecord& r, uint16_t entry_table_offset, int16_t& sp_change) {
    // Starting from the registers as they went in means that whatever the branches below leave
    // alone must come back unchanged.
    RegisterSet e = r.in;
    if (r.kind == ai_call) {
        e.flags = interrupt_flag;  // DF clear and IF set, whatever the caller had
        sp_change = 4;             // the parameter pointer is gone
        return e;
    }
    sp_change = 0;
    if (r.number == 0x05) {
        e.ecx &= 0xFFFF0000u;  // CX = the handler's segment (recorded XOR that segment)
        // Only DX carries the answer; the upper half of EDX has to survive, as the upper half of
        // ECX does above.
        e.edx = (e.edx & 0xFFFF0000u) | entry_table_offset;
        e.flags &= uint16_t(~carry_flag);
    } else {
        // The other query values must come back with carry set and nothing else changed.
        e.flags |= carry_flag;
    }
    return e;
}

}  // namespace

std::vector<std::string> check_file(const std::string& bytes, uint16_t entry_table_offset) {
    std::vector<std::string> problems;
    FileHeader header;
    if (bytes.size() < sizeof header) return {"CALLCONV.DAT is missing or too short"};
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, magic, sizeof magic) != 0) return {"CALLCONV.DAT has no header"};
    // An exact match of the size keeps each copy in the record loop inside `bytes`; a cut or
    // overlong file ends the check here.
    if (bytes.size() != sizeof header + header.count * sizeof(CallRecord))
        return {"CALLCONV.DAT: " + std::to_string(bytes.size()) + " bytes for " + std::to_string(header.count) +
                " records"};
    // A wrong offset doesn't stop the check: the records are still compared, against the caller's
    // offset and not the header's.
    if (header.entry_table_offset != entry_table_offset)
        problems.push_back("query returned DX = " + hex(header.entry_table_offset) + ", entry table is at " +
                           hex(entry_table_offset));

    std::map<int, int> calls_of;  // AI function -> calls; -1, -2, -3: the three query values
    for (unsigned i = 0; i < header.count; ++i) {
        CallRecord r;
        // Copied out because a record's position in the string need not be aligned for its type.
        std::memcpy(&r, bytes.data() + sizeof header + i * sizeof r, sizeof r);
        const std::string what = (r.kind == ai_call ? "AI function " + std::to_string(r.number)
                                                    : "query AX=01" + hex(r.number).substr(6)) +
                                 " variant " + std::to_string(r.variant) + ": ";
        // Query numbers 4, 5 and 6 become -1, -2 and -3, clear of the AI functions, which count
        // from 0.
        ++calls_of[r.kind == ai_call ? r.number : -int(r.number - 3)];
        int16_t sp_change = 0;
        const RegisterSet e = expected_out(r, entry_table_offset, sp_change);
        const RegisterSet& o = r.out;
        // The two changes pass through uint16_t so that a negative one isn't sign-extended: -2 is
        // shown as 0000FFFE.
        const struct { const char* name; uint32_t got, want; } fields[] = {
            {"EAX", o.eax, e.eax}, {"EBX", o.ebx, e.ebx}, {"ECX", o.ecx, e.ecx}, {"EDX", o.edx, e.edx},
            {"ESI", o.esi, e.esi}, {"EDI", o.edi, e.edi}, {"EBP", o.ebp, e.ebp},
            {"ESP high", o.esp_high, e.esp_high}, {"DS", o.ds, e.ds}, {"ES", o.es, e.es}, {"FS", o.fs, e.fs},
            {"GS", o.gs, e.gs}, {"FLAGS", o.flags, e.flags},
            {"SS change", uint16_t(r.ss_change), 0}, {"SP change", uint16_t(r.sp_change), uint16_t(sp_change)},
        };
        for (const auto& f : fields)
            if (f.got != f.want) problems.push_back(what + f.name + " " + hex(f.got) + ", expected " + hex(f.want));
        // The client's own count is reported even if the comparison above found nothing, so a
        // disagreement between the two shows up.
        if (r.differences) problems.push_back(what + "the client counted " + std::to_string(r.differences) + " differences");
    }
    // Indexing the map creates a zero for a missing key, so a function that was never called is
    // reported as called 0 times.
    for (int n = 0; n < 59; ++n)
        if (calls_of[n] != call_variants) problems.push_back("AI function " + std::to_string(n) + " called " +
                                                             std::to_string(calls_of[n]) + " times");
    for (int q = -3; q <= -1; ++q)
        if (calls_of[q] != query_variants) problems.push_back("a query value was made " + std::to_string(calls_of[q]) + " times");
    return problems;
}

}  // namespace callconv_test
