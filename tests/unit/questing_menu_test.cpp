// questing_menu_test.cpp: the caller's situation, the commands each square
// allows, the expert prompt, the silent refusals and the menu's own messages.
#include "call/call.h"
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "war/war.h"
#include "world/counties.h"
#include "world/players.h"

using questing = roads_kingdom;

namespace {

// Collects the keys questing_choices accepts for the state set up at the moment of the call, so a
// test must place the player, the terrain and the moves first. The keys come back in menu order
// and the tests compare whole strings, so a command moved within the list fails them just as a
// missing one does.
std::string allowed_keys() {
    char allowed[32];
    questing_choices(false, allowed);
    return allowed;
}

}  // namespace

// The script's m opens the map, and that ends the call to questing_menu; most scripts here finish
// with it for that reason. The long literal runs from the moves line to the expert toggle without
// a gap, so any extra command or status line between them breaks the match.
TEST_F(questing, a_noble_on_an_open_road_sees_his_situation_and_commands) {
    current_player.moves_used = 3;
    script_console_start("m ");
    questing_menu();
    std::string s = script_console_screen();
    EXPECT_NE(s.find("Thou art at E5 on a quest for adventure and riches!"), std::string::npos);
    EXPECT_NE(s.find("Thou hast used 3 of thy 20 moves.\r\nThere are 5 potions with thee.\r\n"
                     "100 of thy knights are in thy company.\r\nIn thy purse are 300 pieces of gold\r\n"
                     "What wouldst thou do now?  \r\n\r\n"
                     "    (O)  Information on Ordering the Game\r\n"
                     "    (M)  Examine thy Map of Torvasken\r\n"
                     "    (P)  Take a Traveling Potion\r\n"
                     "    (T)  Travel (March) to the next Fief\r\n"
                     "    (S)  See a Scouting Report\r\n"
                     "    (X)  Exit the Game\r\n"
                     "    (D)  Dispatch a Message to a Player\r\n"
                     "    (A)  Ask Thy Wise Men for Advice\r\n"
                     "    (E)  Edit Your Personal Options\r\n"
                     "    (?)  Toggle Expert Mode On/Off\r\n"),
              std::string::npos);
    EXPECT_NE(s.find("Map of the Kingdom of Torvasken!"), std::string::npos);
    EXPECT_EQ(allowed_keys(), "mxdaoetps?");
}

// The square is made a city so that the refusals of C and H are tried on ground where a player
// with moves left is offered them.
TEST_F(questing, all_moves_spent_leaves_only_the_free_commands) {
    current_player.moves_used = 20;
    city("E5", "");
    script_console_start("tpskchm ");
    questing_menu();
    std::string s = script_console_screen();
    EXPECT_NE(s.find("Thou hast used all of thy 20 moves."), std::string::npos);
    for (const char* line : {"(T)", "(P)", "(S)", "(K)", "(C)", "(H)"})
        EXPECT_EQ(s.find(line), std::string::npos) << line;
    EXPECT_EQ(allowed_keys(), "mxdaoe?");
    // Every refused key was ignored: the map was the one command carried out.
    EXPECT_EQ(count_of("Thou art at E5 on a quest"), 1u);
}

TEST_F(questing, the_monarch_has_no_potions_and_no_dragon_to_slay) {
    current_player.flags |= FLAG_MONARCH;
    std::strcpy(player_title_word, "King");
    terrain("E5", 3, DRAGON_LAIR);
    script_console_start("pkm ");
    questing_menu();
    std::string s = script_console_screen();
    // The knights line must follow the moves line directly, which leaves no room for a potions
    // line between them. The monarch's allowance is 30 moves against the noble's 20.
    EXPECT_NE(s.find("Thou hast used 0 of thy 30 moves.\r\n100 of thy knights"), std::string::npos);
    EXPECT_EQ(s.find("potions with thee"), std::string::npos);
    EXPECT_EQ(s.find("(P)"), std::string::npos);
    EXPECT_EQ(s.find("(K)"), std::string::npos);
    EXPECT_EQ(allowed_keys(), "mxdaoets?");
}

