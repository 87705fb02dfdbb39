// pcsim's DOS memory chain: allocation (first fit, or the largest block for a program),
// freeing with merging of neighbouring free blocks, resizing, snapshots.
#include <cstdio>
#include <stdexcept>

#include "dos_layout.h"
#include "pcsim/dos.h"

namespace pcsim {

using namespace dos_layout;

namespace {
// Keeps DOS memory as a chain of blocks stored in the emulated memory itself, so each call reads
// it afresh. A block is a header paragraph (type at 0, owner at 1 with 0 for free, size in
// paragraphs at 3) followed by its data; 'M' means another block follows, 'Z' marks the last.
// Callers use data segments, one above the header. The mcb_ functions that change single blocks
// return 0 or a DOS error code, while allocate and free throw for host code.
constexpr int error_chain_destroyed = 7, error_no_memory = 8, error_bad_block = 9;
}

std::ostream& operator<<(std::ostream& os, const McbEntry& e) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04X %c owner %04X size %04X", e.segment, e.type, e.owner, e.size);
    return os << buf;
}

McbSnapshot Dos::mcb_chain() {
    McbSnapshot chain;
    // The bound on entries keeps a damaged chain from producing a huge snapshot. An intact chain
    // ends with a 'Z' entry, which mcb_allocate checks.
    for (uint32_t seg = first_mcb; seg < memory_end && chain.size() < 4096;) {
        McbEntry e{uint16_t(seg), char(m_.read8(seg << 4)), m_.read16((seg << 4) + 1), m_.read16((seg << 4) + 3)};
        chain.push_back(e);
        if (e.type != 'M') break;
        seg += e.size + 1u;
    }
    return chain;
}

// Joins each run of free blocks into one, as DOS does when it next walks the chain.
void Dos::mcb_merge_free() {
    uint32_t seg = first_mcb;
    while (seg < memory_end) {
        uint32_t a = seg << 4;
        uint8_t type = m_.read8(a);
        uint16_t size = m_.read16(a + 3);
        if (type != 'M') return;
        uint32_t next = seg + size + 1u;
        uint32_t b = next << 4;
        if (m_.read16(a + 1) == 0 && m_.read16(b + 1) == 0 && (m_.read8(b) == 'M' || m_.read8(b) == 'Z')) {
            // The second block's header becomes data as well: sizes 10h and 20h join to 31h.
            uint32_t joined = size + m_.read16(b + 3) + 1u;
            if (joined > 0xFFFF) return;  // a damaged chain: leave it for the caller to find
            m_.write16(a + 3, uint16_t(joined));
            // Taking over the second block's type moves the 'Z' along when the last block is
            // absorbed.
            m_.write8(a, m_.read8(b));
            continue;  // look again at the grown block
        }
        seg = next;
    }
}

// Takes the first free block that is large enough, or with largest set the biggest one whole,
// ignoring paragraphs. Once the chain proves intact, max holds the largest free size even on
// failure, for the caller to report.
int Dos::mcb_allocate(uint16_t paragraphs, uint16_t owner, bool largest, uint16_t& segment, uint16_t& max) {
    mcb_merge_free();
    McbSnapshot chain = mcb_chain();
    if (chain.empty() || chain.back().type != 'Z') return error_chain_destroyed;
    const McbEntry* pick = nullptr;
    max = 0;
    for (const McbEntry& e : chain) {
        if (e.owner != 0) continue;
        max = std::max(max, e.size);
        if (largest) {
            if (!pick || e.size > pick->size) pick = &e;
        } else if (!pick && e.size >= paragraphs) {
            pick = &e;
        }
    }
    if (!pick || (largest && pick->size == 0)) return error_no_memory;
    uint16_t size = largest ? pick->size : paragraphs;
    uint32_t a = uint32_t(pick->segment) << 4;
    // The remainder needs a header of its own: taking 40h from a block of 100h leaves a free block
    // of BFh. It inherits the old type, so a split last block stays last.
    if (pick->size > size) {  // split: the rest becomes a free block after this one
        uint32_t rest = uint32_t(pick->segment + size + 1) << 4;
        m_.write8(rest, uint8_t(pick->type));
        m_.write16(rest + 1, 0);
        m_.write16(rest + 3, uint16_t(pick->size - size - 1));
        m_.write8(a, 'M');
        m_.write16(a + 3, size);
    }
    m_.write16(a + 1, owner);
    for (int i = 8; i < 16; ++i) m_.write8(a + i, 0);
    segment = uint16_t(pick->segment + 1);
    return 0;
}

int Dos::mcb_free(uint16_t segment) {
    uint32_t a = uint32_t(segment - 1) << 4;
    uint8_t type = m_.read8(a);
    // A valid block is recognised only by its type letter and by lying above the first header.
    if (segment <= first_mcb || (type != 'M' && type != 'Z')) return error_bad_block;
    m_.write16(a + 1, 0);
    mcb_merge_free();
    return 0;
}

int Dos::mcb_resize(uint16_t segment, uint16_t paragraphs, uint16_t& max) {
    uint32_t a = uint32_t(segment - 1) << 4;
    uint8_t type = m_.read8(a);
    if (segment <= first_mcb || (type != 'M' && type != 'Z')) return error_bad_block;
    // Merging first gathers all free space behind the block into a single neighbour, so looking
    // one block ahead is enough.
    mcb_merge_free();
    // Read again because the merge can rewrite this header if the block itself is free.
    type = m_.read8(a);
    uint16_t size = m_.read16(a + 3);
    uint32_t next = uint32_t(segment + size);
    uint32_t b = next << 4;
    bool next_free = type == 'M' && m_.read16(b + 1) == 0;
    // Growing also gains the neighbour's header: 40h plus a free BFh gives 100h.
    uint32_t available = size + (next_free ? m_.read16(b + 3) + 1u : 0u);
    if (paragraphs > available) {
        // Nothing has been resized at this point; max tells the caller how far the block could
        // grow in place.
        max = uint16_t(available);
        return error_no_memory;
    }
    char last = char(next_free ? m_.read8(b) : type);
    if (paragraphs < available) {
        uint32_t rest = uint32_t(segment + paragraphs) << 4;
        m_.write8(rest, uint8_t(last));
        m_.write16(rest + 1, 0);
        m_.write16(rest + 3, uint16_t(available - paragraphs - 1));
        m_.write8(a, 'M');
    } else {
        m_.write8(a, uint8_t(last));
    }
    m_.write16(a + 3, paragraphs);
    mcb_merge_free();
    return 0;
}

void Dos::free_all_of(uint16_t psp) {
    // The loop runs over a snapshot and changes only owner words, so the segments stay valid;
    // merging has to wait until it is done.
    for (const McbEntry& e : mcb_chain())
        if (e.owner == psp) m_.write16((uint32_t(e.segment) << 4) + 1, 0);
    mcb_merge_free();
}

uint16_t Dos::allocate(uint16_t paragraphs) {
    uint16_t segment = 0, max = 0;
    // The shell owns the block, so it outlives the programs that run and lasts until it is freed
    // or DOS is reset.
    if (mcb_allocate(paragraphs, shell_psp_, false, segment, max))
        throw std::runtime_error("DOS memory: cannot allocate " + std::to_string(paragraphs) +
                                 " paragraphs (largest free block " + std::to_string(max) + ")");
    return segment;
}

void Dos::free(uint16_t segment) {
    if (mcb_free(segment)) throw std::runtime_error("DOS memory: not a memory block: " + std::to_string(segment));
}

}  // namespace pcsim
