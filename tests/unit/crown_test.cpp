// crown_test.cpp: the attempt on the dragon, its odds, failure's costs and
// success's hoard, and the change of monarch in its order: titles, vault,
// the walk of the counties, the placeholder king, the pardon, the roll of
// monarchs, the notices, the court files, the palace guard.
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <fstream>

// Plays the dragon fight and the change of monarch against a small kingdom and checks what they
// leave behind. The fixture adds Mordred as the reigning king at M5, puts a dragon with a hoard of
// 1000 at F6 and stands the caller, Percival, there. Tests then alter current_player, players,
// camelot or the counties and hand play a string of keys and the routine to run. Afterwards they
// read the same shared state, the screen text, the messages and the tv2 files. A test that needs a
// given outcome of the fight must fix the dragon's draw just before play. The two suite names are
// aliases of this one fixture.
class crown_kingdom : public war_kingdom {
protected:
    void SetUp() override {
        war_kingdom::SetUp();
        king = add_player("Mordred", true, "M5", 40);
        crown(players[king]);
        camelot.guards = 25;
        std::strcpy(dragon_location, "F6");
        // The lair is marked in the county's guard count, which is why a slain dragon shows up
        // later as 0 guards at F6.
        county_at("F6").guards = DRAGON_LAIR;
        dragon_hoard = 1000;
        stand_at("F6");
    }
    // A seed whose first random_below(odds) is (or is not) 0.
    static void dragon_draw(int odds, bool slain) {
        // The bound must equal the one slay_dragon works out from the retinue, since the same seed
        // can give another result under another bound. Set the knights first, then call this, then
        // play, with no other draw between.
        seed_where([&] { return (random_below(odds) == 0) == slain; });
    }
    // An index into players, good only while no record is removed: once the placeholder king is
    // deleted, slot 0 holds Gawain.
    int king = -1;
};

using dragon_slaying = crown_kingdom;
using coronation = crown_kingdom;

TEST_F(dragon_slaying, the_odds_grow_with_the_knights_to_one_in_fifty) {
    // The odds are 100 less half the knights, halved in whole numbers, and never below 50. So 7
    // knights give 100 - 3 = 97, 98 and 99 both give 51, and 400 stops at 50. The pairs on either
    // side of a step catch a change in rounding.
    struct { uint16_t knights; int odds; } cases[] = {
        {0, 100}, {1, 100}, {2, 99}, {7, 97}, {98, 51}, {99, 51}, {100, 50}, {400, 50},
    };
    for (auto& c : cases) {
        // Empties the screen between cases, so that a line left by an earlier case cannot satisfy
        // this one.
        script_console_take_screen();
        current_player.knights = c.knights;
        // A failed try costs three moves and the day ends at 20, so eight tries in a row would run
        // out without this reset.
        current_player.moves_used = 0;
        dragon_draw(c.odds, false);
        ASSERT_TRUE(play("xx", slay_dragon));
        char line[80];
        std::snprintf(line, sizeof line, "knowing thou hast 1 chance in %d of success.", c.odds);
        EXPECT_TRUE(shown(line)) << c.knights;
    }
}

TEST_F(dragon_slaying, failure_costs_half_the_knights_rounded_up_and_three_moves) {
    // Losses are half the retinue rounded up: 7 knights lose 4 and keep 3. Moves rise by three but
    // stop at 20: 16 becomes 19, while 17 and 18 both end at 20 and bring the other message.
    struct { uint16_t knights, left; uint16_t moves_before, moves_after; const char* moves_line; } cases[] = {
        {7, 3, 0, 3, "The encounter hast cost thee three moves!"},
        {2, 1, 16, 19, "The encounter hast cost thee three moves!"},
        {10, 5, 17, 20, "You discover you have no moves left!"},
        {10, 5, 18, 20, "You discover you have no moves left!"},
    };
    for (auto& c : cases) {
        script_console_take_screen();
        current_player.knights = c.knights;
        current_player.moves_used = c.moves_before;
        current_player.gold = 50;
        // Plain halving is enough here, because no case has the 100 knights at which the odds stop
        // falling.
        dragon_draw(100 - c.knights / 2, false);
        ASSERT_TRUE(play("xx", slay_dragon));
        EXPECT_EQ(current_player.knights, c.left) << c.knights;
        EXPECT_EQ(current_player.moves_used, c.moves_after) << c.moves_before;
        EXPECT_TRUE(shown(c.moves_line)) << c.moves_before;
        char line[80];
        std::snprintf(line, sizeof line, "More than half thy knights hath been slain, and but %d remain.",
                      int(c.left));
        EXPECT_TRUE(shown(line));
        EXPECT_TRUE(shown("where thou mayest\r\nlick your wounds and reconsider."));
        // With knights still left the purse stays with the caller and the hoard does not grow,
        // unlike the lone knight's defeat in the next test.
        EXPECT_EQ(current_player.gold, 50);
    }
    EXPECT_EQ(dragon_hoard, 1000);
}