TEST_F(questing, the_dragon_needs_two_moves_left) {
    terrain("E5", 3, DRAGON_LAIR);
    // Of 20 moves, 18 used leaves two and K is still offered; 19 used leaves one and K is gone
    // from both the key list and the menu.
    current_player.moves_used = 18;
    EXPECT_NE(allowed_keys().find('k'), std::string::npos);
    script_console_start("m ");
    questing_menu();
    EXPECT_TRUE(shown("    (K)  Kill The DRAGON!\r\n"));
    current_player.moves_used = 19;
    EXPECT_EQ(allowed_keys().find('k'), std::string::npos);
    script_console_start("m ");
    questing_menu();
    EXPECT_FALSE(shown("(K)"));
}

TEST_F(questing, potions_without_a_potion_are_neither_shown_nor_taken) {
    current_player.potions = 0;
    script_console_start("pm ");
    questing_menu();
    EXPECT_TRUE(shown("There are no potions with thee."));
    EXPECT_FALSE(shown("(P)"));
    // This question belongs to taking a potion, so its absence shows that the p typed ahead of the
    // m started nothing.
    EXPECT_FALSE(shown("How many knights shall accompany thee?"));
}

TEST_F(questing, the_expert_prompt_in_its_order) {
    // Each row pairs the prompt with the keys accepted, which must agree in content and order. At
    // a rival's city H is there with 10 moves used but gone with 16, while C stays; in one's own
    // city G stands in place of C. M5 adds R ahead of T, and the monarch loses P everywhere.
    struct { const char* at; bool monarch; bool own; uint16_t moves; const char* prompt; const char* keys; } cases[] = {
        {"E5", false, false, 0, "Enter Choice : M,X,D,A,O,E,T,P,S,?", "mxdaoetps?"},
        {"E4", false, false, 10, "Enter Choice : M,X,D,A,O,E,T,P,S,C,H,?", "mxdaoetpsch?"},
        {"E4", false, false, 16, "Enter Choice : M,X,D,A,O,E,T,P,S,C,?", "mxdaoetpsc?"},
        {"E4", false, true, 0, "Enter Choice : M,X,D,A,O,E,T,P,S,G,H,?", "mxdaoetpsgh?"},
        {"M5", false, false, 0, "Enter Choice : M,X,D,A,O,E,R,T,P,S,?", "mxdaoertps?"},
        {"M5", true, false, 0, "Enter Choice : M,X,D,A,O,E,R,T,S,G,?", "mxdaoertsg?"},
        {"E5", true, false, 0, "Enter Choice : M,X,D,A,O,E,T,S,+,?", "mxdaoets+?"},
    };
    city("E4", "");
    for (auto& c : cases) {
        std::strcpy(current_player.location, c.at);
        // The flags are rebuilt whole for each row, so a monarch's bit from one row cannot leak
        // into the next.
        current_player.flags = uint16_t(FLAG_MALE | FLAG_EXPERT | (c.monarch ? FLAG_MONARCH : 0));
        current_player.moves_used = c.moves;
        std::strcpy(cities[county_index("E4")].owner, c.own ? "Lord Galahad" : "Lord Mordred");
        // An empty script is enough because questing_choices shows the prompt without reading a
        // key. Starting the console anew also drops the previous row's output, which the exact
        // comparison below depends on.
        script_console_start("");
        char allowed[32];
        questing_choices(true, allowed);
        EXPECT_EQ(script_console_screen(), std::string(c.prompt) + "\r\n") << c.prompt;
        EXPECT_STREQ(allowed, c.keys) << c.prompt;
    }
}

