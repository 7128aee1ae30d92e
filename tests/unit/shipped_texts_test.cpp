// shipped_texts_test.cpp: every text the kingdom ships (the screens, the help,
// the narration, the questions, the map) shows as it is written: no doubled
// backslash, no escape written out as in source code, no control byte or byte
// past ASCII that a caller's terminal would take for something else.
#include "kit/kingdom_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The first fault in a shipped text, or "" when it has none.
std::string fault_of(const std::string& text) {
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        std::string at = " on line " + std::to_string(line);
        if (c == '\n') ++line;
        if (c == 0x1B) return "an escape byte" + at;
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return "control byte " + std::to_string(c) + at;
        if (c >= 0x7F) return "byte " + std::to_string(c) + at;
        if (c != '\\' || i + 1 == text.size()) continue;
        char next = text[i + 1];
        if (next == '\\') return "a doubled backslash" + at;
        if (std::string("ntre0\"x").find(next) != std::string::npos) return std::string("an escape \\") + next + " written out" + at;
    }
    return "";
}

}  // namespace

TEST(shipped_texts, each_shows_as_written_with_no_stray_escape) {
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TV2_SOURCE_DIR) / "data")) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_EQ(fault_of(text.str()), "") << e.path();
        ++files;
    }
    EXPECT_GT(files, 20);
}

TEST(shipped_texts, the_fault_finder_finds_each_fault) {
    struct { const char* text; bool faulty; } cases[] = {
        {"  \\.    .  /\n", false},          // one backslash: the castle's wall
        {"  \\\\.    .  /\n", true},
        {"Hail\\n thee\n", true},
        {"\033[1mbold\n", true},
        {"J\x94rg\n", true},
        {"tab\tand CR LF\r\n", false},
    };
    for (auto& c : cases) EXPECT_EQ(fault_of(c.text).empty(), !c.faulty) << c.text;
}
