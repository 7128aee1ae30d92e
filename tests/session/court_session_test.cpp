// court_session_test.cpp: whole calls in which the court and the crown reach
// the caller at his arrival: pigeons, a banishment over the days it runs, a
// noble's unpaid retinue, the royal wages and the abdication.
#include "justice/justice.h"
#include "messages/messages.h"
#include "session/arrival_steps.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstring>

namespace {

// Value-initialising the record leaves every line after the first empty, so two pigeons differ
// only in recipient, date and text.
message_record pigeon(const char* to, const char* date, const char* line) {
    message_record m{};
    set_recipient(m, to);
    set_date(m, date);
    set_line(m, 0, line);
    set_sender(m, "Lady Jane Roe");
    return m;
}

// The environment takes a four-digit year, while the records hold dates such as 12/22/26.
env_list on(const char* date) { return {{"TV2_DATE", date}}; }

}  // namespace

// Each test edits the three records in memory, calls save_court, and only then starts a session,
// since the door reads the kingdom from its files. They are saved in the order king, John, Jane,
// but a caller's own record stands last after his call, so index 2 is whoever called.
class court_session : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(k.lay_out());
        // All three were last seen on the 21st, so a call on the 22nd is the first of a new day
        // and brings the arrival scenes.
        king = as_pendragon(users(k).at(0), "12/21/26");
        bors = noble_seen("JOHN DOE", "John Doe", FLAG_MALE, "12/21/26");
        gwen = noble_seen("JANE ROE", "Jane Roe", 0, "12/21/26");
    }
    void save_court() { write_users_file(k.path("tv2/users.tvl"), {king, bors, gwen}); }
    // Camelot's treasury field counts days of unpaid wages, not gold. The whole map is read and
    // written back so that the other counties keep their values, which means the kingdom must
    // already be laid out.
    void set_camelot(int16_t guards, int16_t unpaid_days) {
        counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
        map.counties[CAMELOT_INDEX].guards = guards;
        map.cities[CAMELOT_INDEX].treasury = unpaid_days;
        write_counties_file(k.path("tv2/counties.tvl"), map);
    }
    // The monarch's way from the welcome to his abdication question.
    void to_the_throne(session& s) {
        pass_welcome(s);
        ASSERT_TRUE(s.expect("WELCOME, YOUR MAJESTY!"));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
    }
    // Follows to_the_throne, or the pigeons if there are some. Its key press also releases
    // whatever comes next, such as the wages or the abdication question.
    void royal_forces(session& s) {
        ASSERT_TRUE(s.expect("Status of the Royal Guard of"));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
    }
    void keep_the_crown_and_go(session& s) {
        ASSERT_TRUE(s.expect("Dost thou wish to abdicate the throne?"));
        s.type("n");
        ASSERT_TRUE(s.expect("Thou art in M5"));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
        hang_up(s);
    }
    kingdom k;
    player_record king{}, bors{}, gwen{};
};

TEST_F(court_session, a_pigeon_to_lord_john_doe_reaches_him_as_king) {
    // The complement is computed as an int, so it is cast back to the width of the flags. Arthur
    // loses the crown before John gains it, leaving one monarch on file.
    king.flags &= uint16_t(~FLAG_MONARCH);
    bors.flags |= FLAG_MONARCH;
    save_court();
    std::string mail = message_bytes(pigeon("LORD JOHN DOE", "12/20/26", "Thy goat is found.")) +
                       message_bytes(pigeon("LADY JANE ROE", "12/20/26", "Not for thee."));
    k.write_file("tv2/messages.tvl", mail);
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    to_the_throne(s);
    ASSERT_TRUE(s.expect("*** A CARRIER PIGEON HATH ARRIVED ***"));
    ASSERT_TRUE(s.expect("To : LORD JOHN DOE    Date : 12/20/26"));
    ASSERT_TRUE(s.expect("Thy goat is found."));
    ASSERT_TRUE(s.expect("(S)ave or (D)elete?  "));
    s.type("d");
    ASSERT_TRUE(s.expect("Message deleted."));
    royal_forces(s);
    keep_the_crown_and_go(s);
    EXPECT_FALSE(s.seen("Not for thee."));
    // A message takes 247 bytes on file, so deleting the first must leave exactly the bytes from
    // offset 247 on, which is Jane's pigeon.
    EXPECT_EQ(k.read_file("tv2/messages.tvl"), mail.substr(247));
}

