// black_market_test.cpp: the market at the map's two far corners: the
// questing menu's B where the dragon is not, the market's menu and its expert
// toggle, and its shops at their own prices.
#include "commerce/commerce.h"
#include "kit/kingdoms.h"
#include "roads/roads.h"

class black_market : public market_kingdom {
protected:
    std::string allowed_keys() {
        char allowed[32];
        questing_choices(false, allowed);
        return allowed;
    }
};

// B is shown and answered at A0 and Z9 only, and never in the dragon's lair.
TEST_F(black_market, the_questing_menu_offers_it_at_the_corners) {
    struct {
        const char* square;
        int16_t guards;
        bool offered;
    } cases[] = {
        {"A0", 0, true}, {"Z9", 5, true}, {"A0", ROYAL_PATROL, true}, {"Z9", DRAGON_LAIR, false},
        {"A9", 0, false}, {"Z0", 0, false}, {"B1", 0, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.square);
        afresh();
        std::strcpy(current_player.location, c.square);
        terrain(c.square, 4, c.guards);
        EXPECT_EQ(allowed_keys().find('b') != std::string::npos, c.offered);
        // B, then the market's R, then the map to end the menu where B was refused.
        std::string s = run(questing_menu, "brm ");
        EXPECT_EQ(has(s, "    (B)  Visit the Black Market\r\n"), c.offered);
        EXPECT_EQ(has(s, "THE CAPITALIST SHOPKEEPERS!"), c.offered);
    }
    current_player.flags |= FLAG_EXPERT;
    std::strcpy(current_player.location, "A0");
    terrain("A0", 4, 0);
    std::string s = run(questing_menu, "br");
    EXPECT_TRUE(has(s, "Enter Choice : M,X,D,A,O,E,T,P,S,B,?"));
}

// The menu in full, then the expert's line after ?; H leads down the alley
// to the thieves' den.
TEST_F(black_market, the_menu_and_its_expert_toggle) {
    std::string den = run(black_market_menu, "he");
    EXPECT_TRUE(has(den, "Which way dost thou choose?  (L)eft, (R)ight, or (E)xit? : e")) << den;
    std::string s = run(black_market_menu, "?r");
    size_t full = s.find("(K)  The Knight Shoppe");
    size_t line = s.find("\r\nChoices: h, k, p, r (? for full menu)  \r\nEnter your selection : ");
    ASSERT_NE(full, std::string::npos) << s;
    ASSERT_NE(line, std::string::npos) << s;
    EXPECT_LT(full, line);
    EXPECT_TRUE(current_player.flags & FLAG_EXPERT);
    EXPECT_EQ(script_console_keys_left(), 0u);
}

// The market's shops: knights at 35, bought at 25; potions at 35.
TEST_F(black_market, its_shops_keep_their_own_prices) {
    current_player.gold = 100;
    current_player.knights = 10;
    current_player.potions = 0;
    std::string s = run(black_market_menu, "ks4\r ");
    EXPECT_EQ(current_player.knights, 6);
    EXPECT_EQ(current_player.gold, 200);
    EXPECT_FALSE(has(s, "posted for all to see"));
    s = run(black_market_menu, "kh2\r ");
    EXPECT_EQ(current_player.knights, 8);
    EXPECT_EQ(current_player.gold, 130);
    s = run(black_market_menu, "p1\r0\r ");
    EXPECT_EQ(current_player.potions, 1);
    EXPECT_EQ(current_player.gold, 95);
    EXPECT_TRUE(has(s, "sayest Morgan la Fey"));
}
