// intrigue_session_test.cpp: whole calls on successive days in which a noble
// hires thugs against a rival and the rival meets them on the road: the
// contract written in the den, armed at his next call, kept off by the cities
// and striking on open ground; the robbery, the amulet, the report of failure,
// and the contracts file pruned of its stale hires.
#include "messages/messages.h"
#include "session/arrival_steps.h"
#include "session/road_steps.h"
#include "world/thugs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

env_list on(const char* date) { return {{"TV2_DATE", date}}; }

thug_record contract(char kind, int16_t band, const char* hired_on, const char* victim = "John Doe") {
    thug_record t{};
    std::strcpy(t.victim, victim);
    t.kind = kind;
    std::strcpy(t.hired_on, hired_on);
    t.band_size = band;
    t.strike_moves[0] = 3;
    t.strike_moves[1] = 4;
    std::strcpy(t.hirer, "Lady Jane Roe");
    std::strcpy(t.parting_words, "Die, knave!");
    return t;
}

}  // namespace

class intrigue_session : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(k.lay_out());
        king = as_pendragon(users(k).at(0), "12/21/26");
        john = noble_seen("JOHN DOE", "John Doe", FLAG_MALE, "12/21/26");
        std::strcpy(john.location, "E5");
        john.knights = 50;
        john.gold = 500;
        john.potions = 4;
        jane = noble_seen("JANE ROE", "Jane Roe", 0, "12/21/26");
        jane.potions = 1;
    }
    void save_kingdom() { write_users_file(k.path("tv2/users.tvl"), {king, john, jane}); }
    // The road north from E5: each square a patrolled forest (no outlaws, no
    // losses) unless it is named here as a free city.
    void lay_road(std::initializer_list<const char*> cities) {
        counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
        for (const char* at : {"E0", "E1", "E2", "E3", "E4", "E5"}) {
            int i = map.index_of(at);
            map.counties[i].terrain = 3;
            map.counties[i].guards = -1;
        }
        for (const char* at : cities) {
            int i = map.index_of(at);
            map.counties[i].terrain = 0;
            map.counties[i].guards = 0;
            map.cities[i] = new_city("", 10, 0, 0);
        }
        write_counties_file(k.path("tv2/counties.tvl"), map);
    }
    void write_contracts(std::initializer_list<thug_record> list) {
        std::string bytes;
        for (const thug_record& t : list) put_thug_record(bytes, t);
        k.write_file("tv2/thugs.tvl", bytes);
    }
    std::vector<thug_record> contracts() {
        return read_records_file<thug_record>(k.path("tv2/thugs.tvl"), read_thug_record);
    }
    std::vector<message_record> pigeons() {
        return read_records_file<message_record>(k.path("tv2/messages.tvl"), read_message);
    }
    player_record saved(const char* bbs) {
        for (const player_record& p : users(k))
            if (std::strcmp(p.bbs_name, bbs) == 0) return p;
        return player_record{};
    }
    // John's call on `date`: he marches north `marches` times, then leaves.
    std::string johns_call(const char* date, int marches, const char* way = "N") {
        k.write_dorinfo("JOHN", "DOE");
        session s(k.dir, {}, on(date));
        EXPECT_TRUE(to_the_menu(s));
        for (int i = 0; i < marches; ++i) EXPECT_TRUE(play(s, std::string("t") + way + "\r")) << i;
        leave(s);
        return strip_ansi(s.screen());
    }
    kingdom k;
    player_record king{}, john{}, jane{};
};

