// SNAP: writes a dump file of the display as it is, with no AI driver needed: a mode
// record, the DAC and the visible screen, in the dump format of SCENE
// (scene/script_format.h), for a picture of the screen at the end of a batch
// (dosbox-run --picture).  Usage: SNAP [DUMPFILE]; the file is SNAP.DMP unless named.
#include <cstdint>

#include "lib/file.h"
#include "lib/print.h"
#include "platform/far.h"
#include "scene/capture.h"
#include "scene/script_format.h"

namespace {

using namespace scene;

int dump = files::no_handle;

bool to_dump(const void* data, uint16_t size) { return files::write_to(dump, data, size); }

bool record(DumpKind kind, uint32_t size, const capture::ScreenGeometry* g = nullptr) {
    const DumpHead head{kind, uint8_t(g ? g->planes : 0), 0, 0, uint16_t(g ? g->row_bytes : 0),
                        uint16_t(g ? g->rows : 0), size};
    return to_dump(&head, sizeof head);
}

}  // namespace

extern "C" int main(uint16_t psp) {
    // the first word of the command tail, NUL-terminated
    static char name[128] = "SNAP.DMP";
    const uint8_t length = far::read8(psp, 0x80);
    uint8_t n = 0;
    for (uint8_t i = 0; i < length && i < 126; ++i) {
        const char c = char(far::read8(psp, uint16_t(0x81 + i)));
        if (c == ' ' || c == '\t' || c == '\r') {
            if (n) break;
            continue;
        }
        name[n++] = c;
    }
    if (n) name[n] = 0;
    // On a VESA board the screen is read through the mode's window; the BIOS answers
    // for it unless a driver's guard holds INT 10h (the adapter left open), and then a
    // screen past 64 KB cannot be read.
    capture::find_vbe_windows();
    const capture::ScreenGeometry g = capture::screen_geometry();
    if (const char* why = capture::unreadable(g)) {
        out::text("SNAP: ");
        out::text(why);
        out::text("\r\n");
        return 1;
    }
    dump = files::create(name);
    const DumpFileHeader header{{dump_magic[0], dump_magic[1], dump_magic[2], dump_magic[3]}};
    const bool ok = dump != files::no_handle && to_dump(&header, sizeof header) && record(dump_mode, 2) &&
                    capture::mode(to_dump) && record(dump_dac, 768) && capture::dac(to_dump) &&
                    record(dump_screen, g.plane_bytes() * g.planes, &g) && capture::screen(g, to_dump);
    files::close(dump);
    if (!ok) {
        out::text("SNAP: cannot write ");
        out::text(name);
        out::text("\r\n");
        return 1;
    }
    return 0;
}
