// battle_test.cpp: battles round by round, the attack with its ransom, its
// capture of cities and the beaten attacker's fate, the capture of a fief,
// the hunt and the rival met on the road.
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

using battles = war_kingdom;

namespace {

// What one battle() left behind. fight() starts won and deserted at -1, so an answer that was not
// stored cannot pass for 0 or 1; defenders goes in as the strength of the foe and comes back as
// his survivors.
struct outcome {
    int won;
    uint16_t defenders;
    int deserted;
};

}  // namespace

class battle_field : public war_kingdom {
protected:
    void SetUp() override {
        war_kingdom::SetUp();
        county_at("C3").terrain = 3;   // a forest: rivals met there fight
        stand_at("C3");
    }
    // Runs battle() on scripted keys and collects what it returns and what it writes through its
    // arguments. The place passed is "C3" even in the cases that first move the caller to M5, so
    // the Camelot rules checked there cannot come from that argument.
    outcome fight(const std::string& keys, uint16_t defenders, bool monarch_target,
                  const char* target = "Lord Gawain") {
        outcome o{-1, defenders, -1};
        EXPECT_TRUE(play(keys, [&] { o.won = battle("C3", o.defenders, monarch_target, o.deserted, target); }));
        return o;
    }
};

// With no defenders the victory comes before any question is asked, so the key script is empty and
// all 10 knights must still be there.
TEST_F(battle_field, no_defenders_is_won_at_once_without_a_round) {
    current_player.knights = 10;
    outcome o = fight("", 0, false);
    EXPECT_EQ(o.won, 1);
    EXPECT_EQ(o.deserted, 0);
    EXPECT_EQ(current_player.knights, 10);
    EXPECT_FALSE(shown("STATUS of the BATTLE"));
}

TEST_F(battle_field, a_rival_without_knights_is_captured_and_pays_his_ransom) {
    int g = add_player("Gawain", true, "C3", 0);
    players[g].gold = 50;
    players[g].vault = 70;
    players[g].potions = 2;
    current_player.knights = 10;
    current_player.gold = 5;
    // The 0 is the rival's index in players; Gawain is the first one added, so it equals g.
    ASSERT_TRUE(play("xx", [] { rival_encounter(0, march); }));
    EXPECT_TRUE(shown("It is Lord Gawain!"));
    EXPECT_TRUE(shown("In thy opponent's purse are 50 coins"));
    EXPECT_TRUE(shown("And thy opponent had 70 gold coins in the vault."));
    EXPECT_EQ(current_player.gold, 55);
    // The 70 from Gawain's vault come on top of the 100 the caller already had, a sum the case
    // does not set itself. His purse works the same way: 5 + 50 = 55.
    EXPECT_EQ(current_player.vault, 170);
    EXPECT_EQ(current_player.potions, 2);
    EXPECT_EQ(players[g].gold, 0);
    EXPECT_EQ(players[g].vault, 0);
    EXPECT_EQ(players[g].potions, 0);
    // The loser is moved to M5, Camelot's square, just as a beaten caller is in the next case.
    EXPECT_STREQ(players[g].location, "M5");
}

// The mirror image of the ransom: with 0 knights the caller is taken without a round, and purse,
// vault and potions all pass to the rival, who keeps his 5 knights.
TEST_F(battle_field, an_attacker_without_knights_is_captured_and_sent_home_with_no_moves) {
    int g = add_player("Gawain", true, "C3", 5);
    players[g].gold = 1;
    current_player.knights = 0;
    current_player.gold = 40;
    current_player.vault = 60;
    current_player.potions = 3;
    current_player.moves_used = 4;
    ASSERT_TRUE(play("xx", [] { rival_encounter(0, march); }));
    EXPECT_TRUE(shown("trussed like a Christmas goose"));
    EXPECT_TRUE(shown("Thou art whisked back to Camelot!"));
    EXPECT_STREQ(current_player.location, "M5");
    // Capture uses up the whole day: moves_used goes from 4 straight to 20 instead of growing by
    // the price of a move.
    EXPECT_EQ(current_player.moves_used, 20);
    EXPECT_EQ(current_player.gold, 0);
    EXPECT_EQ(current_player.vault, 0);
    EXPECT_EQ(current_player.potions, 0);
    EXPECT_EQ(players[g].gold, 41);
    // 100 of his own plus the caller's 60.
    EXPECT_EQ(players[g].vault, 160);
    EXPECT_EQ(players[g].potions, 3);
    EXPECT_EQ(players[g].knights, 5);
}

