// arrival_session_test.cpp: whole calls in a pseudo-terminal: newcomers at the
// scribe's table, nobles and the monarch arriving on their first and later
// calls of a day, and the kingdom's day turned once, each read back from the
// files the call left.
#include "session/arrival_steps.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstring>
#include <filesystem>
#include <map>

namespace {

// Every file under tv2/, by name, for comparing before and after a call.
std::map<std::string, std::string> snapshot(const kingdom& k) {
    // Only tv2/ itself is listed, not the folder above it, so the log sysmsgs.tv2 stays out of the
    // comparison: a test can demand an unchanged snapshot and still find a new line in the log.
    // The map orders the files by name, since a directory iterator promises no order.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(k.path("tv2")))
        out[e.path().filename().string()] = k.read_file("tv2/" + e.path().filename().string());
    return out;
}

}  // namespace

// GoogleTest builds a new fixture for each test, so the kingdom and the three records start afresh
// every time. The records are copies in memory: a change to one reaches the program only once the
// users file is written, and what a call did is seen only by reading that file again.
class arrival_session : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // kingdom that was not laid out.
        ASSERT_TRUE(k.lay_out());
        std::vector<player_record> u = users(k);
        // The users file as laid out must hold one record, the king's; the size is checked before
        // the first element is taken.
        ASSERT_EQ(u.size(), 1u);
        king = u[0];
    }
    // The shipped king with a name the drop file can give, and Lord Bors and
    // Lady Gwen, who last played yesterday.
    void court_of_three() {
        // The calls are played on 12/22/26, so a record dated 12/21/26 is due for a new day's
        // reset at its next login.
        king = as_pendragon(king, "12/21/26");
        bors = noble_seen("JOHN DOE", "John Doe", FLAG_MALE, "12/21/26");
        gwen = noble_seen("JANE ROE", "Jane Roe", 0, "12/21/26");
        save_court();
    }
    // Writes the king first, then Bors, then Gwen, replacing the whole file. Tests that alter a
    // record after court_of_three() must call this again before they start a session.
    void save_court() { write_users_file(k.path("tv2/users.tvl"), {king, bors, gwen}); }
    kingdom k;
    player_record king{}, bors{}, gwen{};
};

TEST_F(arrival_session, a_newcomer_registers_with_an_alias_and_his_record_is_saved_last) {
    // Kept to be compared with users.bak at the end, which must hold the users file as it was
    // before this call.
    std::string before = k.read_file("tv2/users.tvl");
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Prithee be patient whilst I examine the guest list"));
    ASSERT_TRUE(s.expect("Wilt thou swear"));
    s.type("y");
    ASSERT_TRUE(s.expect("but which art thou, a "));
    // A title that is not accepted brings the question again; the next answer, in mixed case,
    // shows that the case of the letters does not matter.
    s.type("sir\r");
    ASSERT_TRUE(s.expect("Eh?  My ears must be going bad as well.  Pray tell me again."));
    s.type("LoRd\r");
    ASSERT_TRUE(s.expect("Lord JOHN DOE"));
    ASSERT_TRUE(s.expect("Wouldst thou prefer an alias in our kingdom? (y/N) "));
    s.type("y");
    ASSERT_TRUE(s.expect("By what name shall the kingdom know thee?"));
    s.type("ab  \r");   // two letters and blanks: asked again
    ASSERT_TRUE(s.expect("By what name shall the kingdom know thee?"));
    // The octal escape ends after three digits, so this is the ESC character followed by Galahad.
    // The control character is dropped from the name and the letters on both sides of it close up
    // to SirGalahad.
    s.type("Sir\033Galahad\r");
    ASSERT_TRUE(s.expect("Lord SirGalahad"));
    ASSERT_TRUE(s.expect("Art thou satisfied with this name, thy Grace? (Y/N) "));
    s.type("y");
    ASSERT_TRUE(s.expect("Canst thou interpret the cryptic writings of ANSI?  (Y/N) "));
    s.type("n");
    ASSERT_TRUE(s.expect("And canst thy crystal ball display 80 characters per line?  (Y/N) "));
    s.type("n");
    ASSERT_TRUE(s.expect("I see thou playest incognito!"));
    s.type(" ");
    // Forty columns from here on: the ruler's line is centred in them.
    ASSERT_TRUE(s.expect("Status of Lord SirGalahad"));
    pass_noble_status(s);
    hang_up(s);

    std::vector<player_record> u = users(k);
    ASSERT_EQ(u.size(), 2u);
    // The king's record stays in front and the newcomer's comes after it, which is why the new
    // record is read at index 1.
    EXPECT_STREQ(u[0].game_name, "Arthur the Impotent");
    const player_record& me = u[1];
    EXPECT_STREQ(me.bbs_name, "JOHN DOE");
    EXPECT_STREQ(me.game_name, "SirGalahad");
    // The whole flag word is compared, so the no to ANSI must have left no flag of its own; the no
    // to 80 characters is what gives FLAG_NARROW.
    EXPECT_EQ(me.flags, FLAG_MALE | FLAG_NARROW);
    EXPECT_STREQ(me.last_date, "12/22/26");
    EXPECT_STREQ(me.location, "M5");
    EXPECT_EQ(me.knights, 20);
    EXPECT_EQ(me.gold, 300);
    EXPECT_EQ(me.vault, 100);   // no pay on the day he was enrolled
    EXPECT_EQ(k.read_file("tv2/users.bak"), before);
    std::string log = k.read_file("sysmsgs.tv2");
    EXPECT_NE(log.find("JOHN DOE New player in Torvasken!\n"), std::string::npos);
    EXPECT_NE(log.find("JOHN DOE SirGalahad\n"), std::string::npos);
}

