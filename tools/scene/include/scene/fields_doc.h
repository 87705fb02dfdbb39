// The field reference of the scene language, made from the AI layout table: the part of
// tools/scene/README.md between its two marker lines (a test checks that the file
// holds this text).
#pragma once

#include <string>

namespace scene {

// The marker lines around the reference in the README.
constexpr const char* fields_doc_begin = "<!-- fields: made by scene-compile --fields-doc; do not edit -->";
constexpr const char* fields_doc_end = "<!-- end of fields -->";

// The reference (Markdown, one table row per AI function), without the marker lines.
std::string fields_doc();

}  // namespace scene
