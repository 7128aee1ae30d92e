// roads_session_test.cpp: whole calls out on the roads of the kingdom: the
// caller arrives away from Camelot, marches, quaffs, scouts and leaves, and
// the files he leaves behind say what became of him.
#include "kingdom/kingdom.h"
#include "platform/console_script.h"
#include "roads/roads.h"
#include "session/road_steps.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/thugs.h"
#include "world/world_files.h"

#include <cstring>
#include <filesystem>
#include <chrono>
#include <functional>
#include <vector>
#include <poll.h>

// Both letters of NW point off the map from A0. The test takes the landing square from the screen,
// expects one further step west from it, and then checks position, losses and known squares
// against the saved record.
TEST(roads_session, north_west_from_a0_wanders_and_steps_west) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "A0");
        me.knights = 90;
    });
    NEED(rk);
    // The seed fixes where the caller is set down, so a change in the order of the door's draws
    // can move the landing and call for another seed.
    session s(rk.k.dir, {}, {{"TV2_SEED", "7"}});
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "tNW\r"));
    std::string screen = strip_ansi(s.screen());
    std::string landed = square_after(screen, "reappeared in the kingdom at ");
    ASSERT_EQ(landed.size(), 2u);
    // From column A the step west would leave the map again, and the letter worked out below would
    // fall before 'A'.
    ASSERT_NE(landed[0], 'A') << "this seed should set him down off column A";
    leave(s);
    player_record me = rk.saved();
    // One column west is the letter before, with the row kept: a landing at D4 gives C4.
    std::string west = {char(landed[0] - 1), landed[1]};
    EXPECT_EQ(std::string(me.location), west);
    EXPECT_NE(screen.find("Thou art at " + west + " which is"), std::string::npos);
    EXPECT_NE(screen.find("Thou hast wandered into the realm of wizards and dragons."), std::string::npos);
    // The number follows the 7 characters of "Sadly, ". Without that text lost stays 0, which
    // matches no divisor below, so a march that loses nobody fails here.
    size_t lost_at = screen.find("Sadly, ");
    int lost = lost_at == std::string::npos ? 0 : std::atoi(screen.c_str() + lost_at + 7);
    bool fits = false;
    // The loss is the band divided by 1 to 9 in whole numbers, so 90 knights lose between 10 and
    // 90, for example 90 / 7 = 12.
    for (int d = 1; d <= 9; ++d) fits |= lost == 90 / d;
    EXPECT_TRUE(fits) << lost;
    EXPECT_EQ(me.knights, 90 - lost);
    // Both the square he was set down on and the one he then stepped to must have become known.
    EXPECT_TRUE(is_known(me, landed.c_str()));
    EXPECT_TRUE(is_known(me, me.location));
}

// With a single letter there is no second step, so the saved square is the landing square itself.
// Zero knights must give the line about nobody being lost.
TEST(roads_session, north_from_row_0_with_no_knights_loses_nobody) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "G0");
        me.knights = 0;
    });
    NEED(rk);
    session s(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "tN\r"));
    std::string screen = strip_ansi(s.screen());
    EXPECT_NE(screen.find("By the grace of God, nobody has been lost."), std::string::npos);
    std::string landed = square_after(screen, "reappeared in the kingdom at ");
    leave(s);
    EXPECT_EQ(std::string(rk.saved().location), landed);
}

// A knightless caller on a forest at E5 drinks his way to the forest at H7.
struct potion_trip {
    // Named like the field of road_kingdom so that NEED also takes a trip. It turns true only
    // after the whole call has been played and the record read back.
    bool ready = false;
    std::string screen;
    player_record saved{};
};

