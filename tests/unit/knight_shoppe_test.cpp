// knight_shoppe_test.cpp: the Knight Shoppe's prices for nobles and the
// monarch, the purse that decides, the king's limits on buying, and the
// public notice of a large sale to the crown.
#include "commerce/commerce.h"
#include "kit/kingdoms.h"
#include "messages/messages.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdio>

// Drives the shop's hiring, selling and greeting through a scripted console and checks both what
// the caller reads and what changes hands. Each case sets the shared state first (the caller's
// purse and retinue, the monarch in players[0], Camelot's guards), then hands run() the shop call
// with the keys to type and gets the screen text back. The two tables start every row from
// afresh(), so no row leans on the one before it. The public notice is checked on the screen and
// in tv2/messages.tvl.
class knight_shoppe : public market_kingdom {};

// Hiring: the price for who is asking and where, and what the purse allows.
TEST_F(knight_shoppe, hiring_is_paid_for_by_the_purse) {
    // A purse that cannot buy even one knight is rebuked before any question: 19 is short of 20,
    // and 34 is short of the market's 35. Otherwise the offered maximum is the gold divided by the
    // price, held to 65535: 2000000 / 20 would be 100000. A monarch pays 50 at Camelot but the
    // common 35 at the market.
    struct {
        const char* what;
        bool monarch, black_market;
        int32_t gold;
        uint16_t knights;
        const char* typed;
        uint16_t knights_after;
        // Only knights who really join are paid for. With 65530 in the retinue and 10 asked for, 5
        // fit under 65535, so 1000 gold falls by 5 * 20 to 900.
        int32_t gold_after;
        const char* shown;   // a line the caller must see
        bool asked;          // the "How many" question came
    } cases[] = {
        {"19 gold: rebuked at once", false, false, 19, 5, "3\r", 5, 19, "Thou art a Rogue and a Scoundrel!", false},
        {"34 gold at the market", false, true, 34, 5, "3\r", 5, 34, "Thou art a Rogue and a Scoundrel!", false},
        {"none hired", false, false, 100, 0, "0\r", 0, 100, "Thou hast 0 knight attending thee\r\n", true},
        {"one in the retinue", false, false, 100, 1, "0\r", 1, 100, "Thou hast 1 knight attending thee\r\n", true},
        {"five at 20", false, false, 100, 0, "5\r", 5, 0,
         "Thou hast 5 knights attending thee\r\nand thy purse containest 0 gold pieces\r\n", true},
        {"more than the purse", false, false, 100, 0, "6\r", 0, 100, "Thou art a Rogue and a Scoundrel!", true},
        {"a negative count", false, false, 100, 0, "-2\r", 0, 100, "closer to the headsman's axe!", true},
        {"no number reads 0", false, false, 100, 3, "lots\r", 3, 100, "Thou hast 3 knights attending thee", true},
        {"the market asks 35", false, true, 100, 0, "2\r", 2, 30, "(Max=2)", true},
        {"royal guards at 50", true, false, 100, 0, "2\r", 2, 0, "(Max=2)", true},
        {"the monarch at the market pays 35", true, true, 100, 0, "2\r", 2, 30, "(Max=2)", true},
        {"a retinue stops at 65535", false, false, 1000, 65530, "10\r", 65535, 900,
         "Thou hast 65535 knights attending thee", true},
        {"a great purse is no empty one", false, false, 2000000, 0, "1\r", 1, 1999980, "(Max=65535)", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        afresh();
        // The crown has to come after afresh(), which starts the case over, and the row's gold and
        // knights come last so that they are the values the shop sees.
        if (c.monarch) crown_caller();
        current_player.gold = c.gold;
        current_player.knights = c.knights;
        bool ended = false;
        // The blanks after the typed count are there for any pauses that follow it. The flag shows
        // that even a rebuke brings the caller back from the shop and does not end the call.
        std::string s = run([&] { hire_knights(c.black_market); }, std::string(c.typed) + "  ", &ended);
        EXPECT_FALSE(ended);
        EXPECT_EQ(current_player.knights, c.knights_after);
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_TRUE(has(s, c.shown)) << s;
        EXPECT_EQ(has(s, "How many knights wouldst thou hire?"), c.asked);
    }
}

// The shop's greeting: what a noble is offered at Camelot and at the market,
// and the monarch's Royal Guards.
TEST_F(knight_shoppe, the_greeting_names_the_prices_of_the_place) {
    current_player.gold = 100;
    current_player.knights = 4;
    std::string s = run([] { knight_shop(false); }, "x");
    EXPECT_TRUE(has(s, "Thou hast 4 of thy knights with thee,\r\nand I see from the bulge in thy purse that\r\n"
                       "thou art carrying 100 pieces of gold.\r\n\r\n"
                       "Knights may be hired for 20 gold pieces up front\r\n"
                       "and 10 gold pieces apiece per day.\r\n"
                       "Thy rejects may be sold into thy ruler's service\r\n"
                       "for 10 gold pieces.  What wouldst thou do today?\r\n"
                       "     (H)ire Knights\r\n     (S)ell Knights\r\n or e(X)it the Shoppe?   "))
        << s;
    s = run([] { knight_shop(true); }, "x");
    EXPECT_TRUE(has(s, "Knights may be hired for 35 gold pieces up front\r\nand 10 gold pieces apiece per day.\r\n"
                       "Or we will purchase knights of thy retinue for 25\r\n"));
    // With no knights to sell, the market's own offer of 25 gives way to the ordinary wording,
    // though the place is still the market.
    current_player.knights = 0;
    s = run([] { knight_shop(true); }, "x");
    EXPECT_TRUE(has(s, "Thy rejects may be sold into thy ruler's service"));
    crown_caller();
    // No H is typed, yet a guard is hired: the monarch comes to the question of how many without
    // choosing from the menu.
    s = run([] { knight_shop(false); }, "  1\r ");
    EXPECT_TRUE(has(s, "Royal Guards may be hired for 50 gold pieces, Your Majesty.\r\n"));
    EXPECT_FALSE(has(s, "(S)ell"));
    EXPECT_EQ(current_player.knights, 1);
}

// Selling: the king's limits on his retinue and Camelot's guards together,
// the shop at the market that buys everything, and the notice of 20 or more.
TEST_F(knight_shoppe, the_king_buys_within_his_limits) {
    // The limit counts the monarch's retinue and Camelot's guards together. At 1990 held the crown
    // buys up to 2150, so 160 of the 200 offered are taken; at 2000 it buys none. The sum is kept
    // in 16 bits: 65000 + 1000 comes to 464, and the sale goes on. The market has no such limit
    // and leaves the guards as they were.
    struct {
        const char* what;
        bool black_market;
        uint16_t kings_knights;
        int16_t guards;
        uint16_t knights;
        const char* typed;
        uint16_t knights_after;
        // The caller starts with no gold, so this is the whole price: 10 apiece from the crown, 25
        // at the market. Knights the crown declines are not paid for: 160 sold bring 1600.
        int32_t gold_after;
        // Knights sold to the crown join the garrison, which stops at INT16_MAX: 32700 + 100 would
        // pass 32767. The seller is still paid for all 100.
        int16_t guards_after;
        bool notice;
        const char* shown;
        // Kept last with a default, so that the rows about a king can leave it out.
        bool queen = false;   // a Queen reigns
    } cases[] = {
        {"1990 held: only 160 of 200", false, 990, 1000, 300, "200\r", 140, 1600, 1160, true,
         "The king already owns many knights.  He is only willing to purchase\r\n160 from thee at this time.\r\n"},
        {"2000 held: none", false, 1000, 1000, 300, "200\r", 300, 0, 1000, false,
         "The king hath a surfeit of knights, he is not buying today.\r\n"},
        {"2000 held by a queen: none", false, 1000, 1000, 300, "200\r", 300, 0, 1000, false,
         "The queen hath a surfeit of knights, she is not buying today.\r\n", true},
        {"1990 held by a queen: only 160 of 200", false, 990, 1000, 300, "200\r", 140, 1600, 1160, true,
         "The queen already owns many knights.  She is only willing to purchase\r\n", true},
        {"a 16-bit sum wraps and he buys", false, 65000, 1000, 50, "10\r", 40, 100, 1010, false,
         "How many knights wouldst thou sell to King Arthur?   "},
        {"a wrapped sum never wraps the garrison", false, 33300, 32700, 100, "100\r", 0, 1000, INT16_MAX, true,
         "and thy purse containest 1000 gold pieces"},
        {"20 posts the notice", false, 0, 0, 30, "20\r", 10, 200, 20, true,
         "The following message hast been posted for all to see:\r\n"},
        {"19 does not", false, 0, 0, 30, "19\r", 11, 190, 19, false, "and thy purse containest 190 gold pieces\r\n"},
        {"the market buys 20 at 25, no notice", true, 0, 0, 30, "20\r", 10, 500, 0, false,
         "How many knights wouldst thou sell?   "},
        {"more than he owns", false, 0, 0, 5, "6\r", 5, 0, 0, false, "Thou art a Rogue and a Scoundrel!"},
        {"a negative count", false, 0, 0, 5, "-1\r", 5, 0, 0, false, "closer to the headsman's axe!"},
        {"one left is one knight", true, 0, 0, 2, "1\r", 1, 25, 0, false, "Thou hast 1 knight attending thee\r\n"},
        {"none left are knights", true, 0, 0, 2, "2\r", 0, 50, 0, false, "Thou hast 0 knights attending thee\r\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        afresh();
        players[0].knights = c.kings_knights;
        // A monarch without FLAG_MALE is spoken of as a queen. The cast brings the inverted mask,
        // which ~ widens to int, back to the width of the flags.
        if (c.queen) players[0].flags &= uint16_t(~FLAG_MALE);
        camelot.guards = c.guards;
        current_player.knights = c.knights;
        current_player.gold = 0;
        std::string s = run([&] { sell_knights(c.black_market); }, std::string(c.typed) + "   ");
        EXPECT_EQ(current_player.knights, c.knights_after);
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_EQ(camelot.guards, c.guards_after);
        EXPECT_TRUE(has(s, c.shown)) << s;
        EXPECT_EQ(has(s, "posted for all to see"), c.notice);
        // The file must be absent when no notice is due, so one left behind by an earlier row
        // would fail this check. The row selling 19 comes right after the row that posts for 20.
        EXPECT_EQ(platform_file_exists("tv2/messages.tvl"), c.notice);
    }
}

// The notice as it is filed for every player to read.
TEST_F(knight_shoppe, the_notice_names_the_sale_the_king_and_his_ally) {
    // The notice is dated from this global, so it is fixed before the sale to give the date
    // compared below.
    std::strcpy(today, "12/22/26");
    current_player.knights = 25;
    run([] { sell_knights(false); }, "25\r  ");
    std::FILE* f = std::fopen("tv2/messages.tvl", "rb");
    ASSERT_NE(f, nullptr);
    message_record m{};
    // Reading has to succeed before any field is compared; the record was zeroed above, and a
    // failed read would otherwise show up only as a string of wrong texts.
    ASSERT_TRUE(read_message(f, m));
    std::fclose(f);
    EXPECT_STREQ(m.recipient, "PUBLIC NOTICE");
    EXPECT_STREQ(m.date, "12/22/26");
    EXPECT_STREQ(m.lines[0], "There hast been a sale of 25 knights");
    EXPECT_STREQ(m.lines[1], "to King Arthur");
    EXPECT_STREQ(m.lines[2], "at a price of ten gold coins apiece.");
    EXPECT_STREQ(m.lines[3], "The following noble is a regal ally:");
    EXPECT_STREQ(m.sender, "Lord Galahad");
}

// A sale never wraps the purse into debt.
TEST_F(knight_shoppe, a_full_purse_stays_full) {
    // The market pays 100 * 25 = 2500 where there is room for only 100, so the purse stops at
    // INT32_MAX. All 100 knights leave even so, and the 2400 above the limit is lost to the
    // seller.
    current_player.gold = INT32_MAX - 100;
    current_player.knights = 100;
    run([] { sell_knights(true); }, "100\r ");
    EXPECT_EQ(current_player.gold, INT32_MAX);
    EXPECT_EQ(current_player.knights, 0);
}
