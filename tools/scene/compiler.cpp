// The scene-script compiler: text lines into the binary steps of scene/script_format.h,
// with the parameter blocks laid out by the AI layout table.
#include "scene/compiler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "ai/layouts.h"

namespace scene {

// Turns script text into the bytes read_script reads back. Compiler::run splits each line into
// items and hands them to the method of its command; that method builds bytes and fixups, which
// step or raw_step append to steps_. Buffers gather in buffers_ and sizes_ on the way, so one must
// be declared before another line names it. The header needs the number of buffers and their sizes
// and is therefore put in front at the end. A mistake in the script throws CompileError with the
// line, and no partial script is returned.
CompileError::CompileError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), line(line) {}

namespace {

// One key of a step ("x=3" or "points=0,0 10,0") with its values; the words before
// the first key have an empty key.
struct Item {
    std::string key;
    // Empty when nothing follows the '='; the commands report that themselves.
    std::vector<std::string> values;
};

// Splits a line into items: blanks separate words, '#' outside quotes ends the line,
// a quoted string stays one word (quotes kept).  Blanks around '=' are allowed:
// "x = 3", "x= 3" and "x =3" are "x=3".
std::vector<Item> split_line(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    // `any` tells a word in progress from a run of blanks, so several blanks in a row give no
    // empty words.
    bool quoted = false, any = false;
    for (char c : line) {
        if (!quoted && c == '#') break;
        if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(word);
            word.clear(), any = false;
            continue;
        }
        if (c == '"') quoted = !quoted;
        word += c, any = true;
    }
    if (any) words.push_back(word);
    std::vector<std::string> joined;
    for (const std::string& w : words) {
        // True when the word before is a bare key still waiting for its value: its only '=' is its
        // last character.
        const bool ends_key = !joined.empty() && joined.back().back() == '=' && joined.back()[0] != '"' &&
                              std::ranges::count(joined.back(), '=') == 1;
        // For "x = 3" the word "=" joins "x" to make "x=", then "3" joins that to make "x=3". A
        // word with an '=' of its own is not pulled in as a value, so in "x= y=3" the key x stays
        // empty.
        if (w[0] == '=' && !joined.empty() && joined.back().find('=') == std::string::npos) joined.back() += w;
        else if (ends_key && joined.back().size() > 1 && w.find('=') == std::string::npos) joined.back() += w;
        else joined.push_back(w);
    }
    // One item with an empty key is there from the start, so callers may use items[0] even for a
    // blank line.
    std::vector<Item> items(1);
    for (const std::string& w : joined) {
        // Only the first '=' splits: "a=b=c" is key a with value "b=c". A word that starts with a
        // quote is a value whatever it contains.
        const size_t eq = w.find('=');
        if (eq != std::string::npos && w[0] != '"') {
            items.push_back({w.substr(0, eq), {}});
            if (eq + 1 < w.size()) items.back().values.push_back(w.substr(eq + 1));
        } else {
            items.back().values.push_back(w);
        }
    }
    return items;
}

// Edits (insertions, deletions, changes of a letter, two neighbours exchanged) from a
// to b, letter case ignored.
size_t edit_distance(std::string_view a, std::string_view b) {
    // The cast matters: toupper is undefined for negative char values, which letters outside ASCII
    // can have.
    auto same = [](char x, char y) { return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y)); };
    // d[i][j] is the number of edits from the first i letters of `a` to the first j letters of
    // `b`; the first row and column are the distances from and to an empty string.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // Two exchanged neighbours cost one edit instead of two: "lenght" is 1 away from
            // "length".
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// " (did you mean NAME?)" for the valid name nearest to a misspelt one, when one is
// near enough to be meant: at most a third of its letters (at least one) off, and not
// every letter.
template <typename Names>
std::string nearest(std::string_view wrong, const Names& names) {
    std::string_view best;
    size_t best_distance = ~size_t(0);
    for (std::string_view name : names) {
        const size_t d = edit_distance(wrong, name);
        // Strictly less, so among equally near names the first one listed wins.
        if (d < best_distance) best = name, best_distance = d;
    }
    // For "colum" and "column" the longer has 6 letters, so 2 edits are allowed and 1 is needed:
    // the name is offered. For "x" one edit would be allowed, but that replaces the whole word, so
    // nothing is offered.
    const size_t allowed = std::max<size_t>(1, std::max(wrong.size(), best.size()) / 3);
    if (best.empty() || best_distance > allowed || best_distance >= wrong.size()) return "";
    return " (did you mean " + std::string(best) + "?)";
}

