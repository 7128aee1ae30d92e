// terminal_test.cpp: what the caller sees of output and what the keys give:
// line ends, 7-bit masking, centring, colours, choices and line input.
#include "call/call.h"
#include "kit/in_kingdom.h"
#include "term/kit.h"
#include "term/term.h"

#include <cstring>

using terminal = in_kingdom;

// A carriage return goes in only where a line feed lacks one: "a\r\nb" passes unchanged, while
// "x\n\ny" gains two.
TEST_F(terminal, print_text_inserts_cr_before_lone_line_feeds) {
    struct { const char* in; const char* out; } cases[] = {
        {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\n", "\r\n"}, {"x\n\ny", "x\r\n\r\ny"},
    };
    for (auto& c : cases) {
        // Taking the screen also empties it, so that each case is compared with its own output
        // alone.
        script_console_take_screen();
        print_text(c.in);
        EXPECT_EQ(script_console_screen(), c.out) << c.in;
    }
}

// Without ANSI the top bit is dropped: 0xE9 & 0x7F = 0x69. The first print relies on the fixture
// starting with ansi off.
TEST_F(terminal, print_text_masks_to_seven_bits_without_ansi) {
    print_text("\xE9");
    EXPECT_EQ(script_console_take_screen(), "\x69");
    door.ansi = true;
    print_text("\xE9");
    EXPECT_EQ(script_console_take_screen(), "\xE9");
}

// Runs of text are copied whole: the bytes that mask to a line feed or a
// carriage return on a 7-bit line still count as such, on both sides of the
// built line's length.
TEST_F(terminal, masked_line_ends_count_as_line_ends_on_a_seven_bit_line) {
    std::string long_run(94, 'x');
    struct { bool ansi; std::string in, out; } cases[] = {
        {false, "a\x8A" "b", "a\r\nb"},
        {false, "a\x8D\nb", "a\r\nb"},
        {false, "\x8A\x8A", "\r\n\r\n"},
        {true, "a\x8A" "b\n", "a\x8A" "b\r\n"},
        {false, long_run + "\x8A" + long_run + "y\x8A", long_run + "\r\n" + long_run + "y\r\n"},
        // A masked line feed just past a whole built line: its carriage return
        // follows the run sent before it.
        {false, long_run + "x\x8A" "b", long_run + "x\r\nb"},
        {true, long_run + "\n" + long_run + "y\n", long_run + "\r\n" + long_run + "y\r\n"},
    };
    for (auto& c : cases) {
        door.ansi = c.ansi;
        script_console_take_screen();
        print_text(c.in.c_str());
        EXPECT_EQ(script_console_take_screen(), c.out) << c.in;
    }
}

TEST_F(terminal, long_text_is_sent_whole_in_several_lines) {
    std::string text(300, 'x');
    text += "\n";
    print_text(text.c_str());
    EXPECT_EQ(script_console_screen(), std::string(300, 'x') + "\r\n");
}

// The left pad is half the free width, rounded down: (40 - 7) / 2 = 16. Trailing spaces then bring
// text, padding and CR LF together to the width: 16 + 7 + 15 + 2 = 40. At 80/78 the text and its
// line end already take the 80.
TEST_F(terminal, center_pads_to_the_line_width) {
    struct { int width; int len; std::string expect_prefix; size_t total; } cases[] = {
        {80, 77, " ", 80},              // pad 1, no trailing spaces
        {80, 78, "", 80},               // too long: printed unpadded
        {40, 7, std::string(16, ' '), 40},
    };
    for (auto& c : cases) {
        door.line_width = uint16_t(c.width);
        std::string text(size_t(c.len), 'T');
        script_console_take_screen();
        center(text.c_str());
        std::string shown = script_console_screen();
        EXPECT_EQ(shown.size(), c.total) << c.width << "/" << c.len;
        // Reading one character past the prefix proves that the pad is no longer than expected.
        EXPECT_EQ(shown.substr(0, c.expect_prefix.size() + 1), c.expect_prefix + "T");
        EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n");
    }
}

// The number is a DOS attribute: 14 is bright (8) plus colour 6, which is ANSI 33; 140 is blink
// (128) plus bright plus colour 4, which is ANSI 31.
TEST_F(terminal, colour_sequences_and_silence_without_ansi) {
    char seq[24];
    color_sequence(14, seq, sizeof seq);
    EXPECT_STREQ(seq, "\033[0;1;33;40m");
    color_sequence(140, seq, sizeof seq);
    EXPECT_STREQ(seq, "\033[5;1;31;40m");
    door.ansi = false;
    set_color(12);
    EXPECT_EQ(script_console_attribute(), 7);   // the local attribute is untouched too
    door.ansi = true;
    set_color(12);
    EXPECT_EQ(script_console_attribute(), 12);
}

TEST_F(terminal, get_choice_with_and_without_default) {
    script_console_type("\r");
    EXPECT_EQ(get_choice("yn", 'n'), 'n');
    EXPECT_EQ(script_console_take_screen(), "n\r\n");
    script_console_type("Y");
    // The key is matched without regard to case and returned in the set's spelling, but echoed as
    // it was typed.
    EXPECT_EQ(get_choice("yn", 'n'), 'y');
    EXPECT_EQ(script_console_take_screen(), "Y\r\n");
    // Without a default Enter and every key outside the set are ignored unechoed.
    script_console_type("\rzQ");
    EXPECT_EQ(get_choice("xlaq", 0), 'q');
    EXPECT_EQ(script_console_take_screen(), "Q\r\n");
}

TEST_F(terminal, input_line_limit_backspace_and_enter) {
    char buf[16];
    script_console_type("abcde\r");
    input_line(buf, 4);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(script_console_take_screen(), "abcde\b \b\r\n");   // the e appears and is wiped

    script_console_type("\bab\bc\r");   // a backspace on an empty line does nothing
    input_line(buf, 10);
    EXPECT_STREQ(buf, "ac");
    EXPECT_EQ(script_console_take_screen(), "ab\b \bc\r\n");

    script_console_type("\r");
    input_line(buf, 10);
    EXPECT_STREQ(buf, "");
}

// A number is read on a line of its own buffer, however wide a limit the
// caller of read_number asks for.
TEST_F(terminal, a_number_is_read_within_its_limit_and_its_buffer) {
    struct { const char* typed; int max; bool line_end; long value; const char* echoed; } cases[] = {
        {"250\r", 4, false, 250, "250\r\n"},
        {"12345\r", 2, false, 12, "123\b \b4\b \b5\b \b\r\n"},
        {"77\r", 5, true, 77, "77\r\n\r\n"},
        {"-9\r", 3, false, -9, "-9\r\n"},
        {"many\r", 4, false, 0, "many\r\n"},
        {"\r", 6, false, 0, "\r\n"},
        {"99999999999999999999\r", 80, false, 999999999999999L, nullptr},
    };
    for (auto& c : cases) {
        script_console_take_screen();
        script_console_type(c.typed);
        EXPECT_EQ(read_number(c.max, c.line_end), c.value) << c.typed;
        if (c.echoed) EXPECT_EQ(script_console_take_screen(), c.echoed) << c.typed;
    }
}

TEST_F(terminal, every_line_end_a_terminal_sends_is_one_enter) {
    char buf[16];
    script_console_type("ab\r\ncd\nef\r");
    // The length is given because the NUL after the CR would otherwise end the string at "gh\r".
    script_console_type(std::string("gh\r\0ij\r", 7));
    input_line(buf, 10);
    EXPECT_STREQ(buf, "ab");
    // The line feed left over from "ab\r\n" must be swallowed, or this read would return an empty
    // line.
    input_line(buf, 10);
    EXPECT_STREQ(buf, "cd");
    input_line(buf, 10);
    EXPECT_STREQ(buf, "ef");
    input_line(buf, 10);
    EXPECT_STREQ(buf, "gh");
    input_line(buf, 10);
    EXPECT_STREQ(buf, "ij");
    script_console_type("x\x7Fy\r");   // DEL is a backspace
    input_line(buf, 10);
    EXPECT_STREQ(buf, "y");
}

// A CR that ended one call says nothing of the next: its first LF is an Enter.
TEST_F(terminal, a_new_call_forgets_the_last_calls_cr) {
    script_console_type("\r");
    EXPECT_EQ(get_key(), '\r');
    reset_session();
    script_console_type("\nq");
    EXPECT_EQ(get_key(), '\r');
    EXPECT_EQ(get_key(), 'q');
}

// The prompt is 23 characters wide, so it starts at (80 - 23) / 2 = 28 or (40 - 23) / 2 = 8.
// Wiping it takes a CR, one space more than the columns used (52 for 51), and a CR again.
TEST_F(terminal, press_a_key_is_centred_and_erased) {
    for (int width : {80, 40}) {
        door.line_width = uint16_t(width);
        script_console_take_screen();
        script_console_type(" ");
        press_a_key();
        std::string shown = script_console_screen();
        size_t at = shown.find("<<*>>");
        EXPECT_EQ(at, width == 80 ? 28u : 8u);
        EXPECT_EQ(shown.substr(at + 23, 1), "\r");
        EXPECT_EQ(shown.substr(at + 24), std::string(size_t(at) + 24, ' ') + "\r");
    }
}

TEST_F(terminal, the_end_of_the_keyboard_ends_the_call) {
    int status = -1;
    EXPECT_TRUE(ends([] { get_key(); }, &status));
    EXPECT_EQ(status, 0);
    EXPECT_NE(script_console_screen().find("Returning you to your BBS..."), std::string::npos);
}

TEST(kit, string_helpers) {
    EXPECT_EQ(trim_end("  a b  \t"), "  a b");
    EXPECT_EQ(trim_both("  a b  "), "a b");
    EXPECT_TRUE(is_blank(" \t "));
    EXPECT_FALSE(is_blank(" x"));
    EXPECT_EQ(find_nocase("door.TXTx", ".txt"), 4);
    char s[] = "abcdef";
    delete_chars(s, 2, 10);
    EXPECT_STREQ(s, "ab");
    EXPECT_EQ(strip_controls("a\033[2Jb\x7F\tc"), "a[2Jbc");
    // The literal is split because "\x9B2" would be read as one longer hex escape.
    EXPECT_EQ(strip_controls("x\x9B" "2Jy\x07\xFFz"), "x2Jyz");
}

TEST_F(terminal, a_hang_up_ends_a_local_key_wait_through_the_exit) {
    platform_set_hangup(true);
    script_console_type("x");
    int status = -1;
    bool ended = ends([] { get_key(); }, &status);
    // Put back before anything is checked, so that the hang-up does not reach the tests that
    // follow.
    platform_set_hangup(false);
    EXPECT_TRUE(ended);
    EXPECT_EQ(status, 0);
}
