// info_broker_test.cpp: the spy's reports on cities (by square or name) and on
// nobles, his fees and what he keeps of them, and the monarch's free service.
#include "commerce/commerce.h"
#include "kit/kingdoms.h"

#include <cstdint>

// Each test feeds scripted keys to information_broker through run, then checks the gold left to
// the caller and the text on the screen. The key c leads to the report on a city and l to the one
// on a noble, with the fee question answered by y or n. A city costs 200 gold and a noble 500,
// while a crowned caller pays nothing. SetUp gives the caller 1000 gold and lays out cities at C3
// and M5, whose figures the expected reports repeat.
class info_broker : public market_kingdom {
protected:
    void SetUp() override {
        market_kingdom::SetUp();
        // After the owner come the guards, the daily tax rate and the tax on hand: the reports on
        // C3 show 12, 7 and 40.
        city("C3", "Lord Galahad", 12, 7, 40);
        std::strcpy(square("C3").county_name, "Thornbury");
        city("M5", "King Arthur", 33, 10, 2);
        std::strcpy(camelot.county_name, "Camelot");
        current_player.gold = 1000;
    }
};

TEST_F(info_broker, a_city_by_square_or_by_name) {
    // A paid question takes 1000 gold to 800 even when no city is found. With 199 gold the fee is
    // out of reach, so nothing is taken, though the rebuke still waits for a key.
    struct {
        const char* what;
        bool monarch;
        int32_t gold;
        const char* typed;
        int32_t gold_after;
        bool pressed;          // the report or the excuse waits for a key
        // True also where the caller declines or cannot pay; false for the monarch, for an entry
        // refused before the question, and for quitting.
        bool fee_asked;
        const char* shown;
    } cases[] = {
        {"Camelot by square names the monarch", false, 1000, "cM5\ry", 800, true, true, "Owner : King Arthur"},
        {"lower case is a square too", false, 1000, "cm5\ry", 800, true, true, "Location : M5"},
        {"by name in any case", false, 1000, "cthornBURY\ry", 800, true, true, "Tax on hand : 40   Daily tax rate : 7"},
        {"his own city amuses the spy", false, 1000, "cC3\ry", 800, true, true, "thine OWN city"},
        {"no city there: the fee kept", false, 1000, "cB2\ry", 800, true, true,
         "Your Worship, there is no city at that location.\r\nbut I thank thee for the 200 gold coins!\r\n"},
        {"no such city: the fee kept", false, 1000, "cAtlantis\ry", 800, true, true,
         "Your Worship, there is no such city in the kingdom.\r\n"},
        {"not a square: nothing asked", false, 1000, "c5M\ry", 1000, false, false, "Square or city name :"},
        {"declined", false, 1000, "cC3\rn", 1000, false, true, "Wilt thou pay him?"},
        {"199 gold: rebuked", false, 199, "cC3\ry", 199, true, true, "Thou art a Rogue and a Scoundrel!"},
        {"the monarch pays nothing", true, 10, "cC3\r", 10, true, false, "Guards defending the city : 12"},
        {"quit", false, 1000, "q", 1000, false, false, "or (Q)uit to menu?"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The crown and the gold are set after this call, so each row starts from its own values
        // and not from what the row before left.
        afresh();
        if (c.monarch) crown_caller();
        current_player.gold = c.gold;
        // The extra byte is the key that a "Press a Key" wait takes; rows without such a wait do
        // not need it.
        std::string s = run(information_broker, std::string(c.typed) + "\x01");
        EXPECT_EQ(current_player.gold, c.gold_after);
        // Compared with the flag rather than just expected, so a wait that should not appear fails
        // the row too.
        EXPECT_EQ(has(s, "Press a Key"), c.pressed) << s;
        EXPECT_EQ(has(s, "Wilt thou pay him?"), c.fee_asked) << s;
        EXPECT_TRUE(has(s, c.shown)) << s;
    }
}

TEST_F(info_broker, the_city_report_reads_in_full) {
    std::string s = run(information_broker, "cm5\ry ");
    EXPECT_TRUE(has(s, "Camelot")) << s;
    for (const char* line : {"Location : M5", "Owner : King Arthur", "Tax on hand : 2   Daily tax rate : 10",
                             "Guards defending the city : 33"})
        EXPECT_TRUE(has(s, line)) << line;
    EXPECT_FALSE(has(s, "thine OWN city"));
    // An empty owner must read as "nobody". The first report leaves 800 of the 1000 gold, enough
    // for this second fee.
    city("D4", "", 0, 5, 0);
    s = run(information_broker, "cD4\ry ");
    EXPECT_TRUE(has(s, "Owner : nobody"));
}

TEST_F(info_broker, a_noble_by_title) {
    player_record& lady = rival("Guinevere", "F6");
    // Without FLAG_MALE she is titled Lady, which the typed name relies on, and the report speaks
    // of "her".
    lady.flags = 0;
    lady.knights = 40;
    lady.gold = 123;
    lady.vault = 4567;
    // M5 is Camelot's square, so the report must give the protection line in place of the
    // invitation to rob him.
    rival("Kay", "M5").gold = 9;
    struct {
        const char* what;
        bool monarch;
        const char* typed;
        int32_t gold_after;
        const char* shown;
        // Text that must not appear, which catches a report that takes the wrong branch or says
        // too much.
        const char* hidden;
    } cases[] = {
        {"found, and a nudge", false, "ylady guinevere\r", 500,
         "Lady Guinevere is at location F6 with 40 knights.\r\nThere are 123 gold coins upon her,\r\n"
         "and 4567 in the vault at Camelot.\r\nAll of it can be thine if thou canst prevail!\r\n"
         "Or mayhap thou hast a better notion of\r\nwhat thou wouldst like to do with her. <nudge>\r\n",
         "under the protection"},
        {"in Camelot he is safe", false, "yLord Kay\r", 500,
         "In Camelot that person is under the protection of the King\r\n", "All of it can be thine"},
        {"the crown cannot be asked after", false, "yKing Arthur\rLord Nobody\r", 500,
         "There is no such player!\r\n  But I thank thee for the 500 coins.\r\n", "Arthur is at"},
        {"declined", false, "n", 1000, "Art thou still interested?  ", "Name : "},
        {"the monarch asks for free", true, "Lady Guinevere\r", 1000, "No charge for you, your Highness\r\n",
         "All of it can be thine"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gold is refilled for each row but the crown is never taken back, so the monarch's row
        // has to stay last.
        current_player.gold = 1000;
        if (c.monarch) crown_caller();
        // The King Arthur row types a second name after the first, yet ends at 500: the fee is
        // taken once, not for each name. The monarch's row has no y because no fee question is put
        // to him.
        std::string s = run(information_broker, std::string("l") + c.typed + " ");
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_TRUE(has(s, c.shown)) << s;
        EXPECT_FALSE(has(s, c.hidden)) << s;
        // The offer appears in every row, declined or free, since it comes before any answer.
        // "mother" does not occur within "brother", so this tells the two wordings apart.
        EXPECT_TRUE(has(s, "mother for a modest fee.  You\r\n"));
    }
}

// A Lady is offered her spy's little brother.
TEST_F(info_broker, a_lady_hears_of_a_little_brother) {
    // The flag and the title word are separate state, so both are changed to make the caller a
    // Lady.
    current_player.flags = 0;
    std::strcpy(player_title_word, "Lady");
    // Declining is enough here, as the offer is already on the screen when the question is put.
    std::string s = run(information_broker, "ln");
    EXPECT_TRUE(has(s, "little brother for a modest fee.  You\r\n"));
    EXPECT_TRUE(has(s, "a person of noble birth.  \"My little brother IS\r\n"));
}
