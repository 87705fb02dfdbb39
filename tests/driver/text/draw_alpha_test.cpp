// Alphanumeric cells in both programs (PELVO256 on the 512 KB board and in the three
// geometries of the 1 MB board, AI mode 2's cells 8 pixels wide among them): both cell
// formats with every attribute, the fonts of the four slots (bit-map and stroke
// characters, other sizes than the mode's cell, no font), cells skipped at the scissor
// and the screen, cells across the ends of the banks, the erase, the cursor of each
// type (its marks gone once it is taken off) and scrolling, against a model of the
// screen written from the functions' meaning.  The fonts are made by the tests.  Every
// call also checks the register rest state and that nothing changed off the screen.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board_variants.h"
#include "draw_fixture.h"

namespace {

using ai::fn::ABLKMFI, ai::fn::ABLKCGA, ai::fn::AERASE, ai::fn::ASCROLL, ai::fn::ACURSOR, ai::fn::ASCUR,
      ai::fn::ASFONT, ai::fn::AXLATE;

namespace attr {
constexpr uint8_t transparent = 0x10, line = 0x20, reverse = 0x40, underline = 0x80;
}

// A character set as the application hands it over: a bit-map (type 0) or stroke
// (type 3) set, or one of another type, whose characters are made from their code.
struct Font {
    uint8_t type = 0;
    int width = 0, height = 0;
    uint8_t first = 0x20, last = 0x7E;

    // Bit n of the bit string of the character of code c (a code of the set).
    bool bit(int c, int n) const { return ((n * 7 + c * 13) ^ (n >> 2) ^ c) % 3 == 0; }
    bool pixel(int c, int col, int row) const { return bit(c, row * width + col); }
    std::vector<uint8_t> bitmap(int c) const {
        std::vector<uint8_t> bytes(size_t(width * height + 7) / 8);
        for (int n = 0; n < width * height; ++n)
            if (bit(c, n)) bytes[size_t(n / 8)] |= uint8_t(0x80 >> (n % 8));
        return bytes;
    }
    // A stroke character: right, up, diagonally up and left, then a move and a dot;
    // the lengths depend on the code.
    std::vector<uint8_t> strokes(int c) const {
        return {uint8_t(0x10 | (2 + c % 5)), uint8_t(0x50 | (3 + c % 7)), 0x50, uint8_t(0x70 | (1 + c % 3)),
                0x04, 0xD1, 0x00};
    }
};

struct Point {
    int x, y;
};

// The pixels of a stroke character starting at (x, y), as the commands plot them.
std::vector<Point> stroke_pixels(const std::vector<uint8_t>& commands, int x, int y) {
    static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    std::vector<Point> pixels;
    for (uint8_t command : commands) {
        if (!command) break;
        const int d = command >> 5;
        for (int n = command & 0x0F; n; --n) {
            if (command & 0x10) pixels.push_back({x, y});
            x += dx[d];
            y += dy[d];
        }
    }
    return pixels;
}

// The pixels of the line from (x0, y0) to (x1, y1), both included: the major axis
// stepped, the minor one moved while the error term is at least 0.
std::vector<Point> line_pixels(int x0, int y0, int x1, int y1) {
    const int ax = std::abs(x1 - x0), ay = std::abs(y1 - y0), sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    const bool x_major = ax >= ay;
    const int major = x_major ? ax : ay, minor = x_major ? ay : ax;
    std::vector<Point> pixels;
    int x = x0, y = y0, error = 2 * minor - major;
    for (int k = 0; k <= major; ++k) {
        pixels.push_back({x, y});
        if (error >= 0) {
            (x_major ? y : x) += x_major ? sy : sx;
            error += 2 * minor - 2 * major;
        } else {
            error += 2 * minor;
        }
        (x_major ? x : y) += x_major ? sx : sy;
    }
    return pixels;
}

struct Cell {
    uint8_t code, colours, attributes;
};

// A program on a board in an AI mode, with the cell size of the mode it gets.
struct AlphaSetup {
    const char* name;
    const char* program;
    pcsim::vga::BoardConfig board;
    int mode;
    int cw, ch;
};
void PrintTo(const AlphaSetup& s, std::ostream* os) { *os << s.name; }
const pcsim::vga::BoardConfig board_1mb = pcsim::PcConfig{}.board, board_512kb{0x08, 0x00, 0x0F, 0x0A, 512};

class Alpha : public DrawFixture, public ::testing::WithParamInterface<AlphaSetup> {
protected:
    pcsim::PcConfig config() override {
        pcsim::PcConfig c;
        c.board = GetParam().board;
        return c;
    }
    void SetUp() override {
        DrawFixture::SetUp();
        open(GetParam().mode, GetParam().program);
        cw = GetParam().cw;
        ch = GetParam().ch;
        for (int i = 0; i < 16; ++i) {
            xlate_a[size_t(i)] = uint8_t(i);
            xlate_b[size_t(i)] = uint8_t(i);
        }
    }

