// wizard_test.cpp: the warlock's test: declined, failed at the first riddle,
// the amulet given (or refused as a second), the maze won or lost, and the
// riddle file missing or too short.
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "world/calendar.h"

namespace {

constexpr uint16_t BOTH = FLAG_AMULET_HIGHWAYMEN | FLAG_AMULET_CUTPURSE;

// Fourteen riddles: every first one answered "SAGE", every second one "OWL".
std::string riddles(int count = 14) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        char question[41] = {}, answer[5] = {};
        std::snprintf(question, sizeof question, "Riddle number %d?", i);
        std::snprintf(answer, sizeof answer, "%s", i < 8 ? "SAGE" : "OWL");
        bytes.append(question, sizeof question);
        bytes.append(answer, sizeof answer);
    }
    return bytes;
}

// The riddles drawn, then a maze whose four turnings all lie up: the first
// is drawn 1 of 4, each later one, after "up", the third of three (5, read as 1).
bool maze_all_up() {
    random_below(8);
    random_below(6);
    if (random_below(4) != 0) return false;
    for (int i = 0; i < 3; ++i)
        if (random_below(3) != 2) return false;
    return true;
}

}  // namespace

class wizard_test : public intrigue_kingdom {
protected:
    void SetUp() override {
        intrigue_kingdom::SetUp();
        write("tv2/question.tvl", riddles());
        current_player.good_deeds = 5;
    }
};

// N: the test is not taken, and the warlock may be asked again today.
TEST_F(wizard_test, declining_leaves_the_day_free) {
    script_console_start("n ");
    visit_wizard();
    EXPECT_TRUE(shown(opening_of(1, "WIZARD")));
    EXPECT_TRUE(shown(opening_of(0, "DONTFAIL")));
    EXPECT_FALSE(current_player.flags & FLAG_DAY_MARK);
    EXPECT_EQ(current_player.potions, 5);
}

// A wrong first answer takes every potion and every amulet, whatever he wore.
TEST_F(wizard_test, a_wrong_first_answer_costs_potions_and_amulets) {
    for (uint16_t worn : {uint16_t(0), FLAG_AMULET_HIGHWAYMEN, FLAG_AMULET_CUTPURSE, BOTH}) {
        current_player.flags = uint16_t(FLAG_MALE | worn);
        current_player.potions = 7;
        script_console_start("ysages\r ");
        visit_wizard();
        EXPECT_TRUE(shown(opening_of(0, "BLEWIT"))) << worn;
        EXPECT_FALSE(shown("That is correct."));
        EXPECT_EQ(current_player.potions, 0) << worn;
        EXPECT_EQ(current_player.flags & BOTH, 0) << worn;
        EXPECT_TRUE(current_player.flags & FLAG_DAY_MARK) << worn;
    }
}

// Lower case matches; the second riddle takes any answer; four right turnings win.
TEST_F(wizard_test, the_right_answers_and_the_way_out_win_the_amulet) {
    seed_where(maze_all_up);
    script_console_start("ysage\rgoat\rhuuuu ");
    visit_wizard();
    EXPECT_TRUE(shown("That is correct."));
    EXPECT_TRUE(shown("It is thine!"));
    EXPECT_TRUE(shown(opening_of(0, "WAYOUT")));
    EXPECT_TRUE(shown("Enter guess # 4 :"));
    EXPECT_TRUE(shown("Congratulations, you made it!"));
    EXPECT_EQ(current_player.flags & BOTH, FLAG_AMULET_HIGHWAYMEN);
    EXPECT_EQ(current_player.potions, 5);
}

// Ten wrong guesses at the first turning lose the maze at once, and the
// amulet with it; an amulet asked for a second time is refused but the maze
// still follows.
TEST_F(wizard_test, ten_wrong_guesses_at_the_first_turning) {
    current_player.flags |= FLAG_AMULET_CUTPURSE;
    seed_where(maze_all_up);
    script_console_start("ysage\rowl\rc" + std::string(10, 'd') + " ");
    visit_wizard();
    EXPECT_TRUE(shown("You can't have more than one of each kind!  Begone!"));
    EXPECT_EQ(count_of("That way led to a dead end.  You have retraced your steps."), 10u);
    EXPECT_TRUE(shown("Enter guess # 10 :"));
    EXPECT_TRUE(shown("You have 0 tries left."));
    EXPECT_FALSE(shown("Enter guess # 11"));
    EXPECT_TRUE(shown(opening_of(0, "GNOME")));
    EXPECT_EQ(current_player.flags & BOTH, 0);
    EXPECT_EQ(script_console_keys_left(), 0u);
}

// No riddle file, or one without both pools of riddles: the log line and the
// end of the program, nothing read past the end.
TEST_F(wizard_test, a_missing_or_short_riddle_file_stops_the_program) {
    std::strcpy(door.log_path, "sysmsgs.tv2");
    for (int records : {-1, 0, 13}) {
        std::remove("sysmsgs.tv2");
        std::remove("tv2/question.tvl");
        if (records >= 0) write("tv2/question.tvl", riddles(records));
        script_console_start("y");
        EXPECT_TRUE(ends(visit_wizard)) << records;
        EXPECT_TRUE(shown("Sorry, the program is not operational at this time.")) << records;
        EXPECT_NE(read("sysmsgs.tv2").find("Failed to open QUESTION.TVL"), std::string::npos) << records;
    }
}
