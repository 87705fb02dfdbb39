// The VGA and board model: I/O port decoding of every register group.
#include "pcsim/vga/vga.h"

namespace pcsim::vga {

// An empty clock is allowed: now() then derives time from the number of status reads.
Vga::Vga(const BoardConfig& board, InstructionClock clock)
    : board_(board), clock_(std::move(clock)), vram_(board.plane_bytes(), 0) {
    // With these two left at zero, a CPU write before any mode set would change nothing:
    // write_byte alters the planes in the map mask alone, and a zero bit mask writes the latches
    // back.
    seq_[seq_map_mask] = 0x0F;
    gc_[gc_bit_mask] = 0xFF;
    if (!board_.is_vesa()) {
        crtc_[crtc_ext_start] = board_.crtc33_reset;
        crtc_[crtc_ext_id] = board_.crtc37_reset;
    }
    attr_index_ = attr_palette_access;
}

bool Vga::claims(uint16_t port) const {
    return (port >= 0x3C0 && port <= 0x3CF) || port == port_crtc_index || port == port_crtc_data ||
           port == port_input_status || port == port_mode_control || port == port_hercules_compat ||
           port == port_mono_mode_control || (board_.is_vesa() && is_window_port(port));
}

// Each window has two byte ports, low then high, so two windows claim four consecutive ports from
// port_window_a.
bool Vga::is_window_port(uint16_t port) const {
    return port >= port_window_a && port < port_window_a + 2 * board_.vesa.windows;
}

// Word and double-word accesses reach consecutive ports, lowest byte first: an OUT of a
// word to an index port writes the index, then the data port.
uint32_t Vga::in(uint16_t port, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint32_t(in_byte(uint16_t(port + i))) << (8 * i);
    return v;
}

void Vga::out(uint16_t port, int size, uint32_t value) {
    for (int i = 0; i < size; ++i) out_byte(uint16_t(port + i), uint8_t(value >> (8 * i)));
}

// The BIOS sets the cursor through here as well, so write protection holds for it as for port
// writes.
void Vga::set_crtc(uint8_t index, uint8_t v) {
    // CRTC 11h bit 7 protects registers 00h-07h (only the line-compare bit of 07h stays writable).
    if ((crtc_[0x11] & 0x80) && index <= crtc_overflow) {
        // With 1Fh stored, writing E0h leaves 0Fh: bit 4 comes from the new value, the rest stays.
        if (index == crtc_overflow) crtc_[index] = (crtc_[index] & ~0x10) | (v & 0x10);
        return;
    }
    if (board_.is_vesa() && (index == crtc_ext_start || index == crtc_ext_id)) return;  // a plain VGA's: none
    // Bits outside the writable mask keep their reset value: with reset 80h and mask 0Fh, writing
    // FFh stores 8Fh.
    if (index == crtc_ext_start)
        v = (board_.crtc33_reset & ~board_.crtc33_writable) | (v & board_.crtc33_writable);
    crtc_[index] = v;
}

uint64_t Vga::now() {
    // Without a machine clock, each status read counts as a few instructions, so that a
    // polling loop still sees the bit change.
    return clock_ ? clock_() : status_reads_ * 8;
}

bool Vga::retrace_active() {
    // Retrace takes the last retrace_instructions of each frame, so a frame starts with the bit
    // clear.
    return now() % frame_instructions >= frame_instructions - retrace_instructions;
}

uint8_t Vga::status_read() {
    attr_flip_data_ = false;  // reading input status 1 resets the attribute index/data toggle
    bool retrace = retrace_active();
    // Without a clock, time moves 8 per read, so one read in each line lands in this 8-instruction
    // blank.
    bool h_blank = now() % line_instructions >= line_instructions - 8;
    // Counted after both samples, so that without a clock they see the same moment.
    ++status_reads_;
    return uint8_t((retrace ? status_vertical_retrace : 0) | ((retrace || h_blank) ? status_display_disabled : 0));
}

void Vga::attr_write(uint8_t value) {
    if (!attr_flip_data_) {
        attr_index_ = value & 0x3F;
    } else {
        // Bit 5 is kept in attr_index_ for reading back but takes no part in the selection: index
        // 30h reaches register 10h.
        uint8_t index = attr_index_ & 0x1F;
        if (index < attr_count) attr_[index] = value;
    }
    // The toggle flips even when the data byte was dropped for an index out of range; otherwise
    // the next index would be taken as data.
    attr_flip_data_ = !attr_flip_data_;
}

uint8_t Vga::in_byte(uint16_t port) {
    switch (port) {
    case port_attr_index_data: return attr_index_;
    case port_attr_read: return attr(attr_index_ & 0x1F);
    case port_seq_index: return seq_index_;
    // Only the low three bits select, so index 0Ah reads register 2, while the index port still
    // returns 0Ah.
    case port_seq_data: return seq_[seq_index_ & 7];
    case port_pel_mask: return pel_mask_;
    case port_dac_read_index: return dac_state_;
    case port_dac_write_index: return dac_write_index_;
    case port_dac_data: {
        const Rgb& c = dac_[dac_read_index_];
        uint8_t v = dac_read_component_ == 0 ? c.r : dac_read_component_ == 1 ? c.g : c.b;
        // Reads have a side effect: the third one moves on to the next entry, so a loop can fetch
        // successive colours after setting the index once.
        if (++dac_read_component_ == 3) { dac_read_component_ = 0; ++dac_read_index_; }
        return v;
    }
    case port_misc_read: return misc_;
    case port_bank: return board_.is_vesa() ? 0xFF : bank_;
    case port_gc_index: return gc_index_;
    case port_gc_data: return gc_[gc_index_ & 15];
    case port_crtc_index: return crtc_index_;
    case port_crtc_data: return crtc_[crtc_index_];
    case port_input_status: return status_read();
    case port_hercules_compat: return port_3bf_;
    case port_mode_control: return port_3d8_;
    case port_mono_mode_control: return port_3b8_;
    default:
        if (board_.is_vesa() && is_window_port(port)) {
            // The parity test needs port_window_a to be even; port_window_a + 3 is then the high
            // byte of window 1.
            uint16_t position = window_position_[(port - port_window_a) / 2];
            return uint8_t((port & 1) ? position >> 8 : position);
        }
        return 0xFF;
    }
}

void Vga::out_byte(uint16_t port, uint8_t value) {
    switch (port) {
    case port_attr_index_data: attr_write(value); break;
    case port_misc_write: misc_ = value; break;
    case port_seq_index: seq_index_ = value; break;
    case port_seq_data: seq_[seq_index_ & 7] = value; break;
    case port_pel_mask: pel_mask_ = value; break;
    case port_dac_read_index:
        dac_read_index_ = value; dac_read_component_ = 0; dac_state_ = 0x03; break;
    case port_dac_write_index:
        // Setting the index restarts the triple, so components collected but not yet stored are
        // dropped.
        dac_write_index_ = value; dac_write_component_ = 0; dac_state_ = 0x00; break;
    case port_dac_data:
        // A triple is collected and stored when its blue value arrives; then the index advances.
        dac_pending_[dac_write_component_] = value & 0x3F;
        // Until the third component arrives the entry keeps its old colour, so no half-written
        // colour can be read.
        if (++dac_write_component_ == 3) {
            dac_[dac_write_index_] = {dac_pending_[0], dac_pending_[1], dac_pending_[2]};
            dac_write_component_ = 0;
            ++dac_write_index_;
        }
        break;
    case port_bank: if (!board_.is_vesa()) bank_ = value; break;
    case port_gc_index: gc_index_ = value; break;
    case port_gc_data: gc_[gc_index_ & 15] = value; break;
    case port_crtc_index: crtc_index_ = value; break;
    case port_crtc_data: set_crtc(crtc_index_, value); break;
    case port_hercules_compat: port_3bf_ = value; break;
    case port_mode_control: port_3d8_ = value; break;
    case port_mono_mode_control: port_3b8_ = value; break;
    default:
        if (board_.is_vesa() && is_window_port(port)) {
            uint16_t& position = window_position_[(port - port_window_a) / 2];
            // The other half is kept: with 0012h stored, 01h to the odd port gives 0112h. Between
            // two byte writes the position mixes old and new halves.
            position = (port & 1) ? uint16_t((position & 0x00FF) | value << 8) : uint16_t((position & 0xFF00) | value);
        }
        break;
    }
}

}  // namespace pcsim::vga