// Runs one complete call and hands back both screen and saved record. The checks inside are
// EXPECTs because ASSERT returns without a value and cannot be used in a function that returns
// one.
potion_trip potion_to_h7(int32_t gold, uint16_t potions, const std::string& seed = "1") {
    potion_trip trip;
    road_kingdom rk([&](player_record& me) {
        std::strcpy(me.location, "E5");
        me.knights = 0;
        me.potions = potions;
        me.gold = gold;
    });
    if (!rk.ready) return trip;
    // The counties file must be changed before the session starts, and both ends are set so that
    // the shipped terrain plays no part in the journey.
    rk.edit_counties([] {
        set_terrain("E5", 3);
        set_terrain("H7", 3);
    });
    session s(rk.k.dir, {}, {{"TV2_SEED", seed}});
    EXPECT_TRUE(to_the_menu(s));
    // With no knights the door does not ask how many shall come along, so the y after the square
    // is left for the next question. A caller with knights would need another answer in between.
    EXPECT_TRUE(play(s, "pH7\ry"));
    trip.screen = strip_ansi(s.screen());
    leave(s);
    trip.saved = rk.saved();
    trip.ready = true;
    return trip;
}

// The potions go from 3 to 2, and the march counts as one move.
TEST(roads_session, a_potion_journey_alone_costs_one_potion) {
    potion_trip trip = potion_to_h7(300, 3);
    NEED(trip);
    EXPECT_EQ(trip.screen.find("How many knights shall accompany thee?"), std::string::npos);
    EXPECT_NE(trip.screen.find("The trip will cost thee 1 potions."), std::string::npos);
    EXPECT_EQ(trip.saved.potions, 2);
    EXPECT_STREQ(trip.saved.location, "H7");
    EXPECT_EQ(trip.saved.moves_used, 1);
}

// Seed 139 throws the lowest spoil die (5), as found by trying seeds: it
// spoils a journey with 600 gold and not one with 500.
TEST(roads_session, a_purse_of_500_never_spoils_the_potion_600_may_and_3100_always_does) {
    // Seed 139 is played at 500 and at 600 gold to hold the limit from both sides, since the purse
    // is the one thing that differs between those two rows.
    struct { int32_t gold; const char* seed; bool spoils; } cases[] = {
        {500, "1", false}, {500, "139", false}, {600, "139", true}, {3100, "1", true}};
    for (auto& c : cases) {
        potion_trip trip = potion_to_h7(c.gold, 5, c.seed);
        NEED(trip);
        // A spoiled potion sets him down on a square the test cannot know beforehand, so the saved
        // location is compared with the one the screen announced. An unspoiled one must end at H7.
        std::string arrived = square_after(trip.screen, "Thou hast arrived at ");
        bool spoiled = trip.screen.find("My Lord, the potion hath gone BAD!") != std::string::npos;
        EXPECT_EQ(spoiled, c.spoils) << c.gold << " seed " << c.seed;
        EXPECT_EQ(std::string(trip.saved.location), spoiled ? arrived : "H7") << c.gold;
        // The potion is used up whether it spoils or not: 5 becomes 4 in every row.
        EXPECT_EQ(trip.saved.potions, 4) << c.gold;
    }
}

TEST(roads_session, remaining_on_a_plain_counts_nothing_and_brings_nothing) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "E5");
        me.moves_used = 5;
    });
    NEED(rk);
    rk.edit_counties([] { set_terrain("E5", 4); });
    // All five calls share one kingdom, each starting from what the last one saved. A move wrongly
    // counted would show as 6 at once and carry over into the later calls.
    for (const char* seed : {"1", "2", "3", "4", "5"}) {
        session s(rk.k.dir, {}, {{"TV2_SEED", seed}});
        ASSERT_TRUE(to_the_menu(s));
        // The + stays on the square instead of naming a direction.
        ASSERT_TRUE(play(s, "t+\r"));
        std::string screen = strip_ansi(s.screen());
        EXPECT_NE(screen.find("The open plains stretch before thee"), std::string::npos);
        EXPECT_EQ(screen.find("And today is no exception!"), std::string::npos) << seed;
        leave(s);
        player_record me = rk.saved();
        EXPECT_EQ(me.moves_used, 5) << seed;
        EXPECT_STREQ(me.location, "E5");
    }
}

