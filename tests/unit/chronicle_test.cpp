// chronicle_test.cpp: the web chronicle's own rules: the kingdom's text made
// safe for a page and for JSON, the history file read back whatever a crash
// left in it, the chart's records and nobles, and the setting that names the
// web folder.
#include "chronicle/chronicle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct text_case {
    const char* kingdom;   // bytes as a caller left them
    const char* html;
    const char* json;
};

}  // namespace

TEST(chronicle, the_kingdoms_text_is_text_in_html_and_in_json) {
    const text_case cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
         "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
        {"&amp; \"Sir\" O'Neil", "&amp;amp; &quot;Sir&quot; O&#39;Neil", "\"\\u0026amp; \\\"Sir\\\" O'Neil\""},
        {"back\\slash", "back\\slash", "\"back\\\\slash\""},
        // The PC's own letters (0x82 is e acute, 0xC9 a double-lined corner) become UTF-8.
        {"Caf\x82 \xc9", "Caf\xc3\xa9 \xe2\x95\x94", "\"Caf\xc3\xa9 \xe2\x95\x94\""},
        // Text that is already UTF-8 stays as it is.
        {"na\xc3\xafve", "na\xc3\xafve", "\"na\xc3\xafve\""},
        // A lead byte with no follower is the PC's letter, not half a sequence.
        {"\xc3(", "\xe2\x94\x9c(", "\"\xe2\x94\x9c(\""},
        // Control characters (a bell, an escape, a line end) show as the replacement mark.
        {"a\x07" "b\x1b[2Jc\n", "a\xef\xbf\xbd" "b\xef\xbf\xbd[2Jc\xef\xbf\xbd", "\"a\xef\xbf\xbd" "b\xef\xbf\xbd[2Jc\xef\xbf\xbd\""},
        {"", "", "\"\""},
    };
    for (const text_case& c : cases) {
        EXPECT_EQ(html_text(c.kingdom), c.html) << c.kingdom;
        EXPECT_EQ(json_text(c.kingdom), c.json) << c.kingdom;
    }
}

TEST(chronicle, the_history_keeps_every_sound_record_and_passes_over_the_rest) {
    std::string text =
        "12/22/26\tQueen Jane\t5980\tLord Gawain\t720\n"
        "12/22/26\n"                                  // a call with no noble to rank: sound, empty
        "12/23/26\tQueen Jane\t5980\tLord Gawain\n"   // a noble without his worth
        "12/23/26\tQueen Jane\tmuch\n"                // a worth that is no number
        "13th of Yule\tQueen Jane\t1\n"               // no date of the kingdom's
        "12/23/26\t\t100\n"                           // no name
        "12/23/26\tLord Poor\t-15\n"                  // a debt is a worth too
        "12/24/26\tQueen Jane\t6000\tLord Gaw";       // torn by a crash
    std::vector<worth_mark> marks = parse_history(text);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].date, "12/22/26");
    ASSERT_EQ(marks[0].leaders.size(), 2u);
    EXPECT_EQ(marks[0].leaders[1], (std::pair<std::string, int32_t>{"Lord Gawain", 720}));
    EXPECT_TRUE(marks[1].leaders.empty());
    EXPECT_EQ(marks[2].leaders[0].second, -15);

    // A name holding a tab or a line end cannot break its record apart.
    worth_mark m{"1/2/27", {{"Lord Tab\tby", 10}, {"Lady Line\nEnd", 20}}};
    std::vector<worth_mark> back = parse_history(history_line(m));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].leaders[0].first, "Lord Tab by");
    EXPECT_EQ(back[0].leaders[1], (std::pair<std::string, int32_t>{"Lady Line End", 20}));
}

TEST(chronicle, a_long_season_is_drawn_from_an_even_sample_ending_with_the_last_call) {
    std::vector<worth_mark> all;
    for (int i = 0; i < 1000; ++i) all.push_back({std::to_string(i % 12 + 1) + "/1/27", {{"Lord A", i}}});
    std::vector<worth_mark> drawn = chart_records(all);
    ASSERT_LE(drawn.size(), 400u);
    ASSERT_GE(drawn.size(), 100u);
    EXPECT_EQ(drawn.front().leaders[0].second, 0);
    EXPECT_EQ(drawn.back().leaders[0].second, 999);
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_LT(drawn[i - 1].leaders[0].second, drawn[i].leaders[0].second);
    std::vector<worth_mark> few(all.begin(), all.begin() + 7);
    EXPECT_EQ(chart_records(few).size(), 7u);
}

TEST(chronicle, the_chart_follows_the_last_records_five_by_name_across_the_crown) {
    std::vector<worth_mark> records = {
        {"12/22/26", {{"Lady Jane", 100}, {"Lord Bors", 90}}},
        {"12/23/26",
         {{"Queen Jane", 300}, {"Lord Bors", 90}, {"Lady Elaine", 80}, {"Lord Kay", 70}, {"Lord Bedivere", 60},
          {"Lord Lamorak", 50}}},
    };
    EXPECT_EQ(chart_nobles(records), (std::vector<std::string>{"Jane", "Bors", "Elaine", "Kay", "Bedivere"}));
    EXPECT_EQ(name_of_noble("Queen Jane"), name_of_noble("Lady Jane"));
    EXPECT_TRUE(chart_nobles({}).empty());
}

TEST(chronicle, the_setting_names_the_first_folder_that_is_no_comment) {
    namespace fs = std::filesystem;
    fs::path back = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("tv2chronicle." + std::to_string(::getpid()));
    fs::create_directories(dir / "tv2");
    fs::current_path(dir);
    const std::pair<const char*, const char*> cases[] = {
        {"# where the page goes\r\n\r\n   /var/www/kingdom  \r\n/second\n", "/var/www/kingdom"},
        {"www", "www"},
        {"# only a comment\n\n", ""},
        {"", ""},
    };
    for (const auto& [text, folder] : cases) {
        std::ofstream(dir / "tv2/web.cfg", std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(chronicle_folder(), folder) << text;
    }
    fs::remove(dir / "tv2/web.cfg");
    EXPECT_EQ(chronicle_folder(), "");
    fs::current_path(back);
    fs::remove_all(dir);
}
