// AI calls of both programs with pcsim's timer interrupt arriving while they run: the
// handler's pushes land on the driver's stack, which must hold them, and neither the
// picture nor the caller's registers may show that the interrupts came; nor may a timer
// hook that writes through the video BIOS while the adapter is open.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "board_variants.h"

namespace {

namespace fn {
using ai::fn::HLINE, ai::fn::HBAR, ai::fn::HEAR, ai::fn::HBBW, ai::fn::HBBCHN, ai::fn::HSCS, ai::fn::HCHST;
}

// Stack bytes a VESA BIOS's window function (or its INT 10h 4F05h) may use.
constexpr unsigned bios_budget = 64;

// Often enough to hit every stretch of a call, far more often than a PC's timer.
constexpr uint64_t timer_period = 211;

// Little-endian words as bytes.
std::vector<uint8_t> le_bytes(const std::vector<uint16_t>& fields) {
    std::vector<uint8_t> bytes;
    for (uint16_t v : fields) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    return bytes;
}

// A star of 40 points: many crossing edges per row for the area fill, long lines for HLINE.
std::vector<uint8_t> star_polyline() {
    std::vector<uint16_t> fields = {4 * 41};
    for (int i = 0; i <= 40; ++i) {
        const double a = 6.283185307 * ((i * 17) % 40) / 40;
        fields.push_back(uint16_t(512 + int(360 * std::cos(a))));
        fields.push_back(uint16_t(384 + int(360 * std::sin(a))));
    }
    return le_bytes(fields);
}

// An 8 x 14 bit-map set of the codes 41h-45h, for a block at `segment`.
std::vector<uint8_t> font(uint16_t segment) {
    std::vector<uint16_t> header(20, 0);
    header[3] = uint16_t(8 << 8);                              // offset 7: width 8
    header[4] = 14;                                             // offset 8: height 14
    std::vector<uint8_t> set = le_bytes(header);
    auto put16 = [&](size_t at, uint16_t v) { set[at] = uint8_t(v), set[at + 1] = uint8_t(v >> 8); };
    set.resize(0x200, 0);
    put16(14, 0x40), put16(16, segment);  // index table
    set[22] = 0x41, set[23] = 0x45;
    put16(24, 0x100), put16(26, segment);  // plane 0
    for (int c = 0; c < 5; ++c) {
        put16(size_t(0x40 + 2 * c), uint16_t(14 * c));
        for (int row = 0; row < 14; ++row) set[size_t(0x100 + 14 * c + row)] = uint8_t(0x81 | (row * 37 + c));
    }
    return set;
}

// A 200 x 100 byte image.
std::vector<uint8_t> image(uint16_t) {
    std::vector<uint8_t> bytes(20000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 199);
    return bytes;
}

using Blocks = std::vector<std::vector<uint8_t>>;

// A long drawing call, or a short sequence of them, as one case: the data the calls
// point at (for a block of 20 KB at a segment) and their parameter blocks.
struct TimedCase {
    const char* name;
    std::vector<uint8_t> (*data)(uint16_t segment);
    Blocks (*blocks)(uint16_t data_segment);
    std::vector<int> functions;  // one per block
};
constexpr uint16_t data_paragraphs = 20480 / 16;

const TimedCase timed_cases[] = {
    {"FullScreenRect", nullptr, [](uint16_t) { return Blocks{words({8, 0, 0, 1024, 768})}; }, {ai_fn::HRECT}},
    {"LongPolyline", nullptr, [](uint16_t) { return Blocks{star_polyline()}; }, {fn::HLINE}},
    {"AreaOfCrossingEdges", nullptr,
     [](uint16_t) { return Blocks{words({0}), star_polyline(), {1, 0, 0}}; },
     {fn::HBAR, fn::HLINE, fn::HEAR}},
    {"LongString", font,
     [](uint16_t data) {
         std::vector<uint8_t> chst = words({4 + 120, 4, 300});
         for (int i = 0; i < 120; ++i) chst.push_back(uint8_t(0x41 + i % 5));
         return Blocks{words({4, 0, data}), chst};
     },
     {fn::HSCS, fn::HCHST}},
    {"ImageInChunks", image,
     [](uint16_t data) {
         Blocks blocks = {words({10, 8, 200, 100, 301, 203})};
         for (uint16_t chunk = 0; chunk < 4; ++chunk) blocks.push_back(words({6, uint16_t(5000 * chunk), data, 5000}));
         return blocks;
     },
     {fn::HBBW, fn::HBBCHN, fn::HBBCHN, fn::HBBCHN, fn::HBBCHN}},
};

struct TimedParam {
    const char* program;
    TimedCase c;
    BoardVariant board;  // the family's 1 MB board, or a VESA board (its BIOS on the driver's stack)
    // The program installed with its video BIOS guard, and the timer's interrupt going to
    // a resident program's hook that writes a dot through the video BIOS instead of to
    // pcsim's handler: the guard, entered on the driver's stack, must swallow it.
    bool video_bios_hook;
};
void PrintTo(const TimedParam& p, std::ostream* os) {
    *os << p.program << ", " << p.c.name << ", " << p.board.name
        << (p.video_bios_hook ? ", a timer hook using the video BIOS" : "");
}

// push ax; push bx; mov ax, 0E2Eh; mov bx, 0007h; int 10h; mov al, 20h; out 20h, al;
// pop bx; pop ax; iret
const std::vector<uint8_t> teletype_timer_hook = {0x50, 0x53, 0xB8, 0x2E, 0x0E, 0xBB, 0x07, 0x00, 0xCD,
                                                  0x10, 0xB0, 0x20, 0xE6, 0x20, 0x5B, 0x58, 0xCF};

class DriverUnderTimer : public AdapterFixture, public testing::WithParamInterface<TimedParam> {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = GetParam().board.board;
        return c;
    }
    void SetUp() override {
        AdapterFixture::SetUp();
        install(GetParam().program, GetParam().video_bios_hook ? "" : "/I");
        hopen(0, 0);
        hinit();
        if (!GetParam().video_bios_hook) return;
        const uint16_t hook = dos().allocate(2);
        write(hook, 0, teletype_timer_hook);
        machine().set_vector(0x08, {hook, 0});
    }
    // The case's calls, with patterned registers that each call must keep.
    void run_calls(const Blocks& blocks, bool timer) {
        const TimedCase& c = GetParam().c;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const std::string what = std::string(c.name) + ", call " + std::to_string(i);
            const pcsim::Registers in = patterned_registers(caller_registers());
            const uint64_t before = machine().timer_interrupts();
            const AiResult out = call_ai(c.functions[i], blocks[i], in);
            expect_registers_kept(in, out.regs, what);
            // A real board's window function or 4F05h may take 64 bytes of the driver's
            // stack where pcsim's takes its return address alone.
            if (GetParam().board.board.is_vesa()) {
                EXPECT_LE(last_interrupt_stack().possible + bios_budget - pcsim::Machine::window_function_stack_bytes,
                          512u)
                    << what;
            }
            if (!timer) continue;
            interrupts += machine().timer_interrupts() - before;
            if (machine().stack_low().interrupts) ++calls_interrupted_on_driver_stack;
        }
    }
    uint64_t interrupts = 0;
    int calls_interrupted_on_driver_stack = 0;
};