// The swamp's second move stops at the day's 20; the menu then offers only
// what needs no move.
TEST(roads_session, a_swamp_at_19_moves_ends_the_day_at_20) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "E5");
        me.moves_used = 19;
        me.potions = 4;
    });
    NEED(rk);
    rk.edit_counties([] {
        set_terrain("E5", 3);
        set_terrain("E4", 2);
    });
    // The march north is move 20, and the swamp at E4 asks for one more, which would make 21. The
    // saved count must stop at 20.
    session s(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "tN\r"));
    // Waits for the last line of the menu, since the absence checks below would pass wrongly on a
    // menu only half drawn.
    ASSERT_TRUE(s.expect("(?)  Toggle Expert Mode On/Off"));
    // The screen holds the whole call, including the first menu that still offered (T) and the
    // others, so only the text from the last menu on is searched.
    size_t last_menu = s.screen().rfind("on a quest for adventure");
    std::string menu = strip_ansi(s.screen().substr(last_menu));
    EXPECT_NE(menu.find("Thou hast used all of thy 20 moves."), std::string::npos);
    for (const char* line : {"(T)", "(P)", "(S)", "(K)", "(C)", "(H)"})
        EXPECT_EQ(menu.find(line), std::string::npos) << line;
    // Had one of these keys been taken, the ones after it, and the x of leave, would have gone to
    // its questions instead of the menu.
    s.type("tps");   // not accepted: nothing happens
    leave(s);
    player_record me = rk.saved();
    EXPECT_EQ(me.moves_used, 20);
    EXPECT_STREQ(me.location, "E4");
}

// Three marches south across the desert from E4 with 100 knights; the slain
// of each square.
std::vector<int> desert_crossing(const std::string& seed) {
    std::vector<int> slain;
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "E4");
        me.knights = 100;
    });
    // An empty result also stands for a kingdom that was not laid out, so callers check that
    // first.
    if (!rk.ready) return slain;
    rk.edit_counties([] {
        set_terrain("E4", 3);
        for (const char* d : {"E5", "E6", "E7"}) set_terrain(d, 1);
    });
    session s(rk.k.dir, {}, {{"TV2_SEED", seed}});
    EXPECT_TRUE(to_the_menu(s));
    int knights = 100;
    for (int factor = 2; factor <= 4; ++factor) {
        EXPECT_TRUE(play(s, "tS\r"));
        std::string shown = strip_ansi(s.screen());
        // The last "Alas! " is wanted because the screen still shows those of earlier marches. The
        // count follows its 6 characters.
        size_t at = shown.rfind("Alas! ");
        if (at == std::string::npos) break;
        slain.push_back(std::atoi(shown.c_str() + at + 6));
        bool fits = false;
        // The product is taken before the division, and the band is the one left by the squares
        // before. With 100 knights at factor 2 the loss runs from 200 / 10 = 20 to 200 / 6 = 33.
        for (int d = 6; d <= 10; ++d) fits |= slain.back() == knights * factor / d;
        EXPECT_TRUE(fits) << slain.back() << " of " << knights << " at factor " << factor;
        knights -= slain.back();
    }
    leave(s);
    EXPECT_EQ(rk.saved().knights, knights);
    EXPECT_STREQ(rk.saved().location, "E7");
    return slain;
}

TEST(roads_session, three_desert_squares_slay_by_factors_two_three_and_four) {
    // This kingdom is never played. It only tells whether one can be laid out, so that the test is
    // skipped rather than failed on an empty list.
    road_kingdom probe([](player_record&) {});
    NEED(probe);
    EXPECT_EQ(desert_crossing("1").size(), 3u);
    // Seed 236 throws the lowest loss die (6) on all three squares, as found
    // by trying seeds: a change in the draws before the march moves it.
    EXPECT_EQ(desert_crossing("236"), (std::vector<int>{33, 33, 22}));
}

// A small band with an empty purse in the greenwood: the first visit of the
// merry men fills it with 100 gold pieces.
TEST(roads_session, robin_hood_fills_an_empty_purse_with_100_gold) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "E3");
        me.knights = 5;
        me.gold = 0;
        me.good_deeds = 0;
    });
    NEED(rk);
    // Both squares of the walk are forest, so each step east or west ends in the greenwood.
    rk.edit_counties([] {
        set_terrain("E3", 3);
        set_terrain("F3", 3);
    });
    session s(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    bool met = false;
    // Even moves go east to F3 and odd ones back to E3. Nineteen moves keep him under the day's
    // 20, after which T is no longer offered.
    for (int move = 0; move < 19 && !met; ++move) {
        ASSERT_TRUE(play(s, move % 2 ? "tW\r" : "tE\r"));
        met = s.seen("Robin Hood");
    }
    ASSERT_TRUE(met) << "no merry men in 19 moves with this seed";
    std::string screen = strip_ansi(s.screen());
    EXPECT_NE(screen.find("that they have filled it with 100 gold pieces!"), std::string::npos);
    EXPECT_EQ(screen.find("that your gold is gone"), std::string::npos);
    // The purse is read from the last menu only, as earlier ones showed it empty.
    size_t last_menu = screen.rfind("on a quest for adventure");
    EXPECT_NE(screen.find("In thy purse are 100 pieces of gold", last_menu), std::string::npos);
    leave(s);
    EXPECT_EQ(rk.saved().gold, 100);
}

