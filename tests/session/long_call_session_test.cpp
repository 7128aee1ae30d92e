// long_call_session_test.cpp: no run of keys, however long, crashes the door:
// the menus that show themselves again on ? do it as a loop, so a caller who
// leans on the key for a whole call on a small stack still leaves saved.
#include "session/arrival_steps.h"
#include "session/road_steps.h"

#include <cstring>

namespace {

constexpr long PRESSES = 200000;

// The real door on a stack of 256 KB (a call within a call per key would use
// it up in a few thousand presses).
session on_a_small_stack(const std::string& dir) {
    return session(dir, {"-c", std::string("ulimit -s 256; exec ") + TV2_BINARY}, {{"TV2_DOOR", "/bin/sh"}});
}

// Types `unit` over and over, a piece at a time and read between pieces,
// until `prompt` has come `times` more times; the prompts seen after the start.
long press_until(session& s, const std::string& unit, const std::string& prompt, long times) {
    long seen = 0;
    size_t looked = s.screen().size();
    std::string piece;
    for (int i = 0; i < 500; ++i) piece += unit;
    while (seen < times) {
        s.type(piece);
        if (!s.settle(30)) break;
        const std::string& screen = s.screen();
        for (size_t at = screen.find(prompt, looked); at != std::string::npos; at = screen.find(prompt, at + 1))
            ++seen;
        looked = screen.size() - std::min(screen.size(), prompt.size() - 1);
    }
    return seen;
}

// Whether the menu shown last (from its `title` on) was the short one.
bool last_menu_was_short(session& s, const std::string& title, const std::string& short_list) {
    const std::string& screen = s.screen();
    size_t at = screen.rfind(title);
    return at != std::string::npos && screen.find(short_list, at) != std::string::npos;
}

}  // namespace

// ? at the Camelot menu: the beggar at the gate is given nothing (an empty
// purse) with the y that the menu itself ignores, and his Press a Key takes a ?.
TEST(long_call_session, two_hundred_thousand_presses_of_help_at_camelot_end_saved) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "M5");
        me.gold = 0;
    });
    NEED(rk);
    session s = on_a_small_stack(rk.k.dir);
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    ASSERT_TRUE(s.settle());
    long presses = press_until(s, "?y", "Enter your selection : ", PRESSES);
    ASSERT_GE(presses, PRESSES);
    s.type(" ");   // past the beggar's Press a Key, if he came last; the menu ignores it
    ASSERT_TRUE(s.settle());
    s.type("x");
    ASSERT_TRUE(s.expect("Returning you to your BBS..."));
    EXPECT_EQ(s.wait_exit(), 0);
    // Each press turned the full menu on or off; the save kept it as last shown.
    EXPECT_EQ(bool(rk.saved().flags & FLAG_EXPERT), last_menu_was_short(s, "THOU ART IN CAMELOT", "Commands: S,F"));
}

TEST(long_call_session, two_hundred_thousand_presses_of_help_at_the_black_market_end_saved) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "A0");
        me.gold = 0;
    });
    NEED(rk);
    rk.edit_counties([] { set_terrain("A0", 4); });
    session s = on_a_small_stack(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    s.type("b");
    ASSERT_TRUE(s.expect("THE CAPITALIST SHOPKEEPERS!"));
    ASSERT_TRUE(s.expect("Enter your selection : "));
    ASSERT_TRUE(s.settle());
    long presses = press_until(s, "?", "Enter your selection : ", PRESSES);
    ASSERT_GE(presses, PRESSES);
    bool short_menu = last_menu_was_short(s, "THE CAPITALIST SHOPKEEPERS!", "Choices: h, k, p, r");
    s.type("r");
    ASSERT_TRUE(to_the_menu(s));
    leave(s);
    EXPECT_EQ(bool(rk.saved().flags & FLAG_EXPERT), short_menu);
}