TEST_F(dragon_slaying, a_lone_knight_deserts_and_the_beaten_slayer_loses_his_purse_to_the_hoard) {
    // Half of one, rounded up, is one, so this defeat leaves no knights at all. The odds are still
    // 100, as 1 / 2 is 0.
    current_player.knights = 1;
    current_player.gold = 321;
    dragon_draw(100, false);
    ASSERT_TRUE(play("xx", slay_dragon));
    EXPECT_TRUE(shown("Up thine!"));
    EXPECT_TRUE(shown("Alone but undaunted, you urge your reluctant steed toward the foe."));
    EXPECT_TRUE(shown("Alone, with no retinue to support thee, you realize a dire need for prayer."));
    EXPECT_TRUE(shown("The dragon lies curled about thy purse"));
    EXPECT_EQ(current_player.knights, 0);
    EXPECT_EQ(current_player.gold, 0);
    // The hoard of 1000 takes in the lost purse of 321.
    EXPECT_EQ(dragon_hoard, 1321);
}

TEST_F(dragon_slaying, the_slayer_takes_the_hoard_and_the_crown_and_cashes_his_potions) {
    current_player.knights = 10;
    current_player.potions = 4;
    current_player.gold = 300;
    // Ten knights give odds of 100 - 5 = 95.
    dragon_draw(95, true);
    // The x keys answer the pauses; 0 and return then answer how many knights shall guard Camelot.
    ASSERT_TRUE(play("xxx0\r", slay_dragon));
    EXPECT_TRUE(shown("THOU HAST SLAIN THE DRAGON!!!!!"));
    EXPECT_TRUE(shown("Long Live our new ruler, Percival!"));
    // The purse of 300, the hoard of 1000 and 100 for the four potions, whose count is
    // nevertheless left at 4.
    EXPECT_EQ(current_player.gold, 300 + 1000 + 100);
    EXPECT_EQ(current_player.potions, 4);
    EXPECT_EQ(dragon_hoard, 0);
    EXPECT_EQ(county_at("F6").guards, 0);
    EXPECT_TRUE(is_monarch(current_player));
    EXPECT_FALSE(is_monarch(players[king]));
    EXPECT_STREQ(monarch_name, "King Percival");
    auto notes = messages();
    // Stops the test before notes[0] is read from an empty list; further notices may follow the
    // heralds'.
    ASSERT_GE(notes.size(), 1u);
    EXPECT_STREQ(notes[0].recipient, "PUBLIC NOTICE");
    EXPECT_STREQ(notes[0].sender, "The Royal Heralds");
    EXPECT_STREQ(notes[0].lines[0], "Percival hast slain the DRAGON!");
    EXPECT_STREQ(notes[0].lines[2], "!!! Long live the new King !!!");
    EXPECT_STREQ(notes[0].lines[3], "King Mordred hast been dethroned!");
}

// The line drops at the heralds' notice: the notice proclaims a new monarch,
// so the slayer is crowned, with the hoard, before the kingdom is saved.
TEST_F(dragon_slaying, a_slayer_who_hangs_up_at_the_heralds_notice_is_still_crowned) {
    current_player.knights = 10;
    current_player.gold = 300;
    dragon_draw(95, true);
    // With a single key the script runs dry partway, and play returns false to tell of the dropped
    // line.
    EXPECT_FALSE(play("x", slay_dragon));
    // The std::string on one side makes this compare the text; two bare character arrays would
    // compare addresses.
    EXPECT_EQ(messages().at(0).lines[0], std::string("Percival hast slain the DRAGON!"));
    EXPECT_TRUE(is_monarch(current_player));
    EXPECT_FALSE(is_monarch(players[king]));
    EXPECT_EQ(current_player.gold, 300 + 1000);
    EXPECT_EQ(dragon_hoard, 0);
    EXPECT_EQ(county_at("F6").guards, 0);
}

