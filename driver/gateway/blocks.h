// Offsets of the parameter-block fields that the handlers read and write, by function,
// named as the layout table of the host tools (tools/ai) names them; a host test checks
// each against that table.  The length word is at 0 in every block.
#pragma once
#include <cstdint>

namespace param {
namespace hscp { constexpr uint16_t x = 2, y = 4; }
namespace hqcp { constexpr uint16_t x = 2, y = 4; }
namespace hscol { constexpr uint16_t colour = 2; }       // a double word: low word, high word
namespace hsbcol { constexpr uint16_t colour = 2; }
namespace hsmx { constexpr uint16_t foreground_mix = 2, background_mix = 3; }
namespace hscmp { constexpr uint16_t colour = 2, function = 6; }
namespace hsgq { constexpr uint16_t quality = 2; }
namespace hsbp { constexpr uint16_t update_mask = 2, second_mask = 6, display_mask = 10; }
namespace hshs { constexpr uint16_t left = 2, right = 4, bottom = 6, top = 8; }
namespace hqcoord { constexpr uint16_t format = 2; }
namespace hqdps { constexpr uint16_t task_state_size = 2, palette_entries = 4, palette_buffer_size = 6; }
namespace hopen { constexpr uint16_t flags = 2, mode = 3, status = 4; }
namespace hsmode { constexpr uint16_t mode = 2; }
namespace hint { constexpr uint16_t result = 2; }
namespace hinit { constexpr uint16_t segment = 2; }
namespace hsync { constexpr uint16_t segment = 2; }
namespace hldpal { constexpr uint16_t source = 2, first = 4, count = 6, entries = 8; }
namespace hspal { constexpr uint16_t display_mask = 2; }
namespace hrpal { constexpr uint16_t display_mask = 2; }
namespace hrect { constexpr uint16_t x = 2, y = 4, width = 6, height = 8; }
namespace hspatt { constexpr uint16_t width = 2, height = 3, flags = 4, bitmap = 8; }
namespace hspatto { constexpr uint16_t origin_x = 2, origin_y = 4; }
namespace hbbc {
constexpr uint16_t format = 2, width = 4, height = 6, colour_bit = 8, source_x = 10, source_y = 12, dest_x = 14,
                   dest_y = 16;
}
}  // namespace param
