// sorceress_test.cpp: Morgan la Fey's potions: bought at 25 in Camelot and 35
// at the black market, sold to her at 25 by the monarch and at the market,
// and her refusals.
#include "commerce/commerce.h"
#include "kit/kingdoms.h"

#include <cstdint>

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class sorceress_test : public market_kingdom {};

TEST_F(sorceress_test, potions_bought_and_sold_where_she_deals) {
    // The sums follow from the prices: two at 25 leave 100 - 50 = 50, two at the market leave 100
    // - 70 = 30, and four sold by the monarch bring 100 + 100 = 200. Five at 25 would cost 125, so
    // a purse of 100 is refused and nothing changes. In the satchel row only one of the three
    // potions fits under 65535, and only that one is paid for: 1000 - 25 = 975.
    struct {
        const char* what;
        bool monarch, black_market;
        int32_t gold;
        uint16_t potions;
        const char* typed;
        uint16_t potions_after;
        int32_t gold_after;
        bool buying_asked, selling_asked;
        const char* shown;
    } cases[] = {
        {"two at 25", false, false, 100, 0, "2\r", 2, 50, true, false, "Thou hast 2 potions in thy possession.\r\n"},
        {"one is a potion", false, false, 100, 0, "1\r", 1, 75, true, false, "Thou hast 1 potion in thy possession.\r\n"},
        {"24 gold: sent away", false, false, 24, 3, "1\r", 3, 24, false, false,
         "Away with thee!  My mistress hast divined that thy purse hath little weight\r\n"},
        {"beyond the purse", false, false, 100, 0, "5\r", 0, 100, true, false, "Thou art a Rogue and a Scoundrel!"},
        {"a negative purchase", false, false, 100, 0, "-1\r", 0, 100, true, false, "closer to the headsman's axe!"},
        {"the market: 35 to buy, then the sale", false, true, 100, 0, "2\r0\r", 2, 30, true, true,
         "(Max=2) dost thou want at 35 gold\r\n"},
        {"the market, no gold, potions: only the sale", false, true, 0, 3, "2\r", 1, 50, false, true,
         "\"Thou hast 1 potion in thy possession.\r\nThy purse containest 50 pieces of gold.\r\nFare thee well!\"\r\n"},
        {"the market, no gold, no potions", false, true, 0, 0, "0\r", 0, 0, false, true, "Away with thee!"},
        {"the monarch only sells", true, false, 100, 4, "4\r", 0, 200, false, true, "Thou hast 0 potions"},
        {"selling more than held", true, false, 100, 4, "5\r", 4, 100, false, true, "Thou art a Rogue and a Scoundrel!"},
        {"a satchel stops at 65535", false, false, 1000, 65534, "3\r", 65535, 975, true, false,
         "Thou hast 65535 potions in thy possession."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows change the purse, the stock and the crown, so each starts over; a crown left
        // from a monarch's row would spoil the satchel row, which expects a buyer.
        afresh();
        if (c.monarch) crown_caller();
        current_player.gold = c.gold;
        current_player.potions = c.potions;
        bool ended = false;
        // The typed text answers the questions in the order they come, as "2\r0\r" does for the
        // purchase and then the sale; the three spaces are further keys after it.
        std::string s = run([&] { sorceress(c.black_market); }, std::string(c.typed) + "   ", &ended);
        EXPECT_FALSE(ended);
        EXPECT_EQ(current_player.potions, c.potions_after);
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_EQ(has(s, "How many more potions"), c.buying_asked) << s;
        EXPECT_EQ(has(s, "sayest Morgan la Fey"), c.selling_asked) << s;
        // Everyone but the monarch sees this line, even at the market or when sent away for want
        // of gold.
        EXPECT_EQ(has(s, "Thou art in the Chambers of the Sorceress"), !c.monarch);
        EXPECT_TRUE(has(s, c.shown)) << s;
    }
}

// A negative sale is jested at and then, being more than any stock, rebuked.
TEST_F(sorceress_test, a_negative_sale_is_jested_at_and_rebuked) {
    crown_caller();
    current_player.potions = 1;
    std::string s = run([] { sorceress(false); }, "-3\r   ");
    size_t jest = s.find("Your Majesty, this low humour doth not become thee!");
    // An ASSERT, because the next search starts at this position; that start is what proves the
    // rebuke comes after the jest.
    ASSERT_NE(jest, std::string::npos);
    EXPECT_NE(s.find("Thou art a Rogue and a Scoundrel!", jest), std::string::npos);
    EXPECT_TRUE(has(s, "How many of thy 1\r\npotion woulds't thou permit me to purchase at 25 gold pieces each?\"  "));
    EXPECT_EQ(current_player.potions, 1);
}

// An expert is spared the apprentice's speech.
TEST_F(sorceress_test, an_expert_skips_the_chambers_narration) {
    // With an empty purse she would send the caller away. Buying 0 leaves gold and stock alone, so
    // the two visits differ only in the expert flag.
    current_player.gold = 100;
    std::string plain = run([] { sorceress(false); }, "0\r ");
    current_player.flags |= FLAG_EXPERT;
    std::string expert = run([] { sorceress(false); }, "0\r ");
    EXPECT_TRUE(has(plain, "Morgan la Fey, brews"));
    EXPECT_FALSE(has(expert, "Morgan la Fey, brews"));
}
