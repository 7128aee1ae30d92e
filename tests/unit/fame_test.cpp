// fame_test.cpp: the hall of fame's lines read back as written; a season torn
// off in its append and a stray line are passed over, never half-read.
#include "world/fame.h"

#include <gtest/gtest.h>

namespace {

// Sample seasons are written with fame_block, joined or damaged as text, and read again with
// parse_fame. What comes back is compared season by season through text_of, which flattens a
// season to a string. Only whole seasons may return, in the order written.
fame_season season(int number, const char* ended, const char* monarch) {
    fame_season s;
    s.number = number;
    s.ended_on = ended;
    s.monarch = monarch;
    s.nobles = {{"King Bors", 120345, 4, 80}, {"Lady Gwen", 9000, 0, 25}};
    s.rulers = {{"King Arthur the Impotent", "1/1/91", 12}, {"King Bors", "1/13/91", 300}};
    return s;
}

// One string comparison then covers the scalar fields and both lists, so a lost, added or
// reordered noble or ruler shows up as a differing line.
std::string text_of(const fame_season& s) {
    std::string out = std::to_string(s.number) + " " + s.ended_on + " " + s.monarch + "\n";
    for (const fame_noble& n : s.nobles)
        out += n.title + "|" + std::to_string(n.worth) + "|" + std::to_string(n.fiefs) + "|" +
               std::to_string(n.knights) + "\n";
    for (const fame_ruler& r : s.rulers) out += r.name + "|" + r.crowned_on + "|" + std::to_string(r.days) + "\n";
    return out;
}

std::string dos(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

}  // namespace

TEST(fame, seasons_read_back_as_written_and_torn_ones_are_passed_over) {
    // The second season has an empty monarch, so an empty field must also survive the round trip.
    fame_season one = season(1, "12/30/26", "King Bors"), two = season(2, "6/30/27", "");
    std::string whole = fame_block(one) + fame_block(two);
    std::string torn = fame_block(two);
    // The cut falls at the first "ruler", so everything from there on is lost. Were the word
    // absent, find would give npos, the block would stay whole and the torn case would read two
    // seasons instead of one.
    torn = torn.substr(0, torn.find("ruler"));   // the append stopped before its end line
    fame_season tabbed = one;
    tabbed.nobles[0].title = "Lord\tTab\nNewline";
    struct fame_case {
        const char* what;
        std::string text;
        std::vector<fame_season> read;
    } cases[] = {
        {"two whole seasons", whole, {one, two}},
        {"a torn last season", fame_block(one) + torn, {one}},
        {"DOS line ends and a stray line", dos("# a note\n" + fame_block(one) + "stray\tline\n"), {one}},
        {"nothing yet", "", {}},
    };
    for (const fame_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<fame_season> got = parse_fame(c.text);
        ASSERT_EQ(got.size(), c.read.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(text_of(got[i]), text_of(c.read[i]));
    }
    // A name holding a separator stays one field.
    std::vector<fame_season> got = parse_fame(fame_block(tabbed));
    ASSERT_EQ(got.size(), 1u);
    // The tab and the newline each come back as one space.
    EXPECT_EQ(got[0].nobles[0].title, "Lord Tab Newline");
    EXPECT_EQ(got[0].nobles[1].title, "Lady Gwen");
}
