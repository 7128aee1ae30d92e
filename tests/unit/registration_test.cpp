// registration_test.cpp: the scribe's refusals: a name already borne, a BBS
// name too brief to serve, and the kingdom's record that is filled at the end.
#include "arrival/arrival.h"
#include "call/call.h"
#include "justice/justice.h"
#include "kit/kingdoms.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstring>

class registration : public arrival_kingdom {
protected:
    void SetUp() override {
        arrival_kingdom::SetUp();
        players[0] = make_noble("SYSOP", "Arthur", FLAG_MALE | FLAG_MONARCH);
        players[1] = make_noble("SOMEONE", "JOHN DOE", FLAG_MALE);
        player_count = 2;
    }
};

TEST_F(registration, a_name_already_borne_is_refused_and_asked_again) {
    // Declines an alias: his BBS name is taken. Then an alias, and a narrow ANSI screen.
    script_console_start("ylady\rnyGalahad\ryyn");
    register_new_player();
    EXPECT_TRUE(shown("Sorry, that name is unacceptable.  Try again!"));
    EXPECT_FALSE(shown("This time use more than two characters!"));
    EXPECT_STREQ(current_player.game_name, "Galahad");
    EXPECT_STREQ(current_player.bbs_name, "JOHN DOE");
    EXPECT_EQ(current_player.flags, FLAG_ANSI | FLAG_NARROW);
    EXPECT_STREQ(player_title_word, "Lady");
    EXPECT_TRUE(door.ansi);
    EXPECT_TRUE(justice_session.hearing_done);
    EXPECT_FALSE(world_session.saving_blocked);
    EXPECT_NE(read("sysmsgs.tv2").find("JOHN DOE Galahad\n"), std::string::npos);
}

TEST_F(registration, a_brief_bbs_name_must_take_an_alias) {
    std::strcpy(door.user_name, " Al ");
    // The alias is asked at once; "no" to the first confirmation asks again.
    script_console_start("ylord\rBob\rnRobert\ryyy");
    register_new_player();
    EXPECT_TRUE(shown("Thy name is too brief, we must have at least three characters!"));
    EXPECT_FALSE(shown("Wouldst thou prefer an alias"));
    EXPECT_TRUE(shown("Lord Bob"));
    EXPECT_STREQ(current_player.game_name, "Robert");
    EXPECT_STREQ(current_player.bbs_name, " Al ");
    EXPECT_EQ(current_player.flags, FLAG_ANSI | FLAG_MALE);
}

TEST_F(registration, leaving_before_the_end_keeps_saving_blocked) {
    world_session.saving_blocked = false;
    script_console_start("ylord\r");
    EXPECT_TRUE(ends([] { register_new_player(); }));
    EXPECT_TRUE(world_session.saving_blocked);
}
