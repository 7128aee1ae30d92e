// justice_session_test.cpp: whole calls before the court of Camelot: one
// grievance carried from its filing to its fine paid and its record purged,
// over successive days; a filing that ends the call; a caller who hangs up in
// the middle of the hearing.
#include "justice/justice.h"
#include "messages/messages.h"
#include "session/arrival_steps.h"
#include "world/calendar.h"

#include <cstring>
#include <fstream>

namespace {

// The door is told which day it is through TV2_DATE, so one test can run over many days without
// waiting. The year is given here in four digits, while the dates that come back on screens and in
// records have two: "12/26/2026" goes in and "12/26/26" is read.
env_list on(const char* date) { return {{"TV2_DATE", date}}; }

// Waits for a screen's text and passes its "Press a Key".
void past(session& s, const char* text) {
    // An ASSERT in a helper leaves only that helper: the failure is recorded, no key is sent, and
    // the calling test goes on to its next step. The first failure reported is therefore the one
    // to look at.
    ASSERT_TRUE(s.expect(text));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
}

// Waits for the Camelot menu's prompt; a beggar met on the way is refused.
void to_prompt(session& s) {
    // A beggar may or may not turn up, so neither text can be waited for outright. Each round
    // gives the menu prompt a short wait and then glances for the beggar with no wait at all.
    // After a refusal the loop starts again, so more than one beggar can be met.
    for (int tries = 0; tries < 300; ++tries) {
        if (s.maybe("Enter your selection : ", 0.1)) return;
        if (s.maybe("Do you give him a piece of gold?  ", 0)) {
            s.type("n");
            past(s, "You chuckle at the epithet");
        }
    }
    FAIL() << "the Camelot menu never asked";
}

// To be called only at the Camelot menu's prompt, where "x" ends the call. It waits for the
// program to exit, so the files a test reads afterwards are those of a finished call.
void quit(session& s) {
    s.type("x");
    ASSERT_TRUE(s.expect("Returning you to your BBS..."));
    EXPECT_EQ(s.wait_exit(), 0);
}

// Four lines typed at the "1: " to "4: " prompts.
void four_lines(session& s, const char* const (&lines)[4]) {
    for (int i = 0; i < 4; ++i) {
        // The prompt is built from the index: i = 2 gives '1' + 2 = '3', hence "3: ". Waiting for
        // each prompt keeps the typing in step with the door.
        ASSERT_TRUE(s.expect(std::string(1, char('1' + i)) + ": "));
        // An empty string still sends its Return, so blank lines in PROSECUTION and PLEA answer
        // their prompts like the others.
        s.type(std::string(lines[i]) + "\r");
    }
}

template <class R>
std::vector<R> records_in(const kingdom& k, const char* name, bool (*read)(std::FILE*, R&)) {
    // The name is relative to the kingdom's directory, and `read` takes one record at a time from
    // the open file. The result is a copy of that moment and must be fetched again after a later
    // call.
    return records_in_file<R>(k.path(name), read);
}

std::vector<docket_record> docket(const kingdom& k) { return records_in<docket_record>(k, "tv2/docket.tvl", read_docket); }
std::vector<judgment_record> judgments(const kingdom& k) {
    return records_in<judgment_record>(k, "tv2/judgment.tvl", read_judgment);
}
std::vector<penalty_record> penalties(const kingdom& k) {
    return records_in<penalty_record>(k, "tv2/penaltys.tvl", read_penalty);
}
std::vector<message_record> pigeons(const kingdom& k) {
    return records_in<message_record>(k, "tv2/messages.tvl", read_message);
}

// These texts are both typed in and looked for later, on screens and in records, so a change here
// carries through to every check that uses them.
const char* const CHARGE[4] = {"He stole my prize goat, Bessamy,", "and sold her at the Swamp Fair",
                               "for a song and a cabbage.", "I demand justice!"};
const char* const PROSECUTION[4] = {"The crown hath seen the cabbage.", "", "", ""};
const char* const PLEA[4] = {"The goat followed me home of her own", "free will.", "", ""};

}  // namespace

