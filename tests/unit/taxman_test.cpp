// taxman_test.cpp: the Taxman's assessment lines and his collection from the
// vault, the purse, the retinue and the potions; the monarch's tax rate.
#include "camelot/camelot.h"
#include "kit/kingdoms.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

namespace {

// An inventory line: the text padded to `width`, the amount right-aligned.
std::string wealth(std::string text, size_t width, const std::string& amount, size_t digits) {
    text.resize(std::max(width, text.size()), ' ');
    return text + std::string(digits - std::min(digits, amount.size()), ' ') + amount + "\r\n";
}

}  // namespace

class taxman_test : public in_camelot {
protected:
    std::string collect(const std::string& keys = " ") {
        bool ended = false;
        std::string screen = run(taxman, keys, &ended);
        EXPECT_FALSE(ended);
        return screen;
    }
};

// Vault, purse and knights fall short: a potion pays the rest, and every part
// of the tax reaches the King, his vault, his purse and his guard.
TEST_F(taxman_test, potions_pay_what_vault_purse_and_knights_cannot) {
    camelot.city->tax_rate = 50;
    current_player.vault = 100;
    current_player.gold = 50;
    current_player.knights = 1;   // too few to hide potions
    current_player.potions = 10;
    std::string s = collect();

    EXPECT_NE(s.find("As you attempt to leave Camelot, you are accosted by a platoon of the\r\n"
                     "King's guard led by a ruthless scoundrel known only as The Taxman, who saith\r\n"),
              std::string::npos);
    EXPECT_NE(s.find("protection.  The King hath set a tax rate of\r\n50%, so let us now make an "
                     "inventory of thy holdings.\"\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(s.find("AHA!"), std::string::npos);
    std::string lines =
        "Thou hast the following wealth:\r\n" +
        wealth("In the vault, 100 gold pieces taxed at half rate make ", 65, "50", 6) +
        wealth("Thy potions number 10 and at 25 GPs each have worth of ", 65, "250", 6) +
        wealth("Thy retinue of 1 knights measured at 10 GPs each is worth ", 65, "10", 6) +
        wealth("The contents of thy purse amount to", 65, "50", 6) +
        std::string(63, ' ') + "~~~~~~~~~\r\n" +
        wealth("Thy tax is 180 gold pieces, based on a total of          ", 64, "360", 7) + "\r\n" +
        "You haven't enough money in the King's vault to pay thy taxes.\r\n"
        "There is not enough cash in thy purse to pay what thou still owest!\r\n"
        "So we must impress some of your knights into the service of the King!\r\n"
        "Thou hast not enough knights in thy retinue to pay what thou still owest!\r\n"
        "So we must confiscate some of thy potions as well!\r\n"
        "Thou now hast no money, no retinue, and 9 potions.\r\n"
        "Have a pleasant journey!\r\n\r\n";
    EXPECT_NE(s.find(lines), std::string::npos) << s;

    EXPECT_EQ(current_player.vault, 0);
    EXPECT_EQ(current_player.gold, 0);
    EXPECT_EQ(current_player.knights, 0);
    EXPECT_EQ(current_player.potions, 9);
    EXPECT_EQ(the_monarch().vault, 100);
    EXPECT_EQ(the_monarch().gold, 50);
    EXPECT_EQ(the_monarch().potions, 1);
    EXPECT_EQ(camelot.guards, 101);
}

// Four cities, one refusing tribute: the tax rises by a quarter. Another
// lord's defiant city is none of the caller's business.
TEST_F(taxman_test, a_quarter_of_the_cities_refusing_tribute_adds_a_quarter) {
    give_city(3, "Lord Gawain", true);
    give_city(17, "Lord Gawain", false);
    give_city(40, "Lord Gawain", false);
    give_city(201, "Lord Gawain", false);
    give_city(88, "Lord Mordred", true);
    current_player.gold = 1000;
    current_player.knights = 20;
    std::string s = collect();

    EXPECT_NE(s.find("in his ear.  \"AHA!\" The Taxman shouts, \"I hear that 25% of thy holdings\r\n"
                     "doth not pay tribute!  Thine own tax is now increased by a like percent!\"\r\n"),
              std::string::npos);
    EXPECT_NE(s.find(wealth("Thy tax is 120 gold pieces, based on a total of          ", 64, "1200", 7) +
                     "\r\nIncreased by 25%, that cometh to 150 gold pieces!\r\n"
                     "You haven't enough money in the King's vault to pay thy taxes.\r\n"
                     "Thou hast now no money in the vault, and 850 gold pieces in thy purse.\r\n"),
              std::string::npos)
        << s;
    EXPECT_EQ(current_player.gold, 850);
    EXPECT_EQ(the_monarch().gold, 150);
    EXPECT_EQ(current_player.knights, 20);
}

// What the purse leaves owing is paid in knights at 10 gold, rounded up.
TEST_F(taxman_test, knights_are_taken_rounded_up) {
    struct {
        int32_t vault, gold;
        uint16_t knights;
        int rate;
        uint16_t knights_left;
    } cases[] = {
        {0, 0, 11, 10, 9},     // 11 owed: 2 knights
        {0, 0, 10, 10, 9},     // 10 owed: 1 knight
        {2, 5, 20, 10, 18},    // 20 owed, 7 paid in coin, 13 in knights: 2
        {0, 0, 50, 50, 25},    // half the retinue
    };
    for (auto& c : cases) {
        current_player.vault = c.vault;
        current_player.gold = c.gold;
        current_player.knights = c.knights;
        camelot.city->tax_rate = int16_t(c.rate);
        camelot.guards = 0;
        std::string s = collect();
        EXPECT_EQ(current_player.knights, c.knights_left) << c.knights << "/" << c.rate;
        EXPECT_EQ(camelot.guards, c.knights - c.knights_left);
        EXPECT_NE(s.find("Thou hast now no money, and " + std::to_string(c.knights_left) +
                         " knights in thy retinue.\r\n"),
                  std::string::npos);
        EXPECT_EQ(current_player.vault, 0);
        EXPECT_EQ(current_player.gold, 0);
    }
}

// At rate 0 nothing is taken, yet the Taxman still names the vault; the title
// is the Queen's when a Queen reigns.
TEST_F(taxman_test, rate_zero_takes_nothing) {
    players[0].flags = FLAG_MONARCH;   // a Queen
    camelot.city->tax_rate = 0;
    current_player.vault = 500;
    current_player.gold = 70;
    current_player.knights = 30;
    std::string s = collect();
    EXPECT_NE(s.find("Queen's guard led by"), std::string::npos);
    EXPECT_NE(s.find("Thy tax is 0 gold pieces"), std::string::npos);
    EXPECT_NE(s.find("The tax will be deducted from thy account in the Queen's vaults.\r\n"
                     "Have a pleasant journey!"),
              std::string::npos)
        << s;
    EXPECT_EQ(current_player.vault, 500);
    EXPECT_EQ(current_player.gold, 70);
    EXPECT_EQ(current_player.knights, 30);
    EXPECT_EQ(the_monarch().vault, 0);
}

// With two knights or more the potions are usually kept out of sight; one
// time in twelve a dropped flask gives them away (one fewer to count).
TEST_F(taxman_test, potions_hidden_or_given_away_by_a_dropped_flask) {
    for (bool klutz : {false, true}) {
        current_player = players[1];
        std::strcpy(current_player.game_name, "Gawain");
        current_player.flags = FLAG_MALE;
        current_player.vault = 1001;
        current_player.knights = 5;
        current_player.potions = 4;
        seed_where([&] { return (random_below(12) == 0) == klutz; });
        std::string s = collect();
        EXPECT_NE(s.find(wealth("In the vault, 1001 gold pieces taxed at half rate make ", 65, "500", 6)),
                  std::string::npos);
        if (klutz) {
            EXPECT_NE(s.find("a flask of travelling potion slips"), std::string::npos);
            EXPECT_NE(s.find("\"At least that's one potion you won't have to declare!\" he laughs."),
                      std::string::npos);
            EXPECT_NE(s.find(wealth("Thy potions number 3 and at 25 GPs each have worth of ", 65, "75", 6)),
                      std::string::npos);
            EXPECT_NE(s.find(wealth("Thy tax is 62 gold pieces, based on a total of          ", 64,
                                    "625", 7)),
                      std::string::npos) << s;
        } else {
            EXPECT_NE(s.find("whistlest a"), std::string::npos);
            EXPECT_EQ(s.find("Thy potions number"), std::string::npos);
            EXPECT_NE(s.find(wealth("Thy tax is 55 gold pieces, based on a total of          ", 64,
                                    "550", 7)),
                      std::string::npos) << s;
        }
        EXPECT_EQ(current_player.potions, klutz ? 3 : 4);
    }
}

// Without potions nothing is drawn: the guards have nothing to find.
TEST_F(taxman_test, no_potions_no_search) {
    current_player.knights = 5;
    seed_random(1);
    int expected = random_below(1000);
    seed_random(1);
    collect();
    EXPECT_EQ(random_below(1000), expected);
}

// The Regent's prompt reads two characters: 99 is too much, -5 not serious,
// a third digit is never read, and an empty answer is 0.
TEST_F(taxman_test, tax_rate_prompt_refuses_until_in_range) {
    crown_caller();
    struct {
        const char* keys;
        int rate;
        bool startled;
    } cases[] = {
        {"99\r-5\r7\r ", 7, true},
        {"123\r ", 12, false},
        {"50\r ", 50, false},
        {"\r ", 0, true},
        {"10\r ", 10, false},
    };
    for (auto& c : cases) {
        bool ended = false;
        std::string s = run(set_tax_rate, c.keys, &ended);
        EXPECT_FALSE(ended) << c.keys;
        EXPECT_EQ(camelot.city->tax_rate, c.rate) << c.keys;
        EXPECT_EQ(s.find("Regent is startled") != std::string::npos, c.startled) << c.keys;
        EXPECT_NE(s.find("\"Very well, Your Majesty, the tax rate is now " + std::to_string(c.rate) +
                         " percent.\"\r\n\r\n"),
                  std::string::npos);
    }
    std::string s = run(set_tax_rate, "99\r-5\r7\r ");
    EXPECT_EQ(count(s, "between 0 and 50 percent\" "), 3u);
    EXPECT_NE(s.find("Prithee, a more modest figure."), std::string::npos);   // the TOOMUCH block
    EXPECT_NE(s.find("Be serious, your highness!  We haven't enough coins to GIVE AWAY!\r\n\r\n"),
              std::string::npos);
}