TEST_F(battle_field, three_refusals_to_fight_over_the_rounds_make_the_retinue_desert) {
    current_player.knights = 8;
    // The keys refuse with 0, risk 1 knight, order another round with f, then refuse twice more.
    // The round fought in between does not clear the count, so the third 0 is the one that loses
    // the retinue. Risk 1 can cost each side one man at most, hence 16 or more of the 18 end up
    // with the defender.
    outcome o = fight("0\r1\rf0\r0\r", 10, false);
    EXPECT_EQ(o.won, 0);
    EXPECT_EQ(o.deserted, 1);
    EXPECT_EQ(current_player.knights, 0);
    std::string screen = script_console_screen();
    EXPECT_NE(screen.find("Your knights grow restive at your display of cowardice."), std::string::npos);
    EXPECT_NE(screen.find("Your retinue threatens to abandon you it you continue to shame them."),
              std::string::npos);
    EXPECT_NE(screen.find("They have joined the forces of Lord Gawain!"), std::string::npos);
    // Everyone who did not fall in the one round of risk 1 now serves the defender.
    EXPECT_GE(o.defenders, 10 + 8 - 2);
}

TEST_F(battle_field, a_risk_beyond_the_retinue_is_asked_again_and_one_beyond_the_foe_is_cut) {
    // theirs = random_below(4) = 3: the three defenders fall in the first round.
    seed_where([] { return random_below(4) == 3; });
    current_player.knights = 20;
    // 21 is more than the 20 knights and is turned down, and -1 starts no round either. 10 is more
    // than the 3 defenders, so it is cut to 3. The cut risk also bounds the draws, random_below(3
    // + 1), so at most 3 of the caller's own fall and at least 17 remain.
    outcome o = fight("21\r-1\r10\r", 3, false);
    EXPECT_NE(script_console_screen().find("You don't HAVE that many!\r\n\r\nHow many"), std::string::npos);
    EXPECT_TRUE(shown("That would be unchivalrous, therefore 3 of\r\nthy knights are advancing"));
    EXPECT_EQ(o.won, 1);
    EXPECT_EQ(o.defenders, 0);
    EXPECT_GE(current_player.knights, 17);
}

TEST_F(battle_field, the_monarchs_guard_cannot_fall_outside_camelot) {
    int k = add_player("Arthur", true, "C3", 5);
    crown(players[k]);
    current_player.knights = 60;
    // Three rounds of 5 against 5 guards, then r to retreat. Away from Camelot no blow counts, so
    // the defenders must still be 5 after all three.
    outcome o = fight("5\rf5\rf5\rrx", 5, true, monarch_name);
    EXPECT_TRUE(shown("Be thou warned that the king's personal guards are INVINCIBLE!"));
    EXPECT_TRUE(shown("Folly!  The royal guards laugh at thy blows"));
    EXPECT_FALSE(shown("That would be unchivalrous"));   // not said to the monarch
    EXPECT_EQ(o.won, 0);
    EXPECT_EQ(o.defenders, 5);
    EXPECT_TRUE(shown("REPORT on the RETREAT"));
}