// An '@' in a name of this board would make his pigeons read as a far board's
// noble's: neither his BBS name nor an alias that holds one is taken.
TEST_F(arrival_session, a_newcomer_whose_name_holds_an_at_is_refused_it_and_asked_again) {
    k.write_dorinfo("ARTHUR@2", "ORK");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Wilt thou swear"));
    s.type("y");
    ASSERT_TRUE(s.expect("but which art thou, a "));
    s.type("lord\r");
    ASSERT_TRUE(s.expect("Wouldst thou prefer an alias in our kingdom? (y/N) "));
    // Declining an alias means playing under the BBS name, and here that name holds the '@', so
    // the refusal comes at once and leads back to the alias question.
    s.type("n");
    ASSERT_TRUE(s.expect("\r\n\r\nSorry, that name is unacceptable.  Try again!\r\n"));
    ASSERT_TRUE(s.expect("Wouldst thou prefer an alias in our kingdom? (y/N) "));
    s.type("y");
    ASSERT_TRUE(s.expect("By what name shall the kingdom know thee?"));
    s.type("Arthur@2\r");
    ASSERT_TRUE(s.expect("Lord Arthur@2"));
    ASSERT_TRUE(s.expect("Art thou satisfied with this name, thy Grace? (Y/N) "));
    // The alias is shown and confirmed before it is refused: the refusal answers this yes, not the
    // typing of the name.
    s.type("y");
    ASSERT_TRUE(s.expect("Sorry, that name is unacceptable.  Try again!"));
    ASSERT_TRUE(s.expect("Wouldst thou prefer an alias in our kingdom? (y/N) "));
    s.type("y");
    ASSERT_TRUE(s.expect("By what name shall the kingdom know thee?"));
    s.type("Arthur of Two\r");
    ASSERT_TRUE(s.expect("Art thou satisfied with this name, thy Grace? (Y/N) "));
    s.type("y");
    ASSERT_TRUE(s.expect("Canst thou interpret the cryptic writings of ANSI?  (Y/N) "));
    // The line drops after the name is accepted but before the remaining questions are answered.
    // The accepted name must be in the log by then, and the refused one must not.
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    std::string log = k.read_file("sysmsgs.tv2");
    EXPECT_NE(log.find(" Arthur of Two\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(" Arthur@2\n"), std::string::npos) << log;
}

TEST_F(arrival_session, a_newcomer_who_hangs_up_before_admission_changes_no_file) {
    auto before = snapshot(k);
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Wilt thou swear"));
    s.type("y");
    ASSERT_TRUE(s.expect("but which art thou, a "));
    // The last y is typed ahead: the carriage return ends the title, and the y then accepts the
    // offer of an alias.
    s.type("lady\ry");
    ASSERT_TRUE(s.expect("By what name shall the kingdom know thee?"));
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(snapshot(k), before);
}

TEST_F(arrival_session, a_kingdom_without_a_reigning_record_ends_the_call_writing_nothing) {
    player_record lord = king;
    // The complement is computed as an int, so it is cast back to the width of the flags; only the
    // monarch's bit is cleared.
    lord.flags &= uint16_t(~FLAG_MONARCH);
    write_users_file(k.path("tv2/users.tvl"), {lord});
    auto before = snapshot(k);
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Sorry, the program is not operational at this time."));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(snapshot(k), before);
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("JOHN DOE There is no designated king!\n"), std::string::npos);
}

TEST_F(arrival_session, a_newcomer_who_refuses_citizenship_is_shown_out) {
    auto before = snapshot(k);
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Wilt thou swear"));
    s.type("n");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(snapshot(k), before);
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("JOHN DOE Refused citizenship.\n"), std::string::npos);
}