    void call(int n, const std::vector<uint8_t>& block, const std::string& name) {
        call_ai(n, block);
        expect_rest_state(name);
    }

    // A font the size of the mode's cell unless given.
    Font mode_font(uint8_t type = 0) const { return Font{type, cw, ch}; }

    // ASFONT with the font laid out in emulated memory: header, index table and the
    // definitions (with a gap before the first, so that an entry of 0 shows); returns
    // the font's segment.
    uint16_t asfont(int slot, const Font& f) {
        const uint16_t seg = dos().allocate(0x300);
        std::vector<uint8_t> header(44, 0xEE);
        header[1] = f.type;
        header[7] = uint8_t(f.width);
        header[8] = uint8_t(f.height);
        header[13] = 0;
        const auto put_ptr = [&](size_t at, uint16_t offset) {
            for (uint16_t w : {offset, seg}) {
                header[at++] = uint8_t(w);
                header[at++] = uint8_t(w >> 8);
            }
        };
        put_ptr(14, 0x100);
        put_ptr(18, 0);
        header[22] = f.first;
        header[23] = f.last;
        put_ptr(24, 0x400);
        write(seg, 0, header);
        std::vector<uint8_t> index, definitions(16, 0x5A);
        for (int c = f.first; c <= f.last; ++c) {
            index.push_back(uint8_t(definitions.size()));
            index.push_back(uint8_t(definitions.size() >> 8));
            const std::vector<uint8_t> d = f.type == 3 ? f.strokes(c) : f.bitmap(c);
            definitions.insert(definitions.end(), d.begin(), d.end());
        }
        write(seg, 0x100, index);
        write(seg, 0x400, definitions);
        call(ASFONT, {6, 0, uint8_t(slot), 0x77, 0x00, 0x00, uint8_t(seg), uint8_t(seg >> 8)}, "ASFONT");
        fonts[size_t(slot & 3)] = f;
        has_font[size_t(slot & 3)] = true;
        return seg;
    }
    void clear_font(int slot) {
        call(ASFONT, {6, 0, uint8_t(slot), 0, 0, 0, 0, 0}, "ASFONT");
        has_font[size_t(slot)] = false;
    }

    void axlate(const std::array<uint8_t, 16>& a, const std::array<uint8_t, 16>& b) {
        std::vector<uint8_t> block = words({128});
        for (const auto* table : {&a, &b})
            for (uint8_t colour : *table) block.insert(block.end(), {colour, 0x30, 0x41, 0x52});
        call(AXLATE, block, "AXLATE");
        xlate_a = a;
        xlate_b = b;
    }

    // The cells written into emulated memory, `row_length` cells from one row to the
    // next, in the 4-byte or the 2-byte format.
    uint16_t cell_buffer(const std::vector<std::vector<Cell>>& rows, int row_length, bool four_bytes) {
        std::vector<uint8_t> bytes;
        for (const auto& row : rows)
            for (int j = 0; j < row_length; ++j) {
                const Cell c = j < int(row.size()) ? row[size_t(j)] : Cell{0x99, 0x99, 0x99};
                bytes.insert(bytes.end(), {c.code, c.colours});
                if (four_bytes) bytes.insert(bytes.end(), {c.attributes, 0xC3});
            }
        const uint16_t seg = dos().allocate(uint16_t(bytes.size() / 16 + 1));
        write(seg, 0, bytes);
        return seg;
    }