// The same calls without and with the timer draw the same picture; the interrupts land
// on the driver's stack and each call keeps the caller's registers.
TEST_P(DriverUnderTimer, SamePictureAndRegistersWithInterrupts) {
    const TimedCase& c = GetParam().c;
    const uint16_t data = dos().allocate(data_paragraphs);
    if (c.data) write(data, 0, c.data(data));
    const auto blocks = c.blocks(data);
    const uint32_t plane_bytes = vga().plane_bytes();

    fill_planes(0, plane_bytes);
    run_calls(blocks, false);
    const std::vector<uint8_t> without = planes(0, plane_bytes);
    fill_planes(0, plane_bytes);
    const std::vector<uint8_t> bios_data = read(0x40, 0, 0x100);
    machine().enable_timer(timer_period);
    run_calls(blocks, true);
    machine().enable_timer(0);
    EXPECT_TRUE(planes(0, plane_bytes) == without) << "the picture differs with interrupts";
    EXPECT_TRUE(read(0x40, 0, 0x100) == bios_data) << "the BIOS data area changed (a cursor moved?)";
    EXPECT_GT(interrupts, 0u);
    EXPECT_GT(calls_interrupted_on_driver_stack, 0) << "no interrupt came while the driver's stack was in use";
}

std::vector<TimedParam> timed_params() {
    std::vector<TimedParam> params;
    // On the VESA boards the window function, or INT 10h 4F05h without one, runs on the
    // driver's stack at every change of bank.
    const BoardVariant vesa_4f05{"VesaNoWindowFunction", vesa_variant(1, 4, 1024, 0x0200, false)};
    for (const BoardVariant& board : {family_1mb, vesa_dosbox, vesa_4f05})
        for (const bool hook : {false, true})
            for (const char* program : {"PELVO-16", "PELVO256"})
                for (const TimedCase& c : timed_cases) params.push_back({program, c, board, hook});
    return params;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DriverUnderTimer, testing::ValuesIn(timed_params()), [](const auto& info) {
    std::string program = info.param.program;
    program.erase(std::remove(program.begin(), program.end(), '-'), program.end());
    const std::string board = info.param.board.name == family_1mb.name ? "" : std::string("_") + info.param.board.name;
    return program + "_" + info.param.c.name + board + (info.param.video_bios_hook ? "_VideoBiosHook" : "");
});

}  // namespace