TEST_F(battle_field, at_camelot_the_throne_needs_fifteen_knights_risked_and_fifteen_left_to_fight) {
    // The king's own record holds 0 knights; the 30 defenders of this battle come from the
    // argument of fight().
    int k = add_player("Arthur", true, "M5", 0);
    crown(players[k]);
    stand_at("M5");
    // Risk 15: theirs = random_below(16) below 30, ours = random_below(16) of at least 6,
    // which leaves fewer than 15 for the second round.
    seed_where([] { random_below(16); return random_below(16) >= 6; });
    current_player.knights = 20;
    // 10 is turned down for being under fifteen, then 15 is fought. Losing 6 or more of 20 leaves
    // 14 at most, so the f that orders another round ends in panic and in the same retreat that r
    // would bring.
    outcome o = fight("10\r15\rfxx", 30, true, monarch_name);
    EXPECT_TRUE(shown("You must risk at LEAST fifteen knights if you expect to win the throne!"));
    EXPECT_FALSE(shown("INVINCIBLE"));
    EXPECT_TRUE(shown("Although you boldly order your forces to attack, they look about in panic,"));
    EXPECT_TRUE(shown("stragglers who cannot keep up are rounded up"));
    EXPECT_TRUE(shown("REPORT on the RETREAT"));
    EXPECT_EQ(o.won, 0);
}

TEST_F(battle_field, a_confined_noble_at_camelot_has_nowhere_to_run) {
    int k = add_player("Arthur", true, "M5", 0);
    crown(players[k]);
    stand_at("M5");
    current_player.flags |= FLAG_CONFINED;
    current_player.knights = 40;
    // Round one: risk 15 kills nobody on either side; the retreat then costs 30
    // (random_below(26 + 1) after the first round's two draws).
    seed_where([] { return random_below(16) == 0 && random_below(16) == 0 && random_below(41) == 30; });
    // Nobody falls in round one, so 40 knights are still cornered when r is pressed. The price of
    // having nowhere to run is then drawn as random_below(40 + 1) = 30, which leaves 10.
    outcome o = fight("15\rrx", 30, true, monarch_name);
    EXPECT_TRUE(shown("You have nowhere to run, therefore King Arthur\r\n"));
    EXPECT_FALSE(shown("rounded up"));
    EXPECT_EQ(current_player.knights, 10);
    // The left column counts the caller's dead and the right one the enemy's: 30 lost, none slain.
    EXPECT_TRUE(shown("    30     dead         0"));
    EXPECT_EQ(o.defenders, 30);
}

TEST_F(battle_field, a_beaten_attacker_with_knights_left_marches_away_and_the_rival_keeps_his_men) {
    int g = add_player("Gawain", true, "C3", 50);
    current_player.knights = 10;
    // Risks one knight, retreats with r, and answers the direction prompt with E, which leads from
    // C3 to D3. A risk of 1 can slay only one of Gawain's 50, so he must come out with 49 or more.
    ASSERT_TRUE(play("1\rrxE\rx", [] { EXPECT_EQ(attack("Lord Gawain", march), 0); }));
    EXPECT_TRUE(shown("Direction? (+ to remain)"));
    EXPECT_STREQ(current_player.location, "D3");
    EXPECT_GE(players[g].knights, 49);
    EXPECT_LE(current_player.knights, 10);
}

TEST_F(battles, an_owned_city_whose_lord_is_away_falls_with_its_treasury_and_takes_a_new_guard) {
    add_player("Gawain", true, "Q1", 12);
    // The treasury comes before the guards in this call: 41 gold and an empty garrison. Both flags
    // are set so that the capture can be seen to clear them.
    city_record& city = make_city("D4", "Lord Gawain", 10, 41, 0, CITY_SPARED | CITY_DEFIANT);
    stand_at("D4");
    current_player.knights = 6;
    current_player.gold = 0;
    // The k has the city's leaders killed, and the 2 posts two knights as the new guard. They come
    // out of the retinue, so 6 becomes 4.
    ASSERT_TRUE(play("kx2\rx1\rx", [] { capture_fief(march); }));
    EXPECT_TRUE(shown("Thou hast captured Shire D4!"));
    EXPECT_TRUE(shown("the battle, but thou hast won 20 gold"));
    // The captor gets half the treasury rounded down, 41 / 2 = 20, yet the city is left with 0,
    // not with the other 21.
    EXPECT_EQ(current_player.gold, 20);
    EXPECT_EQ(city.treasury, 0);
    EXPECT_STREQ(city.owner, "Lord Percival");
    EXPECT_EQ(city.city_flags, 0);   // leaders killed, refusal gone with the new guard
    EXPECT_EQ(county_at("D4").guards, 2);
    EXPECT_EQ(current_player.knights, 4);
    EXPECT_EQ(players[0].knights, 12);   // he was elsewhere: nothing taken from him
    EXPECT_EQ(current_player.moves_used, 1);
}