    // ABLKMFI (or ABLKCGA with the block's attributes) of the rows of cells from
    // column c, row r; the model draws what it must.
    void ablk(int c, int r, const std::vector<std::vector<Cell>>& rows, int row_length = -1, int cga_attributes = -1,
              int length = -1) {
        const bool cga = cga_attributes >= 0;
        const int width = rows.empty() ? 0 : int(rows[0].size());
        if (row_length < 0) row_length = width;
        const uint16_t seg = cell_buffer(rows, row_length, !cga);
        std::vector<uint8_t> block = words({uint16_t(length >= 0 ? length : cga ? 10 : 9)});
        block.insert(block.end(), {uint8_t(c), uint8_t(r), uint8_t(width), uint8_t(rows.size()), 0, 0,
                                   uint8_t(seg), uint8_t(seg >> 8), uint8_t(row_length)});
        if (cga) block.push_back(uint8_t(cga_attributes));
        toggle_model_cursor();
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = 0; j < rows[i].size(); ++j) {
                Cell cell = rows[i][j];
                if (cga) cell.attributes = uint8_t(cga_attributes);
                model_cell(int(c + j) * cw, int(r + i) * ch, cell);
            }
        toggle_model_cursor();
        call(cga ? ABLKCGA : ABLKMFI, block, cga ? "ABLKCGA" : "ABLKMFI");
    }
    void one_cell(int c, int r, Cell cell) { ablk(c, r, {{cell}}); }

    void aerase(int c, int r, int w, int h, uint8_t colour) {
        toggle_model_cursor();
        for (int y = r * ch; y < (r + h) * ch; ++y)
            for (int x = c * cw; x < (c + w) * cw; ++x) put(x, y, colour >> 4);
        toggle_model_cursor();
        call(AERASE, {5, 0, uint8_t(c), uint8_t(r), uint8_t(w), uint8_t(h), colour}, "AERASE");
    }

    void ascroll(int c, int r, int w, int h, int to_c, int to_r) {
        // The destination clipped to the scissor and the screen, taken from the source
        // as it was with the cursor off (source pixels off the screen read as 0).
        const int left = std::max(model.scissor_left, 0), right = std::min(model.scissor_right, format().width - 1);
        const int top = std::max(model.scissor_top, 0), bottom = std::min(model.scissor_bottom, format().height - 1);
        const int dx = to_c * cw, dy = to_r * ch;
        toggle_model_cursor();
        const Image before = model.screen;
        for (int y = std::max(dy, top); y <= std::min(dy + h * ch - 1, bottom); ++y)
            for (int x = std::max(dx, left); x <= std::min(dx + w * cw - 1, right); ++x) {
                const int from_x = c * cw + x - dx, from_y = r * ch + y - dy;
                const bool on = from_x < format().width && from_y < format().height;
                put(x, y, on ? before.at(from_x, from_y) : 0);
            }
        toggle_model_cursor();
        call(ASCROLL, {6, 0, uint8_t(c), uint8_t(r), uint8_t(w), uint8_t(h), uint8_t(to_c), uint8_t(to_r)}, "ASCROLL");
    }

    void acursor(int c, int r) {
        toggle_model_cursor();
        cursor.column = c;
        cursor.row = r;
        toggle_model_cursor();
        call(ACURSOR, {2, 0, uint8_t(c), uint8_t(r)}, "ACURSOR");
    }
    void ascur(uint8_t top, uint8_t bottom, uint8_t type) {
        toggle_model_cursor();
        cursor.type = type & 3;
        if (top != 0xFF) {
            if (bottom < top) cursor.type = 1;
            else {
                cursor.top = top;
                cursor.bottom = bottom;
            }
        }
        toggle_model_cursor();
        call(ASCUR, {3, 0, top, bottom, type}, "ASCUR");
    }

    // Writes a pixel of the model where it is on the screen, under the plane mask.
    void put(int x, int y, uint8_t colour) {
        if (x < 0 || y < 0 || x >= format().width || y >= format().height) return;
        uint8_t& p = model.screen.at(x, y);
        p = uint8_t((p & ~plane_mask & colour_bits()) | (colour & plane_mask));
    }
    void invert(int x, int y) {
        if (x < 0 || y < 0 || x >= format().width || y >= format().height) return;
        model.screen.at(x, y) ^= plane_mask;
    }

