// The 16-colour program's open and close in DOSBox and pcsim: the ADAPTER client's
// record (the DAC after an open and a mode change, HINT's answer, the text page,
// cursor, BIOS bytes and DAC after the close) is as expected on both and the same
// byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adapter/record.h"
#include "dosbox/runner.h"
#include "pc_fixture.h"

namespace {

adapter::Record decode(const std::string& bytes) {
    adapter::Record r{};
    EXPECT_EQ(bytes.size(), sizeof r);
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}

// What every platform must show: the default palette with entry 1 loaded, and the
// text state of before the open.
void expect_record(const adapter::Record& r, const std::string& platform) {
    SCOPED_TRACE(platform);
    EXPECT_EQ(r.dac_open[3], 0x3F);
    EXPECT_EQ(r.dac_open[4], 0x20);
    EXPECT_EQ(r.dac_open[5], 0x00);
    EXPECT_EQ(r.dac_open[3 * 0x21 + 1], 0x20) << "DAC 21h holds colour 2";
    EXPECT_EQ(r.hint[0], 0x0000);
    EXPECT_EQ(r.hint[1], 0x8000);
    for (uint16_t i = 0; i < adapter::text_bytes; ++i)
        ASSERT_EQ(r.text[i], adapter::text_byte(i)) << "text byte " << i;
    EXPECT_EQ(r.cursor, adapter::cursor);
    EXPECT_EQ(r.bios_mode, 0x03);
    EXPECT_EQ(r.video_info_after, r.video_info_before & 0x7F);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(r.dac_closed[i], adapter::dac_byte(i)) << "DAC byte " << i;
}

class AdapterDosbox : public PcFixture {};

TEST_F(AdapterDosbox, OpenAndCloseGiveTheSameRecordAsPcsim) {
    dosbox::Batch batch;
    batch.files = {{dos_program("PELVO-16.COM"), ""}, {dos_program("ADAPTER.COM"), ""}};
    batch.commands = {{"PELVO-16.COM", true}, {"ADAPTER.COM", true}};
    const dosbox::Result box = dosbox::run(batch);
    ASSERT_TRUE(box.ok()) << dosbox::to_string(box.status) << ": " << box.message << "\n" << box.dosbox_log;
    const auto dat = box.files.find("ADAPTER.DAT");
    ASSERT_NE(dat, box.files.end()) << "ADAPTER.DAT not written in DOSBox: " << box.commands[1].console.value_or("");

    run_ok(dos_program("PELVO-16.COM"));
    run_ok(dos_program("ADAPTER.COM"));
    const std::string in_pcsim = read_drive_file("ADAPTER.DAT");

    expect_record(decode(dat->second), "DOSBox");
    expect_record(decode(in_pcsim), "pcsim");
    // The video-information byte is each BIOS's own; everything else is the driver's.
    adapter::Record a = decode(dat->second), b = decode(in_pcsim);
    a.video_info_before = b.video_info_before = a.video_info_after = b.video_info_after = 0;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "DOSBox and pcsim differ";
}

}  // namespace