TEST(roads_session, the_old_man_comes_on_the_first_move_of_a_marked_noble) {
    // The rows show that both conditions count: 4 deeds with a hired enemy bring him, 3 deeds with
    // one do not, and 9 deeds without one do not either.
    struct { int16_t deeds; uint16_t flags; bool meets; } cases[] = {
        {4, FLAG_HIGHWAYMEN_HIRED, true}, {3, FLAG_CUTPURSE_HIRED, false}, {9, 0, false},
    };
    for (auto& c : cases) {
        road_kingdom rk([&](player_record& me) {
            std::strcpy(me.location, "E3");
            me.good_deeds = c.deeds;
            me.flags |= c.flags;
            std::strcpy(me.last_date, "12/21/26");   // a new day: no moves used yet
        });
        NEED(rk);
        rk.edit_counties([] {
            set_terrain("E3", 3);
            set_terrain("F3", 3);
        });
        if (c.flags) {
            // A band of highwaymen or a cutpurse hired against him.
            thug_record t{};
            // This is the noble's mixed-case name, not the upper-case one that saved() looks for.
            std::strcpy(t.victim, "John Doe");
            t.kind = c.flags == FLAG_CUTPURSE_HIRED ? 'c' : 't';
            std::strcpy(t.hired_on, TODAY);
            t.band_size = t.kind == 't' ? 3 : 0;
            // The strikes are set for moves 12 and 15, well past the two moves played here, so the
            // hired men do not disturb the march.
            t.strike_moves[0] = 12;
            t.strike_moves[1] = 15;
            std::strcpy(t.hirer, "Lord Mordred");
            std::strcpy(t.parting_words, "Farewell, fool.");
            std::string bytes;
            put_thug_record(bytes, t);
            rk.k.write_file("tv2/thugs.tvl", bytes);
        }
        session s(rk.k.dir);
        ASSERT_TRUE(to_the_menu(s));
        ASSERT_TRUE(play(s, "tE\r"));
        EXPECT_EQ(s.seen("familiar-looking old man"), c.meets) << c.deeds;
        // Remembers where the first move's text ends, so that the second search cannot find the
        // old man of the first move again.
        size_t after_first = s.screen().size();
        ASSERT_TRUE(play(s, "tW\r"));
        EXPECT_EQ(s.screen().find("familiar-looking old man", after_first), std::string::npos);
        leave(s);
    }
}

// Each of the two letters leads off the map and costs one scout and one move: knights 10 to 8,
// moves 3 to 5. The noble himself stays at A0.
TEST(roads_session, scouting_north_west_from_a0_loses_two_scouts) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "A0");
        me.knights = 10;
        me.moves_used = 3;
    });
    NEED(rk);
    session s(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "sNW\r"));
    leave(s);
    player_record me = rk.saved();
    EXPECT_EQ(me.knights, 8);
    EXPECT_EQ(me.moves_used, 5);
    EXPECT_STREQ(me.location, "A0");
}