// The kingdom on disk is all that passes from one call to the next: each call is a new session on
// the same directory, and the tests look at its files between calls. The helpers follow the door's
// screens in order, so each must start where the one before it stopped.
class justice_session : public ::testing::Test {
protected:
    // Everybody was last seen on 12/21, the day before the earliest call made here. The King keeps
    // the first place in the users file, and the three nobles after him are the "3" in the later
    // count of votes.
    void SetUp() override {
        ASSERT_TRUE(k.lay_out());
        player_record king = as_pendragon(users(k).at(0), "12/21/26");
        king.gold = 1000;
        // A thousand pieces let John pay 200 and then 400 and still have 400 left to check.
        player_record john = noble_seen("JOHN DOE", "John Doe", FLAG_MALE | FLAG_EXPERT, "12/21/26");
        john.gold = 1000;
        // Jane has no FLAG_MALE, and the screens that speak of her depend on it: "Lady", "You
        // curtsy", "relieve her of her purse", "Her accuser".
        player_record jane = noble_seen("JANE ROE", "Jane Roe", FLAG_EXPERT, "12/21/26");
        player_record tom = noble_seen("TOM KAY", "Tom Kay", FLAG_MALE | FLAG_EXPERT, "12/21/26");
        write_users_file(k.path("tv2/users.tvl"), {king, john, jane, tom});
    }
    player_record named(const char* game_name) {
        for (const player_record& p : users(k))
            if (std::strcmp(p.game_name, game_name) == 0) return p;
        // ASSERT cannot be used in a function that returns a value, so a missing name is recorded
        // as a failure and a zeroed record goes back to the caller.
        ADD_FAILURE() << game_name << " is not in the users file";
        return {};
    }
    // A noble's call on `date`, up to his first hearing screen or the menu.
    std::unique_ptr<session> noble_calls(const char* first, const char* last, const char* date) {
        // The drop file names the caller, so it must be written before the session starts.
        k.write_dorinfo(first, last);
        auto s = std::make_unique<session>(k.dir, std::vector<std::string>{}, on(date));
        pass_welcome(*s);
        return s;
    }
    // Stops right after the royal greeting, with the Royal Guard's status still to come;
    // to_the_court() takes over from there.
    std::unique_ptr<session> king_calls(const char* date) {
        k.write_dorinfo("ARTHUR", "PENDRAGON");
        auto s = std::make_unique<session>(k.dir, std::vector<std::string>{}, on(date));
        pass_welcome(*s);
        past(*s, "WELCOME, YOUR MAJESTY!");
        return s;
    }
    void to_the_court(session& s) {
        past(s, "Status of the Royal Guard of");
        EXPECT_TRUE(s.expect("Dost thou wish to abdicate the throne?"));
        // The abdication question comes on the King's way in, and "n" keeps him on the throne for
        // the rest of the test.
        s.type("n");
        past(s, "Thou art in M5");
    }
    // The crier's reading of the case, up to the crown's prosecution passed.
    void hear_the_case(session& s) {
        ASSERT_TRUE(s.expect("HEAR YE!  HEAR YE!!  HEAR YE!"));
        // The accused appears in small letters because the docket keeps the name as Jane typed it,
        // while her own name is written by the door with its capitals.
        ASSERT_TRUE(s.expect("lord john doe"));
        ASSERT_TRUE(s.expect("hast been charged with crimes against the State!  His accuser :"));
        ASSERT_TRUE(s.expect("Lady Jane Roe"));
        // Only the last line of the charge is awaited, which is enough to know that the reading
        // got to its end.
        ASSERT_TRUE(s.expect(CHARGE[3]));
        // What follows depends on the day and the listener: a plea to write, a vote, or a notice
        // that there is none to cast. Each caller checks that part itself.
        past(s, "King Arthur Pendragon hast chosen to prosecute, and sayeth:");
    }
    // `word` is the title the door thanks the voter with, "Lady" or "Lord", so it has to agree
    // with the voter's sex in SetUp.
    void vote_guilty(const char* first, const char* last, const char* date, const char* word) {
        auto s = noble_calls(first, last, date);
        pass_noble_status(*s);
        hear_the_case(*s);
        past(*s, "Here is the defense of the accused :");
        ASSERT_TRUE(s->expect(" Is lord john doe (G)uilty or (I)nnocent?  "));
        s->type("g");
        ASSERT_TRUE(s->expect(std::string("Thy vote hast been recorded, M'") + word));
        to_prompt(*s);
        quit(*s);
    }
    // Run on both 1/5 and 1/6 with the same expectations, which shows that the result is still
    // read in full on the day it is struck. Tom is the reader because he is no party to the case.
    void read_results(const char* date) {
        auto s = noble_calls("TOM", "KAY", date);
        pass_noble_status(*s);
        to_prompt(*s);
        s->type("c");
        ASSERT_TRUE(s->expect("Here are the results of the recently completed court cases :"));
        ASSERT_TRUE(s->expect("Lady Jane Roe vs lord john doe   12/26/26"));
        ASSERT_TRUE(s->expect("Lady Jane Roe alleged the following :"));
        ASSERT_TRUE(s->expect(CHARGE[0]));
        ASSERT_TRUE(s->expect("King Arthur Pendragon added the following comment :"));
        ASSERT_TRUE(s->expect(PROSECUTION[0]));
        ASSERT_TRUE(s->expect("lord john doe spake in defense the following :"));
        ASSERT_TRUE(s->expect(PLEA[0]));
        ASSERT_TRUE(s->expect("There were 2 guilty votes and 0 innocent votes cast."));
        past(*s, "On 12/26/26 the King Arthur Pendragon levied a fine of 500 gold pieces.");
        to_prompt(*s);
        quit(*s);
    }
    // Each test gets a fixture object of its own and so a kingdom of its own. As a member it
    // outlives the sessions, which are locals of the test bodies.
    kingdom k;
};