TEST_F(battles, the_dragons_leavings_fall_without_a_blow) {
    city_record& city = make_city("D4", "The Dragon", 10, 30, 0);
    stand_at("D4");
    current_player.knights = 0;
    // The s spares the leaders, which is what sets CITY_SPARED below. With 0 knights there is
    // nobody to post, so the script holds no number for a guard. The 30 gold pay out as 15.
    ASSERT_TRUE(play("xsx", [] { capture_fief(march); }));
    EXPECT_TRUE(shown("the only garrison left"));
    EXPECT_TRUE(shown("dragon, but you manage to locate 15 gold"));
    EXPECT_STREQ(city.owner, "Lord Percival");
    EXPECT_TRUE(city.city_flags & CITY_SPARED);
}

TEST_F(battles, the_townsfolk_of_a_free_city_need_at_least_r_knights_to_beat) {
    // random_below(9) = 8: r = 10.
    struct { uint16_t knights; bool taken; } cases[] = {{9, false}, {10, true}};
    // Both sides of the limit: against r = 10, 9 knights fail and exactly 10 succeed. Either way
    // the attempt costs one move and no knights.
    for (auto& c : cases) {
        city_record& city = make_city("D4", "", 10, 0, 0);
        stand_at("D4");
        current_player.knights = c.knights;
        current_player.moves_used = 0;
        // Seeded after the set-up and right before the call, so that the 8 is the first draw the
        // capture makes.
        seed_where([] { return random_below(9) == 8; });
        ASSERT_TRUE(play("xsx0\rx", [] { capture_fief(march); }));
        EXPECT_EQ(std::string(city.owner) == "Lord Percival", c.taken) << c.knights;
        EXPECT_EQ(current_player.knights, c.knights);   // no knight is lost either way
        EXPECT_EQ(current_player.moves_used, 1);
    }
    // The screen has gathered both passes by now: this line comes from the 9 who failed, the next
    // from the 10 who won.
    EXPECT_TRUE(shown("They have proven to be too powerful for thy small band of warriors."));
    EXPECT_TRUE(shown("It would be wise to post a guard, Sire"));
}

// The captain's counsel after a capture follows the taker: Sire, or Madam.
TEST_F(battles, a_lady_who_takes_a_city_is_counselled_as_madam) {
    for (bool lady : {false, true}) {
        script_console_take_screen();   // each capture read on its own
        make_city("D4", "", 10, 0, 0);
        stand_at("D4");
        // A lady is simply a caller without FLAG_MALE; the whole flag word is replaced, so nothing
        // carries over from the pass before.
        current_player.flags = lady ? 0 : FLAG_MALE;
        current_player.knights = 10;
        current_player.moves_used = 0;
        seed_where([] { return random_below(9) == 8; });
        ASSERT_TRUE(play("xsx0\rx", [] { capture_fief(march); }));
        EXPECT_EQ(shown("It would be wise to post a guard, Madam"), lady);
        // Each form of address is checked for presence and absence. Had the screen not been
        // emptied, the Sire of the first pass would still be found in the lady's.
        EXPECT_EQ(shown("It would be wise to post a guard, Sire"), !lady);
    }
}