// Lady Jane hires three highwaymen against "john doe" on one day. On the
// next, John's call arms them: at his third move he stands in a city and they
// wait; at his fourth, on open ground, they attack, and John's fifty knights
// slay them. Jane hears of it, and the contract is gone from the file.
TEST_F(intrigue_session, a_contract_written_in_the_den_strikes_at_the_rivals_next_call) {
    // Jane has played today already: no day to turn, straight to Camelot.
    std::strcpy(king.last_date, "12/22/26");
    std::strcpy(jane.last_date, "12/22/26");
    jane.gold = 300;
    save_kingdom();
    lay_road({"E2"});

    k.write_dorinfo("JANE", "ROE");
    {
        session s(k.dir, {}, on("12/22/2026"));
        ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
        s.type("h");
        ASSERT_TRUE(s.expect("(L)eft, (R)ight, or (E)xit? : "));
        s.type("l");
        ASSERT_TRUE(s.expect("How many highwaymen wouldst thou hire at 75 coins apiece?  "));
        s.type("3\r");
        ASSERT_TRUE(s.expect("\"Whom doesest thou wisht done in, m'Lady?  "));
        ASSERT_TRUE(s.expect("he snarls.   "));
        s.type("john doe\r");
        ASSERT_TRUE(s.expect("Select the move for attempt #1?  "));
        s.type("3\r");
        ASSERT_TRUE(s.expect("Select the move for attempt #2?  "));
        s.type("4\r");
        ASSERT_TRUE(s.expect("We'll deliver them personal-like."));
        s.type("Die, knave!\r");
        ASSERT_TRUE(s.expect("So be it!"));
        ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
        leave(s);
    }
    std::vector<thug_record> hired = contracts();
    ASSERT_EQ(hired.size(), 1u);
    EXPECT_STREQ(hired[0].victim, "John Doe");
    EXPECT_STREQ(hired[0].hirer, "Lady Jane Roe");
    EXPECT_STREQ(hired[0].hired_on, "12/22/26");
    EXPECT_EQ(hired[0].band_size, 3);
    EXPECT_EQ(saved("JANE ROE").gold, 75);

    std::string screen = johns_call("12/23/2026", 4);
    size_t in_city = screen.find("Thou art at E2 which is");
    size_t open_ground = screen.find("Thou art at E1 which is");
    size_t attack = screen.find("Thou hast been attacked by a band of 3 highwaymen!");
    ASSERT_NE(attack, std::string::npos) << screen;
    EXPECT_LT(in_city, open_ground);
    EXPECT_LT(open_ground, attack);
    EXPECT_NE(screen.find("STATUS of the BATTLE"), std::string::npos);
    EXPECT_NE(screen.find("Thou hast slain the rogues!"), std::string::npos);
    std::vector<message_record> mail = pigeons();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].recipient, "Lady Jane Roe");
    EXPECT_STREQ(mail[0].date, "12/23/26");
    EXPECT_STREQ(mail[0].lines[0], "Lord John Doe at E1");
    EXPECT_STREQ(mail[0].lines[1], "was attacked by your highwaymen, who");
    EXPECT_STREQ(mail[0].sender, "Better Luck Next Time!");
    EXPECT_TRUE(contracts().empty());
    EXPECT_EQ(saved("JOHN DOE").moves_used, 4);
}

// Both attempts find John in a city: one report of failure at the second,
// none after, and the contract waits on file; armed again the next day, it
// strikes at his third move on open ground.
TEST_F(intrigue_session, both_attempts_in_a_city_fail_once_and_the_contract_waits) {
    save_kingdom();
    lay_road({"E2", "E1"});
    write_contracts({contract('t', 3, "12/21/26")});
    std::string first = johns_call("12/22/2026", 5);
    EXPECT_EQ(first.find("highwaymen!"), std::string::npos);
    std::vector<message_record> mail = pigeons();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].lines[0], "So sorry, Your Grace, but thy enemy");
    EXPECT_STREQ(mail[0].lines[1], "Lord John Doe wast within");
    EXPECT_STREQ(mail[0].lines[2], "the protection of a city on each attempt");
    EXPECT_STREQ(mail[0].sender, "The Highwaymen");
    ASSERT_EQ(contracts().size(), 1u);
    EXPECT_STREQ(saved("JOHN DOE").location, "E0");

    // Back south from E0: E1 and E2 are cities, E3 is open forest.
    std::string second = johns_call("12/23/2026", 3, "S");
    EXPECT_NE(second.find("Thou hast been attacked by a band of 3 highwaymen!"), std::string::npos);
    EXPECT_LT(second.find("Thou art at E3 which is"), second.find("highwaymen!"));
    EXPECT_TRUE(contracts().empty());
}

