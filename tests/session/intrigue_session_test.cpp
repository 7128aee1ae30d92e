// intrigue_session_test.cpp: whole calls on successive days in which a noble
// hires thugs against a rival and the rival meets them on the road: the
// contract written in the den, armed at his next call, kept off by the cities
// and striking on open ground; the robbery, the amulet, the report of failure,
// and the contracts file pruned of its stale hires. And the two other ways a
// rival meets the caller out there: the gauntlet flung on a plain where his
// banner flies, and the warlock whose charm turns the thugs.
#include "messages/messages.h"
#include "session/arrival_steps.h"
#include "session/road_steps.h"
#include "world/thugs.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The den's pause and the carrier's two seconds pass quickly on a faster clock.
env_list on(const char* date) { return {{"TV2_DATE", date}, {"TV2_CLOCK_SCALE", "20"}}; }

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
    // Jane (1000 gold, 10 potions) camps on the open plain at E4, north of
    // John, who calls with no retinue to pay at the day's start (his purse
    // stays whole).
    void janes_banner_on_the_plain() {
        john.knights = 0;
        std::strcpy(jane.location, "E4");
        jane.gold = 1000;
        jane.potions = 10;
        save_kingdom();
        lay_road({}, {"E4"});
        k.write_dorinfo("JOHN", "DOE");
    }
    // The road north from E5: each square a patrolled forest (no outlaws, no
    // losses) unless it is named here as a free city or an open plain.
    void lay_road(std::initializer_list<const char*> cities, std::initializer_list<const char*> plains = {}) {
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
        for (const char* at : plains) {
            int i = map.index_of(at);
            map.counties[i].terrain = 4;
            map.counties[i].guards = 0;
        }
        write_counties_file(k.path("tv2/counties.tvl"), map);
    }
    void write_contracts(std::initializer_list<thug_record> list) {
        std::string bytes;
        for (const thug_record& t : list) put_thug_record(bytes, t);
        k.write_file("tv2/thugs.tvl", bytes);
    }
    std::vector<thug_record> contracts() {
        return records_in_file<thug_record>(k.path("tv2/thugs.tvl"), read_thug_record);
    }
    std::vector<message_record> pigeons() {
        return records_in_file<message_record>(k.path("tv2/messages.tvl"), read_message);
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

// Jane's banner flies on the plain at E4. John rides up, flings the gauntlet
// and jousts for all he carries; whoever wins, the purses add up, Jane's
// record is saved with her share, she hears of it, and F is not offered again.
TEST_F(intrigue_session, the_gauntlet_flung_at_a_rival_on_the_plain) {
    janes_banner_on_the_plain();
    session s(k.dir, {}, on("12/22/2026"));
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "tN\r"));
    EXPECT_TRUE(s.seen("bearing the coat of arms of Lady Jane Roe."));
    EXPECT_TRUE(s.seen("    (F)  Fling the Gauntlet!")) << strip_ansi(s.screen());
    s.type("f");
    ASSERT_TRUE(s.expect("\"I have in my purse 500 pieces of gold, and I have also 4 potions in my"));
    ASSERT_TRUE(press_on_until(s, "Which do you choose?  "));
    EXPECT_TRUE(s.seen("begins donning her battle trappings."));
    ASSERT_TRUE(play(s, "j"));
    EXPECT_FALSE(strip_ansi(s.since_mark()).find("(F)") != std::string::npos);
    leave(s);
    std::string screen = strip_ansi(s.screen());
    bool won = screen.find("CONGRATULATIONS!!!  YOU WON!!!") != std::string::npos;
    EXPECT_NE(won, screen.find("THY OPPONENT HAST DEFEATED THEE!!!!") != std::string::npos);
    player_record me = saved("JOHN DOE"), her = saved("JANE ROE");
    EXPECT_EQ(me.gold + her.gold, 1500);
    EXPECT_EQ(me.potions + her.potions, 14);
    EXPECT_EQ(me.gold, won ? 1000 : 0);
    EXPECT_EQ(her.potions, won ? 6 : 14);
    std::vector<message_record> mail = pigeons();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].recipient, "Lady Jane Roe");
    EXPECT_STREQ(mail[0].sender, won ? "Such is the price of intemperance!" : "Thy honor is unsullied!");
}