TEST_F(questing, expert_mode_lists_no_commands_and_question_mark_toggles_it) {
    script_console_start("?m ");
    questing_menu();
    std::string s = script_console_screen();
    size_t toggled = s.find("Enter Choice : M,X,D,A,O,E,T,P,S,?");
    ASSERT_NE(toggled, std::string::npos);
    // The search starts at the expert prompt because the menu shown before the toggle did list
    // this command.
    EXPECT_EQ(s.find("(X)  Exit the Game", toggled), std::string::npos);
    EXPECT_TRUE(current_player.flags & FLAG_EXPERT);
}

TEST_F(questing, a_monarch_posts_patrols_only_on_forest_and_mountains) {
    current_player.flags |= FLAG_MONARCH;
    // The rows straddle each limit: 100 knights suffice and 99 do not, 12 guards are no hindrance
    // but a royal patrol is, and on terrain 4 or 1 even 500 knights do not help.
    struct { int16_t terrain; int16_t guards; uint16_t knights; bool offered; } cases[] = {
        {3, 0, 100, true}, {5, 12, 100, true}, {3, 0, 99, false}, {4, 0, 500, false},
        {3, ROYAL_PATROL, 500, false}, {1, 0, 500, false},
    };
    for (auto& c : cases) {
        terrain("E5", c.terrain, c.guards);
        current_player.knights = c.knights;
        script_console_start("m ");
        questing_menu();
        EXPECT_EQ(shown("    (+)  Post a Patrol\r\n"), c.offered) << c.terrain << " " << c.knights;
        EXPECT_EQ(allowed_keys().find('+') != std::string::npos, c.offered);
    }
}

TEST_F(questing, cities_offer_guard_capture_and_hunt) {
    city("E5", "Lord Mordred");
    // With 15 of 20 moves used, five are left, the fewest with which H is offered; one more move
    // used takes it away.
    current_player.moves_used = 15;
    script_console_start("m ");
    questing_menu();
    EXPECT_TRUE(shown("    (C)  Capture this Fief!\r\n"));
    EXPECT_TRUE(shown("    (H)  Hunt for a Noble in Hiding\r\n"));
    EXPECT_FALSE(shown("(G)"));
    std::strcpy(cities[county_index("E5")].owner, "Lord Galahad");
    // H disappears here because of the sixteenth move and not because the city is his own: an
    // owner with moves to spare is still offered the hunt.
    current_player.moves_used = 16;
    script_console_start("m ");
    questing_menu();
    EXPECT_TRUE(shown("    (G)  Change thy City's Guard\r\n"));
    EXPECT_FALSE(shown("(C)"));
    EXPECT_FALSE(shown("(H)"));
}

TEST_F(questing, the_hunt_asks_for_coins_first) {
    city("E5", "Lord Mordred");
    // One coin short of the price. The h is accepted as a key and refused with a message, after
    // which the menu is shown a second time, hence the count of two below.
    current_player.gold = 99;
    script_console_start("h m ");
    questing_menu();
    EXPECT_TRUE(shown("Thou must have 100 coins, Your Grace.\r\n"));
    EXPECT_EQ(count_of("on a quest for adventure"), 2u);
}

TEST_F(questing, return_to_camelot_and_the_banished) {
    std::strcpy(current_player.location, "M5");
    roads_session.questing_from_camelot = true;
    script_console_start("r");
    questing_menu();
    EXPECT_FALSE(roads_session.questing_from_camelot);
    EXPECT_TRUE(shown("    (R)  Return to the Main Menu\r\n"));

    // The first half left questing_from_camelot false, so finding it true at the end shows that
    // the second call set it again. The banished player's r does not leave the menu, and the
    // script needs an m to finish.
    current_player.flags |= FLAG_BANISHED;
    script_console_start("r m ");
    questing_menu();
    EXPECT_TRUE(shown("Thou hast been banished from Camelot and art forbidden to enter the city!"));
    EXPECT_TRUE(roads_session.questing_from_camelot);   // kept while he stands at M5
}