// Returns false for an empty string, a character that is no digit of the base, or a number that
// grows too large; `v` then holds nothing of use. Signs and prefixes are the caller's business.
bool parse_integer(std::string_view s, int base, int64_t& v) {
    if (s.empty()) return false;
    v = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        // Tested before multiplying, so `v` is at most 2^40 here and the next value stays far
        // below the limit of int64_t. Callers check the narrower range of their field.
        if (d >= base || v > (int64_t(1) << 40)) return false;
        v = v * base + d;
    }
    return true;
}

// Holds the state of one compilation, which only grows, so each script needs a new object.
class Compiler {
public:
    std::vector<uint8_t> run(std::string_view text);

private:
    struct Buffer {
        // The buffer's position in the order of declaration, which is also its index in sizes_.
        uint8_t id;
        uint16_t size;
    };
    // A far pointer or segment value: a literal, or a place in a buffer.
    struct Pointer {
        // Stays 0 when there is a fixup, so the place to be patched holds zeros in the script.
        int64_t literal = 0;
        std::optional<Fixup> fixup;
    };
    // Bytes being built with their fixups (a block or a buffer's contents).
    struct Image {
        std::vector<uint8_t> bytes;
        std::vector<Fixup> fixups;
        // Never shrinks; added bytes are zero, which is the value of whatever the script does not
        // set.
        void grow(size_t n) { if (bytes.size() < n) bytes.resize(n); }
    };

    [[noreturn]] void fail(const std::string& what) const { throw CompileError(line_, what); }
    int64_t number(std::string_view s) const;
    Pointer pointer(std::string_view s, ai::Type type) const;
    void put_pointer(Image& image, uint16_t at, const Pointer& p, ai::Type type);
    void set_value(Image& image, const ai::Field& f, std::string_view value, uint16_t base, uint16_t index);

    void buffer(const std::vector<Item>& items, bool declare);
    void contents(Image& image, const std::vector<Item>& items, size_t first, uint16_t& size);
    void call(const std::vector<Item>& items);
    void missing_fields(const ai::Layout& layout, std::vector<uint8_t> block,
                        const std::vector<const ai::Field*>& given) const;
    void dump(const std::vector<Item>& items);
    void text_screen(const std::vector<Item>& items);
    void step(StepKind kind, uint8_t arg, const std::vector<Fixup>& fixups, const std::vector<uint8_t>& data);
    void raw_step(StepKind kind, uint8_t arg, const std::vector<uint8_t>& payload);

    // Counts from 1 and goes into the head of each step, so that dumps and errors can name the
    // source line.
    int line_ = 0;
    std::map<std::string, Buffer> buffers_;
    // Kept beside buffers_ because the map sorts by name, while the header lists sizes by id.
    std::vector<uint16_t> sizes_;
    std::vector<uint8_t> steps_;
};

// "31", "0x1F" and "1Fh" all give 31, each with an optional minus sign. Digits without a mark are
// decimal, so "1F" fails.
int64_t Compiler::number(std::string_view s) const {
    const bool negative = !s.empty() && s[0] == '-';
    std::string_view digits = negative ? s.substr(1) : s;
    int64_t v = 0;
    bool ok;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        ok = parse_integer(digits.substr(2), 16, v);
    else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H'))
        ok = parse_integer(digits.substr(0, digits.size() - 1), 16, v);
    else
        ok = parse_integer(digits, 10, v);
    if (!ok) fail("not a number: " + std::string(s));
    return negative ? -v : v;
}