TEST_F(battles, the_monarch_frees_cities_and_never_besieges_a_free_one) {
    crown(current_player);
    city_record& city = make_city("D4", "", 10, 0, 0);
    stand_at("D4");
    current_player.knights = 50;
    ASSERT_TRUE(play("x", [] { capture_fief(march); }));
    EXPECT_TRUE(shown("this city hath no lord but thee already"));
    EXPECT_EQ(current_player.moves_used, 0);
    make_city("D4", "The Dragon", 10, 0, 0);
    ASSERT_TRUE(play("xx", [] { capture_fief(march); }));
    EXPECT_TRUE(shown("Thou hast liberated Shire D4!"));
    // Freed, not taken: the owner becomes empty, the mark of a free city, where another captor
    // would have his own name written in.
    EXPECT_STREQ(city.owner, "");
    // The one move is for the liberation; the refused attempt on the free city cost nothing.
    EXPECT_EQ(current_player.moves_used, 1);
}

TEST_F(battles, capture_at_camelot_points_to_war) {
    int k = add_player("Arthur", true, "M5", 0);
    crown(players[k]);
    current_player.knights = 50;
    ASSERT_TRUE(play("x", [] { capture_fief(march); }));
    // It is the place that forbids the capture, not weakness: 50 knights stand ready, and the
    // refusal costs no move.
    EXPECT_TRUE(shown("challenge King Arthur to (W)ar."));
    EXPECT_EQ(current_player.moves_used, 0);
}

TEST_F(battles, the_lord_at_home_rallies_retinue_and_guard_and_loses_both) {
    int g = add_player("Gawain", true, "D4", 0);
    // Retinue 0 and guard 0 add up to the 0 defenders announced, so no round is fought. Because
    // the lord is present he is captured with his city; an absent one would lose only the city.
    city_record& city = make_city("D4", "Lord Gawain", 10, 0, 0);
    stand_at("D4");
    current_player.knights = 5;
    ASSERT_TRUE(play("xkx0\rx", [] { capture_fief(march); }));
    EXPECT_TRUE(shown("to defend against thee!  The total number of defenders is 0"));
    EXPECT_TRUE(shown("Thou hast captured Lord Gawain"));
    EXPECT_STREQ(players[g].location, "M5");
    EXPECT_STREQ(city.owner, "Lord Percival");
}

TEST_F(battles, a_rival_on_the_plain_is_only_a_banner) {
    add_player("Gawain", true, "E2", 30);
    // E2 keeps the terrain the fixture gives it. On the forest of C3 the same call leads to a
    // fight, but here it only shows the banner and sets rival_seen.
    stand_at("E2");
    ASSERT_TRUE(play("x", [] { rival_encounter(0, march); }));
    EXPECT_TRUE(shown("bearing the coat of arms of Lord Gawain."));
    EXPECT_TRUE(war_session.rival_seen);
    EXPECT_EQ(players[0].knights, 30);
}

TEST_F(battles, the_hunt_costs_gold_and_moves_and_may_find_nobody) {
    make_city("D4", "", 10, 0, 0);
    stand_at("D4");
    current_player.gold = 300;
    // Answering n declines the hunt before anything is paid, so the 300 gold stay whole.
    ASSERT_TRUE(play("n", [] { hunt_noble(march); }));
    EXPECT_EQ(current_player.gold, 300);
    // Gawain is in D4 from here on, so the failed hunt that follows is due to the draw alone: 1
    // finds nobody, 0 finds him. Even the failure costs 100 gold and 5 moves.
    add_player("Gawain", true, "D4", 0);
    seed_where([] { return random_below(2) == 1; });
    ASSERT_TRUE(play("yx", [] { hunt_noble(march); }));
    EXPECT_TRUE(shown("Sorry, your Grace, we were unable to uncover any noble in hiding."));
    EXPECT_EQ(current_player.gold, 200);
    EXPECT_EQ(current_player.moves_used, 5);
    seed_where([] { return random_below(2) == 0; });
    ASSERT_TRUE(play("yxx", [] { hunt_noble(march); }));
    EXPECT_TRUE(shown("You have encountered one of your rivals!"));
    EXPECT_STREQ(players[0].location, "M5");   // captured: he had no knights
}

