// pcsim's optional observation: memory access counts, the stack probe and watch, and the
// write and read watches.
#include <unicorn/unicorn.h>

#include <array>
#include <stdexcept>

#include "pcsim/machine.h"

namespace pcsim {

size_t Machine::add_hook(int type, void* callback, void* data, uint64_t begin, uint64_t end) {
    uc_hook h = 0;
    uc_err e = uc_hook_add(uc_, &h, type, callback, data, begin, end);
    if (e != UC_ERR_OK) throw std::runtime_error(std::string("unicorn: hook: ") + uc_strerror(e));
    return size_t(h);
}

void Machine::del_hook(size_t& hook) {
    if (hook) uc_hook_del(uc_, uc_hook(hook));
    hook = 0;
}

namespace {
int width_index(int size) { return size == 1 ? 0 : size == 2 ? 1 : 2; }
}  // namespace

// Reads and writes of RAM and ROM inside a watch.  Device addresses are skipped: the
// emulator reports their accesses to hooks too, and count_device counts them.
void Machine::on_count(uc_engine*, int type, uint64_t address, int size, int64_t, void* w) {
    auto* watch = static_cast<CountWatch*>(w);
    if (watch->machine->device_at(uint32_t(address))) return;
    if (type == UC_MEM_WRITE) ++watch->counts.writes[width_index(size)];
    else ++watch->counts.reads[width_index(size)];
}

void Machine::count_device(uint32_t address, int size, bool write) {
    for (auto& w : count_watches_)
        if (w->range.contains(address)) ++(write ? w->counts.writes : w->counts.reads)[width_index(size)];
}

// How unicorn 2.0.1 sees reads, and why RAM is counted this way:
// - In code translated while a UC_HOOK_MEM_READ hook exists, a real-mode RETF jumps
//   wrongly: before each read the translated code stores the instruction's linear
//   address in EIP for the hook, overwriting the offset RETF has just popped.  Reads are
//   therefore counted with UC_HOOK_MEM_READ_AFTER, which changes nothing in the code.
// - Read hooks see only the reads that take the emulator's slow path.  Code translated
//   while a UC_HOOK_MEM_READ or UC_HOOK_MEM_WRITE hook exists sends every access there;
//   READ_AFTER alone does not, so the same hook also counts writes, and the translated
//   code is dropped when counting starts.
// - Deleted hooks still shape translations until the run they were deleted before or in
//   ends; the code translated until then is dropped after that run.
size_t Machine::count_accesses(uint32_t begin, uint32_t end) {
    if (begin >= end) throw std::invalid_argument("count_accesses: empty range");
    auto watch = std::make_unique<CountWatch>();
    watch->machine = this;
    watch->range = {begin, end};
    if (!only_devices(watch->range)) {
        watch->hook = add_hook(UC_HOOK_MEM_READ_AFTER | UC_HOOK_MEM_WRITE, (void*)on_count, watch.get(), begin, end - 1);
        invalidate_code(0, address_space);
    }
    count_watches_.push_back(std::move(watch));
    return count_watches_.size() - 1;
}

const AccessCounts& Machine::access_counts(size_t watch) const { return count_watches_.at(watch)->counts; }

void Machine::stop_counting_accesses() {
    bool hooked = false;
    for (auto& w : count_watches_) {
        hooked = hooked || w->hook;
        del_hook(w->hook);
    }
    count_watches_.clear();
    if (hooked) drop_code_after_run_ = true;
}

void Machine::on_stack_probe(uc_engine* uc, uint64_t address, uint32_t, void* m) {
    auto* self = static_cast<Machine*>(m);
    uint16_t sp = 0;
    uc_reg_read(uc, UC_X86_REG_SP, &sp);
    if (self->stack_low_ && self->stack_low_->sp <= sp) return;
    StackLow low;
    low.sp = sp;
    uc_reg_read(uc, UC_X86_REG_SS, &low.ss);
    uc_reg_read(uc, UC_X86_REG_CS, &low.cs);
    low.ip = uint16_t(address - (uint32_t(low.cs) << 4));
    self->stack_low_ = low;
}

void Machine::probe_stack(uint32_t begin, uint32_t end) {
    stop_probing_stack();
    stack_low_.reset();
    stack_hook_ = add_hook(UC_HOOK_CODE, (void*)on_stack_probe, this, begin, end - 1);
    // A code hook reaches only code translated after it was added: drop what the range
    // already has, or code that ran before the probe would go unprobed.
    invalidate_code(begin, end - begin);
}

void Machine::stop_probing_stack() {
    del_hook(stack_hook_);
}

void Machine::on_write_watch(uc_engine* uc, int, uint64_t address, int size, int64_t, void* m) {
    auto* self = static_cast<Machine*>(m);
    for (const Range& r : self->allowed_writes_)
        if (r.contains(uint32_t(address), uint32_t(size))) return;
    WriteRecord w{uint32_t(address), uint8_t(size), 0, 0};
    uc_reg_read(uc, UC_X86_REG_CS, &w.cs);
    w.ip = uint16_t(self->last_pc_ - (uint32_t(w.cs) << 4));
    self->stray_writes_.push_back(w);
}

void Machine::observe_write(uint32_t address, int size) {
    for (auto& w : count_watches_)
        if (w->range.contains(address)) ++w->counts.writes[width_index(size)];
    if (write_hook_) on_write_watch(uc_, UC_MEM_WRITE, address, size, 0, this);
}

// Called while watching: the same hook with the new ranges.
void Machine::watch_writes(std::vector<Range> allowed) {
    stray_writes_.clear();
    allowed_writes_ = std::move(allowed);
    if (!write_hook_) write_hook_ = add_hook(UC_HOOK_MEM_WRITE, (void*)on_write_watch, this, 0, 0xFFFFFFFF);
}

void Machine::stop_watching_writes() {
    del_hook(write_hook_);
}

namespace {

// How an opcode byte bears on SS, SP and IF, for the stack watch.
enum class StackUse : uint8_t {
    changes,  // may change SS, SP or IF, or hold interrupts off (or is not known here)
    keeps,    // never changes them
    modrm,    // keeps them unless an operand is SP: ModRM reg = 4, or mod = 3 and r/m = 4
    prefix,
    two_byte,  // 0Fh
};

constexpr std::array<StackUse, 256> one_byte_uses() {
    std::array<StackUse, 256> t{};  // all `changes`
    using enum StackUse;
    for (int op = 0x00; op < 0x40; op += 8) {  // ADD OR ADC SBB AND SUB XOR CMP, DAA and the like
        t[op] = t[op + 1] = t[op + 2] = t[op + 3] = modrm;
        t[op + 4] = t[op + 5] = keeps;
    }
    for (int op : {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3}) t[op] = prefix;
    for (int op : {0x27, 0x2F, 0x37, 0x3F}) t[op] = keeps;
    t[0x0F] = two_byte;
    for (int op = 0x40; op < 0x50; ++op) t[op] = (op & 7) == 4 ? changes : keeps;  // INC, DEC
    for (int op : {0x62, 0x69, 0x6B}) t[op] = modrm;                                // BOUND, IMUL
    for (int op = 0x6C; op < 0x80; ++op) t[op] = keeps;                              // INS, OUTS, Jcc
    for (int op = 0x80; op < 0x8E; ++op) t[op] = modrm;  // group 1, TEST, XCHG, MOV, LEA
    for (int op = 0x90; op < 0x9A; ++op) t[op] = op == 0x94 ? changes : keeps;      // XCHG AX, CBW, CWD
    for (int op : {0x9B, 0x9E, 0x9F}) t[op] = keeps;                                 // WAIT, SAHF, LAHF
    for (int op = 0xA0; op < 0xC0; ++op) t[op] = op == 0xBC ? changes : keeps;      // MOV, string ops
    for (int op : {0xC0, 0xC1, 0xC6, 0xC7, 0xD0, 0xD1, 0xD2, 0xD3, 0xF6, 0xF7, 0xFE}) t[op] = modrm;
    for (int op = 0xD8; op < 0xE0; ++op) t[op] = modrm;  // coprocessor
    for (int op : {0xD4, 0xD5, 0xD7}) t[op] = keeps;      // AAM, AAD, XLAT
    for (int op = 0xE0; op < 0xF0; ++op) t[op] = op == 0xE8 ? changes : keeps;      // LOOP, IN, OUT, JMP
    for (int op : {0xF5, 0xF8, 0xF9, 0xFC, 0xFD}) t[op] = keeps;                     // CMC, CLC, STC, CLD, STD
    return t;
}

constexpr std::array<StackUse, 256> two_byte_uses() {
    std::array<StackUse, 256> t{};
    using enum StackUse;
    for (int op = 0x80; op < 0x90; ++op) t[op] = keeps;  // Jcc near
    for (int op = 0x90; op < 0xA0; ++op) t[op] = modrm;  // SETcc
    for (int op : {0xA3, 0xA4, 0xA5, 0xAB, 0xAC, 0xAD, 0xAF, 0xB3, 0xB6, 0xB7, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF})
        t[op] = modrm;  // BT BTS BTR BTC, SHLD, SHRD, IMUL, MOVZX, MOVSX, BSF, BSR
    return t;
}

constexpr auto one_byte = one_byte_uses();
constexpr auto two_byte = two_byte_uses();

// True when the instruction at `code` (16 bytes readable) leaves SS, SP and IF as they
// were and does not hold interrupts off for the next instruction.
bool keeps_stack(const uint8_t* code) {
    for (int i = 0; i < 12; ++i) {
        StackUse use = one_byte[code[i]];
        if (use == StackUse::prefix) continue;
        if (use == StackUse::two_byte) use = two_byte[code[++i]];
        if (use != StackUse::modrm) return use == StackUse::keeps;
        const uint8_t m = code[i + 1];
        return ((m >> 3) & 7) != 4 && !((m >> 6) == 3 && (m & 7) == 4);
    }
    return false;
}

}  // namespace

// The stack watch, from the code hook.  SS, SP and IF change, and interrupts are held
// off, only through the instructions keeps_stack does not pass and through pcsim's own
// changes of registers (both mark the next two instructions), so only there can SP be
// lower, or a timer interrupt possible at a lower SP, than at the instruction before.
void Machine::watch_stack_at(uint32_t address) {
    if (stack_checks_) {
        --stack_checks_;
        note_segment_stack();
    }
    const bool plain = address + 16 <= address_space && (address < video_base || address >= rom_base);
    if (!plain || !keeps_stack(memory_ + address)) stack_checks_ = 2;
}

// The stack watch, for the instruction the code hook is at: SP before it runs.
void Machine::note_segment_stack() {
    uint16_t ss = 0, sp = 0;
    int ids[] = {UC_X86_REG_SS, UC_X86_REG_SP};
    void* values[] = {&ss, &sp};
    uc_reg_read_batch(uc_, ids, values, 2);
    if (ss != stack_watch_ss_) return;
    auto& any = segment_low_.any;
    auto& interruptible = segment_low_.interruptible;
    if (any && any->sp <= sp && interruptible && interruptible->sp <= sp) return;
    StackLow low{ss, sp, 0, 0};
    uc_reg_read(uc_, UC_X86_REG_CS, &low.cs);
    low.ip = uint16_t(last_pc_ - (uint32_t(low.cs) << 4));
    if (!any || sp < any->sp) any = low;
    if (interruptible && interruptible->sp <= sp) return;
    uint32_t eflags = 0;
    uc_reg_read(uc_, UC_X86_REG_EFLAGS, &eflags);
    if ((eflags & Registers::interrupt_flag) && !interrupt_shadow()) interruptible = low;
}

void Machine::watch_stack(uint16_t ss) {
    stack_watch_on_ = true;
    stack_watch_ss_ = ss;
    stack_checks_ = 2;
    segment_low_ = {};
}

void Machine::stop_watching_stack() { stack_watch_on_ = false; }

// Reads inside the watched range (the hook also sees writes, which only make the
// emulator take the slow path for every access; see count_accesses).
void Machine::on_read_watch(uc_engine* uc, int type, uint64_t address, int size, int64_t, void* m) {
    auto* self = static_cast<Machine*>(m);
    if (type == UC_MEM_WRITE) return;
    const uint32_t a = uint32_t(address);
    for (uint32_t byte = a; byte < a + uint32_t(size); ++byte) {
        if (!self->read_watched_.contains(byte)) continue;
        bool allowed = false;
        for (const Range& r : self->allowed_reads_) allowed = allowed || r.contains(byte);
        if (allowed) continue;
        ReadRecord record{a, uint8_t(size), 0, 0};
        uc_reg_read(uc, UC_X86_REG_CS, &record.cs);
        record.ip = uint16_t(self->last_pc_ - (uint32_t(record.cs) << 4));
        self->stray_reads_.push_back(record);
        return;
    }
}

void Machine::watch_reads(Range watched, std::vector<Range> allowed) {
    if (watched.begin >= watched.end) throw std::invalid_argument("watch_reads: empty range");
    stray_reads_.clear();
    allowed_reads_ = std::move(allowed);
    // The same range while watching: the same hook and the code translated under it.
    if (read_hook_ && watched.begin == read_watched_.begin && watched.end == read_watched_.end) return;
    stop_watching_reads();
    read_watched_ = watched;
    // From 3 bytes below, so that a dword read that starts there and reaches in is seen.
    const uint32_t from = watched.begin >= 3 ? watched.begin - 3 : 0;
    read_hook_ = add_hook(UC_HOOK_MEM_READ_AFTER | UC_HOOK_MEM_WRITE, (void*)on_read_watch, this, from, watched.end - 1);
    invalidate_code(0, address_space);
}

void Machine::stop_watching_reads() {
    if (!read_hook_) return;
    del_hook(read_hook_);
    drop_code_after_run_ = true;
}

}  // namespace pcsim