// Accepts null, @buffer with an optional +offset, segment:offset for far pointers, and a plain
// number. Only the @ form gives a fixup, as a buffer's address is not known when compiling.
Compiler::Pointer Compiler::pointer(std::string_view s, ai::Type type) const {
    Pointer p;
    if (s == "null") return p;
    if (s.starts_with('@')) {
        const size_t plus = s.find('+');
        const std::string name(s.substr(1, plus == std::string_view::npos ? std::string_view::npos : plus - 1));
        const auto b = buffers_.find(name);
        if (b == buffers_.end()) fail("no buffer called " + name);
        const int64_t offset = plus == std::string_view::npos ? 0 : number(s.substr(plus + 1));
        // An offset equal to the size is allowed: a pointer just past the last byte.
        if (offset < 0 || offset > b->second.size) fail("offset outside buffer " + name + ": " + std::string(s));
        // A segment value counts units of 16 bytes, so +32 can be expressed and +20 cannot.
        if (type == ai::Type::segment && offset % 16) fail("a segment names a paragraph: " + std::string(s));
        // The place to patch is left 0 here; put_pointer sets it, as only it knows where the value
        // goes.
        p.fixup = Fixup{0, uint8_t(type == ai::Type::segment ? fixup_segment : fixup_far_ptr), b->second.id,
                        uint16_t(offset)};
        return p;
    }
    const size_t colon = s.find(':');
    if (colon != std::string_view::npos && type == ai::Type::far_ptr) {
        int64_t segment, offset;
        // Both halves are hexadecimal without a prefix, unlike plain numbers: 1234:0010 becomes
        // 12340010h.
        if (!parse_integer(s.substr(0, colon), 16, segment) || !parse_integer(s.substr(colon + 1), 16, offset) ||
            segment > 0xFFFF || offset > 0xFFFF)
            fail("not a far pointer: " + std::string(s));
        p.literal = segment << 16 | offset;
        return p;
    }
    p.literal = number(s);
    if (!ai::fits(type, p.literal)) fail("value too large: " + std::string(s));
    return p;
}

// Writes the literal even when there is a fixup, so the bytes to be patched exist in the image.
void Compiler::put_pointer(Image& image, uint16_t at, const Pointer& p, ai::Type type) {
    const ai::Field f{"", at, type};
    image.grow(f.end());
    ai::put(f, image.bytes, p.literal);
    if (p.fixup) {
        image.fixups.push_back(*p.fixup);
        image.fixups.back().at = at;
    }
}

void Compiler::set_value(Image& image, const ai::Field& f, std::string_view value, uint16_t base, uint16_t index) {
    // The field's size covers all its elements. A u16 field of 4 elements has size 8 and width 2,
    // so index 3 lies 6 bytes after the field's start.
    const uint16_t width = uint16_t(f.size() / f.count);
    const uint16_t at = uint16_t(base + f.offset + index * width);
    if (f.type == ai::Type::far_ptr || f.type == ai::Type::segment) {
        put_pointer(image, at, pointer(value, f.type), f.type);
        return;
    }
    const int64_t v = number(value);
    if (!ai::fits(f.type, v)) fail("value does not fit " + std::string(f.name) + ": " + std::string(value));
    image.grow(at + width);
    ai::put(f, image.bytes, v, base, index);
}

