// status_test.cpp: a noble's arrival status: the court's sentences applied
// and struck, the fief rules, the day's pay and its debts; and the monarch's
// status with the royal wages and the abdication.
#include "camelot/camelot.h"
#include "justice/justice.h"
#include "kit/kingdoms.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstring>

namespace {

// The record starts zeroed, so the bytes after each string are fixed and files built from equal
// sentences can be compared byte for byte. The name and date must fit their fields with the
// closing zero, since strcpy does not measure them.
penalty_record sentence(const char* name, char kind, const char* on, int16_t amount) {
    penalty_record p{};
    std::strcpy(p.name, name);
    p.kind = kind;
    std::strcpy(p.imposed_on, on);
    p.amount = amount;
    return p;
}

// The records are joined in list order with no header or separator. The tests compare whole files
// with this string, so the order of the survivors matters as well as their content.
std::string penalties_of(std::initializer_list<penalty_record> list) {
    std::string out;
    for (const penalty_record& p : list) out += penalty_bytes(p);
    return out;
}

const std::string KEYS(40, ' ');
const std::string ENTERS(10, '\r');   // every key prompt passed, every question its default

}  // namespace

class status_test : public arrival_kingdom {
protected:
    void SetUp() override {
        arrival_kingdom::SetUp();
        king_and_two_nobles();
        world_session.saving_blocked = false;
        std::strcpy(dragon_location, "D7");
        dragon_hoard = 1000;
    }
    // Each call scripts forty fresh spaces, so a test can show the status several times without
    // depending on the keys left from the call before.
    void show_status() {
        script_console_start(KEYS);
        arrival_status();
    }
};

TEST_F(status_test, a_three_day_banishment_holds_from_d_to_d_plus_2_and_is_struck_on_d_plus_3) {
    // The name in capitals must still match Lord Bors. Gwen's old fine is there to show that a
    // fine does not lapse with time as a banishment does.
    std::string file = penalties_of({sentence("LORD BORS", 'b', "12/20/26", 3), sentence("Lady Gwen", 'f', "1/1/20", 500)});
    // These are the first and last days of the sentence: 3 days from 12/20 cover the 20th, 21st
    // and 22nd, so the 23rd is the first free day.
    for (const char* day : {"12/20/26", "12/22/26"}) {
        SCOPED_TRACE(day);
        write("tv2/penaltys.tvl", file);
        std::strcpy(today, day);
        std::strcpy(current_player.location, "M5");
        // The court is consulted only while this is set, and the status clears it, so it must be
        // raised again before every call that should read the file.
        justice_session.penalties_due = true;
        show_status();
        EXPECT_TRUE(current_player.flags & FLAG_BANISHED);
        EXPECT_TRUE(shown("Thou wast banished from Camelot for 3 days from 12/20/26."));
        EXPECT_TRUE(shown("By Royal Decree, thou mayest not remain in Camelot!"));
        // With nothing to strike, the file must come through unchanged, with no half-made
        // replacement left beside it.
        EXPECT_EQ(read("tv2/penaltys.tvl"), file);
        EXPECT_FALSE(platform_file_exists("tv2/penaltys.new"));
    }
    // The banished flag is still up from the last pass of the loop, so this call must take it down
    // as well as strike the record.
    std::strcpy(today, "12/23/26");
    justice_session.penalties_due = true;
    show_status();
    EXPECT_FALSE(current_player.flags & FLAG_BANISHED);
    EXPECT_TRUE(shown("Thy banishment is now over.  Thou art free to enter Camelot."));
    // The fine is six years old and still owed.
    EXPECT_EQ(read("tv2/penaltys.tvl"), penalties_of({sentence("Lady Gwen", 'f', "1/1/20", 500)}));
    // Later the same run the court is not consulted again.
    write("tv2/penaltys.tvl", file);
    // The spent banishment is back in the file but penalties_due was not raised again, so neither
    // the flag nor the file may change.
    show_status();
    EXPECT_FALSE(current_player.flags & FLAG_BANISHED);
    EXPECT_EQ(read("tv2/penaltys.tvl"), file);
}