TEST_F(coronation, the_new_monarchs_cities_give_their_guards_to_camelot_and_go_free) {
    // The last argument is the garrison. The three cities of Lord Percival bring 5 + 10 + 0 = 15
    // guards, and one is empty to show that it is freed all the same.
    make_city("B1", "Lord Percival", 10, 30, 5);
    make_city("B2", "Lord Percival", 10, 0, 10);
    make_city("B3", "Lord Percival", 10, 12, 0);
    // A city under another owner's name, the old king's own, must come through with its owner and
    // 7 guards untouched.
    city_record& other = make_city("B4", "Lord Mordred", 10, 12, 7);
    county_at("C1").terrain = 3;
    county_at("C1").guards = ROYAL_PATROL;
    county_at("C2").terrain = 5;
    county_at("C2").guards = ROYAL_PATROL;
    current_player.knights = 8;
    // The number typed is the whole palace guard, not an addition to it: 18 less the 15 already
    // there takes 3 of the 8 knights. Camelot's former 25 guards do not count towards it.
    ASSERT_TRUE(play("x18\r", crown_new_monarch));   // 18 in all: three more from the retinue
    EXPECT_TRUE(shown("Thy guards abandon their former cities and rally in defense of Camelot."));
    EXPECT_TRUE(shown("Your Highness, thou hast 15 knights defending"));
    EXPECT_EQ(camelot.guards, 18);
    EXPECT_EQ(current_player.knights, 5);
    for (const char* square : {"B1", "B2", "B3"}) {
        EXPECT_STREQ(county_at(square).city->owner, "") << square;
        EXPECT_EQ(county_at(square).guards, 0) << square;
        EXPECT_EQ(county_at(square).city->treasury, 0) << square;
    }
    EXPECT_STREQ(other.owner, "Lord Mordred");
    EXPECT_EQ(county_at("B4").guards, 7);
    // Royal patrols are reset to 100 guards on both kinds of terrain tried here.
    EXPECT_EQ(county_at("C1").guards, 100);
    EXPECT_EQ(county_at("C2").guards, 100);
    EXPECT_STREQ(camelot.city->owner, "King Percival");
    EXPECT_EQ(camelot.city->tax_rate, 10);
    EXPECT_EQ(camelot.city->treasury, 0);
}

TEST_F(coronation, the_old_monarch_loses_vault_crown_and_palace_and_is_told) {
    players[king].vault = 900;
    players[king].gold = 77;
    // Moves the king off M5, to Q5, so that finding him at M5 afterwards proves the coronation
    // brought him there.
    players[king].location[0] = 'Q';
    current_player.vault = 100;
    current_player.flags |= FLAG_BANISHED;
    int p = add_player("Pellinore", false, "A0", 3);
    // Two punishments and one unrelated setting: the pardon must clear the first two and leave
    // FLAG_ANSI alone.
    players[p].flags |= FLAG_CONFINED | FLAG_BANISHED | FLAG_ANSI;
    // Without the male flag the titles must come out as Queen. The cast brings the complement,
    // which is an int, back to 16 bits.
    current_player.flags &= uint16_t(~FLAG_MALE);
    ASSERT_TRUE(play("x0\r", crown_new_monarch));
    EXPECT_TRUE(shown("King Mordred is OVERTHROWN!"));
    EXPECT_TRUE(shown("LONG LIVE Queen Percival!"));
    EXPECT_TRUE(shown("Thou hast won 900 gold pieces which"));
    EXPECT_TRUE(shown("Thou art whisked back to Camelot for the coronation."));
    EXPECT_EQ(current_player.vault, 1000);
    EXPECT_EQ(players[king].vault, 0);
    // Only the vault changes hands; the old king's purse and his 40 knights stay his.
    EXPECT_EQ(players[king].gold, 77);
    EXPECT_EQ(players[king].knights, 40);
    EXPECT_STREQ(players[king].location, "M5");
    EXPECT_STREQ(current_player.location, "M5");
    EXPECT_FALSE(is_monarch(players[king]));
    EXPECT_EQ(monarch, MONARCH_CALLER);
    EXPECT_STREQ(monarch_title, "Queen");
    EXPECT_STREQ(player_title_word, "Queen");   // so the rest of her call addresses her
    EXPECT_EQ(camelot.guards, 0);
    EXPECT_EQ(current_player.flags & FLAG_BANISHED, 0);
    EXPECT_EQ(players[p].flags, FLAG_ANSI);
    auto notes = messages();
    ASSERT_EQ(notes.size(), 2u);
    // The private note comes before the public one and still addresses him by the title he has
    // just lost.
    EXPECT_STREQ(notes[0].recipient, "King Mordred");
    EXPECT_STREQ(notes[0].sender, "Queen Percival");
    EXPECT_STREQ(notes[0].lines[0], "Your Grace, thou wast overthrown!");
    EXPECT_STREQ(notes[0].lines[3], "retinue.  The new ruler's name is");
    EXPECT_STREQ(notes[1].recipient, "PUBLIC NOTICE");
    EXPECT_STREQ(notes[1].sender, "The Town Crier");
    EXPECT_STREQ(notes[1].lines[0], "Mordred is ousted");
    EXPECT_STREQ(notes[1].lines[1], "VIVA Queen Percival");
    EXPECT_STREQ(notes[1].lines[3], "punishments have been forgiven!");
}