// The line drops while the duel is still undecided: nobody has won, so both
// stakes are back with their owners when the kingdom is saved.
TEST_F(intrigue_session, a_duel_cut_short_by_a_hang_up_takes_nobodys_stake) {
    janes_banner_on_the_plain();
    session s(k.dir, {}, on("12/22/2026"));
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "tN\r"));
    s.type("f");
    ASSERT_TRUE(press_on_until(s, "Which do you choose?  "));
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    player_record me = saved("JOHN DOE"), her = saved("JANE ROE");
    EXPECT_EQ(me.gold, 500);
    EXPECT_EQ(me.potions, 4);
    EXPECT_EQ(her.gold, 1000);
    EXPECT_EQ(her.potions, 10);
}

// A kind noble with thugs set upon him meets the old man on his first march,
// who names the warlock's square; a potion takes him there, and W (never
// listed) brings the test: the riddle from the shipped file answered, an
// amulet against highwaymen, the maze. The day's mark is saved, and the
// warlock tests nobody twice in a day.
TEST_F(intrigue_session, the_old_mans_word_leads_to_the_warlocks_test) {
    john.good_deeds = 5;
    john.knights = 0;
    john.gold = 50;   // too light a purse for the potion to spoil
    save_kingdom();
    lay_road({}, {"E4"});
    thug_record later = contract('t', 3, "12/21/26");
    later.strike_moves[0] = 18;
    later.strike_moves[1] = 19;
    write_contracts({later});
    // The riddles as shipped: question, then answer.
    std::vector<std::pair<std::string, std::string>> riddles;
    std::istringstream source(source_file("data/question/questions.txt"));
    for (std::string line; std::getline(source, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t bar = line.find('|');
        std::string q = line.substr(0, bar), a = line.substr(bar + 1);
        riddles.push_back({q.substr(0, q.find_last_not_of(' ') + 1), a.substr(a.find_first_not_of(' '))});
    }
    ASSERT_GE(riddles.size(), 14u);

    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir, {}, on("12/22/2026"));
    ASSERT_TRUE(to_the_menu(s));
    s.type("tN\r");
    ASSERT_TRUE(s.expect("too late already, but if thou shouldst travel to "));
    std::string rest = strip_ansi(s.since_mark());
    std::string square = rest.substr(0, 2);
    ASSERT_TRUE(to_the_menu(s));
    ASSERT_TRUE(play(s, "p" + square + "\ry"));
    ASSERT_TRUE(s.seen("Thou art at " + square + " on a quest")) << square;
    EXPECT_EQ(strip_ansi(s.since_mark()).find("(W)"), std::string::npos);
    s.type("w");
    ASSERT_TRUE(s.expect("(Y)es or (N)o? : "));
    s.type("y");
    ASSERT_TRUE(s.expect("Use digits for numerical answers."));
    std::string answer;
    for (int tries = 0; tries < 100 && answer.empty(); ++tries) {
        s.expect("?", 0.1);
        std::string shown = strip_ansi(s.screen());
        for (size_t i = 0; i < 8; ++i)
            if (shown.find(riddles[i].first) != std::string::npos) answer = riddles[i].second;
    }
    ASSERT_FALSE(answer.empty());
    s.type(answer + "\r");
    ASSERT_TRUE(s.expect("That is correct."));
    s.type("a guess\r");
    ASSERT_TRUE(s.expect("(H)ighwaymen or (C)utpurses? "));
    s.type("h");
    ASSERT_TRUE(s.expect("It is thine!"));
    s.type(std::string(10, 'u'));
    ASSERT_TRUE(to_the_menu(s));
    bool made_it = s.seen("Congratulations, you made it!");
    s.type("w");   // once a day: refused, and the menu shown again
    ASSERT_TRUE(to_the_menu(s));
    leave(s);
    EXPECT_EQ(strip_ansi(s.screen()).find("(Y)es or (N)o? : ", strip_ansi(s.screen()).find("It is thine!")),
              std::string::npos);
    player_record me = saved("JOHN DOE");
    EXPECT_TRUE(me.flags & FLAG_DAY_MARK);
    EXPECT_EQ(bool(me.flags & FLAG_AMULET_HIGHWAYMEN), made_it);
    EXPECT_STREQ(me.location, square.c_str());
}