// Contents keys of buffer and fill lines, from items[first] on: the size and the fill
// byte first, then what the other keys write over the fill; `size` is raised to the
// extent of what they write.
void Compiler::contents(Image& image, const std::vector<Item>& items, size_t first, uint16_t& size) {
    // Contents values are hexadecimal without a prefix, while size= and the offsets after '@' go
    // through number() and are decimal unless marked.
    auto hex = [this](const std::string& s, ai::Type type) {
        int64_t v;
        if (!parse_integer(s, 16, v) || !ai::fits(type, v) || v < 0) fail("not a hexadecimal value: " + s);
        return v;
    };
    // A pass of its own, because fill= needs the final size and the keys may stand in any order.
    // Sizes only raise the value passed in, which is 0 for a new buffer and the declared size for
    // a fill line.
    for (size_t i = first; i < items.size(); ++i) {
        if (items[i].values.empty()) fail(items[i].key + " needs a value");
        if (items[i].key == "size") size = std::max<uint16_t>(size, uint16_t(number(items[i].values[0])));
    }
    // assign replaces the whole image, so this must run before the keys that write single places.
    for (size_t i = first; i < items.size(); ++i)
        if (items[i].key == "fill") image.bytes.assign(size, uint8_t(hex(items[i].values[0], ai::Type::u8)));
    for (size_t i = first; i < items.size(); ++i) {
        const Item& item = items[i];
        const size_t at_sign = item.key.find('@');
        const std::string key = item.key.substr(0, at_sign);
        // "words@4" splits into key "words" and offset 4; without an '@' the contents start at 0.
        const uint16_t offset = at_sign == std::string::npos ? 0 : uint16_t(number(item.key.substr(at_sign + 1)));
        if (key == "size" || key == "fill") continue;
        if (key == "bytes" || key == "words") {
            const ai::Field f{"", offset, key == "bytes" ? ai::Type::u8 : ai::Type::u16};
            for (size_t k = 0; k < item.values.size(); ++k) {
                // Grown value by value: three words at offset 4 end with an image of 10 bytes.
                image.grow(f.offset + (k + 1) * f.size());
                ai::put(f, image.bytes, hex(item.values[k], f.type), 0, uint16_t(k));
            }
        } else if (key == "ptr" || key == "seg") {
            const ai::Type type = key == "ptr" ? ai::Type::far_ptr : ai::Type::segment;
            put_pointer(image, offset, pointer(item.values[0], type), type);
        } else {
            static const std::string_view keys[] = {"size", "fill", "bytes", "words", "ptr", "seg"};
            fail("unknown buffer key " + item.key + nearest(key, keys) + " (keys: size fill bytes words ptr seg)");
        }
    }
    size = std::max<uint16_t>(size, uint16_t(image.bytes.size()));
}

// Serves both commands: a declaration registers the buffer and sends contents if there are any, a
// fill sends contents for a buffer already known. The values of items[0] are the command and the
// name, hence two.
void Compiler::buffer(const std::vector<Item>& items, bool declare) {
    if (items[0].values.size() != 2) fail(std::string(declare ? "buffer" : "fill") + " needs one name");
    const std::string& name = items[0].values[1];
    Image image;
    uint16_t size = 0;
    if (declare) {
        if (buffers_.count(name)) fail("buffer " + name + " declared twice");
        if (buffers_.size() >= max_buffers) fail("too many buffers");
        // Runs before the buffer is registered, so a declaration cannot point into itself; a
        // script that needs this declares first and fills afterwards.
        contents(image, items, 1, size);
        if (size == 0) fail("buffer " + name + " needs a size");
        const uint8_t id = uint8_t(buffers_.size());
        buffers_[name] = Buffer{id, size};
        sizes_.push_back(size);
    } else {
        const auto b = buffers_.find(name);
        if (b == buffers_.end()) fail("no buffer called " + name);
        size = b->second.size;
        contents(image, items, 1, size);
    }
    const Buffer& b = buffers_[name];
    // Can only fail for a fill line, since a declaration has just taken its size from the same
    // contents.
    if (size > b.size) fail("contents larger than buffer " + name);
    // the client zero-fills the buffer first, so trailing zero bytes need not be sent
    size_t end = image.bytes.size();
    while (end > 0 && image.bytes[end - 1] == 0) --end;
    // Pointer bytes are zero until patched and may have been trimmed above. A lone ptr@8 must
    // still leave 12 bytes, or its fixup would lie outside the data.
    for (const Fixup& f : image.fixups) end = std::max<size_t>(end, f.at + (f.kind == fixup_far_ptr ? 4 : 2));
    image.bytes.resize(end);
    // A declaration without contents needs no step. A fill line without contents still sends one,
    // because that clears the buffer.
    if (declare && image.bytes.empty()) return;
    step(step_fill, b.id, image.fixups, image.bytes);
}

