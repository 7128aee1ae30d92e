// thieves_den_test.cpp: the den's two ways: the band's size asked until it
// is one to fifteen, the fee kept or returned for a name that will not do,
// the moves and the parting words of a contract, and the contract's record
// appended whole to the thugs file.
#include "faults/file_faults.h"
#include "intrigue/intrigue.h"
#include "kit/kingdoms.h"
#include "world/thugs.h"

#include <filesystem>

class thieves_den_test : public intrigue_kingdom {
protected:
    void SetUp() override {
        intrigue_kingdom::SetUp();
        std::strcpy(today, "12/22/26");
        std::strcpy(current_player.location, "M5");
        rival("John Doe", "E5");
        rival("Arthur", "M5").flags |= FLAG_MONARCH;
    }
    std::vector<thug_record> contracts() {
        return records_in_file<thug_record>("tv2/thugs.tvl", read_thug_record);
    }
};

// Only 0 to 15 men will do; a negative band earns the jest; none (or no
// number at all) costs nothing.
TEST_F(thieves_den_test, the_band_is_asked_for_until_it_is_zero_to_fifteen) {
    script_console_start("l16\r-3\r x\r ");
    thieves_den();
    EXPECT_TRUE(shown(opening_of(1, "THUGS")));
    EXPECT_TRUE(shown(opening_of(0, "RUFFIANS")));
    EXPECT_EQ(count_of("How many highwaymen wouldst thou hire at 75 coins apiece?  "), 3u);
    EXPECT_EQ(count_of("Thy wit draws thee ever closer to the headsman's axe!"), 1u);
    EXPECT_TRUE(shown("are quite annoyed for having been disturbed unnecessarily."));
    EXPECT_EQ(current_player.gold, 300);
    EXPECT_EQ(script_console_keys_left(), 0u);
    EXPECT_FALSE(std::filesystem::exists("tv2/thugs.tvl"));
}

// A name that is nobody's (the hirer's own among them) keeps half the fee;
// the monarch's sends it all back; a purse too light is rebuked.
TEST_F(thieves_den_test, the_fee_for_a_name_that_will_not_do) {
    struct {
        const char* keys;
        int32_t gold_after;
        const char* said;
    } cases[] = {
        {"l3\rNobody\r ", 300 - 225 + 112, "There is no such person, but I will keep half the money for my trouble!"},
        {"l3\rgalahad\r ", 300 - 225 + 112, "There is no such person"},
        {"ryNobody\r ", 300 - 200 + 100, "There is no such person"},
        {"l4\rARTHUR\r ", 300, "Away with thee!  Think I be foolish enough to move against royalty?"},
        {"ryarthur\r ", 300, "He throws your money back at you and disappears down the alley."},
        {"l5\r ", 300, "Thou art a Rogue and a Scoundrel!"},
        {"rn ", 300, "are quite annoyed at having been disturbed unnecessarily."},
        {"e", 300, "(L)eft, (R)ight, or (E)xit? : e"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.keys);
        current_player.gold = 300;
        script_console_start(c.keys);
        thieves_den();
        EXPECT_TRUE(shown(c.said)) << script_console_screen();
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_EQ(script_console_keys_left(), 0u);
    }
    current_player.gold = 199;
    script_console_start("ry ");
    thieves_den();
    EXPECT_TRUE(shown("Thou art a Rogue and a Scoundrel!"));
    EXPECT_EQ(current_player.gold, 199);
    EXPECT_FALSE(std::filesystem::exists("tv2/thugs.tvl"));
}

// A band against "john doe": the moves asked until they will do, the words
// cleaned of the terminal codes typed into them, the record in the victim's
// own spelling.
TEST_F(thieves_den_test, a_band_of_three_is_hired_against_a_rival) {
    script_console_start("l3\rjohn doe\r1\r20\r5\r5\r21\r6\r\033[5mDie\a, knave!\r");
    thieves_den();
    EXPECT_EQ(current_player.gold, 75);
    EXPECT_TRUE(shown("\"Whom doesest thou wisht done in, m'Lord?  "));
    EXPECT_EQ(count_of("Uh-uhnh!  Not enough time to sober up before battle!  Try again."), 1u);
    EXPECT_EQ(count_of("Select the move for attempt #1?  "), 3u);
    EXPECT_EQ(count_of("Select the move for attempt #2?  "), 3u);
    EXPECT_TRUE(shown(opening_of(0, "WHATMSG")));
    EXPECT_TRUE(shown("So be it!"));
    std::vector<thug_record> file = contracts();
    ASSERT_EQ(file.size(), 1u);
    const thug_record& t = file[0];
    EXPECT_STREQ(t.victim, "John Doe");
    EXPECT_EQ(t.kind, 't');
    EXPECT_EQ(t.band_size, 3);
    EXPECT_EQ(t.strike_moves[0], 5);
    EXPECT_EQ(t.strike_moves[1], 6);
    EXPECT_STREQ(t.hired_on, "12/22/26");
    EXPECT_STREQ(t.hirer, "Lord Galahad");
    EXPECT_STREQ(t.parting_words, "[5mDie, knave!");
}

// The fee changes hands only with the contract on file: a contract that
// cannot be written costs nothing.
TEST_F(thieves_den_test, a_contract_that_cannot_be_written_costs_nothing) {
    script_console_start("l3\rjohn doe\r5\r6\rDie, knave!\r");
    fail_next_writes(1);
    thieves_den();
    faults_off();
    EXPECT_TRUE(shown("So be it!"));
    EXPECT_EQ(current_player.gold, 300);
    EXPECT_TRUE(contracts().empty());
}

// A thugs file cut off within a record is cut back to its whole records
// before the cutpurse's contract is added after them.
TEST_F(thieves_den_test, a_cutpurse_contract_after_a_torn_record) {
    thug_record old{};
    std::strcpy(old.victim, "Kay");
    old.kind = 'c';
    std::strcpy(old.hired_on, "12/20/26");
    old.strike_moves[0] = 3;
    old.strike_moves[1] = 4;
    std::strcpy(old.hirer, "Lady Morgan");
    std::string bytes;
    put_thug_record(bytes, old);
    write("tv2/thugs.tvl", bytes + bytes.substr(0, 40));
    script_console_start("ryJOHN DOE\r3\r4\r   \r ");
    thieves_den();
    EXPECT_TRUE(shown("discretion may require that I not send a message reporting my failure."));
    EXPECT_EQ(current_player.gold, 100);
    EXPECT_EQ(read("tv2/thugs.tvl").size(), size_t(2 * THUG_RECORD_SIZE));
    std::vector<thug_record> file = contracts();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_STREQ(file[0].victim, "Kay");
    EXPECT_STREQ(file[1].victim, "John Doe");
    EXPECT_EQ(file[1].kind, 'c');
    EXPECT_EQ(file[1].band_size, 0);
    EXPECT_STREQ(file[1].parting_words, "   ");
}