// A victim without knights stands through one empty round, and is robbed of
// his gold and potions; the potions go to the hirer.
TEST_F(intrigue_session, a_victim_without_knights_is_robbed_after_one_empty_round) {
    john.knights = 0;
    save_kingdom();
    lay_road({});
    write_contracts({contract('t', 3, "12/21/26")});
    std::string screen = johns_call("12/22/2026", 3);
    EXPECT_NE(screen.find("Thou hast been attacked by a band of 3 highwaymen!"), std::string::npos);
    size_t round = screen.find("STATUS of the BATTLE");
    ASSERT_NE(round, std::string::npos);
    EXPECT_EQ(screen.find("STATUS of the BATTLE", round + 1), std::string::npos);
    EXPECT_NE(screen.find("   0    dead       0"), std::string::npos);
    EXPECT_NE(screen.find("   0   remain      3"), std::string::npos);
    EXPECT_NE(screen.find("Thou hast no knights left to defend thee!"), std::string::npos);
    EXPECT_NE(screen.find("They spare thy life, but relieve thee of thy gold and potions."), std::string::npos);
    EXPECT_NE(screen.find("\"Die, knave!\""), std::string::npos);
    player_record victim = saved("JOHN DOE");
    EXPECT_EQ(victim.gold, 0);
    EXPECT_EQ(victim.potions, 0);
    EXPECT_EQ(saved("JANE ROE").potions, 5);
    std::vector<message_record> mail = pigeons();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].lines[2], "slew 0 knights.  They stole 500 coins,");
    EXPECT_STREQ(mail[0].lines[3], "and delivered 4 potions to thee.");
    EXPECT_STREQ(mail[0].sender, "Congratulations!");
}

// The amulet turns the first band into John's knights and is spent; the
// second contract against him, armed once the first is gone, fights him.
TEST_F(intrigue_session, the_amulet_turns_one_band_away_and_is_spent) {
    john.flags |= FLAG_AMULET_HIGHWAYMEN;
    john.knights = 10;
    save_kingdom();
    lay_road({});
    write_contracts({contract('t', 5, "12/20/26"), contract('t', 2, "12/21/26")});
    std::string first = johns_call("12/22/2026", 3);
    EXPECT_NE(first.find("They are overwhelmed by the amulet you wear, and beg your forgiveness."),
              std::string::npos);
    EXPECT_NE(first.find("They inform you that they were sent by Lady Jane Roe"), std::string::npos);
    player_record victim = saved("JOHN DOE");
    EXPECT_EQ(victim.knights, 15);
    EXPECT_FALSE(victim.flags & FLAG_AMULET_HIGHWAYMEN);
    std::vector<message_record> mail = pigeons();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].date, "12/20/26");
    EXPECT_STREQ(mail[0].lines[0], "I was attacked by your highwaymen at E2");
    EXPECT_STREQ(mail[0].sender, "Lord John Doe");
    std::vector<thug_record> left = contracts();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].band_size, 2);

    std::string second = johns_call("12/23/2026", 3, "S");
    EXPECT_NE(second.find("Thou hast been attacked by a band of 2 highwaymen!"), std::string::npos);
    EXPECT_EQ(second.find("overwhelmed by the amulet"), std::string::npos);
    EXPECT_NE(second.find("STATUS of the BATTLE"), std::string::npos);
    EXPECT_TRUE(contracts().empty());
}

// A hire 30 days old stays on file; at the next day's end, 31 days old, it goes.
TEST_F(intrigue_session, a_contract_of_31_days_is_pruned_and_one_of_30_kept) {
    save_kingdom();
    lay_road({});
    write_contracts({contract('c', 0, "11/22/26", "Kay"), contract('t', 4, "12/1/26", "Kay")});
    johns_call("12/22/2026", 0);
    ASSERT_EQ(contracts().size(), 2u);
    johns_call("12/23/2026", 0);
    std::vector<thug_record> left = contracts();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_STREQ(left[0].hired_on, "12/1/26");
}
