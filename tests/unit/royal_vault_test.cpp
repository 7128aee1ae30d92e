// royal_vault_test.cpp: the scribe's tally: gold moved between purse and vault,
// and a request beyond the caller's means refused.
#include "camelot/camelot.h"
#include "kit/kingdoms.h"
#include "world/players.h"

class royal_vault_test : public in_camelot {};

// The caller names what his purse shall hold; the vault keeps the rest.
TEST_F(royal_vault_test, the_purse_holds_what_the_caller_names) {
    struct {
        int32_t vault, gold;
        const char* typed;
        int32_t vault_after, gold_after;
        bool stunned;
    } cases[] = {
        {100, 300, "\r", 400, 0, false},         // nothing typed: all into the vault
        {100, 300, "150\r", 250, 150, false},    // a deposit
        {100, 300, "400\r", 0, 400, false},      // everything: the vault empties
        {100, 300, "401\r", 100, 300, true},     // one coin too many
        {100, 300, "-5\r", 100, 300, true},      // negative
        {100, 300, "abc\r", 400, 0, false},      // not a number: 0
        {200000, 0, "123456\r", 187655, 12345, false},   // five characters at most
        {0, 0, "0\r", 0, 0, false},
    };
    for (auto& c : cases) {
        current_player.vault = c.vault;
        current_player.gold = c.gold;
        bool ended = false;
        std::string s = run(royal_vault, std::string(c.typed) + " ", &ended);
        EXPECT_FALSE(ended) << c.typed;
        EXPECT_EQ(current_player.vault, c.vault_after) << c.typed;
        EXPECT_EQ(current_player.gold, c.gold_after) << c.typed;
        EXPECT_EQ(s.find("so many coins from so few") != std::string::npos, c.stunned) << c.typed;
        EXPECT_EQ(s.find("in thy best interests.") != std::string::npos, !c.stunned) << c.typed;
    }
}

// The tally sheet names the caller and both sums before the question, and
// the answer after it.
TEST_F(royal_vault_test, tally_sheet_and_answer) {
    current_player.vault = 100;
    current_player.gold = 300;
    std::string s = run(royal_vault, "50\r ");
    EXPECT_EQ(s.find("<CLS>\r\n\r\n\r\n"), 0u);
    EXPECT_NE(s.find("The Royal Vault of Camelot"), std::string::npos);
    EXPECT_NE(s.find("A scribe approaches and presents thee\r\n"
                     "a tally sheet which reads as follows:\r\n\r\n"
                     "Lord Gawain\r\n"
                     "Thou hast 100 gold coins here\r\n"
                     "Thou hast 300 gold coins in thy purse\r\n"
                     "How many gold coins dost thou wish to have\r\n"
                     "in thy purse when thou dost depart?  50\r\n\r\n\r\n"
                     "Thou hast 50 gold coins in thy purse\r\n"
                     "and we shall faithfully guard the remaining 350\r\n"
                     "in thy best interests.\r\n\r\n"),
              std::string::npos)
        << s;
}