    // The cell with its top-left pixel at (x, y) as ABLKMFI draws it, when it lies
    // wholly inside the scissor and the screen.
    void model_cell(int x, int y, Cell cell) {
        const int left = std::max(model.scissor_left, 0), right = std::min(model.scissor_right, format().width - 1);
        const int top = std::max(model.scissor_top, 0), bottom = std::min(model.scissor_bottom, format().height - 1);
        if (x < left || y < top || x + cw - 1 > right || y + ch - 1 > bottom) return;
        uint8_t colours = cell.colours;
        if (cell.attributes & attr::reverse) colours = uint8_t(colours << 4 | colours >> 4);
        const uint8_t fg = xlate_a[colours & 0x0F], bg = xlate_b[colours >> 4];
        if (!(cell.attributes & attr::transparent))
            for (int r = 0; r < ch; ++r)
                for (int c = 0; c < cw; ++c) put(x + c, y + r, bg);
        const size_t slot = cell.attributes & 3;
        if (has_font[slot]) {
            const Font& f = fonts[slot];
            const int code = cell.code < f.first || cell.code > f.last ? f.first : cell.code;
            if (f.type == 0)
                for (int r = 0; r < f.height; ++r)
                    for (int c = 0; c < f.width; ++c)
                        if (f.pixel(code, c, r)) put(x + c, y + r, fg);
            if (f.type == 3)
                for (const Point& p : stroke_pixels(f.strokes(code), x, y + ch - 1)) put(p.x, p.y, fg);
        }
        if (cell.attributes & attr::underline)
            for (int c = 0; c < cw; ++c) put(x + c, y + ch - 2, fg);
        if (cell.attributes & attr::line)
            for (const Point& p : line_pixels(x + cw - 1, y, x, y + ch - 1)) put(p.x, p.y, fg);
    }

    struct CursorState {
        int type = 1, top = 0, bottom = 0, column = 0, row = 0;
    } cursor;
    bool cursor_visible() const { return cursor.type != 1 && cursor.top <= cursor.bottom; }
    void toggle_model_cursor() {
        if (!cursor_visible()) return;
        const int x = cursor.column * cw, y0 = cursor.row * ch;
        for (int y = y0 + cursor.top; y <= y0 + cursor.bottom; ++y)
            for (int c = 0; c < cw; ++c) invert(x + c, y);
        if (cursor.type == 2 || cursor.type == 3)
            for (int c = 0; c < 3; ++c) invert((cursor.type == 2 ? x : x + cw - 3) + c, y0 + cursor.top - 1);
    }

    int cw = 0, ch = 0;
    std::array<uint8_t, 16> xlate_a{}, xlate_b{};
    std::array<Font, 4> fonts{};
    std::array<bool, 4> has_font{};
};

std::string cell_name(const Cell& c) {
    std::ostringstream s;
    s << "cell code " << std::hex << int(c.code) << ", colours " << int(c.colours) << ", attributes "
      << int(c.attributes);
    return s.str();
}

TEST_P(Alpha, CellsWithEachAttribute) {
    asfont(0, mode_font());
    Font first_20h = mode_font();
    first_20h.first = 0x20;
    first_20h.last = 0x50;
    asfont(1, first_20h);
    axlate({0, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8}, {3, 5, 7, 9, 11, 13, 15, 2, 4, 6, 8, 10, 12, 14, 1, 0});
    const Cell cases[] = {
        {0x41, 0x1E, 0x00},                                      // foreground index 14, background 1
        {0x41, 0x1E, attr::reverse},                             // the indexes exchanged
        {0x41, 0x1E, attr::transparent},                         // 0 bits leave the screen alone
        {0x41, 0x1E, attr::underline},                           // the row above the baseline
        {0x41, 0x1E, attr::line},                                // top-right to bottom-left
        {0x41, 0x73, attr::underline | attr::line | attr::transparent | attr::reverse},
        {0x20, 0x2C, 0x01},                                      // slot 1: the first code of the set
        {0x41, 0x2C, 0x01},                                      // index entry number 21h
        {0x1F, 0x2C, 0x01},                                      // below the first code
        {0x51, 0x2C, 0x01},                                      // one above the last code
        {0xFF, 0xF0, 0x0D},                                      // unused bits 2 and 3
        {0x41, 0x5A, 0x02},                                      // an empty slot: no character
        {0x41, 0x5A, 0x03 | attr::underline | attr::line},
    };
    int column = 2, row = 1;
    for (const Cell& c : cases) {
        one_cell(column, row, c);
        if (!check_case(cell_name(c))) return;
        column += 2;
        if ((column + 1) * cw > format().width) column = 2, row += 2;
    }
}