TEST_F(arrival_session, the_fifty_fifth_newcomer_is_enrolled_and_the_fifty_sixth_turned_away) {
    std::vector<player_record> u = {king};
    // The king and 53 nobles make 54 records, which leaves one place: the first caller becomes the
    // 55th and the next finds the list full.
    for (int i = 0; u.size() < 54; ++i) {
        std::string name = "Noble " + std::to_string(i);
        u.push_back(make_noble(name.c_str(), name.c_str(), FLAG_MALE));
    }
    write_users_file(k.path("tv2/users.tvl"), u);
    k.write_dorinfo("JOHN", "DOE");
    {
        session s(k.dir);
        pass_welcome(s);
        ASSERT_TRUE(s.expect("Wilt thou swear"));
        // Three answers sent together: y swears the oath, lord and the carriage return give the
        // title, and n declines the alias.
        s.type("ylord\rn");
        ASSERT_TRUE(s.expect("ANSI?  (Y/N) "));
        s.type("yy");
        pass_noble_status(s);
        hang_up(s);
    }
    ASSERT_EQ(users(k).size(), 55u);
    // With the alias declined, the BBS name serves as the game name, and the new record is the
    // last of the 55.
    EXPECT_STREQ(users(k)[54].game_name, "JOHN DOE");

    auto before = snapshot(k);
    k.write_dorinfo("JANE", "ROE");
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Fifty and five nobles"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    EXPECT_EQ(s.wait_exit(), 0);
    // Checked after the program has ended: the full list must turn the caller away before the oath
    // is asked.
    EXPECT_FALSE(s.seen("Wilt thou swear"));
    EXPECT_EQ(snapshot(k), before);
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("JANE ROE Torvasken! full, new player turned away.\n"),
              std::string::npos);
}

TEST_F(arrival_session, a_noble_is_renewed_on_his_first_call_continues_on_his_second_and_is_turned_away_when_spent) {
    court_of_three();
    // Yesterday's spent moves and jousts. Without the reset the status would show 20 - 12 = 8
    // moves; the first call must show 20.
    bors.moves_used = 12;
    bors.jousts_used = 4;
    save_court();
    k.write_dorinfo("JOHN", "DOE");
    {
        session s(k.dir);
        pass_welcome(s);
        ASSERT_TRUE(s.expect("Moves remaining today      : 20"));
        pass_noble_status(s);
        hang_up(s);
        // His BBS name and his game name differ only in the case of their letters, which must not
        // count as playing under an alias.
        EXPECT_FALSE(s.seen("incognito"));
    }
    // Bors was written at index 1, but the record of whoever has just called is saved last, so
    // after his call he is at index 2.
    player_record saved = users(k)[2];
    EXPECT_EQ(saved.moves_used, 0);
    EXPECT_EQ(saved.jousts_used, 0);
    EXPECT_STREQ(saved.last_date, "12/22/26");
    EXPECT_EQ(saved.vault, 100 + 200 - 20 * 10);   // the stipend, less the retinue's wages

    // Later that day, with 12 moves spent: no reset and no second stipend.
    std::vector<player_record> u = users(k);
    u[2].moves_used = 12;
    write_users_file(k.path("tv2/users.tvl"), u);
    {
        session s(k.dir);
        pass_welcome(s);
        ASSERT_TRUE(s.expect("Moves remaining today      : 8"));
        pass_noble_status(s);
        hang_up(s);
        // The stipend of 200 and the wages of 20 * 10 cancel out, so a second payment would leave
        // the vault at 100 as well. The absence of this text is what shows that he was not paid
        // twice.
        EXPECT_FALSE(s.seen("Thy daily stipend"));
    }
    EXPECT_EQ(users(k)[2].moves_used, 12);
    EXPECT_EQ(users(k)[2].vault, 100);

    // With all twenty spent he is sent home, and nothing is saved.
    u = users(k);
    // Twenty is the whole day's allowance, and his record already bears today's date, so no reset
    // comes to his aid.
    u[2].moves_used = 20;
    write_users_file(k.path("tv2/users.tvl"), u);
    auto before = snapshot(k);
    session s(k.dir);
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Thou hast used every move that this day allows."));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_FALSE(s.seen("Status of"));
    EXPECT_EQ(snapshot(k), before);
}

