// strikes_test.cpp: the armed contract at its moves: the cutpurse's theft and
// its half for the hirer, the shelter of cities and of Camelot, the deferred
// first attempt and the one report of failure, the amulet, the parting words
// and the monarch who is never struck.
#include "intrigue/intrigue.h"
#include "kit/kingdoms.h"
#include "world/thugs.h"

class strikes_test : public intrigue_kingdom {
protected:
    void SetUp() override {
        intrigue_kingdom::SetUp();
        std::strcpy(today, "12/22/26");
        hirer_ = &rival("Mordred", "A0");
        hirer_->gold = 1000;
        city("E5", "nobody");
    }
    void arm(char kind, int16_t band, int8_t first, int8_t second, const char* words = "") {
        thug_record& t = intrigue_session.pending_contract;
        t = thug_record{};
        std::strcpy(t.victim, "Galahad");
        t.kind = kind;
        std::strcpy(t.hired_on, "12/20/26");
        t.band_size = band;
        t.strike_moves[0] = first;
        t.strike_moves[1] = second;
        std::strcpy(t.hirer, "Lord Mordred");
        std::strcpy(t.parting_words, words);
        intrigue_session.contract_state = 1;
        intrigue_session.first_attempt_deferred = false;
        current_player.flags = uint16_t(FLAG_MALE | (kind == 't' ? FLAG_HIGHWAYMEN_HIRED : FLAG_CUTPURSE_HIRED));
    }
    // The menu is shown at this move count.
    void menu_at(uint16_t moves, const std::string& keys = " ") {
        current_player.moves_used = moves;
        script_console_start(keys);
        check_strike();
    }
    player_record* hirer_ = nullptr;
};

// In a city the cutpurse takes the whole purse; half of it goes to his master.
TEST_F(strikes_test, the_cutpurse_halves_the_purse_with_his_master) {
    struct { int32_t gold; int32_t hirer_had, hirer_after; const char* words; bool spoken; } cases[] = {
        {301, 1000, 1150, "Thy purse is mine!", true},
        {0, 1000, 1000, "", false},
        {41, 1000, 1020, "   ", false},
        {2000, 0, 1000, "", false},                   // a hirer with nothing
        {2000, 2147483000, INT32_MAX, "", false},     // a hirer near the top stops there
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.gold);
        std::remove("tv2/messages.tvl");
        hirer_->gold = c.hirer_had;
        current_player.gold = c.gold;
        arm('c', 0, 3, 4, c.words);
        menu_at(3);
        EXPECT_TRUE(shown("Thou hast had thy gold snatched by a clever cutpurse!"));
        EXPECT_EQ(shown("As he rushes away down the heavily trafficked streets, he shouts back"), c.spoken);
        if (c.spoken) EXPECT_TRUE(shown("\"Thy purse is mine!\""));
        EXPECT_EQ(current_player.gold, 0);
        EXPECT_EQ(hirer_->gold, c.hirer_after);
        EXPECT_EQ(intrigue_session.contract_state, 2);
        EXPECT_EQ(intrigue_session.pending_contract.band_size, -1);
        std::vector<message_record> mail = posted();
        ASSERT_EQ(mail.size(), 1u);
        EXPECT_STREQ(mail[0].recipient, "Lord Mordred");
        EXPECT_STREQ(mail[0].date, "12/22/26");
        EXPECT_STREQ(mail[0].lines[0], "Lord Galahad at E5");
        EXPECT_STREQ(mail[0].lines[1], "hast met mishap with thy cutpurse!");
        EXPECT_EQ(std::string(mail[0].lines[2]), std::to_string(c.gold) + " gold pieces were taken, of which");
        EXPECT_STREQ(mail[0].sender, "Congratulations!");
    }
}

// Camelot hides no cutpurse: the first attempt waits silently (and the menu
// shown again at that move tries nothing), the second sends one report.
TEST_F(strikes_test, camelot_shelters_from_the_cutpurse_at_both_attempts) {
    std::strcpy(current_player.location, "M5");
    current_player.gold = 500;
    arm('c', 0, 3, 5);
    menu_at(3, "");
    menu_at(3, "");
    EXPECT_EQ(script_console_screen(), "");
    EXPECT_TRUE(intrigue_session.first_attempt_deferred);
    EXPECT_TRUE(posted().empty());
    menu_at(5, "");
    EXPECT_EQ(script_console_screen(), "");
    std::vector<message_record> mail = posted();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].lines[0], "So sorry, Your Grace");
    EXPECT_STREQ(mail[0].lines[1], "but Lord Galahad");
    EXPECT_STREQ(mail[0].lines[3], "my attempts to snatch the gold.");
    EXPECT_STREQ(mail[0].sender, "Your Cutpurse");
    EXPECT_EQ(intrigue_session.contract_state, 0);
    EXPECT_EQ(intrigue_session.pending_contract.band_size, -1);
    menu_at(5, "");
    EXPECT_EQ(posted().size(), 1u);
    EXPECT_EQ(current_player.gold, 500);
}