TEST_F(status_test, confinement_brings_him_home_and_the_last_spent_record_takes_the_file_with_it) {
    // On 12/22 the confinement still runs (five days from 12/21), the two-day banishment of 12/1
    // is long over, and 'x' is no known kind. One pass must keep the first and drop the other two.
    write("tv2/penaltys.tvl", penalties_of({sentence("Lord Bors", 'c', "12/21/26", 5),
                                            sentence("Lady Gwen", 'b', "12/1/26", 2),
                                            sentence("Lord Bors", 'x', "12/21/26", 0)}));
    add_city(23, "Lord Bors", 12, 5, 0);
    std::strcpy(current_player.location, "C3");
    show_status();
    EXPECT_TRUE(current_player.flags & FLAG_CONFINED);
    EXPECT_TRUE(shown("By Royal Decree, thou art confined to Camelot!"));
    EXPECT_STREQ(current_player.location, "M5");
    // A record of unknown kind is logged and dropped; it does not stop the records around it from
    // being handled.
    EXPECT_NE(read("sysmsgs.tv2").find("JOHN DOE Bug in penaltys.tvl.\n"), std::string::npos);
    // Gwen's spent banishment and the broken record went; the confinement stays.
    EXPECT_EQ(read("tv2/penaltys.tvl"), penalties_of({sentence("Lord Bors", 'c', "12/21/26", 5)}));

    // The file ends in four stray bytes, too few for a record. They must not count as a survivor,
    // or the file would be kept. Bors has no sentence here, so his confinement must lapse too.
    write("tv2/penaltys.tvl", penalties_of({sentence("Lady Gwen", 'b', "12/1/26", 2)}) + "torn");
    justice_session.penalties_due = true;
    show_status();
    EXPECT_FALSE(current_player.flags & FLAG_CONFINED);
    EXPECT_FALSE(platform_file_exists("tv2/penaltys.tvl"));
    EXPECT_FALSE(platform_file_exists("tv2/penaltys.new"));
}

TEST_F(status_test, a_deficit_is_settled_from_the_purse_and_then_in_knights) {
    current_player.knights = 25;
    current_player.gold = 0;
    current_player.vault = 20;
    std::strcpy(current_player.last_date, "12/21/26");
    world_session.first_visit_today = true;
    // The day's reckoning takes the vault from 20 to -30. The purse is empty, so the 30 owed goes
    // in knights at 10 gold each: 3 leave and 25 become 22.
    show_status();
    EXPECT_EQ(current_player.vault, 0);
    EXPECT_EQ(current_player.gold, 0);
    EXPECT_EQ(current_player.knights, 22);
    EXPECT_TRUE(shown("Final balance in the Vault :    -30"));
    EXPECT_TRUE(shown("Thou hast a deficit, therefore thou must settle from thy purse."));
    EXPECT_TRUE(shown("and 3 of thy knights walked out in disgust!"));
    // On the deficit path the usual vault line is left out; it returns on the second showing
    // below.
    EXPECT_FALSE(shown("Thou hast in the vaults"));
    EXPECT_STREQ(current_player.last_date, "12/22/26");
    EXPECT_FALSE(justice_session.hearing_done);   // his first visit: the hearing will call him
    EXPECT_FALSE(world_session.first_visit_today);

    // Pressing S again the same day pays nothing.
    show_status();
    EXPECT_EQ(current_player.knights, 22);
    EXPECT_TRUE(shown("Thou hast in the vaults : 0 pieces of gold."));
    EXPECT_TRUE(justice_session.hearing_done);
}