TEST_F(battle_field, the_ransomed_and_the_robbed_hear_by_pigeon) {
    add_player("Gawain", true, "C3", 0);
    current_player.knights = 10;
    ASSERT_TRUE(play("xx", [] { rival_encounter(0, march); }));
    // Bors is put at Q1, away from his city, so that his message tells of a loss in his absence
    // and not of his own capture.
    add_player("Bors", true, "Q1", 0);
    make_city("D4", "Lord Bors", 10, 0, 0);
    stand_at("D4");
    ASSERT_TRUE(play("sx0\rx", [] { capture_fief(march); }));
    // Messages come back in the order they were written: Gawain's ransom first, then the fall of
    // Bors's city.
    auto notes = messages();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_STREQ(notes[0].recipient, "Lord Gawain");
    EXPECT_STREQ(notes[0].sender, "Lord Percival");
    EXPECT_STREQ(notes[0].lines[0], "Thou wast captured in battle!");
    EXPECT_STREQ(notes[0].lines[3], "are forfeit, too.  Thy enemy's name is");
    EXPECT_STREQ(notes[1].recipient, "Lord Bors");
    EXPECT_STREQ(notes[1].lines[0], "Your Grace, whilst thou wast absent,");
    EXPECT_STREQ(notes[1].lines[1], "Shire D4 at D4 was taken!");
}

TEST_F(battle_field, after_a_retreat_the_target_hears_of_the_scurvy_coward) {
    // Round one: risk 2 slays 2 of the foe and none of ours; the roundup then
    // takes none (random_below(2)).
    seed_where([] { return random_below(3) == 2 && random_below(3) == 0 && random_below(2) == 0; });
    current_player.knights = 5;
    outcome o = fight("2\rrx", 9, false);
    // The 2 slain in the only round come off the 9.
    EXPECT_EQ(o.defenders, 7);
    auto notes = messages();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_STREQ(notes[0].recipient, "Lord Gawain");
    EXPECT_STREQ(notes[0].lines[0], "Your Grace, thou wast attacked at C3");
    // The message counts from the receiver's side: the 2 are his own dead, and the 0 below are the
    // caller's.
    EXPECT_STREQ(notes[0].lines[1], "and 2 of thy knights were slain!");
    EXPECT_STREQ(notes[0].lines[2], "Thy knights slew 0 of the vile enemy");
    EXPECT_STREQ(notes[0].lines[3], "and the scurvy coward ran away!  It was");
    // On a city whose absent lord's guard fought, the guard is named.
    make_city("D4", "Lord Gawain", 10, 0, 9);
    stand_at("D4");
    // The same draws serve again because the caller still has 5 knights: neither the first round
    // nor its roundup took anyone.
    seed_where([] { return random_below(3) == 2 && random_below(3) == 0 && random_below(2) == 0; });
    uint16_t guards = 9;
    int deserted = 0;
    // The place passed is now Q1 while the caller stands at D4, Gawain's city; that is the absent
    // lord's case, and the dead are called city guard instead of knights.
    ASSERT_TRUE(play("2\rrx", [&] { battle("Q1", guards, false, deserted, "Lord Gawain"); }));
    EXPECT_STREQ(messages()[1].lines[1], "and 2 of thy city guard were slain!");
}