// A victim already past the first move when the menu comes is on his second
// attempt: in a city, the band reports its failure at once.
TEST_F(strikes_test, past_the_first_move_unseen_is_the_second_attempt) {
    arm('t', 4, 3, 6);
    menu_at(6, "");
    std::vector<message_record> mail = posted();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].lines[1], "Lord Galahad wast within");
    EXPECT_STREQ(mail[0].sender, "The Highwaymen");
    EXPECT_EQ(intrigue_session.contract_state, 0);
}

// Moves between the two, the monarch, or no contract armed: nothing stirs.
TEST_F(strikes_test, no_strike_off_the_moves_or_on_the_monarch) {
    std::strcpy(current_player.location, "E4");
    arm('t', 4, 3, 6);
    menu_at(4, "");
    arm('t', 4, 3, 6);
    current_player.flags |= FLAG_MONARCH;
    menu_at(3, "");
    arm('t', 4, 3, 6);
    intrigue_session.contract_state = 0;
    menu_at(3, "");
    EXPECT_EQ(script_console_screen(), "");
    EXPECT_TRUE(posted().empty());
}

// The amulet turns the band into the wearer's knights and tells him who sent
// them; the hirer's pigeon bears the day of the hire. The charm is spent.
TEST_F(strikes_test, the_amulet_takes_the_band_into_service) {
    std::strcpy(current_player.location, "E4");
    arm('t', 7, 3, 6);
    current_player.flags |= FLAG_AMULET_HIGHWAYMEN | FLAG_AMULET_CUTPURSE;
    menu_at(3);
    EXPECT_TRUE(shown("Thou hast been attacked by a band of 7 highwaymen!"));
    EXPECT_TRUE(shown("They inform you that they were sent by Lord Mordred"));
    EXPECT_EQ(current_player.knights, 107);
    EXPECT_EQ(current_player.flags & (FLAG_AMULET_HIGHWAYMEN | FLAG_AMULET_CUTPURSE), FLAG_AMULET_CUTPURSE);
    std::vector<message_record> mail = posted();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].date, "12/20/26");
    EXPECT_STREQ(mail[0].lines[0], "I was attacked by your highwaymen at E4");
    EXPECT_STREQ(mail[0].sender, "Lord Galahad");
    EXPECT_EQ(intrigue_session.pending_contract.band_size, -1);
    EXPECT_EQ(intrigue_session.contract_state, 2);
}

// What the band brings its master and the amulet its wearer stops at a full
// count: 65,535 potions, 65,535 knights.
TEST_F(strikes_test, spoils_and_recruits_stop_at_a_full_count) {
    struct { const char* what; bool amulet; uint16_t potions, hirer_potions, knights, hirer_after, knights_after; } cases[] = {
        {"robbed potions to a hirer with none", false, 1000, 0, 0, 1000, 0},
        {"robbed potions to a hirer near the top", false, 1000, 65000, 0, 65535, 0},
        {"the amulet's 15 men join a retinue of none", true, 0, 0, 0, 0, 15},
        {"the amulet's 15 men join a retinue of 65,530", true, 0, 0, 65530, 0, 65535},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(current_player.location, "E4");
        arm('t', 15, 3, 6);
        if (c.amulet) current_player.flags |= FLAG_AMULET_HIGHWAYMEN;
        current_player.potions = c.potions;
        current_player.knights = c.knights;
        hirer_->potions = c.hirer_potions;
        menu_at(3, "      ");
        EXPECT_EQ(hirer_->potions, c.hirer_after);
        EXPECT_EQ(current_player.knights, c.knights_after);
    }
}

// The victim's line drops in the first round: the fight goes on unseen to its
// end, the outcome stands, the hirer hears of it and the contract is spent.
TEST_F(strikes_test, a_victim_gone_mid_battle_does_not_stop_the_band) {
    std::strcpy(current_player.location, "E4");
    current_player.knights = 3;
    current_player.gold = 300;
    arm('t', 5, 3, 6);
    current_player.moves_used = 3;
    script_console_start("");
    seed_random(1);
    EXPECT_TRUE(ends(check_strike));
    EXPECT_EQ(intrigue_session.pending_contract.band_size, -1);
    EXPECT_EQ(intrigue_session.contract_state, 2);
    std::vector<message_record> mail = posted();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].lines[1], "was attacked by your highwaymen, who");
    // The dice of seed 1: his three knights beat the band of five, losing one.
    EXPECT_STREQ(mail[0].sender, "Better Luck Next Time!");
    EXPECT_EQ(current_player.gold, 300);
    EXPECT_EQ(current_player.knights, 2);
}

// A hirer no longer in the kingdom still gets his pigeon; the spoils are lost.
TEST_F(strikes_test, a_hirer_gone_from_the_kingdom) {
    player_count = 1;
    current_player.gold = 80;
    arm('c', 0, 3, 4);
    menu_at(3);
    EXPECT_EQ(current_player.gold, 0);
    std::vector<message_record> mail = posted();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].recipient, "Lord Mordred");
}
