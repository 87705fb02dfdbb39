// The transient installer: banner, command line, installation and removal.  None of
// this stays in memory once the driver is resident.
#include <cstdint>

#include "interface/build.h"
#include "install/display_vars.h"
#include "install/resident.h"
#include "install/transient/detect.h"
#include "install/transient/messages.h"
#include "platform/dos.h"
#include "platform/far.h"
#include "interface/far_copy.h"
#include "platform/io.h"

extern "C" {
// The board-driver records this program carries (assembly, position-independent).
extern char board_record_b16_start[];
extern char board_record_b512_start[];
extern char board_record_b1m_start[];
extern char board_record_v16_start[];
extern char board_record_bvbe_start[];
extern uint8_t dac_save_mode[768];
#if PELVO_COLOURS == 256
extern uint16_t text_buffer_segment;
#endif
// The end of the resident data (a paragraph boundary), from the linker script.
extern char resident_data_end[];
// 1: finish_installation hooks INT 10h with the guard.
uint16_t guard_wanted = 0;
// Moves the resident data to `data_segment` and the resident code to the paragraph
// after the driver's stack that follows it, sets the vectors and stays resident
// (startup.S).
[[noreturn]] void finish_installation(uint16_t data_segment, uint16_t code_bytes, uint16_t paragraphs);
}