TEST_P(Alpha, BlocksInBothFormats) {
    // Several rows of a block taken from a buffer whose rows are longer than the block,
    // in the 4-byte format (attributes per cell) and the 2-byte one (for the block).
    asfont(0, mode_font());
    Font small = mode_font();
    small.width = cw - 3;
    small.height = ch - 5;
    asfont(2, small);
    std::vector<std::vector<Cell>> rows;
    for (int i = 0; i < 3; ++i) {
        rows.emplace_back();
        for (int j = 0; j < 7; ++j)
            rows.back().push_back({uint8_t(0x30 + i * 7 + j), uint8_t(i * 0x37 + j * 0x15),
                                   uint8_t((j & 1 ? 0x02 : 0) | (j == 3 ? attr::underline : 0) |
                                           (i == 1 ? attr::reverse : 0) | (j == 5 ? attr::transparent : 0))});
    }
    ablk(1, 2, rows, 11);
    if (!check_case("ABLKMFI of 7 x 3 cells from rows of 11")) return;
    ablk(10, 2, rows, 9, attr::underline | 0x02);
    if (!check_case("ABLKCGA of 7 x 3 cells, underlined, slot 2")) return;
    ablk(20, 2, rows, 7, attr::transparent | attr::reverse);
    if (!check_case("ABLKCGA of 7 x 3 cells, transparent and reversed, slot 0")) return;
    ablk(30, 2, {}, 7, 0);
    if (!check_case("ABLKCGA of no cells")) return;
}

TEST_P(Alpha, FontsOfEachKindAndSize) {
    Font smaller = mode_font(), larger = mode_font(), other = mode_font(2);
    smaller.width = cw - 2;
    smaller.height = ch - 3;
    larger.width = cw + 5;
    larger.height = ch + 4;
    const struct {
        const char* name;
        Font font;
    } cases[] = {
        {"bit-map set of the mode's cell", mode_font()},
        {"smaller bit-map set", smaller},
        {"larger bit-map set", larger},
        {"stroke set", mode_font(3)},
        {"set of another type", other},
    };
    int row = 1;
    for (const auto& c : cases) {
        asfont(3, c.font);
        for (uint8_t a : {uint8_t(0x03), uint8_t(0x03 | attr::transparent)}) {
            ablk(3, row, {{{0x41, 0x4E, a}, {0x62, 0x1F, a}, {0x33, 0x2D, a}}});
            if (!check_case(std::string(c.name) + (a & attr::transparent ? ", transparent" : ""))) return;
            row += 2;
        }
    }
    // A larger set in the screen's last cell: what reaches past the screen is cut.
    asfont(3, larger);
    const int last_column = format().width / cw - 1, last_row = format().height / ch - 1;
    ablk(last_column, last_row, {{{0x41, 0x4E, 0x03}}});
    if (!check_case("larger set in the last cell of the screen")) return;
}

TEST_P(Alpha, CellsNotWhollyInsideTheScissorOrScreen) {
    asfont(0, mode_font());
    hshs(int16_t(3 * cw + 1), int16_t(12 * cw - 2), int16_t(8 * ch), int16_t(2 * ch));
    std::vector<std::vector<Cell>> rows(8, std::vector<Cell>(12, Cell{0x45, 0x3C, attr::underline}));
    ablk(1, 1, rows);
    if (!check_case("block across every scissor edge")) return;
    // A scissor larger than the screen (from another mode) and cells past it: the
    // cells past the screen's edge are skipped.
    write_scissor(-100, 5000, 5000, -100);
    const int columns = format().width / cw, rows_on_screen = format().height / ch;
    ablk(columns - 2, rows_on_screen - 1, {std::vector<Cell>(4, Cell{0x46, 0x5B, attr::line}),
                                           std::vector<Cell>(4, Cell{0x47, 0x5B, 0})});
    if (!check_case("cells past the right and bottom edges")) return;
    ablk(250, 250, {{{0x48, 0x12, 0}}});
    if (!check_case("a cell far off the screen")) return;
}

TEST_P(Alpha, PlaneMaskLimitsCellsEraseAndCursor) {
    asfont(0, mode_font());
    hsbp(0x05);
    ascur(0, uint8_t(ch - 1), 0);
    one_cell(4, 4, {0x41, 0x3C, attr::underline});
    if (!check_case("cell under plane mask 5")) return;
    aerase(6, 4, 3, 2, 0xA0);
    if (!check_case("erase under plane mask 5")) return;
    acursor(4, 4);
    if (!check_case("cursor under plane mask 5")) return;
}

TEST_P(Alpha, EraseTakesTheUntranslatedColourAndIgnoresTheScissor) {
    asfont(0, mode_font());
    axlate({}, {});
    ablk(2, 2, {std::vector<Cell>(5, Cell{0x50, 0x21, 0}), std::vector<Cell>(5, Cell{0x51, 0x21, 0})});
    if (!check_case("cells in colour 0 through the translation")) return;
    hshs(0, 10, 10, 0);
    aerase(2, 2, 5, 2, 0x9F);
    if (!check_case("erase of the cells just written, outside the scissor")) return;
    const int columns = format().width / cw, rows = format().height / ch;
    aerase(columns - 3, rows - 2, 10, 10, 0x60);
    if (!check_case("erase reaching past the screen")) return;
    aerase(250, 250, 255, 255, 0x40);
    if (!check_case("erase off the screen")) return;
    aerase(4, 4, 0, 3, 0x50);
    if (!check_case("erase of width 0")) return;
}