// The arguments after the owner are tax rate, guards and treasury. Four rules are tried in one
// pass: an ownerless city keeps no guards or gold, an unguarded one loses its owner, the reigning
// king holds no fief under his old title, and the lair is left alone.
TEST_F(status_test, the_fief_rules_keep_every_city_in_order) {
    city_record& free_city = add_city(10, "", 7, 9, 40);
    city_record& unguarded = add_city(11, "Lady Gwen", 7, 0, 40);
    city_record& old_fief = add_city(12, "Lord Arthur", 7, 6, 40);
    city_record& mine = add_city(13, "Lord Bors", 9, 4, 33);
    city_record& lair = add_city(14, "The Dragon", 9, DRAGON_LAIR, 0);
    show_status();
    EXPECT_EQ(counties[10].guards, 0);
    EXPECT_EQ(free_city.treasury, 0);
    EXPECT_STREQ(unguarded.owner, "");
    EXPECT_STREQ(old_fief.owner, "");
    EXPECT_EQ(counties[12].guards, 0);
    EXPECT_STREQ(mine.owner, "Lord Bors");
    EXPECT_STREQ(lair.owner, "The Dragon");
    // DRAGON_LAIR is a marker kept in the guards field, not a garrison, so the sweep that empties
    // cities must not reset it.
    EXPECT_EQ(counties[14].guards, DRAGON_LAIR);
    EXPECT_TRUE(shown("Square 13         B3    Tax accrued:   33    Knights:     4    Tax rate:   9"));
    EXPECT_TRUE(shown("Knights guarding thy fiefs : 4"));
    // The army counts the men in the fiefs: 4 on guard and 20 in his retinue.
    EXPECT_TRUE(shown("Thy army consists of       : 24"));
    EXPECT_TRUE(shown("Our Ruler is the Magnificent King Arthur!"));
}

TEST_F(status_test, a_spared_city_may_lose_its_last_knights_on_the_first_visit) {
    add_city(13, "Lord Bors", 9, 1, 33, CITY_SPARED);
    world_session.first_visit_today = true;
    // The seed is picked so that the first draw is 1 or 2 out of ten. This holds only while the
    // loss of knights is the first roll show_status makes; an earlier draw would shift it.
    seed_where([] { return random_below(10) + 1 < 3; });
    show_status();
    EXPECT_TRUE(shown("1 of thy knights in Square 13 hath disappeared!"));
    EXPECT_TRUE(shown("** The peasants hath retaken Square 13!"));
    EXPECT_STREQ(cities[13].owner, "");
    EXPECT_TRUE(shown("Thou hast no fiefs of thy own") == false);
}

TEST_F(status_test, a_noble_who_wakes_in_the_dragons_lair_is_not_shown_a_city_visit) {
    // The dragon moved overnight onto the city where he stood.
    add_city(14, "The Dragon", 9, DRAGON_LAIR, 0);
    // Caller, dragon and lair must share one square. The city may still be named as the place
    // where he stands, but none of the visit text may follow.
    std::strcpy(current_player.location, counties[14].location);
    std::strcpy(dragon_location, counties[14].location);
    show_status();
    EXPECT_TRUE(shown("which is the city of Square 14"));
    EXPECT_FALSE(shown("bold knight"));
    EXPECT_FALSE(shown("This is the city of Square 14"));
    EXPECT_EQ(counties[14].guards, DRAGON_LAIR);
}

// ---- the monarch's status ---------------------------------------------------------------

class royal_test : public arrival_kingdom {
protected:
    // The crown is recorded in several places: the flag on each player, the monarch index, the
    // monarch's name and the caller's title. They must be changed together, or the status would
    // see two rulers or none.
    void SetUp() override {
        arrival_kingdom::SetUp();
        king_and_two_nobles();
        // Bors reigns: he is the caller; Arthur is a Lord now.
        players[0].flags &= uint16_t(~FLAG_MONARCH);
        current_player.flags |= FLAG_MONARCH;
        // The caller is played from current_player, so his reign is marked by this value and not
        // by a roster index. After the abdication below, monarch becomes Gwen's index, 1.
        monarch = MONARCH_CALLER;
        std::strcpy(monarch_name, "King Bors");
        std::strcpy(player_title_word, "King");
        world_session.saving_blocked = false;
    }
};