TEST_F(coronation, the_reign_is_rolled_and_the_court_wiped_but_fines_kept) {
    for (const char* name : {"docket", "judgment", "penaltys", "bookings", "fines"})
        write(std::string("tv2/") + name + ".tvl", "x");
    // One full record of 46 bytes is laid down beforehand, so the new reign must be appended at
    // offset 46 and bring the file to 92.
    write("tv2/monarchs.tvl", std::string(46, 'a'));
    ASSERT_TRUE(play("x0\r", crown_new_monarch));
    for (const char* name : {"docket", "judgment", "penaltys", "bookings"})
        EXPECT_FALSE(std::filesystem::exists(std::string("tv2/") + name + ".tvl")) << name;
    EXPECT_TRUE(std::filesystem::exists("tv2/fines.tvl"));
    std::string roll = read("tv2/monarchs.tvl");
    ASSERT_EQ(roll.size(), 92u);
    // The length is given because a string built from the literal alone would end before the
    // closing zero, which is part of what is checked. In the record the name starts at byte 0 and
    // the date at byte 37.
    EXPECT_EQ(roll.substr(46, 14), std::string("King Percival\0", 14));
    EXPECT_EQ(roll.substr(46 + 37, 7), std::string("7/4/91\0", 7));
}

TEST_F(coronation, the_placeholder_king_is_removed_not_told_and_gone_from_the_users_file) {
    std::strcpy(players[king].game_name, "Arthur the Impotent");
    // SetUp crowned him as Mordred, so he is crowned again under the new name.
    crown(players[king]);
    int g = add_player("Gawain", true, "B2", 4);
    (void)g;
    ASSERT_EQ(player_count, 3);
    ASSERT_TRUE(play("x0\r", crown_new_monarch));
    ASSERT_EQ(player_count, 2);
    EXPECT_STREQ(players[0].game_name, "Gawain");
    auto notes = messages();
    ASSERT_EQ(notes.size(), 1u);   // the crier's notice alone
    EXPECT_STREQ(notes[0].lines[0], "Arthur the Impotent is ousted");
    // Lifts the block so that save_world writes the users file the next checks read.
    world_session.saving_blocked = false;
    ASSERT_TRUE(save_world());
    std::string users = read("tv2/users.tvl");
    ASSERT_EQ(users.size(), 2u * PLAYER_RECORD_SIZE);
    EXPECT_EQ(users.find("Arthur the Impotent"), std::string::npos);
    // The caller's record is the second of the two, after Gawain's, with the name at byte 31 of
    // it.
    EXPECT_EQ(users.substr(PLAYER_RECORD_SIZE + 31, 8), std::string("Percival"));
}

TEST_F(coronation, war_on_camelot_won_crowns_the_attacker_and_keeps_the_new_palace_guard) {
    stand_at("M5");
    camelot.guards = 0;
    players[king].knights = 40;
    current_player.knights = 20;
    // The 5 typed at the coronation comes out of the 20 knights, leaving 15. Camelot must still
    // hold those 5 when the war routine returns, so nothing after the crowning may overwrite the
    // garrison.
    ASSERT_TRUE(play("x5\rx", [] { war_on_camelot(march); }));
    EXPECT_TRUE(is_monarch(current_player));
    EXPECT_EQ(camelot.guards, 5);
    EXPECT_EQ(current_player.knights, 15);
    EXPECT_EQ(players[king].knights, 40);   // no ransom at Camelot
    EXPECT_STREQ(camelot.city->owner, "King Percival");
}

TEST_F(coronation, a_monarch_met_afield_without_a_retinue_loses_the_crown) {
    county_at("C3").terrain = 3;
    stand_at("C3");
    std::strcpy(players[king].location, "C3");
    // No retinue is what costs him the crown in this meeting; the gold is there to show whether a
    // ransom was taken.
    players[king].knights = 0;
    players[king].gold = 66;
    current_player.knights = 20;
    ASSERT_TRUE(play("xx0\r", [this] { EXPECT_EQ(attack("King Mordred", march), 1); }));
    EXPECT_TRUE(is_monarch(current_player));
    // Crowned first, he was whisked to Camelot: the dethroned lord stands there too,
    // not on the field, and keeps his purse.
    EXPECT_EQ(players[king].gold, 66);
    EXPECT_FALSE(shown("As ransom"));
}
