// Changing the calls of a compiled scene script for another run of the scene.
#include "scene/variants.h"

#include "ai/layouts.h"

namespace scene {

namespace {

constexpr uint8_t function_hopen = 8, function_hsmode = 28, function_hsbp = 33;

// Calls `change` with the named field and the block of every call of `function` whose
// block holds the field.
template <typename Change>
void change_field(Script& script, uint8_t function, const char* field_name, Change change) {
    const ai::Field& field = *ai::find(function)->field(field_name);
    for (Step& s : script.steps)
        if (s.kind == step_call && s.arg == function && field.end() <= s.data.size()) change(field, s.data);
}

}  // namespace

void swap_modes(Script& script) {
    change_field(script, function_hopen, "mode", [](const ai::Field& f, std::vector<uint8_t>& block) {
        ai::put(f, block, ai::get(f, block) ^ 1);
    });
    change_field(script, function_hsmode, "mode", [](const ai::Field& f, std::vector<uint8_t>& block) {
        const int64_t mode = ai::get(f, block);
        ai::put(f, block, (mode > 3 ? 0 : mode) ^ 1);
    });
}

void full_plane_masks(Script& script) {
    change_field(script, function_hsbp, "update_mask",
                 [](const ai::Field& f, std::vector<uint8_t>& block) { ai::put(f, block, 0xFF); });
}

}  // namespace scene