TEST_F(royal_test, three_days_of_wages_for_forty_knights_and_sixty_guards) {
    current_player.knights = 40;
    camelot.guards = 60;
    // For Camelot the treasury field holds the days of wages owed, not gold. 40 knights and 60
    // guards at 10 gold for 3 days make 3000, and paying sets the days back to 0.
    camelot.city->treasury = 3;
    current_player.vault = 5000;
    script_console_start(ENTERS);
    royal_status();
    EXPECT_TRUE(shown("Wages for thy knights for 3 days is :-  3000"));
    EXPECT_EQ(current_player.vault, 2000);
    EXPECT_EQ(camelot.city->treasury, 0);
}

TEST_F(royal_test, unpaid_wages_take_the_retinue_then_the_guard_down_to_twenty) {
    // 5 knights and 22 guards for 4 days cost 1080; with an empty vault and 960
    // in the purse the crown is 120 short: 12 men walk out.
    current_player.knights = 5;
    camelot.guards = 22;
    camelot.city->treasury = 4;
    current_player.vault = 0;
    current_player.gold = 960;
    script_console_start(ENTERS);
    royal_status();
    // The 5 knights go first. The other 7 would leave 15 of the 22 guards, but the guard stops at
    // 20, so only 2 really go, though the message still speaks of 12.
    EXPECT_EQ(current_player.knights, 0);
    EXPECT_EQ(camelot.guards, 20);
    EXPECT_EQ(current_player.gold, 0);
    EXPECT_TRUE(shown("and 12 of thy knights walked out in disgust!"));
    EXPECT_TRUE(shown("Despite the lack of wages, twenty loyal guards have remained to defend Camelot"));
    EXPECT_TRUE(shown("Thy retinue is now 0 and thy palace guard is 20"));
}

TEST_F(royal_test, y_then_n_keeps_the_crown) {
    // The first space passes a pause, y asks to abdicate and n refuses the second question. No
    // pigeon may be sent before that second answer.
    script_console_start(" yn ");
    royal_status();
    EXPECT_TRUE(is_monarch(current_player));
    EXPECT_FALSE(platform_file_exists("tv2/messages.tvl"));
}

