// arrival_narration_test.cpp: every block the arrival, the pigeons and the
// thieves' parting words show is found at its own header, is closed, and fits
// the caller's 79 columns.
#include "kit/kingdoms.h"

#include <sstream>

// Reads the installed narration files as plain text and checks, key by key, that the first line
// containing the key is exactly its "@@ " header, that a line starting with '~' closes the block,
// and that the text between has at least one line and none wider than 79 columns.
class arrival_narration : public arrival_kingdom {};

TEST_F(arrival_narration, each_key_finds_its_own_closed_block) {
    struct {
        const char* file;
        const char* key;
    } keys[] = {
        {"tv2/textmsg.tvl", "SORRY"},      {"tv2/textmsg.tvl", "ENTERNAME"},  {"tv2/textmsg.tvl", "ALLGONE"},
        {"tv2/textmsg.tvl", "MAJESTY"},    {"tv2/textmsg.tvl", "JUSTAWEEK"},  {"tv2/textmsg.tvl", "JUSTAMONTH"},
        {"tv2/textmsg.tvl", "TOOOLD"},     {"tv2/textmsg.tvl", "ENTERIT"},    {"tv2/textmsg.tvl", "WHATMSG"},
        {"tv2/textmsg1.tvl", "SCRIBENER"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        std::istringstream in(read(k.file));
        std::string line;
        bool found = false, closed = false;
        int lines = 0;
        while (std::getline(in, line)) {
            if (!found) {
                if (line.find(k.key) == std::string::npos) continue;
                EXPECT_EQ(line, std::string("@@ ") + k.key);
                found = true;
                continue;
            }
            // A blank line is fine here: line[0] of an empty std::string is the null character, so
            // it counts as text of zero width.
            if (line[0] == '~') {
                closed = true;
                break;
            }
            EXPECT_LE(line.size(), 79u) << line;
            ++lines;
        }
        EXPECT_TRUE(found);
        EXPECT_TRUE(closed);
        EXPECT_GT(lines, 0);
    }
}