// Lady Jane accuses Lord John of the goat on 12/22; the King prosecutes on
// 12/23; John pleads on 12/24 (Tom is told the vote is on the morrow); Jane
// and Tom vote guilty on 12/25, the day John is told his peers judge him;
// the King fines him 500 on 12/26, half advanced to Jane; John pays 200 and
// then 400 on 12/27; the result is read on 1/5 (eleven days after the vote)
// and struck after its reading on 1/6.
TEST_F(justice_session, a_grievance_from_its_filing_to_its_fine_paid_and_its_record_purged) {
    {
        // The trace adds the day to any failure inside the block, including those raised in shared
        // helpers that run on several days.
        SCOPED_TRACE("12/22: Jane files");
        auto s = noble_calls("JANE", "ROE", "12/22/2026");
        pass_noble_status(*s);
        to_prompt(*s);
        s->type("g");
        ASSERT_TRUE(s->expect("You attend the court of King Arthur Pendragon clad in finery"));
        ASSERT_TRUE(s->expect("Whom dost thou accuse before this court?"));
        // A name without the right title is refused and the question stays open, so the proper
        // name can follow in the same call.
        s->type("Sir John\r");
        ASSERT_TRUE(s->expect("Only a LORD or LADY can be tried in this court!  Try again!"));
        s->type("lord john doe\r");
        ASSERT_TRUE(s->expect("Now state thy grievance."));
        four_lines(*s, CHARGE);
        ASSERT_TRUE(s->expect("Is this okay? "));
        s->type("y");
        ASSERT_TRUE(s->expect("I will consider thy grievance during my next visit!  Now away with thee!"));
        past(*s, "You curtsy deeply and are escorted courteously but promptly from the");
        to_prompt(*s);
        quit(*s);
        std::vector<docket_record> d = docket(k);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_STREQ(d[0].accused, "lord john doe");
        EXPECT_STREQ(d[0].accuser, "Lady Jane Roe");
        EXPECT_STREQ(d[0].accusation[2], CHARGE[2]);
        // vote_day tells how far a case has come: -1 when filed, 0 once the King has prosecuted,
        // and a real day number after the plea. stage_day holds the day of the latest step, here
        // the filing.
        EXPECT_EQ(d[0].vote_day, -1);
        EXPECT_EQ(d[0].stage_day, day_number("12/22/26"));
        EXPECT_STREQ(d[0].prosecution[0], "pending");
        EXPECT_STREQ(d[0].defence[0], "pending");
    }
    {
        SCOPED_TRACE("12/23: the King prosecutes");
        auto s = king_calls("12/23/2026");
        to_the_court(*s);
        ASSERT_TRUE(s->expect("Welcome your Majesty!"));
        past(*s, "Thou hast 1 case to consider.");
        ASSERT_TRUE(s->expect("Case #1 : Lady Jane Roe vs. lord john doe"));
        ASSERT_TRUE(s->expect(CHARGE[3]));
        ASSERT_TRUE(s->expect("Thy decision, my Liege (D, F or I)?"));
        // Of the three answers, "i" is the one that leads to the four lines of prosecution.
        s->type("i");
        four_lines(*s, PROSECUTION);
        ASSERT_TRUE(s->expect("Is this alright, my Liege?"));
        s->type("y");
        past(*s, "So shall it be, your Highness.");
        to_prompt(*s);
        quit(*s);
        std::vector<docket_record> d = docket(k);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].vote_day, 0);
        EXPECT_EQ(d[0].stage_day, day_number("12/23/26"));
        EXPECT_STREQ(d[0].prosecution[0], PROSECUTION[0]);
    }
    {
        SCOPED_TRACE("12/24: John pleads, Tom waits for the morrow");
        auto s = noble_calls("JOHN", "DOE", "12/24/2026");
        pass_noble_status(*s);
        hear_the_case(*s);
        ASSERT_TRUE(s->expect("Before thou art judged, thou mayest issue a brief plea in thine own defense."));
        four_lines(*s, PLEA);
        ASSERT_TRUE(s->expect("Is this acceptable? (Y/n)   "));
        // A bare Return takes the capital letter in "(Y/n)", so the plea is accepted.
        s->type("\r");
        ASSERT_TRUE(s->expect("It hast been thus recorded, m'Lord"));
        to_prompt(*s);
        quit(*s);
        std::vector<docket_record> d = docket(k);
        ASSERT_EQ(d.size(), 1u);
        // The plea fixes the vote for the next day: pleaded on 12/24, voted on 12/25.
        EXPECT_EQ(d[0].vote_day, day_number("12/25/26"));
        EXPECT_STREQ(d[0].defence[1], PLEA[1]);

        // The new session is built before the old one is released by the assignment. John's
        // program has already ended by then, because quit() waited for it.
        s = noble_calls("TOM", "KAY", "12/24/2026");
        pass_noble_status(*s);
        hear_the_case(*s);
        past(*s, "Here is the defense of the accused :");
        past(*s, "Nobles will vote their decisions in this case on the morrow.");
        to_prompt(*s);
        quit(*s);
    }
    {
        SCOPED_TRACE("12/25: Jane and Tom vote; John may not");
        vote_guilty("JANE", "ROE", "12/25/2026", "Lady");
        vote_guilty("TOM", "KAY", "12/25/2026", "Lord");
        // John calls on the voting day itself and gets a notice in place of the question, so the
        // tally below must still be the two votes of Jane and Tom.
        auto s = noble_calls("JOHN", "DOE", "12/25/2026");
        pass_noble_status(*s);
        hear_the_case(*s);
        past(*s, "Here is the defense of the accused :");
        past(*s, "Thy peers are passing judgement upon thee this very day!.");
        to_prompt(*s);
        quit(*s);
        ASSERT_EQ(docket(k).size(), 1u);
        EXPECT_EQ(docket(k)[0].guilty_votes, 2);
        EXPECT_EQ(docket(k)[0].innocent_votes, 0);
    }
    // Taken after Jane's last call and before the King's judgment, so that the only change left to
    // measure is her share of the fine.
    int32_t jane_vault = named("Jane Roe").vault;
    {
        SCOPED_TRACE("12/26: the King fines John 500, half to Jane");
        auto s = king_calls("12/26/2026");
        to_the_court(*s);
        past(*s, "Thou hast 1 case to consider.");
        ASSERT_TRUE(s->expect("Here is thy statement to review, my King"));
        past(*s, "Here is the varlet's defense, my King");
        // Two votes of three nobles are 66.67 percent, shown without the fraction. The lines below
        // are shares of the votes cast: 0 of 2 is 0 percent, 2 of 2 is 100.
        ASSERT_TRUE(s->expect("Total Votes : 66%  of all players   (2 of 3)"));
        ASSERT_TRUE(s->expect("Innocent : 0%   = 0 "));
        past(*s, "Guilty : 100%   = 2 ");
        ASSERT_TRUE(s->expect("Make thy selection, Highness.  1,2,3,4, or 5? "));
        s->type("1");
        ASSERT_TRUE(s->expect("(0-5000) : "));
        s->type("500\r");
        ASSERT_TRUE(s->expect("(0-100) : "));
        // The plaintiff's share in percent: 50 of a fine of 500 gives the 250 that the King
        // advances.
        s->type("50\r");
        ASSERT_TRUE(s->expect("Very well, your Majesty.  The knave lord john doe"));
        ASSERT_TRUE(s->expect("shall be notified to pay the Crown 500 pieces of gold."));
        ASSERT_TRUE(s->expect("you advance 250 gold pieces from your own pocket"));
        past(*s, "account of Lady Jane Roe.");
        to_prompt(*s);
        quit(*s);
        // Judgment moves the case: it leaves the docket and appears as a judgment, with a penalty
        // beside it for the fine.
        EXPECT_TRUE(docket(k).empty());
        std::vector<judgment_record> j = judgments(k);
        ASSERT_EQ(j.size(), 1u);
        EXPECT_STREQ(j[0].verdict, "guilty");
        EXPECT_STREQ(j[0].decided_on, "12/26/26");
        EXPECT_STREQ(j[0].summary[1], "50 percent goeth to the plaintiff, and the remainder to the Crown.");
        std::vector<penalty_record> p = penalties(k);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_STREQ(p[0].name, "lord john doe");
        EXPECT_EQ(p[0].kind, 'f');
        EXPECT_EQ(p[0].amount, 500);
        // Jane has her 250 at once, although John has not yet paid anything.
        EXPECT_EQ(named("Jane Roe").vault, jane_vault + 250);
        std::vector<message_record> m = pigeons(k);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_STREQ(m[0].recipient, "lord john doe");
        EXPECT_STREQ(m[0].lines[2], "500 gold pieces upon thee.  Failure to");
    }
    // Read after the advance to Jane, so the growth checked later comes from John's payments
    // alone.
    int32_t crown_vault = named("Arthur Pendragon").vault;
    {
        SCOPED_TRACE("12/27: John pays in two visits");
        auto s = noble_calls("JOHN", "DOE", "12/27/2026");
        // The order of arrival matters: the pigeon comes first, then the reminder of the fine,
        // then the noble's status.
        ASSERT_TRUE(s->expect("Thou art guilty of crimes in Torvasken!"));
        ASSERT_TRUE(s->expect("(S)ave or (D)elete?  "));
        s->type("d");
        past(*s, "You owe 500 gold pieces for a fine which was levied on 12/26/26.");
        pass_noble_status(*s);
        to_prompt(*s);
        s->type("f");
        ASSERT_TRUE(s->expect("Thou hast a fine of 500.  Thou hast 1000 gold pieces with thee."));
        ASSERT_TRUE(s->expect("How much dost thou wish to pay this day? "));
        // A part payment lowers both figures: 500 - 200 leaves 300 due, and 1000 - 200 leaves 800
        // in the purse, as the next visit shows.
        s->type("200\r");
        past(*s, "Your payment is being recorded.  Your balance due is 300.");
        to_prompt(*s);
        s->type("f");
        ASSERT_TRUE(s->expect("Thou hast a fine of 300.  Thou hast 800 gold pieces with thee."));
        // More than is owed: the whole 400 is taken, the balance stops at 0 and does not fall to
        // -100, and the purse goes from 800 to 400.
        s->type("400\r");
        ASSERT_TRUE(s->expect("Sorry, we cannot make change.  Thank you for the overpayment."));
        past(*s, "Your payment is being recorded.  Your balance due is 0.");
        to_prompt(*s);
        s->type("f");
        past(*s, "Good citizen, there is no record of any fines levied upon thee.");
        to_prompt(*s);
        quit(*s);
        // With the last fine paid the file itself is gone, not merely empty, and no working copy
        // stays behind.
        EXPECT_FALSE(k.exists("tv2/penaltys.tvl"));
        EXPECT_FALSE(k.exists("tv2/penaltys.new"));
        EXPECT_EQ(named("John Doe").gold, 400);
        // The crown receives all that was handed over, 200 + 400 = 600, including the 100 above
        // the fine.
        EXPECT_EQ(named("Arthur Pendragon").vault, crown_vault + 600);
        std::vector<message_record> m = pigeons(k);
        ASSERT_EQ(m.size(), 2u);
        EXPECT_STREQ(m[1].recipient, "King Arthur Pendragon");
        EXPECT_STREQ(m[1].lines[0], "Lord John Doe");
        // Index 1 is the notice of the second payment, 300 owed and 400 paid, not of the first,
        // which was 200 against 500.
        EXPECT_STREQ(m[1].lines[2], "Original balance: 300,  payment: 400");
        EXPECT_STREQ(m[1].lines[3], "Balance remaining due: 0");
    }
    {
        SCOPED_TRACE("1/5: eleven days after the vote the result is read and kept");
        // The count runs from the vote on 12/25, not from the verdict on 12/26: six days to 12/31
        // and five more make eleven. The result is kept at eleven and struck at twelve.
        read_results("1/5/2027");
        EXPECT_EQ(judgments(k).size(), 1u);
    }
    {
        SCOPED_TRACE("1/6: twelve days after, it is read once more and struck");
        read_results("1/6/2027");
        EXPECT_FALSE(k.exists("tv2/judgment.tvl"));
        EXPECT_FALSE(k.exists("tv2/tempjudg.tvl"));
    }
}