TEST_F(royal_test, abdication_crowns_the_richest_other_and_pardons_all) {
    current_player.gold = 90000;      // the richest, so the second is crowned
    players[1].gold = 5000;          // Gwen
    players[1].flags |= FLAG_BANISHED;
    players[0].flags |= FLAG_CONFINED;
    std::strcpy(players[1].location, "C3");
    add_city(23, "Lady Gwen", 12, 7, 50);
    for (int i : {30, 31, 32}) counties[i].guards = ROYAL_PATROL;
    write("tv2/docket.tvl", "case");
    write("tv2/penaltys.tvl", "fine");
    script_console_start(" yy    ");
    royal_status();
    EXPECT_FALSE(is_monarch(current_player));
    EXPECT_EQ(monarch, 1);
    EXPECT_STREQ(monarch_name, "Queen Gwen");
    EXPECT_STREQ(player_title_word, "Lord");
    EXPECT_EQ(current_player.knights, 320);
    // The 90000 does not leave the throne with him; his purse ends at 200.
    EXPECT_EQ(current_player.gold, 200);
    EXPECT_EQ(camelot.guards, 27);
    // A monarch holds no fiefs, so the heir's city is freed, and she is brought from C3 to
    // Camelot.
    EXPECT_STREQ(cities[23].owner, "");
    EXPECT_STREQ(players[1].location, "M5");
    EXPECT_STREQ(players[1].last_date, "12/22/26");
    EXPECT_EQ(camelot.city->tax_rate, 10);
    EXPECT_FALSE(players[1].flags & FLAG_BANISHED);
    EXPECT_FALSE(players[0].flags & FLAG_CONFINED);
    EXPECT_FALSE(platform_file_exists("tv2/docket.tvl"));
    EXPECT_FALSE(platform_file_exists("tv2/penaltys.tvl"));
    std::string pigeons = read("tv2/messages.tvl");
    // Each pigeon is 247 bytes: 46 for recipient and date, four lines of 41, then the sender at 46
    // + 4 * 41 = 210. The second line of the second pigeon is thus at 247 + 46 + 41.
    ASSERT_EQ(pigeons.size(), 2u * 247);
    // The explicit length keeps the closing zero in the comparison, so a longer name with the same
    // beginning would fail.
    EXPECT_EQ(pigeons.substr(0, 11), std::string("Queen Gwen\0", 11));
    EXPECT_EQ(pigeons.substr(247 + 46 + 41, 17), std::string("is Queen Gwen.\0\0\0", 17));
    EXPECT_EQ(pigeons.substr(210, 10), std::string("Lord Bors\0", 10));
    std::string roll = read("tv2/monarchs.tvl");
    // One reign on the roll takes 46 bytes: the name in the first 37, then the date with its
    // closing zero.
    ASSERT_EQ(roll.size(), 46u);
    EXPECT_EQ(roll.substr(0, 11), std::string("Queen Gwen\0", 11));
    EXPECT_EQ(roll.substr(37, 8), "12/22/26");
    EXPECT_TRUE(shown("Please be patient while the government is thrown into turmoil."));
}

// Sums of gold that a file's extremes would carry past 32 bits stop at the
// field's limit: the richest in the land never wakes the poorest, nor the
// deepest debtor rich.
TEST_F(status_test, sums_of_gold_stop_at_their_limits) {
    // The sum is made in 64 bits and only then cut to the field, so the argument must be widened
    // before the addition, as here.
    EXPECT_EQ(gold_sum(int64_t(INT32_MAX) + 1), INT32_MAX);
    EXPECT_EQ(gold_sum(int64_t(INT32_MIN) - 5), INT32_MIN);
    EXPECT_EQ(gold_sum(-12), -12);
    // A monarch owing the wages of a huge retinue for 32767 days.
    current_player.knights = 65535;
    current_player.vault = INT32_MIN + 10;
    current_player.gold = INT32_MIN + 10;
    camelot.city->treasury = 32767;
    script_console_start(KEYS);
    pay_royal_wages();
    EXPECT_EQ(current_player.vault, 0);
    EXPECT_EQ(current_player.gold, 0);   // the deficit walked his knights away, never wrapped
    // 65535 knights at 10 gold for 32767 days come to over 21 billion, so the figure shown is the
    // 32-bit limit, not a wrapped remainder.
    EXPECT_TRUE(shown("Wages for thy knights for 32767 days is :- 2147483647"));
}

// The monarch goes at the key of his abdication notice: the pardon it
// proclaims, the wiped court and the new reign on the roll are all done.
TEST_F(royal_test, an_abdication_left_at_its_notice_is_whole) {
    players[1].gold = 5000;   // Gwen, the heir
    players[0].flags |= FLAG_CONFINED;
    write("tv2/docket.tvl", "case");
    script_console_start(" yy");
    // The script runs out after the second y, so the call ends while waiting at the notice.
    // Whatever is checked below must therefore be done before that key is asked for; work moved
    // after it would be lost.
    EXPECT_TRUE(ends(royal_status));
    EXPECT_STREQ(monarch_name, "Queen Gwen");
    EXPECT_FALSE(players[0].flags & FLAG_CONFINED);
    EXPECT_FALSE(platform_file_exists("tv2/docket.tvl"));
    EXPECT_EQ(read("tv2/monarchs.tvl").size(), 46u);
    EXPECT_EQ(read("tv2/messages.tvl").size(), 2u * 247);
}
