// The field reference of the scene language, from the AI layout table.
#include "scene/fields_doc.h"

#include "ai/layouts.h"

namespace scene {

namespace {

// Builds a Markdown table from the AI layouts, one row per function. fields_doc walks the layouts
// and joins the text that describe makes of each field, and describe takes the type words from
// here. The text depends on the layout table alone, so a changed layout changes the reference.
const char* type_name(ai::Type type) {
    switch (type) {
    case ai::Type::u8: return "byte";
    case ai::Type::i8: return "signed byte";
    case ai::Type::u16: return "word";
    case ai::Type::i16: return "signed word";
    case ai::Type::u32: return "double word";
    case ai::Type::far_ptr: return "far pointer";
    case ai::Type::segment: return "segment";
    }
    return "?";
}

// "`mode` +3 byte, in and out, read when flags bit 7 is clear"
std::string describe(const ai::Field& f, bool in_tail) {
    // Fields of the repeated part carry no offset of their own, since fields_doc states the start
    // and stride of that part once.
    std::string s = "`" + std::string(f.name) + "` " + (in_tail ? "" : "+" + std::to_string(f.offset) + " ");
    // A count above 1 goes before the type, so four words read "4 × word".
    s += f.count > 1 ? std::to_string(f.count) + " × " + type_name(f.type) : type_name(f.type);
    if (f.dir == ai::Dir::out) s += ", result";
    if (f.dir == ai::Dir::both) s += ", in and out";
    if (f.unused) s += ", unused";
    if (f.min_length) s += ", long form (length ≥ " + std::to_string(f.min_length) + ")";
    const std::string condition = ai::condition_text(f);
    if (!condition.empty()) s += ", read " + condition;
    for (const ai::FlagBit& b : f.bits) s += ", bit " + std::to_string(b.bit) + " " + std::string(b.name);
    return s;
}

}  // namespace

std::string fields_doc() {
    std::string s =
        "| n | Function | Fields (offset from the block's start, type; read by the function unless marked) | Repeated "
        "part (from the length word) |\n"
        "|---|---|---|---|\n";
    for (const ai::Layout& l : ai::layouts()) {
        std::string fields;
        // Field 0 is the length word. It is left out of the list and mentioned below only if the
        // function also writes it, so every layout needs at least that one field.
        for (const ai::Field& f : l.fields.subspan(1)) fields += (fields.empty() ? "" : "; ") + describe(f, false);
        if (l.fields[0].dir != ai::Dir::in) fields += std::string(fields.empty() ? "" : "; ") + "the length word is a result too";
        std::string tail;
        // Layouts without a repeated part leave this column blank, whereas an empty field list is
        // written as "none".
        if (l.tail) {
            tail = "`" + std::string(l.tail->name) + "` from +" + std::to_string(l.tail->offset) + ", " +
                   std::to_string(l.tail->stride) + (l.tail->stride == 1 ? " byte" : " bytes") + " each: ";
            for (size_t i = 0; i < l.tail->fields.size(); ++i)
                tail += (i ? ", " : "") + describe(l.tail->fields[i], true);
        }
        s += "| " + std::to_string(l.number) + " | " + std::string(l.name) + " | " + (fields.empty() ? "none" : fields) +
             " | " + tail + " |\n";
    }
    return s;
}

}  // namespace scene