TEST_F(questing, ordering_redisplays_and_the_wise_men_advise) {
    script_console_start("o m ");
    questing_menu();
    EXPECT_TRUE(shown("To order the hint book, send a dragon's tooth."));
    EXPECT_EQ(count_of("on a quest for adventure"), 2u);
    // No m follows this time: taking advice ends the call as the map does, whereas ordering brings
    // the menu back.
    script_console_start("a1 q ");
    questing_menu();
    EXPECT_TRUE(shown("The Wise Men of Torvasken Counsel Thee"));
    EXPECT_TRUE(shown("1 Marching, and the edge of the world"));
}

TEST_F(questing, march_and_scout_from_the_menu) {
    script_console_start("tn\r ");
    questing_menu();
    EXPECT_STREQ(current_player.location, "E4");
    // The scout sets out from E4, where the march above left the player, so n now reaches E3. The
    // two halves cannot be swapped.
    script_console_start("sn\r ");
    questing_menu();
    EXPECT_TRUE(shown("I went to E3 and found Wood E3!"));
}

TEST_F(questing, exit_leaves_the_door) {
    script_console_start("x");
    EXPECT_TRUE(ends([] { questing_menu(); }));
    EXPECT_TRUE(shown("Returning you to your BBS..."));
}

TEST_F(questing, the_time_check_ends_a_spent_session) {
    // With no seconds allowed the session ends although a valid key is waiting in the script.
    door.seconds_allowed = 0;
    script_console_start("m ");
    EXPECT_TRUE(ends([] { questing_menu(); }));
    EXPECT_TRUE(shown("Times Up!"));
}

// F comes after a rival's banner on a plain and goes once the gauntlet is
// flung; W is taken only on the warlock's square, from the kind, once a day,
// and is never shown.
TEST_F(questing, the_gauntlet_and_the_warlocks_key) {
    terrain("E5", 4);
    // This flag alone brings F into the list; no rival is placed on the square, which is why the
    // gauntlet flung below finds nobody.
    war_session.rival_seen = true;
    EXPECT_EQ(allowed_keys(), "mxdaoetpsf?");
    current_player.flags |= FLAG_EXPERT;
    script_console_start("");
    char allowed[32];
    questing_choices(true, allowed);
    EXPECT_EQ(script_console_screen(), "Enter Choice : M,X,D,A,O,E,T,P,S,F,?\r\n");
    current_player.flags &= uint16_t(~FLAG_EXPERT);
    // The rival has gone: the gauntlet falls on empty grass, and F is gone too.
    script_console_start("fm ");
    questing_menu();
    EXPECT_TRUE(shown("    (F)  Fling the Gauntlet!\r\n"));
    EXPECT_TRUE(roads_session.gauntlet_flung);
    EXPECT_EQ(allowed_keys(), "mxdaoetps?");

    std::strcpy(warlock_location, "E5");
    write("tv2/question.tvl", std::string(14 * 46, '\0'));
    // Four good deeds are enough for the test and three are not; nine do not help a player who
    // already bears the day's mark.
    struct { int16_t deeds; bool visited; bool tested; } cases[] = {
        {4, false, true}, {3, false, false}, {9, true, false}};
    for (auto& c : cases) {
        current_player.good_deeds = c.deeds;
        current_player.flags = uint16_t(FLAG_MALE | (c.visited ? FLAG_DAY_MARK : 0));
        // W is an accepted key in every row, even those where no test follows, so deeds and the
        // day's mark are weighed after the key is pressed. F stays absent because the gauntlet
        // remains flung.
        EXPECT_EQ(allowed_keys(), "mxdaoetpsw?");
        // Where the test is given, n answers its question; elsewhere w does nothing and m must
        // still reach the menu. The check that no keys are left confirms that each script was used
        // up along its expected path.
        script_console_start(c.tested ? "wn " : "wm ");
        questing_menu();
        EXPECT_EQ(shown("(Y)es or (N)o? : "), c.tested) << c.deeds;
        EXPECT_FALSE(shown("(W)")) << c.deeds;
        EXPECT_EQ(script_console_keys_left(), 0u) << c.deeds;
    }
}
