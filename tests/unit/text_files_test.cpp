// text_files_test.cpp: narration blocks by key, whole text files, the help
// viewer, and the fatal exits when the data is missing.
#include "call/call.h"
#include "kit/in_kingdom.h"
#include "term/term.h"

#include <cstring>

using text_files = in_kingdom;

// The key is looked for in whole lines, not just in the "@@" headers. "the DRAGON sleeps" comes
// before "@@ DRAGON", so output starts on the line after it, with "second line", and ends at the
// "~".
TEST_F(text_files, block_found_at_the_first_line_holding_its_key) {
    write("tv2/textmsg.tvl",
          "@@ FIRST\r\nthe DRAGON sleeps\r\nsecond line\r\n~\r\n@@ DRAGON\r\nnever shown\r\n~\r\n");
    show_text_message(0, "DRAGON", false);
    EXPECT_EQ(script_console_screen(), "second line\r\n");
}

TEST_F(text_files, block_whose_first_line_starts_with_a_tilde_shows_it) {
    // The number picks the file: 0 reads textmsg.tvl and 1 reads textmsg1.tvl. The line right
    // after the key is shown even though it begins with a tilde, while the bare "~" further down
    // still ends the block.
    write("tv2/textmsg1.tvl", "@@ ODD\n~ a tilde line\nnext\n~\n");
    show_text_message(1, "ODD", false);
    EXPECT_EQ(script_console_screen(), "~ a tilde line\r\nnext\r\n");
}

TEST_F(text_files, block_may_be_centred_and_ends_at_the_file_end) {
    write("tv2/textmsg.tvl", "@@ LAST\nhi\n");
    door.line_width = 40;
    show_text_message(0, "LAST", true);
    // With a width of 40, the two letters of "hi" get (40 - 2) / 2 = 19 spaces before them. The 17
    // after them bring the row to 38 columns, two short of the width.
    EXPECT_EQ(script_console_screen(), std::string(19, ' ') + "hi" + std::string(17, ' ') + "\r\n");
}

TEST_F(text_files, missing_key_logs_and_stops) {
    std::strcpy(door.log_path, "sysmsgs.tv2");
    std::strcpy(door.user_name, "A B");
    write("tv2/textmsg.tvl", "@@ ONE\nx\n~\n");
    EXPECT_TRUE(ends([] { show_text_message(0, "NOSUCHKEY", false); }));
    // Each log entry starts with the caller's name, so user_name has to be set before the call for
    // this exact match to hold.
    EXPECT_EQ(read("sysmsgs.tv2"),
              "A B Text message not found!\n\nA B Check that files TV2TEXTMSG?.TVL are current!\n\n");
    std::string shown = script_console_screen();
    EXPECT_NE(shown.find("Text message was not found!  Aborting!"), std::string::npos);
    EXPECT_NE(shown.find("Sorry, the program is not operational"), std::string::npos);
}

TEST_F(text_files, missing_file_names_itself_in_the_log) {
    std::strcpy(door.log_path, "sysmsgs.tv2");
    std::strcpy(door.user_name, "A B");
    EXPECT_TRUE(ends([] { show_text_message(1, "X", false); }));
    EXPECT_EQ(read("sysmsgs.tv2"), "A B Failed to open textmsg1.tvl\n");
}

TEST_F(text_files, text_file_reads_the_same_with_either_line_end) {
    write("tv2/a.tvl", "one\r\ntwo\r\n");
    // The second file also lacks a line end after its last line, yet a CR LF must still follow
    // "two" on the screen.
    write("tv2/b.tvl", "one\ntwo");
    show_text_file("tv2/a.tvl");
    // Taking the screen empties it as well, so the later comparison sees the second file's output
    // alone.
    std::string a = script_console_take_screen();
    show_text_file("tv2/b.tvl");
    EXPECT_EQ(a, "one\r\ntwo\r\n");
    EXPECT_EQ(script_console_screen(), a);
}

TEST_F(text_files, help_viewer_topics_missing_topic_and_enter) {
    write("tv2/help.tvl", "HELP MENU\n1) Gold\n* 1 Of Gold\nGold is good.\n* 2 Of Knights\nMany.\n*\n");
    // In order: topic 1 and a key for its pause, the missing topic 7 and a key for its pause, then
    // Enter to leave and one last key. The check for no keys left proves that each pause took
    // exactly one.
    script_console_type("1 7 \r ");
    show_help_file("tv2/help.tvl");
    std::string shown = script_console_screen();
    EXPECT_NE(shown.find("1 Of Gold\r\nGold is good.\r\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Many."), std::string::npos);
    EXPECT_NE(shown.find("Selection not found!"), std::string::npos);
    EXPECT_NE(shown.find("Hint & Tips booklet"), std::string::npos);
    // The menu page came back after every topic: three displays in all.
    size_t menus = 0;
    // Stepping one past each match keeps find from returning the same one for ever.
    for (size_t at = 0; (at = shown.find("HELP MENU", at)) != std::string::npos; ++at) ++menus;
    EXPECT_EQ(menus, 3u);
    EXPECT_EQ(script_console_keys_left(), 0u);
}

TEST_F(text_files, formatted_text_is_cut_never_overrun) {
    std::string big(200, 'y');
    print_fmt("%s", big.c_str());
    // Of the 200 characters, 81 come out and the rest are dropped, not wrapped.
    EXPECT_EQ(script_console_screen(), std::string(81, 'y'));
}

TEST_F(text_files, a_line_of_the_full_width_is_shown_as_it_stands) {
    std::string full(79, 'w'), longer(85, 'v');
    write("tv2/c.tvl", full + "\r\nnext\n" + longer + "\n");
    show_text_file("tv2/c.tvl");
    // A line of exactly 79 characters must not be followed by an empty row when its own line end
    // is read. The 85 characters of the longer line split into 79 and 6.
    EXPECT_EQ(script_console_screen(),
              full + "\r\nnext\r\n" + std::string(79, 'v') + "\r\n" + std::string(6, 'v') + "\r\n");
}

// A caller who hangs up inside the help viewer ends the call by an exception;
// the help file is closed on that way out too, call after call.
TEST_F(text_files, a_hang_up_in_the_help_viewer_leaves_no_file_open) {
    write("tv2/help.tvl", "HELP MENU\n* 1 Of Gold\nGold is good.\n*\n");
    // The directory iterator holds a descriptor of its own while it counts, but it does so in both
    // counts, so the comparison stays fair.
    auto open_files = [] {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.exists() ? 1 : 0;
        return n;
    };
    size_t before = open_files();
    // A file left open by each call would raise the count by 20.
    for (int i = 0; i < 20; ++i) {
        script_console_start("1");   // a topic, then the line goes at its pause
        try {
            show_help_file("tv2/help.tvl");
        } catch (const call_ended&) {
        }
    }
    EXPECT_EQ(open_files(), before);
}