// On the dragon's lair a noble may fight it; the monarch may neither fight
// nor drink a potion, and his keys are not taken.
TEST(roads_session, the_monarchs_menu_has_no_potions_and_no_dragon) {
    for (bool monarch : {false, true}) {
        road_kingdom rk([&](player_record& me) {
            std::strcpy(me.location, "E5");
            me.potions = 5;
            if (monarch) me.flags |= FLAG_MONARCH;
        });
        NEED(rk);
        if (monarch) {
            // The placeholder king steps down: the crown is John Doe's.
            std::string users = rk.k.read_file("tv2/users.tvl");
            std::FILE* f = fmemopen(users.data(), PLAYER_RECORD_SIZE, "rb");
            player_record arthur{};
            ASSERT_TRUE(read_player(f, arthur));
            std::fclose(f);
            // There must be one crown only. The complement is widened to int, hence the cast back
            // to the width of the flags.
            arthur.flags &= uint16_t(~FLAG_MONARCH);
            std::string rebuilt;
            put_player(rebuilt, arthur);
            // The king is the first record, so only that many bytes are replaced and John Doe's
            // record behind them is kept as it was.
            rk.k.write_file("tv2/users.tvl", rebuilt + users.substr(PLAYER_RECORD_SIZE));
        }
        // The lair is marked through the guards field, while the terrain under it stays forest.
        rk.edit_counties([] { set_terrain("E5", 3, DRAGON_LAIR); });
        session s(rk.k.dir);
        ASSERT_TRUE(to_the_menu(s));
        ASSERT_TRUE(s.expect("(?)  Toggle Expert Mode On/Off"));
        std::string menu = strip_ansi(s.screen().substr(s.screen().rfind("on a quest for adventure")));
        EXPECT_EQ(menu.find("(P)  Take a Traveling Potion") != std::string::npos, !monarch);
        EXPECT_EQ(menu.find("(K)  Kill The DRAGON!") != std::string::npos, !monarch);
        EXPECT_EQ(menu.find("potions with thee") != std::string::npos, !monarch);
        if (monarch) {
            EXPECT_NE(menu.find("of thy 30 moves."), std::string::npos);
            s.type("pk");   // neither key is taken from the crown
            // The map still opens on m, which shows that p and k left no question waiting to
            // swallow it.
            ASSERT_TRUE(play(s, "m"));
            EXPECT_EQ(s.screen().find("How many knights shall accompany thee?"), std::string::npos);
        }
        leave(s);
        EXPECT_EQ(rk.saved().potions, 5);
    }
}

// The map on an ANSI screen: Camelot in green, his own square blinking blue,
// the rest in yellow.
TEST(roads_session, the_map_marks_camelot_and_blinks_his_square) {
    road_kingdom rk([](player_record& me) {
        std::strcpy(me.location, "E5");
        me.flags |= FLAG_ANSI;
        set_known(me, "E5", true);
    });
    NEED(rk);
    // The F in the row below needs both this forest and the square being known. The squares he
    // does not know stay blank.
    rk.edit_counties([] { set_terrain("E5", 3); });
    session s(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "m"));
    const std::string yellow = "\033[0;1;33m", green = "\033[0;1;32m", blink = "\033[0;5;1;34m";
    // Four blanks stand for columns A to D, then his square in E, seven blanks for F to L, Camelot
    // in M, and thirteen for N to Z. The colour codes are part of the match, so the raw screen is
    // searched.
    std::string row = yellow + "| | | | |" + blink + "F" + yellow + "| | | | | | | |" + green + "C" +
                      yellow + "| | | | | | | | | | | | | |\r\n";
    EXPECT_NE(s.screen().find(row), std::string::npos);
    leave(s);
}

// Marching into Camelot enters the city; questing from it keeps the questing
// menu at M5, whose R goes back to the Camelot menu.
TEST(roads_session, marching_into_camelot_and_questing_from_it) {
    road_kingdom rk([](player_record& me) { std::strcpy(me.location, "L5"); });
    NEED(rk);
    rk.edit_counties([] { set_terrain("L5", 3); });
    session s(rk.k.dir);
    ASSERT_TRUE(to_the_menu(s));
    // Typed without play, which would wait for the questing menu, while this march ends at the
    // Camelot menu.
    s.type("tE\r");
    ASSERT_TRUE(press_on_until(s, "THOU ART IN CAMELOT"));
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    s.type("q");
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(s.expect("    (R)  Return to the Main Menu"));
    s.type("r");
    // The same two texts are awaited again, and they must come anew after the r, since the search
    // covers only what follows the last match.
    ASSERT_TRUE(press_on_until(s, "THOU ART IN CAMELOT"));
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    leave(s);
}