namespace {

char* put_text(char* p, const char* s) {
    while (*s) *p++ = *s++;
    return p;
}
char* put_repeat(char* p, char c, int n) {
    while (n-- > 0) *p++ = c;
    return p;
}

// Banner: a frame of code page 437 block characters around four 68-character fields.
void print_banner() {
    constexpr int field_width = 68;
    static const char* const fields[] = {
        "",
        " " PELVO_NAME " 8514/A Emulator for bank-switched SuperVGA boards",
#if PELVO_COLOURS == 16
        "                      Version 1.1  Jan. 4, 1991                     ",
#else
        "                      Version 1.1 Jan. 4 ,1991                      ",
#endif
        "",
    };
    static char text[2 + 6 * 78 + 4 + 1];
    char* p = put_text(text, "\r\n");
    p = put_repeat(p, ' ', 5);
    p = put_repeat(p, '\xDC', field_width + 2);
    p = put_text(p, " \r\n");
    for (const char* field : fields) {
        p = put_repeat(p, ' ', 5);
        *p++ = '\xDB';
        char* start = p;
        p = put_text(p, field);
        p = put_repeat(p, ' ', field_width - int(p - start));
        *p++ = '\xDB';
        p = put_text(p, " \r\n");
    }
    p = put_repeat(p, ' ', 5);
    p = put_repeat(p, '\xDF', field_width + 2);
    p = put_text(p, " \r\n\r\n\r\n$");
    dos::print(text);
}

enum class Request { install, remove, bad };

struct Switches {
    bool force = false;
    bool no_guard = false;
};

// Walks the command tail (length at PSP:80h, text from 81h): spaces are skipped, every
// other character must be "/" followed by F, I or U in either case; /U ends the walk.
Request parse_command_tail(uint16_t psp, Switches& sw) {
    const uint16_t length = far::read8(psp, 0x80);
    for (uint16_t i = 0; i < length; ++i) {
        const char c = char(far::read8(psp, uint16_t(0x81 + i)));
        if (c == ' ') continue;
        if (c != '/' || ++i == length) return Request::bad;
        switch (char(far::read8(psp, uint16_t(0x81 + i)) | 0x20)) {
            case 'f': sw.force = true; break;
            case 'i': sw.no_guard = true; break;
            case 'u': return Request::remove;
            default: return Request::bad;
        }
    }
    return Request::install;
}

[[noreturn]] void fail(const char* message) {
    dos::print(message);
    dos::print(msg::not_installed);
    dos::exit(0);
}


uint16_t offset_of(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }
// A variable or routine of the code segment, which the installer runs in.
FarPtr in_code(const void* p) { return FarPtr{offset_of(p), far::code_segment()}; }

// Where a resident copy whose PSP is at `psp` lies: the data segment from the PSP's
// offset 60h on (once the program is resident, nothing reads the PSP's command tail and
// file control blocks, so the data lies over them) up to the end of the resident data,
// the 512-byte stack after it, then the code segment.  While the program installs
// itself, its data segment is the image's, PSP + 10h.
struct Placement {
    uint16_t psp, data, code;
};
constexpr uint16_t psp_kept_paragraphs = 6;  // the PSP's bytes 00h to 5Fh
uint16_t driver_stack_top() { return uint16_t(offset_of(resident_data_end) + 0x200); }
Placement placement_at(uint16_t psp) {
    const uint16_t data = uint16_t(psp + psp_kept_paragraphs);
    return Placement{psp, data, uint16_t(data + driver_stack_top() / 16)};
}

// The records by detection result: one 16-colour record for both family boards, or
// the 512 KB and 1 MB records of the 256-colour program; then the VBE record.
char* const board_table[3] = {
#if PELVO_COLOURS == 16
    board_record_b16_start, board_record_b16_start, board_record_v16_start,
#else
    board_record_b512_start, board_record_b1m_start, board_record_bvbe_start,
#endif
};

// A VBE record's mode entries, 640 x 480 then 1024 x 768: the DisplayVars values its
// setup_mode copies (VM_HEAD and VM_TAIL in display_vars.h).
struct __attribute__((packed)) VbeModeEntry {
    uint16_t bytes_per_line;
    uint8_t board_caps;
    uint16_t save_bank;
    uint16_t display_mode_code;
    uint16_t offscreen_high, offscreen_low;
    uint16_t font_area_bank, font_area_offset, save_area_bank, save_area_offset;
};
static_assert(sizeof(VbeModeEntry) == VB_MODE_SIZE);
VbeModeEntry vbe_modes[2] = {
#if PELVO_COLOURS == 16
    // BIOS mode 12h, whose window shows bank 0 alone on these boards: font area and save
    // area after the screen's 38400 bytes a plane.
    {80, 0, 0, 0x0092, 0, 0, 0, 0xE800, 0, 0x9600},
    // VESA mode 104h: the places of the family's boards, in bank 1.
    {128, 0, 0, 0x8104, 0, 0, 1, 0xE800, 1, 0x8000},
#else
    // VESA modes 101h and 105h: save_bank and the first byte past the screen as on the
    // 1 MB board of the family.
    {640, 0, 7, 0x8101, 4, 0xB000, 1, 0xE800, 1, 0x8000},
    {1024, 0, 15, 0x8105, 12, 0x0000, 1, 0xE800, 1, 0x8000},
#endif
};

char* put_number(char* p, uint32_t n) {
    char digits[10];
    int count = 0;
    do digits[count++] = char('0' + n % 10); while (n /= 10);
    while (count) *p++ = digits[--count];
    return p;
}

// The display line of a VBE record: "VESA BIOS, <memory>, <colours> colours".
void write_vbe_line(FarPtr line, uint16_t memory) {
    char text[VB_LINE_SIZE];
    char* p = put_text(text, "VESA BIOS, ");
    p = memory % 16 ? put_number(p, uint32_t(memory) * 64) : put_number(p, memory / 16);
    p = put_text(p, memory % 16 ? " KB, " : " MB, ");
    p = put_text(p, PELVO_COLOURS == 16 ? "16" : "256");
    p = put_text(p, " colours\r\n$");
    far_copy(line, far::own(text), uint16_t(p - text));
}

// The parameter block of the VBE record's copy, from detection.
void fill_vbe_block(FarPtr copy, const VbeLayout& vbe) {
    write_vbe_line(copy + BD_DISPLAY_LINE, vbe.memory);
    far::write_ptr(copy + VB_WINDOW_FUNCTION, vbe.window_function);
    far::write8(copy + VB_POSITION_SHIFT, vbe.position_shift);
    far::write8(copy + VB_READ_WINDOW, vbe.read_window);
    far::write8(copy + VB_WRITE_WINDOW, vbe.write_window);
    far::write8(copy + VB_WIDE_MODE, vbe.wide_mode);
    far::write16(copy + VB_MEMORY, vbe.memory);
    // Separate read and write banks with two windows.
    for (VbeModeEntry& entry : vbe_modes) entry.board_caps = vbe.read_window != vbe.write_window;
    far_copy(copy + VB_MODES, far::own(vbe_modes), sizeof vbe_modes);
}

// A .COM carries no relocations: put the segments of the copy that stays resident into
// the resident data and the far pointers built into the code.
void fill_in_segments(const Placement& at) {
    for (FarPtr& entry : entry_table) far::write16(in_code(&entry.segment), at.code);
    far::write16(in_code(board_space + 2), at.code);  // the copied record's end pointer
    far::write16(in_code(&driver_stack[0]), at.data);
    far::write16(in_code(&driver_stack[1]), driver_stack_top());
    far::write16(in_code(&driver_data), at.data);
    far::write16(in_code(&resident_psp), at.psp);
    display_vars.bounce_buffer = FarPtr{offset_of(dac_save_mode), at.data};
}

// An upper memory block of `paragraphs` (best fit, upper memory only), with DOS's
// allocation strategy and upper-memory link put back as they were; 0 when there is no
// upper memory or no block large enough.
uint16_t upper_memory_block(uint16_t paragraphs) {
    const uint16_t strategy = dos::allocation_strategy();
    const uint8_t linked = dos::upper_memory_link();
    if (!dos::set_upper_memory_link(1)) return 0;
    dos::set_allocation_strategy(0x41);
    uint16_t block = dos::allocate(paragraphs);
    dos::set_allocation_strategy(strategy);
    dos::set_upper_memory_link(linked);
    if (block && block < 0xA000) {  // a DOS that handed out conventional memory after all
        dos::free_block(block);
        block = 0;
    }
    return block;
}

// Copies the resident part (PSP, data, stack, code with the copied record) from the
// program at `psp` into the upper memory block, points the vectors at the copy, gives
// the block to the copy itself and ends, so that DOS frees the program and its
// environment.  Every write to the resident data is done before.
[[noreturn]] void move_to_upper_memory(uint16_t block, uint16_t psp, uint16_t code_bytes) {
    const Placement to = placement_at(block);
    far_copy(FarPtr{0, block}, FarPtr{0, psp}, psp_kept_paragraphs * 16);
    far_copy(FarPtr{0, to.data}, FarPtr{0, far::own_segment()}, offset_of(resident_data_end));
    far_copy(FarPtr{0, to.code}, FarPtr{0, far::code_segment()}, code_bytes);
    // The copy's PSP: no environment, its own parent, its own handle table, all closed.
    far::write16(block, 0x16, block);
    far::fill16(FarPtr{0x18, block}, 0xFFFF, 10);
    far::write16(block, 0x2C, 0);
    far::write_ptr(FarPtr{0x34, block}, FarPtr{0x18, block});
    // The block owned by the copy, under the program's name (MCB bytes 1 and 8 to 15).
    const uint16_t mcb = uint16_t(block - 1);
    far::write16(mcb, 1, block);
    far_copy(FarPtr{8, mcb}, FarPtr{8, uint16_t(psp - 1)}, 8);

    dos::set_vector(0x7F, FarPtr{offset_of(reinterpret_cast<const void*>(&ai_query)), to.code});
    if (guard_wanted) dos::set_vector(0x10, FarPtr{offset_of(reinterpret_cast<const void*>(&int10_guard)), to.code});
    dos::exit(0);
}

// Copies the record into the board space, its first word becoming the offset of the
// copy's end, and relocates its routine table.  Returns the copy's length, 0 when the
// record cannot be used.  Record and board space lie in the code segment.
uint16_t install_board_driver(const char* record) {
    if (!record) return 0;
    const FarPtr source = in_code(record), copy = in_code(board_space);
    const uint16_t length = uint16_t(far::read16(source) - source.offset);
    if (length > BD_MAX_SIZE) return 0;
    far_copy(copy, source, length);
    far::write16(copy, uint16_t(copy.offset + length));
    const FarPtr table = copy + far::read16(copy + BD_TABLE);
    for (int k = 0; k < BD_ROUTINES; ++k)
        board_routines[k] = reinterpret_cast<BoardRoutine>(uintptr_t(copy.offset + far::read16(table + uint16_t(2 * k))));
    return length;
}

// Installation step of the back end: display variables and the saved INT 10h vector,
// which the video BIOS guard passes requests on to.
void install_back_end(bool guard) {
    display_vars.window_segment = far::video_window;
#if PELVO_COLOURS == 256
    text_buffer_segment = far::text_buffer;
#endif
    display_vars.old_video_vector = far::vector(0x10);
    far::write_ptr(in_code(&guard_chain), display_vars.old_video_vector);
    hook_installed = guard;
    guard_wanted = guard;
    open_flag = 0;
}

// The data segment of the copy that answered the INT 7Fh query: the word 4 bytes in
// front of its entry table.
uint16_t resident_data(const dos::AiQuery& query) {
    return far::read16(query.entry_table.segment, uint16_t(query.entry_table.offset - 4));
}

// The build digit of the resident copy's signature when the rest of it is this
// program's, else 0: which program of the pair is resident.
char resident_build_digit(const dos::AiQuery& query) {
    const uint16_t their_data = resident_data(query);
    for (uint16_t i = 0; i < sizeof signature; ++i)
        if (i != build_digit_at && far::read8(their_data, uint16_t(offset_of(signature) + i)) != uint8_t(signature[i]))
            return 0;
    return char(far::read8(their_data, uint16_t(offset_of(signature) + build_digit_at)));
}

[[noreturn]] void install(const Switches& sw, uint16_t psp) {
    force_flag = sw.force;
    no_guard_flag = sw.no_guard;
    if (!force_flag && !far::vector(0x7F).is_null()) {
        const dos::AiQuery query = dos::query_ai();
        if (query.carry) fail(msg::vector_in_use);
        if (resident_build_digit(query) != PELVO_OTHER_BUILD_DIGIT) fail(msg::already_installed);
        dos::print(msg::already_installed);
        fail(PELVO_COLOURS == 16 ? msg::pelvo256_resident : msg::pelvo16_resident);
    }

    VbeLayout vbe{};
    const uint16_t board = detect_board(vbe);
    if (board == no_board) fail(msg::no_board);
    const uint16_t length = install_board_driver(board_table[board & 0x0F]);
    if (length == 0) fail(msg::no_board);
    if (board == vbe_board) fill_vbe_block(in_code(board_space), vbe);

    // The PSP, the resident data, the 512-byte stack and the resident code with the
    // copied record go into an upper memory block when there is one, unless the program
    // already runs in upper memory; otherwise they stay here.
    const uint16_t code_bytes = uint16_t(offset_of(board_space) + length);
    const uint16_t paragraphs = uint16_t(psp_kept_paragraphs + driver_stack_top() / 16 + (code_bytes + 15) / 16);
    const uint16_t block = psp >= 0xA000 ? 0 : upper_memory_block(paragraphs);
    fill_in_segments(placement_at(block ? block : psp));
    install_back_end(!no_guard_flag);
    old_ai_vector = dos::get_vector(0x7F);

    dos::print(msg::installed);
    dos::print(in_code(board_space + BD_DISPLAY_LINE));

    if (block) move_to_upper_memory(block, psp, code_bytes);
    // Here: the resident data moved down over the PSP's tail, the resident code after
    // the stack, over the dropped installer data.
    finish_installation(placement_at(psp).data, code_bytes, paragraphs);
}

// Removal of a resident copy of this very program, only when both of its vectors
// still point at it; every check comes before the first change.
[[noreturn]] void remove() {
    if (far::vector(0x7F).is_null()) fail(msg::no_resident_copy);
    const dos::AiQuery query = dos::query_ai();
    if (query.carry) fail(msg::no_resident_copy);
    if (resident_build_digit(query) != PELVO_BUILD_DIGIT) fail(msg::no_resident_copy);
    const uint16_t code = query.entry_table.segment;
    const uint16_t table = query.entry_table.offset;
    const uint16_t their_psp = far::read16(code, uint16_t(table - 2));
    const uint16_t their_data = resident_data(query);

    const bool hooked = far::read8(their_data, offset_of(&hook_installed)) != 0;
    if (dos::get_vector(0x7F).segment != code) fail(msg::cannot_restore);
    if (hooked && dos::get_vector(0x10).segment != code) fail(msg::cannot_restore);

    if (hooked) dos::set_vector(0x10, far::read_ptr(their_data, offset_of(&display_vars.old_video_vector)));
    dos::set_vector(0x7F, far::read_ptr(their_data, offset_of(&old_ai_vector)));
    const uint16_t environment = far::read16(their_psp, 0x2C);  // 0: a copy in upper memory
    dos::free_block(their_psp);
    if (environment) dos::free_block(environment);
    dos::print(msg::removed);
    dos::exit(0);
}

}  // namespace

extern "C" [[noreturn]] void installer_main(uint16_t psp) {
    far::write16(in_code(&resident_psp), psp);
    signature[build_digit_at] = PELVO_BUILD_DIGIT;
    print_banner();
    Switches sw;
    switch (parse_command_tail(psp, sw)) {
        case Request::bad: fail(msg::bad_command_line);
        case Request::remove: remove();
        case Request::install: install(sw, psp);
    }
    __builtin_unreachable();
}