// Builds the parameter block from the fields given, then settles its length. The length word is
// written last, when the size of the block is final.
void Compiler::call(const std::vector<Item>& items) {
    if (items[0].values.size() != 2) fail("call needs one function name");
    const ai::Layout* layout = ai::find(items[0].values[1]);
    if (!layout) {
        std::vector<std::string_view> names;
        for (const ai::Layout& l : ai::layouts()) names.push_back(l.name);
        fail("unknown AI function " + items[0].values[1] + nearest(items[0].values[1], names));
    }
    Image image;
    image.grow(2);
    // Fields with min_length 0 are in the block whether named or not; the others make it longer
    // only when the script gives them.
    for (const ai::Field& f : layout->fields)
        if (f.min_length == 0) image.grow(f.end());
    std::optional<int64_t> length;
    std::vector<const ai::Field*> given;
    for (size_t i = 1; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.key.empty()) fail("a value without a field name: =" + item.values[0]);
        if (item.values.empty()) fail(item.key + " needs a value");
        if (item.key == "length") {
            length = number(item.values[0]);
            if (!ai::fits(ai::Type::u16, *length)) fail("length too large");
            continue;
        }
        const ai::Tail* tail = layout->tail;
        if (tail && item.key == tail->name) {
            const std::string& first = item.values[0];
            // A quoted string is accepted only where each tail element is a single byte; every
            // character then becomes one element.
            if (tail->fields.size() == 1 && tail->stride == 1 && first.size() >= 2 && first.front() == '"' &&
                first.back() == '"') {
                const std::string text = first.substr(1, first.size() - 2);
                for (size_t k = 0; k < text.size(); ++k) {
                    image.grow(tail->offset + k + 1);
                    image.bytes[tail->offset + k] = uint8_t(text[k]);
                }
                continue;
            }
            for (size_t k = 0; k < item.values.size(); ++k) {
                std::string element = item.values[k];
                // Brackets are only for the reader: "[0,0]" and "0,0" are the same element.
                std::erase(element, '[');
                std::erase(element, ']');
                std::vector<std::string> parts;
                for (size_t start = 0;;) {
                    const size_t comma = element.find(',', start);
                    // At the last part `comma` is npos, and the huge count makes substr take the
                    // rest of the string.
                    parts.push_back(element.substr(start, comma - start));
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
                if (parts.size() != tail->fields.size())
                    fail(item.key + " element " + item.values[k] + " needs " + std::to_string(tail->fields.size()) +
                         " values");
                // With a tail at offset 2 and a stride of 4, element 3 starts at byte 14; the
                // fields of the element are placed relative to that.
                const uint16_t base = uint16_t(tail->offset + k * tail->stride);
                for (size_t p = 0; p < parts.size(); ++p) set_value(image, tail->fields[p], parts[p], base, 0);
            }
            continue;
        }
        const ai::Field* f = layout->field(item.key);
        // The length word is refused under its own field name, as it is set through length= alone.
        if (!f || f == &layout->fields[0]) {
            std::string names;
            std::vector<std::string_view> valid{"length"};
            for (const ai::Field& g : layout->fields.subspan(1)) names += " " + std::string(g.name), valid.push_back(g.name);
            if (tail) names += " " + std::string(tail->name), valid.push_back(tail->name);
            fail(std::string(layout->name) + " has no field " + item.key + nearest(item.key, valid) +
                 " (fields:" + (names.empty() ? " none" : names) + ")");
        }
        if (item.values.size() > f->count)
            fail(item.key + " takes " + std::to_string(f->count) + " value" + (f->count > 1 ? "s" : ""));
        for (size_t k = 0; k < item.values.size(); ++k) set_value(image, *f, item.values[k], 0, uint16_t(k));
        given.push_back(f);
    }
    // grow never cuts, so fields given beyond a short length stay in the block while the length
    // word leaves them out. An explicit length also skips the check for missing fields.
    if (length) image.grow(layout->block_size(uint16_t(*length)));
    else missing_fields(*layout, image.bytes, given);
    if (image.bytes.size() > max_block) fail("parameter block larger than " + std::to_string(max_block) + " bytes");
    if (image.fixups.size() > max_fixups) fail("too many pointers in one block");
    // The length does not count its own two bytes: a block of 12 bytes gets 10. An explicit
    // length= is written as given.
    ai::put(layout->fields[0], image.bytes, length.value_or(int64_t(image.bytes.size()) - 2));
    step(step_call, layout->number, image.fixups, image.bytes);
}

