// tools/scene/README.md: its field reference is the one the layout table gives, and
// every example in it compiles.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scene/compiler.h"
#include "scene/fields_doc.h"

namespace {

// Checks the scene README against the code: the text between the two marker lines must equal
// fields_doc() to the byte, and each fenced scene example must compile. Both tests read the file
// through readme(), which gives an empty string if it cannot be opened, so the checks for the
// markers and for the number of examples also catch a missing file.
std::string readme() {
    std::ifstream in(PELVO_SOURCE_DIR "/tools/scene/README.md", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SceneDoc, FieldReferenceIsTheLayoutTables) {
    const std::string text = readme();
    const std::string begin = std::string(scene::fields_doc_begin) + "\n";
    const size_t from = text.find(begin), to = text.find(scene::fields_doc_end);
    ASSERT_NE(from, std::string::npos) << "no line " << scene::fields_doc_begin;
    ASSERT_NE(to, std::string::npos) << "no line " << scene::fields_doc_end;
    EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()), scene::fields_doc())
        << "tools/scene/README.md: put the output of scene-compile --fields-doc between its marker lines";
}

TEST(SceneDoc, ExamplesCompile) {
    const std::string text = readme();
    std::vector<std::string> examples;
    for (size_t at = text.find("```scene\n"); at != std::string::npos; at = text.find("```scene\n", at)) {
        // Steps over the opening fence, 9 characters with its newline; the next search starts from
        // here and so cannot find the same fence again.
        at += 9;
        const size_t end = text.find("\n```", at);
        ASSERT_NE(end, std::string::npos);
        examples.push_back(text.substr(at, end + 1 - at));
    }
    ASSERT_GE(examples.size(), 2u);
    for (const std::string& example : examples) {
        try {
            scene::compile(example);
        } catch (const std::exception& e) {
            // Adds a failure without leaving the loop, so one run reports every example that does
            // not compile.
            ADD_FAILURE() << e.what() << "\nin the example\n" << example;
        }
    }
}

}  // namespace