TEST_F(arrival_session, the_monarch_is_reset_through_the_day_mark_once_a_day) {
    court_of_three();
    king.moves_used = 7;
    king.jousts_used = 3;
    std::strcpy(king.last_date, "12/21/26");
    save_court();
    k.write_dorinfo("ARTHUR", "PENDRAGON");
    // The first call finds yesterday's date and resets the king to 30 moves and 12 jousts. The
    // second finds today's date and the 7 moves and 3 jousts written back below, so it must show
    // 30 - 7 = 23 and 12 - 3 = 9.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        session s(k.dir);
        pass_welcome(s);
        ASSERT_TRUE(s.expect("WELCOME, YOUR MAJESTY!"));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
        ASSERT_TRUE(s.expect("Status of the Royal Guard of"));
        ASSERT_TRUE(s.expect(call == 0 ? "Thou hast 30 moves and 12 jousts remaining this day."
                                       : "Thou hast 23 moves and 9 jousts remaining this day."));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
        ASSERT_TRUE(s.expect("Dost thou wish to abdicate the throne?"));
        s.type("n");
        ASSERT_TRUE(s.expect("Thou art in M5"));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
        hang_up(s);
        std::vector<player_record> u = users(k);
        ASSERT_EQ(u.size(), 3u);
        player_record& me = u[2];
        EXPECT_STREQ(me.game_name, "Arthur Pendragon");
        EXPECT_STREQ(me.last_date, "12/22/26");
        // The day mark must not remain in the saved record once the call is over.
        EXPECT_FALSE(me.flags & FLAG_DAY_MARK);
        // Spent moves on the first call stay spent on the second.
        me.moves_used = 7;
        me.jousts_used = 3;
        write_users_file(k.path("tv2/users.tvl"), u);
    }
}

TEST_F(arrival_session, two_logins_on_one_day_turn_it_once_and_tax_the_cities_once) {
    court_of_three();
    counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
    // The same index serves a city and its county, so the owner and treasury set in cities and the
    // guards set in counties belong to one fief.
    int fief = map.first_city();
    ASSERT_GE(fief, 0);
    // The owner is stored with his title, while the game name in his record is John Doe alone.
    std::strcpy(map.cities[fief].owner, "Lord John Doe");
    map.cities[fief].tax_rate = 20;
    map.cities[fief].treasury = 50;
    map.cities[fief].city_flags = 0x2;
    map.counties[fief].guards = 3;
    // Emptied so that whatever Camelot holds after the first login came from that login's turn of
    // the day.
    map.cities[CAMELOT_INDEX].treasury = 0;
    write_counties_file(k.path("tv2/counties.tvl"), map);

    k.write_dorinfo("JOHN", "DOE");
    {
        session s(k.dir);
        pass_welcome(s);
        pass_noble_status(s);
        hang_up(s);
    }
    counties_file after = read_counties_file(k.path("tv2/counties.tvl"));
    EXPECT_EQ(after.cities[CAMELOT_INDEX].treasury, 1);
    // Kept for the second login, which must leave the treasury at this same figure.
    int16_t taxed = after.cities[fief].treasury;
    EXPECT_EQ(after.counties[fief].guards, 3);   // seed 1: the dragon's move passes it by
    EXPECT_EQ(taxed, 36);
    EXPECT_STREQ(users(k)[2].game_name, "John Doe");
    EXPECT_STREQ(users(k)[0].last_date, "12/22/26");   // the king's record marks the day

    // Jane also last played yesterday, so her own record is due for renewal; the kingdom's day was
    // already turned by John's login and must not turn again.
    k.write_dorinfo("JANE", "ROE");
    {
        session s(k.dir);
        pass_welcome(s);
        pass_noble_status(s);
        hang_up(s);
    }
    counties_file again = read_counties_file(k.path("tv2/counties.tvl"));
    // A second turn of the day would tax the fief again and show in these figures; the hoard is
    // compared for the same reason.
    EXPECT_EQ(again.cities[CAMELOT_INDEX].treasury, 1);
    EXPECT_EQ(again.cities[fief].treasury, taxed);
    EXPECT_EQ(again.hoard, after.hoard);
}
