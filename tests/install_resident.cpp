// Checks of a resident driver copy in pcsim.
#include "install_resident.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace install_test {

namespace {

// Compares a newly installed driver copy with what its program image and two earlier snapshots
// predict: the vector table, the DOS memory chain, then the variables and board record inside the
// copy. The data segment is derived from the PSP and the code segment from the data segment, and
// memory is read through those two. The snapshots must be taken directly before the installation,
// because a vector or an owned block that changed for another reason counts as a failure. A
// mismatch does not stop the later checks, and the text helpers format the differences.
uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t(segment) << 4) + offset; }

// Far pointers are stored with the offset word first and the segment word two bytes above it.
pcsim::FarPtr read_ptr(pcsim::Machine& m, uint16_t segment, uint16_t offset) {
    return pcsim::FarPtr{m.read16(linear(segment, uint16_t(offset + 2))), m.read16(linear(segment, offset))};
}

}  // namespace

std::string describe(pcsim::FarPtr p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X:%04X", p.segment, p.offset);
    return buf;
}

std::string differing_vectors(const pcsim::IvtSnapshot& got, const pcsim::IvtSnapshot& expected) {
    std::string out;
    for (int v = 0; v < 256; ++v)
        if (!(got[v] == expected[v])) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%02Xh: expected %s, got %s\n", v, describe(expected[v]).c_str(),
                          describe(got[v]).c_str());
            out += buf;
        }
    return out;
}

std::string describe(const pcsim::McbSnapshot& chain) {
    std::string out;
    for (const pcsim::McbEntry& e : chain) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04X %c owner %04X size %04X\n", e.segment, e.type, e.owner, e.size);
        out += buf;
    }
    return out;
}

void expect_installed(pcsim::Machine& m, pcsim::Dos& dos, const DriverImage& image, const std::string& record,
                      uint16_t psp, bool guard, const pcsim::IvtSnapshot& ivt_before,
                      const pcsim::McbSnapshot& chain_before) {
    const uint16_t seg = uint16_t(psp + 0x10);             // data
    const uint16_t code = uint16_t(seg + image.code_paragraphs());
    auto sym = [&](const char* name) { return image.symbol(name); };

    // Vectors: INT 7Fh to the query handler, INT 10h to the guard unless /I, no other change.
    pcsim::IvtSnapshot expected = ivt_before;
    expected[0x7F] = {code, sym("ai_query")};
    if (guard) expected[0x10] = {code, sym("int10_guard")};
    const pcsim::IvtSnapshot ivt = m.ivt();
    EXPECT_TRUE(ivt == expected) << differing_vectors(ivt, expected);

    // Memory: the program's block cut to the resident size (or one of that size in upper
    // memory), its environment kept, the blocks of others untouched.
    const pcsim::McbSnapshot chain = dos.mcb_chain();
    const uint16_t environment = m.read16(linear(psp, 0x2C));
    std::set<uint16_t> own;
    for (const pcsim::McbEntry& e : chain) {
        if (e.owner != psp) continue;
        own.insert(uint16_t(e.segment + 1));
        if (e.segment + 1 == psp) {
            EXPECT_EQ(e.size, image.resident_paragraphs(record)) << describe(chain);
        }
    }
    // (A copy that moved itself into upper memory has no environment.)
    const std::set<uint16_t> expected_own =
        environment ? std::set<uint16_t>{psp, environment} : std::set<uint16_t>{psp};
    EXPECT_EQ(own, expected_own) << describe(chain);
    for (const pcsim::McbEntry& e : chain_before)
        if (e.owner != 0) {
            bool kept = false;
            for (const pcsim::McbEntry& now : chain) kept = kept || now == e;
            EXPECT_TRUE(kept) << "block at " << e.segment << " changed:\n" << describe(chain);
        }

    // The variables in front of the entry table and the relocated entry table.
    EXPECT_EQ(m.read16(linear(code, sym("driver_stack"))), seg);
    EXPECT_EQ(m.read16(linear(code, uint16_t(sym("driver_stack") + 2))), image.stack_top());
    EXPECT_EQ(m.read16(linear(code, sym("driver_data"))), seg);
    EXPECT_EQ(m.read16(linear(code, sym("resident_psp"))), psp);
    EXPECT_EQ(read_ptr(m, code, sym("guard_chain")), ivt_before[0x10]);
    std::set<uint16_t> entries;
    for (int n = 0; n < 59; ++n) {
        const pcsim::FarPtr e = read_ptr(m, code, uint16_t(sym("entry_table") + 4 * n));
        EXPECT_EQ(e.segment, code) << "entry " << n;
        entries.insert(e.offset);
    }
    EXPECT_EQ(entries.size(), 59u) << "entry points are not distinct";

    // The signature with this program's build digit.
    std::string signature;
    for (int i = 0; i < 12; ++i) signature += char(m.read8(linear(seg, uint16_t(5 + i))));
    EXPECT_EQ(signature, image.name() == "PELVO-16" ? "TOMBU4 V1.00" : "TOMBU8 V1.00");

    // The saved vectors and the guard's state.
    EXPECT_EQ(read_ptr(m, seg, sym("old_ai_vector")), ivt_before[0x7F]);
    EXPECT_EQ(read_ptr(m, seg, uint16_t(sym("display_vars") + 7)), ivt_before[0x10]);
    EXPECT_EQ(m.read8(linear(seg, sym("hook_installed"))), guard ? 1 : 0);
    EXPECT_EQ(m.read8(linear(seg, sym("open_flag"))), 0);

    // The board record copied to the board space, its end pointer naming the copy's
    // end, and the routine table relocated to the copy.
    const uint16_t space = sym("board_space");
    const uint16_t start = image.symbol("board_record_" + record + "_start");
    const uint16_t length = image.record_length(record);
    EXPECT_EQ(m.read16(linear(code, space)), uint16_t(space + length));
    EXPECT_EQ(m.read16(linear(code, uint16_t(space + 2))), code);
    // A VBE record's display line and parameter block are the installer's to fill.
    const bool vbe = record == "v16" || record == "bvbe";
    auto filled = [&](uint16_t i) {
        return vbe && ((i >= vbe_record::line && i < vbe_record::table) || (i >= vbe_record::block && i < vbe_record::end));
    };
    for (uint16_t i = 4; i < length; ++i)
        if (!filled(i) && m.read8(linear(code, uint16_t(space + i))) != image.code_byte(uint16_t(start + i))) {
            ADD_FAILURE() << "board copy differs from record " << record << " at byte " << i;
            break;
        }
    const uint16_t table = m.read16(linear(code, uint16_t(space + 6)));
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(m.read16(linear(seg, uint16_t(sym("board_routines") + 4 * k))),
                  uint16_t(space + m.read16(linear(code, uint16_t(space + table + 2 * k)))))
            << "routine " << k;
}

}  // namespace install_test