// A block across the end of a bank: at the pitch of 640 inside row 102 (x = 256) and
// between rows 101 and 103, at the pitch of 1024 between rows 63 and 64 (and inside
// the rows of the 16-colour screens); every attribute, and the cursor of each type on
// a cell across it, its marks gone once it is hidden.
TEST_P(Alpha, CellsAndTheCursorAcrossTheBankEnds) {
    asfont(0, mode_font());
    asfont(1, mode_font(3));
    axlate({0x10, 0xE9, 0x2A, 0xB1, 0x4C, 0xD3, 0x6E, 0xF5, 0x81, 0x12, 0xA3, 0x34, 0xC5, 0x56, 0xE7, 0x78},
           {0x93, 0x05, 0xB7, 0x29, 0xDB, 0x4D, 0xFF, 0x62, 0x84, 0x16, 0xA8, 0x3A, 0xCC, 0x5E, 0xE1, 0x70});
    const int y_end = format().width == 640 ? 102 : 64, row = y_end / ch, column = 256 / cw;
    std::vector<std::vector<Cell>> rows;
    for (int i = 0; i < 3; ++i) {
        rows.emplace_back();
        for (int j = 0; j < 7; ++j)
            rows.back().push_back({uint8_t(0x41 + i * 7 + j), uint8_t(i * 0x5B + j * 0x27),
                                   uint8_t((j & 1) | (j == 2 ? attr::underline : 0) | (j == 4 ? attr::line : 0) |
                                           (i == 1 ? attr::reverse : 0) | (j == 5 ? attr::transparent : 0))});
    }
    ablk(column - 3, row - 1, rows);
    if (!check_case("ABLKMFI of 7 x 3 cells across the bank's end")) return;
    for (int type : {0, 2, 3}) {
        const Image before = model.screen;
        acursor(column + (type == 3 ? -1 : 0), row + (type == 0 ? 0 : 1));
        ascur(0, uint8_t(ch - 1), uint8_t(type));
        if (!check_case("cursor of type " + std::to_string(type) + " on a cell across the bank's end")) return;
        ascur(0xFF, 0, 1);
        if (!check_case("cursor of type " + std::to_string(type) + " hidden")) return;
        EXPECT_EQ(image_differences(before, model.screen), "");
    }
}

// Runs of plain cells of an 8 x 14 set (the mode's cell in AI mode 1, smaller than it
// in AI mode 0), each cell in other colours: whole rows of the screen across the bank
// ends (inside row 102 at the pitch of 640, between rows 63 and 64 and 511 and 512 at
// 1024), the screen's left and right edges, runs broken by the scissor and by cells of
// other attributes, and codes outside the set.
TEST_P(Alpha, RunsOfPlainCellsOfAnEightPixelSet) {
    Font set{0, 8, 14};
    set.first = 0x21;
    set.last = 0x7A;
    asfont(0, set);
    asfont(1, mode_font());
    const int columns = format().width / cw;
    const int rows_on_screen = format().height / ch;
    for (const int y_end : {102, 64, 512}) {
        const int row = y_end / ch;
        if (row + 1 >= rows_on_screen) continue;
        std::vector<std::vector<Cell>> rows(2);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < columns; ++j)
                rows[size_t(i)].push_back({uint8_t(0x1F + (i * columns + j) % 0x60), uint8_t((i * columns + j) * 0x35 + 0x1E),
                                           uint8_t(j % 11 == 5 ? attr::underline : j % 13 == 7 ? 0x01 : 0x00)});
        ablk(0, row, rows);
        if (!check_case("ABLKMFI of two rows across the end near row " + std::to_string(y_end))) return;
        ablk(0, row, rows, columns, 0x00);
        if (!check_case("ABLKCGA of two rows across the end near row " + std::to_string(y_end))) return;
    }
    hshs(int16_t(2 * cw + 3), int16_t(9 * cw + 2), int16_t(6 * ch - 1), int16_t(2 * ch));
    ablk(1, 1, std::vector<std::vector<Cell>>(6, std::vector<Cell>(10, Cell{0x41, 0x5C, 0})), 10, 0x00);
    if (!check_case("ABLKCGA cut by the scissor")) return;
}