// A noble who names himself is thrown out: his purse to the crown, his day
// spent, the call over; the docket he opened holds nothing.
TEST_F(justice_session, a_noble_who_accuses_himself_is_thrown_out_of_the_call) {
    auto s = noble_calls("JANE", "ROE", "12/22/2026");
    pass_noble_status(*s);
    to_prompt(*s);
    s->type("g");
    ASSERT_TRUE(s->expect("Whom dost thou accuse before this court?"));
    // Typed all in capitals, the name is still recognised as her own.
    s->type("LADY JANE ROE\r");
    ASSERT_TRUE(s->expect("WHAT!!!  Thou accuseth THYSELF of a CRIME?  GUARDS!  Remove this"));
    ASSERT_TRUE(s->expect("imbecile from the court and relieve her of her purse!"));
    past(*s, "Then remove her from my kingdom for the rest of the day!");
    // No "x" is sent here: the door ends the call by itself, which is why quit() is not used.
    ASSERT_TRUE(s->expect("Returning you to your BBS..."));
    EXPECT_EQ(s->wait_exit(), 0);
    player_record jane = named("Jane Roe");
    EXPECT_EQ(jane.gold, 0);
    EXPECT_EQ(jane.moves_used, 20);
    EXPECT_EQ(jane.jousts_used, 12);
    // The King began with 1000, so the other 300 is Jane's purse. It goes to his gold in hand,
    // while John's fine went to his vault.
    EXPECT_EQ(named("Arthur Pendragon").gold, 1300);
    EXPECT_TRUE(k.exists("tv2/docket.tvl"));
    EXPECT_TRUE(docket(k).empty());
}

