// commerce_session_test.cpp: whole calls through the kingdom's trade and its
// lists: a noble rides to the black market at A0, hires and trades, drinks
// his way home to Camelot and jousts; and a noble whose jousting ended in
// five defeats finds the lists shut that day and open on the next.
#include "session/arrival_steps.h"
#include "session/road_steps.h"

#include <cstring>

namespace {

// Presses on to the Camelot menu's prompt.
::testing::AssertionResult to_camelot_prompt(session& s) { return press_on_until(s, "Enter your selection : "); }

// Waits for the whole questing list; whether it offers the black market.
bool market_offered(session& s) {
    EXPECT_TRUE(s.expect("(?)  Toggle Expert Mode On/Off"));
    const std::string& screen = s.screen();
    return screen.find("    (B)  Visit the Black Market\r\n", screen.rfind("What wouldst thou do now?")) !=
           std::string::npos;
}

}  // namespace

TEST(commerce_session, to_the_black_market_and_home_to_joust) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "B1");
        me.knights = 0;
        me.potions = 2;
        me.gold = 300;
    });
    NEED(rk);
    rk.edit_counties([] {
        set_terrain("B1", 4);
        set_terrain("A0", 4);
    });
    session s(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    EXPECT_FALSE(market_offered(s));

    // North-west to the corner, where the market keeps its tents.
    ASSERT_TRUE(play(s, "tNW\r"));
    ASSERT_TRUE(s.seen("Thou art at A0"));
    ASSERT_TRUE(market_offered(s));

    // Two knights at 35 apiece.
    s.type("b");
    ASSERT_TRUE(s.expect("THE CAPITALIST SHOPKEEPERS!"));
    ASSERT_TRUE(s.expect("Enter your selection : "));
    s.type("k");
    ASSERT_TRUE(s.expect("Knights may be hired for 35 gold pieces up front"));
    ASSERT_TRUE(s.expect("it the Shoppe?   "));
    s.type("h");
    ASSERT_TRUE(s.expect("How many knights wouldst thou hire?  (Max=8)   "));
    ASSERT_TRUE(play(s, "2\r"));
    EXPECT_TRUE(s.seen("and thy purse containest 230 gold pieces"));

    // A potion bought at 35, then one sold back to her at 25.
    s.type("b");
    ASSERT_TRUE(s.expect("Enter your selection : "));
    s.type("p");
    ASSERT_TRUE(s.expect("How many more potions (Max=6) dost thou want at 35 gold"));
    s.type("1\r");
    ASSERT_TRUE(s.expect("Thou hast 3 potions in thy possession."));
    ASSERT_TRUE(s.expect("How many of thy 3\r\npotions woulds't thou permit me to purchase at 25 gold pieces each?\"  "));
    ASSERT_TRUE(play(s, "1\r"));
    EXPECT_TRUE(s.seen("Thy purse containest 220 pieces of gold."));

    // Home by potion with one knight; the other stays at the corner.
    s.type("p");
    ASSERT_TRUE(s.expect("How many knights shall accompany thee? "));
    s.type("1\r");
    ASSERT_TRUE(s.expect("(XX for menu, M5 for Camelot)"));
    s.type("M5\r");
    ASSERT_TRUE(s.expect("(Q)uit to Menu  "));
    s.type("y");
    ASSERT_TRUE(press_on_until(s, "THOU ART IN CAMELOT"));
    ASSERT_TRUE(to_camelot_prompt(s));

    // One joust against Sir Rodney, then out of the lists.
    s.type("j");
    ASSERT_TRUE(s.expect("WELCOME TO THE TILTING ARENA!"));
    ASSERT_TRUE(s.expect("can be Hazardous to thy Health!"));
    s.type(" ");
    ASSERT_TRUE(s.expect("Enter thy opponent's rank (0 to end) "));
    s.type("9");
    ASSERT_TRUE(s.expect("Thy purse hast been lightened by 25 Gold Pieces."));
    ASSERT_TRUE(press_on_until(s, "Choose thy opponent 1-9 (0 to quit, ? for full listing)"));
    std::string joust = strip_ansi(s.screen());
    bool won = joust.find("THOU HAST DEFEATED Sir Rodney!") != std::string::npos;
    EXPECT_NE(won, joust.find("Thou hast been defeated Lord John Doe!") != std::string::npos);
    ASSERT_TRUE(s.expect("Enter thy opponent's rank (0 to end) "));
    s.type("0");
    ASSERT_TRUE(to_camelot_prompt(s));
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);

    player_record me = rk.saved();
    EXPECT_STREQ(me.location, "M5");
    EXPECT_EQ(me.knights, 1);
    EXPECT_EQ(me.potions, 0);
    EXPECT_EQ(me.jousts_used, 1);
    EXPECT_EQ(me.joust_losses, won ? 0 : 1);
    EXPECT_EQ(me.gold, 220 - 25 + (won ? 75 : 0));
    counties_file map = read_counties_file(rk.k.path("tv2/counties.tvl"));
    EXPECT_EQ(map.counties[county_index("A0")].guards, 1);
}

// Five defeats in a row shut the lists for the day; the next day's first call
// finds them open again.
TEST(commerce_session, the_lists_shut_after_five_defeats_open_the_next_day) {
    struct {
        const char* last_played;
        bool open;
    } cases[] = {{"12/22/26", false}, {"12/21/26", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.last_played);
        kingdom k;
        ASSERT_TRUE(k.lay_out());
        player_record king = as_pendragon(users(k).at(0), c.last_played);
        player_record john = noble_seen("JOHN DOE", "John Doe", FLAG_MALE | FLAG_EXPERT, c.last_played);
        john.gold = 100;
        john.jousts_used = 12;
        john.joust_losses = 5;
        write_users_file(k.path("tv2/users.tvl"), {king, john});
        k.write_dorinfo("JOHN", "DOE");
        session s(k.dir);
        ASSERT_TRUE(to_camelot_prompt(s));
        s.type("j");
        ASSERT_TRUE(s.expect("can be Hazardous to thy Health!"));
        s.type(" ");
        if (c.open) {
            ASSERT_TRUE(s.expect("Enter thy opponent's rank (0 to end) "));
            s.type("0");
        } else {
            ASSERT_TRUE(s.expect("Thou hast used all of thy jousts today"));
        }
        ASSERT_TRUE(to_camelot_prompt(s));
        s.type("x");
        EXPECT_EQ(s.wait_exit(), 0);
        player_record saved = users(k).at(1);
        EXPECT_EQ(saved.jousts_used, c.open ? 0 : 12);
        EXPECT_EQ(saved.joust_losses, c.open ? 0 : 5);
    }
}
