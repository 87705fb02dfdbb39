// The emulated PC's CPU and address space: memory map, devices, vectoring, ROM traps, runs and calls.
#include "pcsim/machine.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dos_layout.h"

namespace pcsim {

extern const unsigned char rom_image[];
extern const size_t rom_image_size;

namespace {

constexpr int16_t no_trap = -1;
constexpr int16_t trap_return = 256;

std::string hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

void check(uc_err e, const char* what) {
    if (e != UC_ERR_OK) throw std::runtime_error(std::string("unicorn: ") + what + ": " + uc_strerror(e));
}

const char* exception_name(uint32_t n) {
    switch (n) {
    case 0: return "divide error";
    case 1: return "debug trap";
    case 3: return "breakpoint";
    case 4: return "overflow";
    case 5: return "bound range exceeded";
    case 6: return "invalid opcode";
    case 7: return "no coprocessor";
    case 8: return "double fault";
    case 12: return "stack segment limit exceeded";
    case 13: return "general protection (segment limit exceeded)";
    default: return "CPU exception";
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const FarPtr& p) {
    return os << hex(p.segment, 4) << ":" << hex(p.offset, 4);
}

const char* stop_name(Stop s) {
    switch (s) {
    case Stop::none: return "running";
    case Stop::exited: return "exited";
    case Stop::resident: return "resident";
    case Stop::returned: return "returned";
    case Stop::fault: return "fault";
    case Stop::budget: return "budget exhausted";
    }
    return "?";
}

// A memory device and the place it is mapped at; the unicorn MMIO callbacks get this.
// They are the CPU's accesses to the device, so access counting happens here.
struct Machine::Mapping {
    Machine* machine;
    uint32_t base, size;
    MemoryDevice* device;
    static uint64_t read(uc_engine*, uint64_t offset, unsigned size, void* m) {
        auto* self = static_cast<Mapping*>(m);
        const uint32_t address = self->base + uint32_t(offset);
        if (!self->machine->count_watches_.empty()) self->machine->count_device(address, int(size), false);
        try {
            return self->device->read(address, int(size));
        } catch (const std::exception& e) {
            self->machine->stop(Stop::fault, std::string("memory device failed: ") + e.what());
            return 0xFFFFFFFF;
        }
    }
    static void write(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* m) {
        auto* self = static_cast<Mapping*>(m);
        const uint32_t address = self->base + uint32_t(offset);
        if (!self->machine->count_watches_.empty()) self->machine->count_device(address, int(size), true);
        try {
            self->device->write(address, int(size), uint32_t(value));
        } catch (const std::exception& e) {
            self->machine->stop(Stop::fault, std::string("memory device failed: ") + e.what());
        }
    }
};

// The interrupt controller as far as IRQ 0 needs it: the mask register (port 21h), the
// request and in-service bits of IRQ 0, and the EOI commands (port 20h).
struct Machine::InterruptController : PortDevice {
    uint8_t mask = 0;
    bool requested = false, in_service = false;

    bool claims(uint16_t port) const override { return port == 0x20 || port == 0x21; }
    uint32_t in(uint16_t port, int size) override {
        uint32_t value = 0;  // port 20h reads the request register; a word read takes 21h too
        for (int i = 0; i < size; ++i) value |= uint32_t(read_port(uint16_t(port + i))) << (8 * i);
        return value;
    }
    void out(uint16_t port, int size, uint32_t value) override {
        for (int i = 0; i < size; ++i) write_port(uint16_t(port + i), uint8_t(value >> (8 * i)));
    }
    void reset() { *this = InterruptController(); }

private:
    uint8_t read_port(uint16_t port) const {
        return port == 0x21 ? mask : port == 0x20 ? uint8_t(requested) : 0xFF;
    }
    void write_port(uint16_t port, uint8_t value) {
        if (port == 0x21) mask = value;
        // An EOI command (OCW2): non-specific (20h), or specific (60h + level) for level 0.
        else if (port == 0x20 && (value & 0x38) == 0x20 && (!(value & 0x40) || (value & 7) == 0))
            in_service = false;
    }
};

Machine::Machine()
    : traps_(stub_area_size, no_trap), rom_(rom_image, rom_image + rom_image_size),
      pic_(std::make_unique<InterruptController>()) {
    check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "open");
    // The first megabyte lives in host memory that unicorn uses directly, so host access
    // (services, tests) is a plain copy; ROM is read-only to programs only.
    memory_ = static_cast<uint8_t*>(std::aligned_alloc(0x1000, address_space));
    if (!memory_) throw std::bad_alloc();
    std::memset(memory_, 0, address_space);
    check(uc_mem_map_ptr(uc_, 0, ram_size, UC_PROT_ALL, memory_), "map RAM");
    check(uc_mem_map_ptr(uc_, video_base, video_size, UC_PROT_ALL, memory_ + video_base), "map video RAM");
    check(uc_mem_map_ptr(uc_, rom_base, address_space - rom_base, UC_PROT_READ | UC_PROT_EXEC, memory_ + rom_base),
          "map ROM");

    auto word = [&](int i) { return uint16_t(rom_[2 * i] | (rom_[2 * i + 1] << 8)); };
    int21_entry_ = word(0);
    return_stub_ = word(1);
    int_stubs_ = word(2);
    service_stubs_ = word(3);
    timer_handler_ = word(4);
    window_function_ = word(5);
    vesa_video_entry_ = word(6);
    ports_.push_back(pic_.get());
    traps_[return_stub_] = trap_return;
    for (int n = 0; n < 256; ++n) traps_[int_stubs_ + 3 * n + 2] = trap_return;

    uc_hook h;
    check(uc_hook_add(uc_, &h, UC_HOOK_CODE, (void*)on_code, this, 1, 0), "code hook");
    check(uc_hook_add(uc_, &h, UC_HOOK_INTR, (void*)on_interrupt, this, 1, 0), "interrupt hook");
    check(uc_hook_add(uc_, &h, UC_HOOK_INSN, (void*)on_in, this, 1, 0, UC_X86_INS_IN), "IN hook");
    check(uc_hook_add(uc_, &h, UC_HOOK_INSN, (void*)on_out, this, 1, 0, UC_X86_INS_OUT), "OUT hook");
    check(uc_hook_add(uc_, &h, UC_HOOK_MEM_INVALID, (void*)on_invalid, this, 1, 0), "invalid hook");
}

Machine::~Machine() {
    if (uc_) uc_close(uc_);
    std::free(memory_);
}

// ---------------------------------------------------------------- assembly of the PC

void Machine::map_memory_device(uint32_t base, uint32_t size, MemoryDevice& device) {
    if (base % 0x1000 || size % 0x1000 || base < video_base || base + size > rom_base)
        throw std::invalid_argument("memory devices map 4 KB-aligned ranges inside A0000h-BFFFFh");
    check(uc_mem_unmap(uc_, base, size), "unmap video RAM");
    mappings_.push_back(std::make_unique<Mapping>(Mapping{this, base, size, &device}));
    Mapping* m = mappings_.back().get();
    check(uc_mmio_map(uc_, base, size, Mapping::read, m, Mapping::write, m), "map device");
}

void Machine::add_upper_ram(uint32_t base, uint32_t size) {
    if (base % 0x1000 || size % 0x1000 || base < rom_base || base + size > stub_area || upper_ram_size_)
        throw std::invalid_argument("upper RAM is one 4 KB-aligned range inside C0000h-EFFFFh");
    if (size == 0) return;
    check(uc_mem_protect(uc_, base, size, UC_PROT_ALL), "map upper RAM");
    upper_ram_base_ = base;
    upper_ram_size_ = size;
}

void Machine::add_port_device(PortDevice& device) { ports_.push_back(&device); }

FarPtr Machine::rom_stub(uint8_t vector) const {
    if (vector == 0x21) return {rom_segment, int21_entry_};
    return {rom_segment, uint16_t(service_stubs_ + 2 * vector)};
}

void Machine::set_interrupt_service(uint8_t vector, InterruptService service) {
    services_[vector] = std::move(service);
    traps_[rom_stub(vector).offset] = services_[vector] ? int16_t(vector) : no_trap;
    if (booted_) set_vector(vector, rom_stub(vector));
}

void Machine::add_reset_hook(std::function<void(Machine&)> hook) { reset_hooks_.push_back(std::move(hook)); }

void Machine::boot() {
    std::vector<uint8_t> zeros(ram_size, 0);
    write(0, zeros.data(), zeros.size());
    if (!device_at(0xB8000)) {  // a text screen of blanks when no display device is mapped
        std::vector<uint8_t> blank(0x8000);
        for (size_t i = 0; i < blank.size(); i += 2) blank[i] = 0x20, blank[i + 1] = 0x07;
        write(0xB8000, blank.data(), blank.size());
    }
    std::vector<uint8_t> rom(0x100000 - rom_base, 0xFF);
    std::memcpy(&rom[stub_area - rom_base], rom_.data(), rom_.size());
    std::fill_n(rom.begin() + (upper_ram_base_ - rom_base) * (upper_ram_size_ != 0), upper_ram_size_, 0);
    write(rom_base, rom.data(), rom.size());  // (each write drops the code translated from it)
    apply_vectors();
    booted_ = true;
    pic_->reset();
    enable_timer(timer_period_);

    Registers r;
    r.cs = rom_segment;
    r.ip = return_stub_;
    r.ss = dos_layout::data_segment;
    r.esp = dos_layout::idle_stack_top;
    r.eflags = 0x0202;
    set_registers(r);
    for (auto& hook : reset_hooks_) hook(*this);
}

// As after BIOS and DOS start-up: the processor, BIOS and DOS vectors (00h-3Fh) and the
// second interrupt controller's (70h-77h) lead to ROM, the others hold 0000:0000 until a
// program takes them; a vector with a service always leads to it, INT 08h without one to
// the timer handler.
void Machine::apply_vectors() {
    for (int v = 0; v < 256; ++v) {
        bool rom = v < 0x40 || (v >= 0x70 && v < 0x78) || services_[v];
        set_vector(uint8_t(v), rom ? rom_stub(uint8_t(v)) : FarPtr{});
    }
    if (!services_[0x08]) set_vector(0x08, timer_handler());
}

// ---------------------------------------------------------------- memory

Machine::Mapping* Machine::device_at(uint32_t address) {
    for (auto& m : mappings_)
        if (address >= m->base && address < m->base + m->size) return m.get();
    return nullptr;
}

void Machine::invalidate_code(uint32_t address, size_t n) {
    // unicorn keeps translated code across host writes; drop what the write covers.
    uc_ctl_remove_cache(uc_, address, address + n);
}

bool Machine::plain_memory(uint32_t address, size_t n) const {
    if (address + n > address_space) return false;
    for (auto& m : mappings_)
        if (address < m->base + m->size && address + n > m->base) return false;
    return true;
}

bool Machine::only_devices(Range r) {
    for (uint32_t a = r.begin; a < r.end;) {
        const Mapping* m = device_at(a);
        if (!m) return false;
        a = m->base + m->size;
    }
    return true;
}

uint8_t Machine::read8(uint32_t address) {
    if (Mapping* m = device_at(address)) return uint8_t(m->device->read(address, 1));
    return address < address_space ? memory_[address] : 0xFF;
}

void Machine::write8(uint32_t address, uint8_t value) {
    if (Mapping* m = device_at(address)) return m->device->write(address, 1, value);
    if (address >= address_space) return;
    memory_[address] = value;
    invalidate_code(address, 1);
}

void Machine::read(uint32_t address, void* dst, size_t n) {
    auto* out = static_cast<uint8_t*>(dst);
    if (plain_memory(address, n)) return void(std::memcpy(out, memory_ + address, n));
    for (size_t i = 0; i < n; ++i) out[i] = read8(uint32_t(address + i));
}

void Machine::write(uint32_t address, const void* src, size_t n) {
    auto* in = static_cast<const uint8_t*>(src);
    if (plain_memory(address, n)) {
        std::memcpy(memory_ + address, in, n);
        return invalidate_code(address, n);
    }
    for (size_t i = 0; i < n; ++i) write8(uint32_t(address + i), in[i]);
}

std::vector<uint8_t> Machine::read_bytes(uint32_t address, size_t n) {
    std::vector<uint8_t> v(n);
    read(address, v.data(), n);
    return v;
}

std::string Machine::read_string(uint32_t address, size_t max) {
    std::string s;
    for (size_t i = 0; i < max; ++i) {
        char c = char(read8(uint32_t(address + i)));
        if (!c) break;
        s += c;
    }
    return s;
}

FarPtr Machine::vector(uint8_t n) { return {read16(4u * n + 2), read16(4u * n)}; }

void Machine::set_vector(uint8_t n, FarPtr p) {
    write16(4u * n, p.offset);
    write16(4u * n + 2, p.segment);
}

IvtSnapshot Machine::ivt() {
    IvtSnapshot s;
    for (int n = 0; n < 256; ++n) s[n] = vector(uint8_t(n));
    return s;
}

// ---------------------------------------------------------------- registers

namespace {
constexpr int gp_ids[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
                          UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP,
                          UC_X86_REG_EFLAGS};
constexpr int seg_ids[] = {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES,
                           UC_X86_REG_FS, UC_X86_REG_GS, UC_X86_REG_SS};

// The fields of a register file in the order of gp_ids and seg_ids, for unicorn's
// batch calls.
struct RegisterSlots {
    void* gp[9];
    void* seg[6];
};
RegisterSlots slots_of(Registers& r) {
    return {{&r.eax, &r.ebx, &r.ecx, &r.edx, &r.esi, &r.edi, &r.ebp, &r.esp, &r.eflags},
            {&r.cs, &r.ds, &r.es, &r.fs, &r.gs, &r.ss}};
}
}  // namespace

Registers Machine::registers() {
    Registers r;
    RegisterSlots slots = slots_of(r);
    uc_reg_read_batch(uc_, const_cast<int*>(gp_ids), slots.gp, 9);
    uc_reg_read_batch(uc_, const_cast<int*>(seg_ids), slots.seg, 6);
    uint32_t eip = 0;
    uc_reg_read(uc_, UC_X86_REG_EIP, &eip);
    r.ip = uint16_t(eip);
    return r;
}

void Machine::set_registers(const Registers& in) {
    Registers r = in;
    RegisterSlots slots = slots_of(r);
    uc_reg_write_batch(uc_, const_cast<int*>(seg_ids), slots.seg, 6);
    uc_reg_write_batch(uc_, const_cast<int*>(gp_ids), slots.gp, 9);
    uint32_t eip = r.ip;
    uc_reg_write(uc_, UC_X86_REG_EIP, &eip);
    stack_checks_ = 2;
}

// CS:IP of the instruction the code hook saw last.  (unicorn 2.0.1 leaves EIP holding
// that instruction's linear address inside hooks and after a stop from a hook.)
std::string Machine::where() {
    uint16_t cs = 0;
    uc_reg_read(uc_, UC_X86_REG_CS, &cs);
    return hex(cs, 4) + ":" + hex(uint16_t(last_pc_ - (uint32_t(cs) << 4)), 4);
}

// ---------------------------------------------------------------- running

void Machine::stop(Stop reason, std::string message) {
    if (stop_.reason == Stop::none) stop_ = {reason, std::move(message)};
    stop_from_hook_ = true;
    uc_emu_stop(uc_);
}

StopInfo Machine::run(uint64_t budget) {
    stop_ = {};
    invalid_access_.clear();
    limit_ = count_ + budget;
    uint16_t cs = 0;
    uint32_t eip = 0;
    uc_err e = UC_ERR_OK;
    for (;;) {
        uc_reg_read(uc_, UC_X86_REG_CS, &cs);
        uc_reg_read(uc_, UC_X86_REG_EIP, &eip);
        e = uc_emu_start(uc_, (uint64_t(cs) << 4) + (eip & 0xFFFF), ~uint64_t(0), 0, 0);
        if (!take_interrupt_) break;
        // The code hook stopped before the instruction at last_pc_ to take IRQ 0.
        take_interrupt_ = false;
        stop_from_hook_ = false;
        Registers r = registers();
        r.ip = uint16_t(last_pc_ - (uint32_t(r.cs) << 4));
        enter_interrupt(0x08, r);
        ++timer_interrupts_;
        if (stack_watch_on_ && r.ss == stack_watch_ss_) ++segment_low_.interrupts;
    }
    if (drop_code_after_run_) {  // see count_accesses
        invalidate_code(0, address_space);
        drop_code_after_run_ = false;
    }
    if (stop_from_hook_ || e != UC_ERR_INSN_INVALID) {  // make EIP the offset again
        uc_reg_read(uc_, UC_X86_REG_CS, &cs);
        eip = uint16_t(last_pc_ - (uint32_t(cs) << 4));
        uc_reg_write(uc_, UC_X86_REG_EIP, &eip);
    }
    stop_from_hook_ = false;
    if (stop_.reason != Stop::none) return stop_;
    std::string at = where();
    if (e == UC_ERR_INSN_INVALID) {  // here EIP is right and the code hook may not have run
        auto r = registers();
        at = hex(r.cs, 4) + ":" + hex(r.ip, 4);
        auto bytes = read_bytes(FarPtr{r.cs, r.ip}.linear(), 4);
        std::string b;
        for (uint8_t x : bytes) b += (b.empty() ? "" : " ") + hex(x, 2);
        return {Stop::fault, "invalid instruction at " + at + " (bytes " + b + ")"};
    }
    if (e != UC_ERR_OK) {
        std::string what = invalid_access_.empty() ? uc_strerror(e) : invalid_access_;
        return {Stop::fault, what + " at " + at};
    }
    return {Stop::fault, "the CPU halted at " + at};
}

void Machine::on_code(uc_engine*, uint64_t address, uint32_t, void* m) {
    auto* self = static_cast<Machine*>(m);
    self->prev_pc_ = self->last_pc_;
    self->last_pc_ = uint32_t(address);
    if (++self->count_ > self->limit_) {
        --self->count_;  // stopping here: this instruction does not run
        return self->stop(Stop::budget, "instruction budget of the run exhausted at " + self->where());
    }
    if (self->count_ >= self->timer_check_ && self->timer_interrupt_due()) {
        --self->count_;  // run() takes the interrupt; this instruction runs after the IRET
        self->take_interrupt_ = true;
        return void(uc_emu_stop(self->uc_));
    }
    if (self->stack_watch_on_) self->watch_stack_at(uint32_t(address));
    const uint64_t counted = self->count_;
    uint32_t offset = uint32_t(address) - stub_area;
    if (offset < stub_area_size) {
        if (self->traps_[offset] != no_trap) self->run_trap(offset);
    } else if (address < 0x500) {
        --self->count_;
        self->stop(Stop::fault, "execution inside the vector table or BIOS data area at " + self->where());
    }
    if (self->instruction_hook_ && self->count_ == counted) self->instruction_hook_(uint32_t(address));
}

void Machine::run_trap(uint32_t offset) {
    int16_t trap = traps_[offset];
    if (trap == trap_return) {
        --count_;
        return stop(Stop::returned);
    }
    service(uint8_t(trap));
    if (stop_.reason != Stop::none) --count_;
}

// Runs the host service of a vector at its ROM trap.  The caller's IP, CS and FLAGS are
// on the stack (pushed by INT n, or by PUSHF; CALL FAR through a saved vector): the
// service sees the caller's CS:IP, SS:SP and flags image, and changes to the flags image
// are written back for the IRET.
void Machine::service(uint8_t vector) {
    Registers r = registers();
    uint32_t frame = FarPtr{r.ss, r.sp()}.linear();
    uint16_t sp = r.sp(), ds0 = r.ds, es0 = r.es, fs0 = r.fs, gs0 = r.gs;
    r.ip = read16(frame);
    r.cs = read16(frame + 2);
    r.eflags = read16(frame + 4);
    r.esp = (r.esp & 0xFFFF0000u) | uint16_t(sp + 6);
    try {
        services_[vector](r, *this);
    } catch (const std::exception& e) {  // exceptions must not unwind through unicorn
        return stop(Stop::fault, "ROM service of INT " + hex(vector, 2) + "h failed: " + e.what());
    }
    if (stop_.reason != Stop::none) return;
    write16(frame + 4, uint16_t(r.eflags));
    // Write back only what the stub does not depend on: writing CS, IP or SP from a hook
    // would restart execution at the trap and run the service again.
    static constexpr int ids[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
                                  UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP};
    void* values[] = {&r.eax, &r.ebx, &r.ecx, &r.edx, &r.esi, &r.edi, &r.ebp};
    uc_reg_write_batch(uc_, const_cast<int*>(ids), values, 7);
    if (r.ds != ds0) uc_reg_write(uc_, UC_X86_REG_DS, &r.ds);
    if (r.es != es0) uc_reg_write(uc_, UC_X86_REG_ES, &r.es);
    if (r.fs != fs0) uc_reg_write(uc_, UC_X86_REG_FS, &r.fs);
    if (r.gs != gs0) uc_reg_write(uc_, UC_X86_REG_GS, &r.gs);
    stack_checks_ = 2;
}

// unicorn reports INT n here without vectoring it.  CPU exceptions end the run as faults.
void Machine::on_interrupt(uc_engine*, uint32_t intno, void* m) {
    auto* self = static_cast<Machine*>(m);
    Registers r = self->registers();
    uint32_t at = FarPtr{r.cs, r.ip}.linear();
    uint8_t b1 = self->read8(at - 2), b2 = self->read8(at - 1);
    bool software = (b1 == 0xCD && b2 == intno) || (intno == 3 && b2 == 0xCC) || (intno == 4 && b2 == 0xCE);
    if (!software)
        return self->stop(Stop::fault, "CPU exception " + std::to_string(intno) + " (" +
                                           exception_name(intno) + ") at " + self->where());
    self->enter_interrupt(uint8_t(intno), r);
}

// What the CPU does to take an interrupt: push FLAGS, CS and IP of `r` on its stack,
// clear IF and TF, continue at the vector.
void Machine::enter_interrupt(uint8_t vector, Registers r) {
    const uint16_t sp = uint16_t(r.sp() - 6);
    const uint16_t words[3] = {r.ip, r.cs, uint16_t(r.eflags)};  // IP lowest
    const uint8_t frame[6] = {uint8_t(words[0]), uint8_t(words[0] >> 8), uint8_t(words[1]),
                              uint8_t(words[1] >> 8), uint8_t(words[2]), uint8_t(words[2] >> 8)};
    const uint32_t at = FarPtr{r.ss, sp}.linear();
    if (r.sp() >= 6 && plain_memory(at, 6)) {
        write(at, frame, 6);  // one write, so that translated code is looked up once
    } else {
        for (int i = 0; i < 3; ++i) write16(FarPtr{r.ss, uint16_t(sp + 2 * i)}.linear(), words[i]);
    }
    for (int i = 2; i >= 0; --i)  // the CPU's own pushes, which these host writes stand for
        observe_write(FarPtr{r.ss, uint16_t(sp + 2 * i)}.linear(), 2);
    uint32_t esp = (r.esp & 0xFFFF0000u) | sp;
    uint32_t eflags = r.eflags & ~0x0300u;  // IF and TF
    FarPtr target = this->vector(vector);
    uint32_t eip = target.offset;
    uc_reg_write(uc_, UC_X86_REG_ESP, &esp);
    uc_reg_write(uc_, UC_X86_REG_EFLAGS, &eflags);
    uc_reg_write(uc_, UC_X86_REG_CS, &target.segment);
    uc_reg_write(uc_, UC_X86_REG_EIP, &eip);
    stack_checks_ = 2;
}

// ---------------------------------------------------------------- the timer interrupt

void Machine::enable_timer(uint64_t period) {
    if (period && period < timer_min_period)
        throw std::invalid_argument("enable_timer: a period under " + std::to_string(timer_min_period) +
                                    " instructions leaves no time outside the handler");
    timer_period_ = period;
    timer_due_ = period ? count_ + period : ~uint64_t(0);
    timer_check_ = timer_due_;
    timer_interrupts_ = 0;
    pic_->requested = false;
}

// True when the previous instruction holds interrupts off for one instruction: STI,
// MOV SS, POP SS (after any prefixes).
bool Machine::interrupt_shadow() {
    uint32_t at = prev_pc_;
    uint8_t op = read8(at);
    for (int prefixes = 0; prefixes < 4; ++prefixes) {
        static constexpr uint8_t prefix[] = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3};
        if (std::find(std::begin(prefix), std::end(prefix), op) == std::end(prefix)) break;
        op = read8(++at);
    }
    return op == 0xFB || op == 0x17 || (op == 0x8E && ((read8(at + 1) >> 3) & 7) == 2);
}

// Raises IRQ 0 when its period has passed; true when a raised request can be taken
// before the instruction the code hook is at (which then marks it in service).
bool Machine::timer_interrupt_due() {
    if (count_ >= timer_due_) {
        pic_->requested = true;  // a request still waiting takes the new one's place
        while (timer_due_ <= count_) timer_due_ += timer_period_;
    }
    timer_check_ = pic_->requested ? 0 : timer_due_;
    if (!pic_->requested || pic_->in_service || (pic_->mask & 1)) return false;
    uint32_t eflags = 0;
    uc_reg_read(uc_, UC_X86_REG_EFLAGS, &eflags);
    if (!(eflags & Registers::interrupt_flag) || interrupt_shadow()) return false;
    pic_->requested = false;
    pic_->in_service = true;
    timer_check_ = timer_due_;
    return true;
}

uint32_t Machine::on_in(uc_engine*, uint32_t port, int size, void* m) {
    auto* self = static_cast<Machine*>(m);
    PortAccess a{uint16_t(port), uint8_t(size), false, 0, self->count_};
    PortDevice* device = nullptr;
    for (PortDevice* d : self->ports_)
        if (d->claims(uint16_t(port))) { device = d; break; }
    a.value = size == 4 ? 0xFFFFFFFFu : size == 2 ? 0xFFFFu : 0xFFu;
    try {
        if (device) a.value = device->in(uint16_t(port), size);
    } catch (const std::exception& e) {
        self->stop(Stop::fault, std::string("port device failed: ") + e.what());
    }
    if (!device && self->unclaimed_.size() < unclaimed_limit) self->unclaimed_.push_back(a);
    if (self->port_log_on_) self->port_log_.push_back(a);
    if (self->port_hook_) self->port_hook_(a);
    return a.value;
}

void Machine::on_out(uc_engine*, uint32_t port, int size, uint32_t value, void* m) {
    auto* self = static_cast<Machine*>(m);
    uint32_t mask = size == 4 ? 0xFFFFFFFFu : size == 2 ? 0xFFFFu : 0xFFu;
    PortAccess a{uint16_t(port), uint8_t(size), true, value & mask, self->count_};
    PortDevice* device = nullptr;
    for (PortDevice* d : self->ports_)
        if (d->claims(uint16_t(port))) { device = d; break; }
    try {
        if (device) device->out(uint16_t(port), size, a.value);
        else if (self->unclaimed_.size() < unclaimed_limit) self->unclaimed_.push_back(a);
    } catch (const std::exception& e) {
        self->stop(Stop::fault, std::string("port device failed: ") + e.what());
    }
    if (self->port_log_on_) self->port_log_.push_back(a);
    if (self->port_hook_) self->port_hook_(a);
}

bool Machine::on_invalid(uc_engine*, int type, uint64_t address, int size, int64_t, void* m) {
    auto* self = static_cast<Machine*>(m);
    std::string kind;
    switch (type) {
    case UC_MEM_READ_UNMAPPED: kind = "read of unmapped memory"; break;
    case UC_MEM_WRITE_UNMAPPED: kind = "write to unmapped memory"; break;
    case UC_MEM_FETCH_UNMAPPED: kind = "execution of unmapped memory"; break;
    case UC_MEM_WRITE_PROT: kind = "write to ROM"; break;
    default: kind = "invalid memory access"; break;
    }
    self->invalid_access_ = kind + " at " + hex(uint32_t(address), 5) + "h (" + std::to_string(size) + " bytes)";
    return false;
}

// ---------------------------------------------------------------- calls into the emulated PC

Registers Machine::call_far(uint16_t segment, uint16_t offset, Registers in,
                            const std::vector<uint16_t>& push, uint64_t budget) {
    uint16_t sp = in.sp();
    for (uint16_t w : push) sp -= 2, write16(FarPtr{in.ss, sp}.linear(), w);
    sp -= 2, write16(FarPtr{in.ss, sp}.linear(), rom_segment);
    sp -= 2, write16(FarPtr{in.ss, sp}.linear(), return_stub_);
    in.esp = (in.esp & 0xFFFF0000u) | sp;
    in.cs = segment;
    in.ip = offset;
    set_registers(in);
    StopInfo s = run(budget);
    if (s.reason != Stop::returned)
        throw Fault("far call to " + hex(segment, 4) + ":" + hex(offset, 4) + " did not return: " +
                    stop_name(s.reason) + (s.message.empty() ? "" : ": " + s.message));
    return registers();
}

Registers Machine::interrupt(uint8_t vector, Registers in, uint64_t budget) {
    in.cs = rom_segment;
    in.ip = uint16_t(int_stubs_ + 3 * vector);
    set_registers(in);
    StopInfo s = run(budget);
    if (s.reason != Stop::returned)
        throw Fault("INT " + hex(vector, 2) + "h did not return: " + stop_name(s.reason) +
                    (s.message.empty() ? "" : ": " + s.message));
    return registers();
}

}  // namespace pcsim