// Tom votes on the first of two cases and hangs up while the second is read:
// the docket holds both cases whole, his vote on the first.
TEST_F(justice_session, a_hang_up_in_the_middle_of_the_hearing_leaves_the_docket_whole) {
    int16_t today = day_number("12/22/26");
    // Builds a case already prosecuted and pleaded whose vote falls today, so the test can begin
    // at the hearing. The zeroed record starts with no votes on either side.
    auto make = [&](const char* accused, const char* accuser) {
        docket_record d{};
        d.stage_day = int16_t(today - 2);
        d.vote_day = today;
        std::strcpy(d.accused, accused);
        std::strcpy(d.accuser, accuser);
        std::strcpy(d.accusation[0], "Most foul.");
        std::strcpy(d.prosecution[0], "Indeed.");
        std::strcpy(d.defence[0], "Not I.");
        return d;
    };
    docket_record first = make("Lord John Doe", "Lady Jane Roe");
    // The second case turns the first one round. Tom is in neither, so he may vote on both.
    docket_record second = make("Lady Jane Roe", "Lord John Doe");
    k.write_file("tv2/docket.tvl", docket_bytes(first) + docket_bytes(second));
    auto s = noble_calls("TOM", "KAY", "12/22/2026");
    pass_noble_status(*s);
    past(*s, "King Arthur Pendragon hast chosen to prosecute, and sayeth:");
    past(*s, "Here is the defense of the accused :");
    ASSERT_TRUE(s->expect(" Is Lord John Doe (G)uilty or (I)nnocent?  "));
    s->type("i");
    ASSERT_TRUE(s->expect("Thy vote hast been recorded, M'Lord"));
    // "Her accuser" can only belong to the second case, where Jane is the accused, so the first is
    // known to be over.
    ASSERT_TRUE(s->expect("hast been charged with crimes against the State!  Her accuser :"));
    // The key is awaited but not pressed, which holds the door in the middle of the second reading
    // when the signal arrives.
    ASSERT_TRUE(s->expect("Press a Key"));
    s->signal(SIGHUP);
    // A hang-up counts as an orderly end, with exit status 0.
    EXPECT_EQ(s->wait_exit(), 0);
    EXPECT_EQ(k.read_file("tv2/docket.tvl").size(), 2u * DOCKET_RECORD_SIZE);
    // The vote is the single change expected, so the original record with that one field raised
    // gives the exact bytes to compare. The second case must match what was written at the start.
    first.innocent_votes = 1;
    EXPECT_EQ(k.read_file("tv2/docket.tvl"), docket_bytes(first) + docket_bytes(second));
    // No working copy of the docket may remain after the broken call.
    EXPECT_FALSE(k.exists("tv2/newdock.tvl"));
}
