// ADAPTER: takes the display over through the AI and gives it back, and writes to
// ADAPTER.DAT what another platform must show alike: the DAC after an open, a palette
// entry loaded and a mode change; HINT's answer; after the close the text page, the
// cursor, the BIOS mode and video-information bytes and the DAC.  Before the open it
// puts a known text page, cursor and DAC in place.
#include <cstdint>

#include "adapter/record.h"
#include "lib/ai.h"
#include "lib/file.h"
#include "lib/print.h"
#include "platform/bios.h"
#include "platform/far.h"
#include "platform/io.h"

namespace {

constexpr int HOPEN = 8, HINT = 16, HLDPAL = 19, HSMODE = 28, HCLOSE = 34, HSPAL = 57;

adapter::Record record;

// The video BIOS as INT 10h reaches it (the driver's guard passes requests on while
// the adapter is closed).
bios::VideoRegs video(bios::VideoRegs r) {
    bios::call_video(far::vector(0x10), r);
    return r;
}

void read_dac(uint8_t* rgb) {
    io::out8(0x3C7, 0);
    for (int i = 0; i < 768; ++i) rgb[i] = io::in8(0x3C9);
}

}  // namespace

extern "C" int main(uint16_t) {
    const FarPtr table = ai::find_entry_table();
    if (table.is_null()) {
        out::text("No AI driver answers on INT 7Fh.\r\n");
        return 1;
    }

    for (uint16_t i = 0; i < adapter::text_bytes; ++i) far::write8(far::text_buffer, i, adapter::text_byte(i));
    video({0x0200, 0, 0, adapter::cursor});
    io::out8(0x3C8, 0);
    for (int i = 0; i < 768; ++i) io::out8(0x3C9, adapter::dac_byte(i));
    record.video_info_before = far::read8(far::bios_data, 0x87);

    uint8_t open[5] = {3, 0, 0x00, 0, 0xEE};
    ai::call(table, HOPEN, open);
    static const uint8_t entry[4] = {0xFF, 0x00, 0x80, 0x00};
    const FarPtr entry_ptr = far::own(entry);
    uint16_t load[6] = {10, 0, 1, 1, entry_ptr.offset, entry_ptr.segment};
    ai::call(table, HLDPAL, load);
    uint8_t set_mode[3] = {1, 0, 1};
    ai::call(table, HSMODE, set_mode);
    static uint8_t save[2 + 769];
    save[0] = 0x01;
    save[1] = 0x03;
    ai::call(table, HSPAL, save);
    for (int i = 0; i < 768; ++i) record.dac_open[i] = save[3 + i];
    uint16_t hint[3] = {4, 0x1111, 0x2222};
    ai::call(table, HINT, hint);
    record.hint[0] = hint[1];
    record.hint[1] = hint[2];
    uint16_t close[1] = {0};
    ai::call(table, HCLOSE, close);

    for (uint16_t i = 0; i < adapter::text_bytes; ++i) record.text[i] = far::read8(far::text_buffer, i);
    record.cursor = video({0x0300, 0, 0, 0}).dx;
    record.bios_mode = far::read8(far::bios_data, 0x49);
    record.video_info_after = far::read8(far::bios_data, 0x87);
    read_dac(record.dac_closed);

    const bool saved = files::write("ADAPTER.DAT", &record, sizeof record);
    out::text(saved ? "ADAPTER: done\r\n" : "ADAPTER: ADAPTER.DAT not written\r\n");
    return saved ? 0 : 1;
}
