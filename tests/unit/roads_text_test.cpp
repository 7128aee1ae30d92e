// roads_text_test.cpp: the roads' narration blocks are found at their own
// headers in the assembled message files, closed, and within 79 columns; the
// wise men's help file is a topic file the viewer can read.
#include "kit/kingdoms.h"
#include "term/term.h"

#include <sstream>

using roads_text = roads_kingdom;

namespace {

// Splits at '\n' and drops one trailing '\r', so CRLF and LF files give the same lines. A '\r'
// left in place would break the exact header comparison and add one to every measured width.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST_F(roads_text, every_block_is_found_at_its_own_header) {
    // The file number indexes the files array below: 0 is tv2/textmsg.tvl, 1 is tv2/textmsg1.tvl.
    struct { int file; const char* key; } keys[] = {
        {0, "COMPASS"}, {0, "BONEYARD"}, {0, "ABANDONED"}, {0, "KEEPYOURPURSE"}, {0, "300GP"},
        {0, "LEGEND"}, {0, "SLEGEND"}, {0, "SCOUTLATE"}, {0, "FLAYED"},
        {1, "DESERT"}, {1, "SWAMP"}, {1, "FOREST"}, {1, "ROBINHOOD"}, {1, "MOUNTAINS"}, {1, "PLAINS"},
    };
    std::vector<std::string> files[2] = {lines_of(read("tv2/textmsg.tvl")),
                                         lines_of(read("tv2/textmsg1.tvl"))};
    for (auto& k : keys) {
        const auto& lines = files[k.file];
        // Stops at the first line that holds the key anywhere, not just at a header, so a key
        // mentioned in earlier text is caught by the equality check below. LEGEND is also part of
        // SLEGEND, so its own header has to come first.
        size_t at = 0;
        while (at < lines.size() && lines[at].find(k.key) == std::string::npos) ++at;
        // Must be fatal: with no match, at equals lines.size() and the next check would read past
        // the end.
        ASSERT_LT(at, lines.size()) << k.key;
        EXPECT_EQ(lines[at], std::string("@@ ") + k.key) << k.key << " is hidden in an earlier line";
        // A block runs from the line after its header to the first line starting with "~". If that
        // is the very next line, end equals at + 1 and the block counts as empty.
        size_t end = at + 1;
        while (end < lines.size() && lines[end].rfind("~", 0) != 0) ++end;
        EXPECT_LT(end, lines.size()) << k.key << " is not closed";
        EXPECT_GT(end, at + 1) << k.key << " is empty";
    }
    for (auto& lines : files)
        for (auto& line : lines) EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(roads_text, the_wise_men_answer_every_topic_of_their_page) {
    auto lines = lines_of(read("tv2/questhlp.tvl"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "*");
    std::string topics;
    for (auto& line : lines) {
        EXPECT_LE(line.size(), 78u) << line;
        // A topic line carries its character at index 2, after the '*' in column 0. The length
        // test guards that index and skips the lone "*" that ends the file.
        if (line.size() > 2 && line[0] == '*') topics += line[2];
    }
    // Compares the whole string, so a missing, repeated or misordered topic fails.
    EXPECT_EQ(topics, "123456789");
    for (char t = '1'; t <= '9'; ++t) {
        script_console_start(std::string(1, t) + " q ");
        show_help_file("tv2/questhlp.tvl");
        EXPECT_FALSE(shown("Selection not found!")) << t;
    }
}