// Without a length= of its own, a script gives every field the function reads: one
// left out is probably a mistake (a block meant to be short says so with length=).
void Compiler::missing_fields(const ai::Layout& layout, std::vector<uint8_t> block,
                              const std::vector<const ai::Field*>& given) const {
    // reads() judges a field by the block, so the length word must be in place first. `block` is a
    // copy, and the caller's image is left alone.
    ai::put(layout.fields[0], block, int64_t(block.size()) - 2);
    std::string missing;
    int count = 0;
    for (const ai::Field& f : layout.fields.subspan(1)) {
        // Compares addresses, not names: the pointers in `given` point into the same layout's
        // fields.
        if (!layout.reads(f, block) || std::ranges::count(given, &f)) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(f.name);
        const std::string condition = ai::condition_text(f);
        if (!condition.empty()) missing += " (read " + condition + ")";
        ++count;
    }
    if (count)
        fail(std::string(layout.name) + " reads " + missing + ": give " + (count > 1 ? "them values" : "it a value") +
             ", or length= for a block meant to be short");
}

void Compiler::dump(const std::vector<Item>& items) {
    const std::vector<std::string>& words = items[0].values;
    // Any key makes a second item, so a dump line may consist of plain words only.
    if (items.size() > 1 || words.size() < 2) fail("dump needs what to dump");
    static const std::map<std::string, DumpKind> kinds = {{"screen", dump_screen}, {"dac", dump_dac},
                                                          {"text", dump_text},     {"cursor", dump_cursor},
                                                          {"block", dump_block},   {"buffer", dump_buffer},
                                                          {"mode", dump_mode}};
    const auto kind = kinds.find(words[1]);
    if (kind == kinds.end()) {
        std::vector<std::string_view> names;
        for (const auto& k : kinds) names.push_back(k.first);
        fail("cannot dump " + words[1] + nearest(words[1], names) + " (screen dac text cursor block mode buffer NAME)");
    }
    uint16_t id = 0;
    if (kind->second == dump_buffer) {
        if (words.size() != 3) fail("dump buffer needs one name");
        const auto b = buffers_.find(words[2]);
        if (b == buffers_.end()) fail("no buffer called " + words[2]);
        id = b->second.id;
    } else if (words.size() != 2) {
        fail("dump " + words[1] + " takes no name");
    }
    // The kind travels in the step's argument and the payload is the buffer id as a word, 0 for
    // the kinds that take no name. raw_step is used because a dump step has no fixup count.
    raw_step(step_dump, kind->second, {uint8_t(id), uint8_t(id >> 8)});
}