TEST_F(battles, the_survivors_of_a_lord_at_home_all_ride_with_him_and_an_absent_lords_stay_on_guard) {
    struct { const char* lord_at; uint16_t knights_after; int16_t guards_after; } cases[] = {
        {"D4", 7, 0},   // retinue 3 and guard 4 rallied: all 7 now ride with him
        {"Q1", 3, 4},   // he was away: only the guard fought, and it stands
    };
    for (auto& c : cases) {
        // The kingdom is rebuilt for each case. Otherwise the second would find Gawain already
        // entered and the caller's 20 moves already spent.
        start_kingdom();
        int g = add_player("Gawain", true, c.lord_at, 3);
        make_city("D4", "Lord Gawain", 10, 0, 4);
        stand_at("D4");
        current_player.knights = 0;   // no round: the attacker is taken at once
        ASSERT_TRUE(play("xx", [] { capture_fief(march); }));
        EXPECT_EQ(players[g].knights, c.knights_after) << c.lord_at;
        EXPECT_EQ(county_at("D4").guards, c.guards_after) << c.lord_at;
        EXPECT_STREQ(county_at("D4").city->owner, "Lord Gawain");
        // Captured and sent home with 20 moves used; the failed capture adds none past the day's 20.
        EXPECT_EQ(current_player.moves_used, 20);
        EXPECT_STREQ(current_player.location, "M5");
    }
}

TEST_F(battle_field, a_last_knight_ordered_against_the_throne_deserts_rudely_and_the_attack_turns_to_flight) {
    int k = add_player("Arthur", true, "M5", 0);
    crown(players[k]);
    stand_at("M5");
    // Risk 15 of 16: ours = random_below(16) = 15 leaves one knight.
    seed_where([] { random_below(16); return random_below(16) == 15; });
    current_player.knights = 16;
    // The f orders the one remaining knight to attack. He answers in his own words, where a larger
    // remnant under fifteen would get the line about panic, and the battle passes to the retreat
    // without an r.
    outcome o = fight("15\rfxx", 30, true, monarch_name);
    EXPECT_TRUE(shown("Up thine!"));
    EXPECT_FALSE(shown("Although you boldly order"));
    EXPECT_TRUE(shown("REPORT on the RETREAT"));
    EXPECT_EQ(current_player.knights, 1);   // the roundup of a lone knight takes nobody
    EXPECT_EQ(o.won, 0);
}

TEST_F(battle_field, the_roundup_of_a_retreat_takes_fewer_than_a_quarter_of_the_retinue) {
    // Round one: risk 1 slays nobody on either side; the roundup then draws
    // random_below((11 + 1) / 4) = 2 of the eleven (a draw that would be 1 of
    // random_below(11 / 4)).
    seed_where([] { return random_below(2) == 0 && random_below(2) == 0 && random_below(3) == 2; });
    current_player.knights = 11;
    outcome o = fight("1\rrx", 9, false);
    // (11 + 1) / 4 = 3 bounds the draw, so it can take 2 at most, which is under a quarter of
    // eleven (2.75). Here it does: 11 - 2 = 9.
    EXPECT_EQ(current_player.knights, 9);
    EXPECT_TRUE(shown("     2     dead         0"));
    EXPECT_EQ(o.defenders, 9);
    EXPECT_EQ(o.won, 0);
}

TEST_F(battle_field, fifteen_knights_left_may_fight_on_for_the_throne_and_fourteen_flee) {
    // Fifteen fall in round one, so 30 knights leave exactly 15, enough to go on, and 29 leave 14,
    // one too few.
    struct { uint16_t knights; bool fights; } cases[] = {{30, true}, {29, false}};
    for (auto& c : cases) {
        start_kingdom();
        int k = add_player("Arthur", true, "M5", 0);
        crown(players[k]);
        stand_at("M5");
        // Round one risks 15 and loses 15 of them (random_below(16) = 15).
        seed_where([] { random_below(16); return random_below(16) == 15; });
        current_player.knights = c.knights;
        uint16_t defenders = 30;
        int deserted = 0;
        // One key script serves both cases although their battles part ways after f, so the result
        // of play() is not asserted and the screen alone decides.
        play("15\rfxx", [&] { battle("M5", defenders, true, deserted, monarch_name); });
        EXPECT_EQ(shown("Thou art Merciless!"), c.fights) << c.knights;
        // The two lines exclude each other, so each case checks that its own is shown and the
        // other is not. This needs a fresh screen for the second pass.
        EXPECT_EQ(shown("they look about in panic"), !c.fights) << c.knights;
    }
}