TEST_F(court_session, a_public_notice_eight_days_old_goes_at_anyones_reading) {
    save_court();
    // Jane calls, yet only John's two-day-old pigeon may survive. The notice is shown to her and
    // then goes, being eight days old on the 22nd, and John's pigeon from November goes unseen.
    std::string keep = message_bytes(pigeon("LORD JOHN DOE", "12/20/26", "For John."));
    k.write_file("tv2/messages.tvl",
                 message_bytes(pigeon("PUBLIC NOTICE", "12/14/26", "The fair is on.")) + keep +
                     message_bytes(pigeon("LORD JOHN DOE", "11/20/26", "Long forgotten.")));
    k.write_dorinfo("JANE", "ROE");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("PUBLIC NOTICE  12/14/26"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    pass_noble_status(s);
    hang_up(s);
    EXPECT_FALSE(s.seen("(S)ave or (D)elete?"));
    EXPECT_FALSE(s.seen("For John."));
    EXPECT_EQ(k.read_file("tv2/messages.tvl"), keep);
}

TEST_F(court_session, a_three_day_banishment_holds_on_days_d_to_d_plus_2_and_is_struck_on_d_plus_3) {
    save_court();
    penalty_record p{};
    std::strcpy(p.name, "LORD JOHN DOE");
    p.kind = 'b';
    std::strcpy(p.imposed_on, "12/22/26");
    p.amount = 3;
    std::string sentence = penalty_bytes(p);
    k.write_file("tv2/penaltys.tvl", sentence);
    k.write_dorinfo("JOHN", "DOE");
    // The first and last days of the sentence: three days from the 22nd cover the 22nd, 23rd and
    // 24th. Both calls use the same files, so the second also proves that the first left the
    // sentence in force.
    for (const char* day : {"12/22/2026", "12/24/2026"}) {
        SCOPED_TRACE(day);
        session s(k.dir, {}, on(day));
        pass_welcome(s);
        ASSERT_TRUE(s.expect("Thou wast banished from Camelot for 3 days from 12/22/26."));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
        pass_noble_status(s);
        ASSERT_TRUE(s.expect("By Royal Decree, thou mayest not remain in Camelot!"));
        s.type(" ");
        hang_up(s);
        EXPECT_TRUE(users(k)[2].flags & FLAG_BANISHED);
        // The record must be byte for byte as imposed, so serving a day does not count the amount
        // down.
        EXPECT_EQ(k.read_file("tv2/penaltys.tvl"), sentence);
    }
    session s(k.dir, {}, on("12/25/2026"));
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Thy banishment is now over.  Thou art free to enter Camelot."));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    pass_noble_status(s);
    hang_up(s);
    EXPECT_FALSE(s.seen("thou mayest not remain"));
    EXPECT_FALSE(users(k)[2].flags & FLAG_BANISHED);
    // The sentence was the sole record, so the file itself goes rather than staying behind empty,
    // and no .new file may be left either.
    EXPECT_FALSE(k.exists("tv2/penaltys.tvl"));
    EXPECT_FALSE(k.exists("tv2/penaltys.new"));
}

TEST_F(court_session, a_noble_who_cannot_pay_his_retinue_loses_knights) {
    // The vault's 20 coins go towards the debt before knights leave: purse and vault both end at
    // 0, and 25 knights less 3 leaves 22.
    bors.knights = 25;
    bors.gold = 0;
    bors.vault = 20;
    save_court();
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Thy army consists of       : 25"));
    pass_noble_status(s);
    hang_up(s);
    EXPECT_TRUE(s.seen("Thou hast a deficit, therefore thou must settle from thy purse."));
    EXPECT_TRUE(s.seen("and 3 of thy knights walked out in disgust!"));
    player_record me = users(k)[2];
    EXPECT_EQ(me.knights, 22);
    EXPECT_EQ(me.gold, 0);
    EXPECT_EQ(me.vault, 0);
}

TEST_F(court_session, unpaid_royal_wages_leave_twenty_loyal_guards) {
    king.knights = 5;
    king.vault = 0;
    king.gold = 960;
    save_court();
    set_camelot(22, 3);   // and the day's turn adds a fourth unpaid day
    k.write_dorinfo("ARTHUR", "PENDRAGON");
    session s(k.dir);
    to_the_throne(s);
    royal_forces(s);
    // Five knights and 22 guards make 27 on the payroll, and 1080 over 4 days is 270 a day, or 10
    // each. The purse of 960 falls 120 short, which costs 12 men.
    ASSERT_TRUE(s.expect("Wages for thy knights for 4 days is :-  1080"));
    ASSERT_TRUE(s.expect("and 12 of thy knights walked out in disgust!"));
    ASSERT_TRUE(s.expect("Despite the lack of wages, twenty loyal guards have remained to defend Camelot"));
    // Of 27 men, 12 leaving would keep only 15, but the guard never drops below twenty here, so it
    // is set to 20 and the retinue to 0.
    ASSERT_TRUE(s.expect("Thy retinue is now 0 and thy palace guard is 20"));
    keep_the_crown_and_go(s);
    EXPECT_EQ(users(k)[2].knights, 0);
    EXPECT_EQ(users(k)[2].gold, 0);
    counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
    EXPECT_EQ(map.counties[CAMELOT_INDEX].guards, 20);
    // The count of unpaid days starts again once the wages are settled, even though they were not
    // paid in full.
    EXPECT_EQ(map.cities[CAMELOT_INDEX].treasury, 0);
}

TEST_F(court_session, abdication_crowns_the_richest_other_noble) {
    // Arthur is far richer than Jane, so the crown passing to her shows that the abdicating king
    // is left out of the comparison.
    king.gold = 90000;
    gwen.gold = 5000;
    save_court();
    // The content is mere filler; the test needs the docket to exist so that it can see the
    // abdication remove it.
    k.write_file("tv2/docket.tvl", std::string(994, 'x'));
    k.write_dorinfo("ARTHUR", "PENDRAGON");
    session s(k.dir);
    to_the_throne(s);
    royal_forces(s);
    ASSERT_TRUE(s.expect("Dost thou wish to abdicate the throne?"));
    s.type("y");
    ASSERT_TRUE(s.expect("Are you SURE you want to abdicate? (Y/N) "));
    s.type("y");
    ASSERT_TRUE(s.expect("Please be patient while the government is thrown into turmoil."));
    ASSERT_TRUE(s.expect("The following message hast been posted:"));
    ASSERT_TRUE(s.expect("LONG LIVE the new Queen!"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("Thou art in M5"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    hang_up(s);
    std::vector<player_record> u = users(k);
    // A fatal check, because the lines below index up to u[2].
    ASSERT_EQ(u.size(), 3u);
    EXPECT_STREQ(u[1].game_name, "Jane Roe");
    EXPECT_TRUE(u[1].flags & FLAG_MONARCH);
    EXPECT_STREQ(u[1].location, "M5");
    EXPECT_STREQ(u[2].game_name, "Arthur Pendragon");
    EXPECT_FALSE(u[2].flags & FLAG_MONARCH);
    EXPECT_EQ(u[2].knights, 20);
    // His 90000 gold does not go with him: the former king is left with a fixed 200 in his purse,
    // 100 in his vault and 20 knights.
    EXPECT_EQ(u[2].gold, 200);
    EXPECT_EQ(u[2].vault, 100);
    EXPECT_FALSE(u[0].flags & FLAG_MONARCH);
    // The explicit length of 15 keeps the closing zero byte in the expected string: 14 letters and
    // spaces plus the terminator.
    EXPECT_EQ(k.read_file("tv2/monarchs.tvl").substr(0, 15), std::string("Queen Jane Roe\0", 15));
    EXPECT_EQ(k.read_file("tv2/messages.tvl").size(), 2u * 247);
    EXPECT_FALSE(k.exists("tv2/docket.tvl"));
    counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
    EXPECT_EQ(map.counties[CAMELOT_INDEX].guards, 20);
    EXPECT_EQ(map.cities[CAMELOT_INDEX].tax_rate, 10);
}