std::string cursor_name(int type, int top, int bottom, int column, int row) {
    std::ostringstream s;
    s << "cursor type " << type << ", rows " << top << " to " << bottom << " at column " << column << ", row " << row;
    return s.str();
}

TEST_P(Alpha, CursorTypesComeOffWithoutATrace) {
    // Each type shown on a cell and taken off again (hidden with ASCUR): the screen is
    // as it was, the marks of types 2 and 3 included.
    const int last_column = format().width / cw - 1, last_row = format().height / ch - 1;
    const struct {
        int type, top, bottom, column, row;
    } cases[] = {
        {0, 0, ch - 1, 3, 3},        {0, ch - 3, ch - 1, 5, 3},  {2, ch - 2, ch - 1, 7, 3},
        {3, ch - 2, ch - 1, 9, 3},   {2, 0, 3, 11, 3},           {3, 0, 0, 13, 3},
        {2, 0, 1, 0, 0},             {3, 0, 1, last_column, 0},  {0, 5, ch + 30, 4, last_row},
        {3, 4, 6, last_column + 1, 5}, {2, 2, 4, 255, 255},
    };
    for (const auto& c : cases) {
        const Image before = model.screen;
        acursor(c.column, c.row);
        ascur(uint8_t(c.top), uint8_t(c.bottom), uint8_t(c.type));
        if (!check_case("shown: " + cursor_name(c.type, c.top, c.bottom, c.column, c.row))) return;
        ascur(0xFF, 0, 1);
        if (!check_case("hidden: " + cursor_name(c.type, c.top, c.bottom, c.column, c.row))) return;
        EXPECT_EQ(image_differences(before, model.screen), "");
    }
}

TEST_P(Alpha, CursorIsTakenOffAroundEveryChange) {
    asfont(0, mode_font());
    ascur(uint8_t(ch - 3), uint8_t(ch - 1), 2);
    acursor(5, 5);
    if (!check_case("type 2 cursor at (5, 5)")) return;
    one_cell(5, 5, {0x41, 0x1E, 0});
    if (!check_case("cell written under the cursor")) return;
    one_cell(5, 4, {0x42, 0x1E, 0});
    if (!check_case("cell above the cursor, where its mark lies")) return;
    acursor(6, 5);
    if (!check_case("cursor moved: the old cell restored")) return;
    ascur(1, 4, 3);
    if (!check_case("new rows and type")) return;
    ascur(0xFF, 0, 0);
    if (!check_case("FFh: only the type changes")) return;
    ascur(6, 2, 0);
    if (!check_case("last row above the first: hidden")) return;
    ascur(0xFF, 0, 2);
    if (!check_case("shown again with the rows kept")) return;
    aerase(4, 4, 4, 3, 0x70);
    if (!check_case("erase under the cursor")) return;
    ascroll(4, 4, 4, 3, 5, 6);
    if (!check_case("scroll over the cursor")) return;
}

std::string scroll_name(int c, int r, int w, int h, int to_c, int to_r) {
    std::ostringstream s;
    s << w << " x " << h << " cells from (" << c << ", " << r << ") to (" << to_c << ", " << to_r << ")";
    return s.str();
}

TEST_P(Alpha, ScrollClipsTheDestinationAndMovesTheSourceWithIt) {
    const int columns = format().width / cw, rows = format().height / ch;
    const struct {
        int left, right, bottom, top;   // scissor, in cells (inclusive), -1: the screen
        int c, r, w, h, to_c, to_r;
    } cases[] = {
        {-1, 0, 0, 0, 2, 3, 10, 5, 2, 2},                     // one row up: the bottom source row stays
        {-1, 0, 0, 0, 2, 2, 10, 5, 2, 3},                     // one row down, overlapping
        {-1, 0, 0, 0, 2, 2, 10, 5, 3, 2},                     // one column right, overlapping
        {-1, 0, 0, 0, 3, 2, 10, 5, 2, 2},                     // one column left
        {-1, 0, 0, 0, 0, 1, columns, rows - 1, 0, 0},         // the whole screen up one row
        {4, 30, 20, 3, 1, 5, 8, 4, 2, 1},                     // destination left of and above the scissor
        {4, 12, 9, 3, 6, 5, 8, 6, 8, 6},                      // destination past the right and bottom edges
        {4, 12, 9, 3, 6, 5, 8, 6, 20, 6},                     // destination wholly outside: nothing
        {-1, 0, 0, 0, 2, 2, 4, 4, columns - 2, rows - 2},     // destination past the screen
        {-1, 0, 0, 0, columns - 2, rows - 1, 5, 3, 3, 3},     // source past the screen reads as colour 0
    };
    for (const auto& c : cases) {
        if (c.left < 0) hshs(0, 32767, 32767, 0);
        else hshs(int16_t(c.left * cw), int16_t((c.right + 1) * cw - 1), int16_t((c.bottom + 1) * ch - 1),
                  int16_t(c.top * ch));
        ascroll(c.c, c.r, c.w, c.h, c.to_c, c.to_r);
        if (!check_case(scroll_name(c.c, c.r, c.w, c.h, c.to_c, c.to_r))) return;
    }
}

