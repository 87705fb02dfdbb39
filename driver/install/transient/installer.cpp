// The transient installer: banner, command line, installation and removal.  None of
// this stays in memory once the driver is resident.
#include <cstdint>

#include "core/build.h"
#include "install/transient/messages.h"
#include "platform/dos.h"
#include "platform/far.h"

extern "C" char signature[12];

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

}  // namespace

extern "C" [[noreturn]] void installer_main(uint16_t psp) {
    signature[5] = PELVO_BUILD_DIGIT;
    print_banner();
    Switches sw;
    const Request request = parse_command_tail(psp, sw);
    if (request == Request::bad) fail(msg::bad_command_line);
    dos::exit(0);
}