void Compiler::text_screen(const std::vector<Item>& items) {
    if (items[0].values.size() != 1) fail("textscreen takes only keys");
    int64_t row = 0, column = 0, attribute = 7;
    std::string text;
    for (size_t i = 1; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.values.size() != 1) fail(item.key + " needs one value");
        const std::string& v = item.values[0];
        if (item.key == "row") row = number(v);
        else if (item.key == "column") column = number(v);
        else if (item.key == "attribute") attribute = number(v);
        else if (item.key == "text" && v.size() >= 2 && v.front() == '"' && v.back() == '"') text = v.substr(1, v.size() - 2);
        else {
            static const std::string_view keys[] = {"row", "column", "attribute", "text"};
            fail("textscreen has no key " + item.key + nearest(item.key, keys) + " (keys: row column attribute text=\"...\")");
        }
    }
    // Rows 0 to 24 and columns 0 to 79, the cells of an 80 by 25 text screen. This also makes the
    // casts to one byte below exact.
    if (row < 0 || row > 24 || column < 0 || column > 79) fail("no such text cell");
    if (!ai::fits(ai::Type::u8, attribute)) fail("attribute too large");
    std::vector<uint8_t> payload{uint8_t(row), uint8_t(column)};
    // No length is stored with the text; it is whatever follows row and column in the payload.
    payload.insert(payload.end(), text.begin(), text.end());
    raw_step(step_text_screen, uint8_t(attribute), payload);
}

// Puts the fixup count and the fixups in front of the data, the form read_script expects for call
// and fill steps; the count is there even when it is 0.
void Compiler::step(StepKind kind, uint8_t arg, const std::vector<Fixup>& fixups, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> payload(2 + fixups.size() * sizeof(Fixup));
    payload[0] = uint8_t(fixups.size()), payload[1] = uint8_t(fixups.size() >> 8);
    if (!fixups.empty()) std::memcpy(payload.data() + 2, fixups.data(), fixups.size() * sizeof(Fixup));
    payload.insert(payload.end(), data.begin(), data.end());
    raw_step(kind, arg, payload);
}

// The head is copied as it lies in memory, so the layout of StepHead is the file format, and
// read_script copies it back the same way.
void Compiler::raw_step(StepKind kind, uint8_t arg, const std::vector<uint8_t>& payload) {
    const StepHead head{kind, arg, uint16_t(line_), uint16_t(payload.size())};
    const auto* p = reinterpret_cast<const uint8_t*>(&head);
    steps_.insert(steps_.end(), p, p + sizeof head);
    steps_.insert(steps_.end(), payload.begin(), payload.end());
}

std::vector<uint8_t> Compiler::run(std::string_view text) {
    size_t total = 0;
    // `<=` lets the text after the last newline count as a line, even an empty one. `start` then
    // becomes size + 1 and the loop ends.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++line_;
        const std::vector<Item> items = split_line(text.substr(start, end - start));
        start = end + 1;
        // Blank lines and pure comments have no words and are skipped, though line_ has counted
        // them. A key without a word before it, such as "x=3", is an error.
        if (items[0].values.empty()) {
            if (items.size() > 1) fail("a line starts with its command");
            continue;
        }
        const std::string& command = items[0].values[0];
        if (command == "buffer") buffer(items, true);
        else if (command == "fill") buffer(items, false);
        else if (command == "call") call(items);
        else if (command == "dump") dump(items);
        else if (command == "textscreen") text_screen(items);
        else {
            static const std::string_view commands[] = {"buffer", "fill", "call", "dump", "textscreen"};
            fail("unknown command " + command + nearest(command, commands));
        }
    }
    // Each buffer takes whole paragraphs of 16 bytes: 183 bytes count as 192, and 192 stays 192.
    for (uint16_t s : sizes_) total += (s + 15) & ~15u;
    if (total > arena_bytes) fail("buffers take " + std::to_string(total) + " bytes, more than " + std::to_string(arena_bytes));
    // The end step belongs to no source line.
    line_ = 0;
    raw_step(step_end, 0, {});
    std::vector<uint8_t> out(script_magic, script_magic + 4);
    out.push_back(uint8_t(sizes_.size())), out.push_back(uint8_t(sizes_.size() >> 8));
    for (uint16_t s : sizes_) out.push_back(uint8_t(s)), out.push_back(uint8_t(s >> 8));
    out.insert(out.end(), steps_.begin(), steps_.end());
    return out;
}

}  // namespace

std::vector<uint8_t> compile(std::string_view text) { return Compiler().run(text); }

}  // namespace scene