// The blocks have a fixed layout: a length word shorter than the fields (0 among them)
// changes nothing, the fields are read from the caller's memory all the same.
TEST_P(Alpha, ShortLengthWordsReadTheFixedFieldsAllTheSame) {
    // ASFONT of length 0 over a font pointer: the font is set.
    const uint16_t font_segment = asfont(0, mode_font());
    clear_font(0);
    call(ASFONT, {0, 0, 0, 0x77, 0x00, 0x00, uint8_t(font_segment), uint8_t(font_segment >> 8)}, "ASFONT");
    has_font[0] = true;
    // ABLKMFI without its row length, ABLKCGA without its attribute byte: drawn as with
    // the full lengths.
    const std::vector<std::vector<Cell>> rows = {{{0x41, 0x1E, 0}, {0x42, 0x2D, attr::underline}},
                                                 {{0x43, 0x3C, 0}, {0x44, 0x4B, 0}}};
    ablk(3, 3, rows, 3, -1, 8);
    if (!check_case("ABLKMFI of length 8")) return;
    ablk(6, 3, rows, 2, attr::underline | attr::reverse, 9);
    if (!check_case("ABLKCGA of length 9")) return;
    ablk(9, 3, rows, 2, attr::underline, 0);
    if (!check_case("ABLKCGA of length 0")) return;
    // AXLATE of length 64: both tables taken.
    std::vector<uint8_t> xlate = words({64});
    for (int i = 0; i < 16; ++i) xlate.insert(xlate.end(), {uint8_t(15 - i), 0, 0, 0});
    for (int i = 0; i < 16; ++i) xlate.insert(xlate.end(), {uint8_t((i + 3) & 15), 0, 0, 0});
    call(AXLATE, xlate, "AXLATE");
    for (int i = 0; i < 16; ++i) {
        xlate_a[size_t(i)] = uint8_t(15 - i);
        xlate_b[size_t(i)] = uint8_t((i + 3) & 15);
    }
    one_cell(12, 3, {0x45, 0x5A, 0});
    if (!check_case("cell after AXLATE of length 64")) return;
    // ACURSOR with the column only, ASCUR without the type: all fields taken.
    ascur(0, uint8_t(ch - 1), 1);
    call(ACURSOR, {1, 0, 7, 9}, "ACURSOR");
    cursor.column = 7;
    cursor.row = 9;
    call(ASCUR, {2, 0, 2, 5, 3}, "ASCUR");
    cursor.type = 3;
    cursor.top = 2;
    cursor.bottom = 5;
    toggle_model_cursor();
    if (!check_case("cursor from short ACURSOR and ASCUR blocks")) return;
}

INSTANTIATE_TEST_SUITE_P(Programs, Alpha,
                         ::testing::Values(AlphaSetup{"Planar16Mode0", "PELVO-16", board_1mb, 0, 12, 20},
                                           AlphaSetup{"Planar16Mode1", "PELVO-16", board_1mb, 1, 8, 14},
                                           AlphaSetup{"Packed256Mode0", "PELVO256", board_1mb, 0, 12, 20},
                                           AlphaSetup{"Packed256Mode1", "PELVO256", board_1mb, 1, 8, 14},
                                           AlphaSetup{"Packed256Mode2", "PELVO256", board_1mb, 2, 8, 14},
                                           AlphaSetup{"Packed256Board512KB", "PELVO256", board_512kb, 1, 8, 14},
                                           AlphaSetup{"Planar16VesaOneWindow", "PELVO-16", vesa_dosbox.board, 0, 12, 20},
                                           AlphaSetup{"Planar16VesaOneWindowMode1", "PELVO-16", vesa_dosbox.board, 1, 8, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
