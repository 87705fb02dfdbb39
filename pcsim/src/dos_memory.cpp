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

// The MCB after the one at `segment`: the next in the chain while it says more follow;
// after the link MCB the first of upper memory even while upper memory is not linked
// (the snapshot, freeing and merging see all of it).
uint32_t Dos::next_mcb(uint32_t segment) {
    const uint32_t a = segment << 4;
    if (segment == link_mcb && upper_end_) return upper_start;
    if (m_.read8(a) != 'M') return 0;
    const uint32_t next = segment + m_.read16(a + 3) + 1u;
    return next < (upper_end_ ? upper_end_ : memory_end) ? next : 0;
}

bool Dos::upper_linked() { return upper_end_ && m_.read8(uint32_t(link_mcb) << 4) == 'M'; }

McbSnapshot Dos::mcb_chain() {
    McbSnapshot chain;
    for (uint32_t seg = first_mcb; seg && chain.size() < 4096; seg = next_mcb(seg))
        chain.push_back({uint16_t(seg), char(m_.read8(seg << 4)), m_.read16((seg << 4) + 1), m_.read16((seg << 4) + 3)});
    return chain;
}

// Joins each run of free blocks into one, as DOS does when it next walks the chain.
void Dos::mcb_merge_free() {
    for (uint32_t seg = first_mcb; seg;) {
        uint32_t a = seg << 4;
        uint8_t type = m_.read8(a);
        uint16_t size = m_.read16(a + 3);
        if (type != 'M' && type != 'Z') return;
        uint32_t next = seg + size + 1u;
        uint32_t b = next << 4;
        if (type == 'M' && m_.read16(a + 1) == 0 && m_.read16(b + 1) == 0 && (m_.read8(b) == 'M' || m_.read8(b) == 'Z')) {
            uint32_t joined = size + m_.read16(b + 3) + 1u;
            if (joined > 0xFFFF) return;  // a damaged chain: leave it for the caller to find
            m_.write16(a + 3, uint16_t(joined));
            m_.write8(a, m_.read8(b));
            continue;  // look again at the grown block
        }
        seg = next_mcb(seg);
    }
}

int Dos::mcb_allocate(uint16_t paragraphs, uint16_t owner, Area area, int fit, bool largest, uint16_t& segment,
                      uint16_t& max) {
    if (area == Area::low || !upper_end_) return mcb_allocate_in(paragraphs, owner, false, fit, largest, segment, max);
    const int error = mcb_allocate_in(paragraphs, owner, true, fit, largest, segment, max);
    if (!error || area == Area::upper) return error;
    return mcb_allocate_in(paragraphs, owner, false, fit, largest, segment, max);
}

int Dos::mcb_allocate_in(uint16_t paragraphs, uint16_t owner, bool upper, int fit, bool largest, uint16_t& segment,
                         uint16_t& max) {
    mcb_merge_free();
    McbSnapshot chain = mcb_chain();
    if (chain.empty() || chain.back().type != 'Z') return error_chain_destroyed;
    const McbEntry* pick = nullptr;
    max = 0;
    for (const McbEntry& e : chain) {
        if (e.owner != 0 || (e.segment > link_mcb) != upper) continue;
        max = std::max(max, e.size);
        if (largest) {
            if (!pick || e.size > pick->size) pick = &e;
        } else if (e.size >= paragraphs) {
            if (!pick || fit == 2 || (fit == 1 && e.size < pick->size)) pick = &e;
        }
    }
    if (!pick || (largest && pick->size == 0)) return error_no_memory;
    uint16_t size = largest ? pick->size : paragraphs;
    uint32_t block = pick->segment;  // the MCB of the block handed out
    if (pick->size > size) {  // split: the rest becomes a free block before or after this one
        uint32_t first = pick->segment, second = pick->segment + (fit == 2 ? pick->size - size : size + 1u);
        uint16_t first_size = uint16_t(second - first - 1), second_size = uint16_t(pick->size - first_size - 1);
        m_.write8(second << 4, uint8_t(pick->type));
        m_.write16((second << 4) + 1, 0);
        m_.write16((second << 4) + 3, second_size);
        m_.write8(first << 4, 'M');
        m_.write16((first << 4) + 3, first_size);
        if (fit == 2) block = second;
    }
    const uint32_t a = block << 4;
    m_.write16(a + 1, owner);
    for (int i = 8; i < 16; ++i) m_.write8(a + i, 0);
    segment = uint16_t(block + 1);
    return 0;
}

int Dos::mcb_free(uint16_t segment) {
    uint32_t a = uint32_t(segment - 1) << 4;
    uint8_t type = m_.read8(a);
    if (segment <= first_mcb || segment == link_mcb + 1 || (type != 'M' && type != 'Z')) return error_bad_block;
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

uint16_t Dos::allocate(uint16_t paragraphs, bool upper) {
    uint16_t segment = 0, max = 0;
    if (upper && !upper_end_) throw std::runtime_error("DOS memory: no upper memory");
    if (mcb_allocate_in(paragraphs, shell_psp_, upper, 0, false, segment, max))
        throw std::runtime_error("DOS memory: cannot allocate " + std::to_string(paragraphs) +
                                 " paragraphs (largest free block " + std::to_string(max) + ")");
    return segment;
}

uint16_t Dos::largest_free(bool upper) {
    uint16_t largest = 0;
    mcb_merge_free();
    for (const McbEntry& e : mcb_chain())
        if (e.owner == 0 && (e.segment > link_mcb) == upper) largest = std::max(largest, e.size);
    return largest;
}

// INT 21h 58h: the allocation strategy (00h-02h first, best, last fit in conventional
// memory; 40h-42h the same in upper memory only; 80h-82h upper memory first) and the
// upper-memory link.  Without upper memory the link cannot be set.
void Dos::memory_strategy(Registers& r) {
    switch (r.al()) {
    case 0x00: r.set_ax(strategy_); return;
    case 0x01:
        if ((r.bl() & 3) != 3 && (r.bl() & 0xC0) != 0xC0 && !(r.bx() & 0xFF3C)) {
            strategy_ = r.bl();
            return;
        }
        break;
    case 0x02: r.set_al(upper_linked()); return;
    case 0x03:
        if (upper_end_ && r.bx() <= 1) {
            m_.write8(uint32_t(link_mcb) << 4, r.bx() ? 'M' : 'Z');
            return;
        }
        break;
    }
    r.set_carry(true);
    r.set_ax(1);
}

void Dos::free(uint16_t segment) {
    if (mcb_free(segment)) throw std::runtime_error("DOS memory: not a memory block: " + std::to_string(segment));
}

}  // namespace pcsim
