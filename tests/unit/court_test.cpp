// court_test.cpp: the court's sittings in-process, case by case: the guard
// at the docket's door, the hearing's week of grace, the forfeit plea, the
// verdict's percentages and the five sentences with their limits, the fines
// clerk, the court's results and the files left whole when things go wrong.
#include "camelot/camelot.h"
#include "intrigue/intrigue.h"
#include "justice/justice.h"
#include "kit/kingdom_files.h"
#include "kit/kingdoms.h"
#include "messages/messages.h"
#include "platform/files.h"
#include "war/war.h"

#include <filesystem>
#include <functional>

namespace {

// Day numbers count from 1 January 1970: the first day of 2026 is 20454 and 12/22 comes 355 days
// later, which gives 20809. The tests write their dates as offsets from it, so D + 8 is 12/30/26,
// and it must stay in step with the date that SetUp puts in today.
const int16_t D = 20809;   // 12/22/26

// The vote day tells how far a case has come: -1 while the crown has not decided, 0 once it
// prosecutes and awaits the plea, and a real day number once a vote is set. The prosecution's text
// follows from it, "pending" only below zero. The record starts zeroed, so unused lines and both
// tallies are zero when whole records are compared byte for byte.
docket_record a_case(const char* accused, const char* accuser, int16_t stage, int16_t vote) {
    docket_record d{};
    d.stage_day = stage;
    d.vote_day = vote;
    std::strcpy(d.accused, accused);
    std::strcpy(d.accuser, accuser);
    std::strcpy(d.accusation[0], "He hath eaten all the pies.");
    std::strcpy(d.prosecution[0], vote < 0 ? "pending" : "The crown is hungry too.");
    std::strcpy(d.defence[0], "pending");
    return d;
}

// Works on its own copy of the case, so the one handed in keeps its state. The vote day given here
// replaces the one a_case set, which is why callers pass 0 there first: that gives the case its
// prosecution text before the plea and tallies are added.
docket_record pleaded(docket_record d, int16_t vote_day, int16_t guilty, int16_t innocent) {
    d.vote_day = vote_day;
    std::strcpy(d.defence[0], "They were small pies.");
    d.guilty_votes = guilty;
    d.innocent_votes = innocent;
    return d;
}

// The kind decides what the amount means: gold for 'f', days for 'b' (out of Camelot), 'c'
// (confined to it) and 'o' (out of the game). The date lies two days before the tests' today, so a
// record carried over can be told from one newly imposed.
penalty_record a_penalty(const char* name, char kind, int16_t amount) {
    penalty_record p{};
    std::strcpy(p.name, name);
    p.kind = kind;
    std::strcpy(p.imposed_on, "12/20/26");
    p.amount = amount;
    return p;
}

}  // namespace

// A small kingdom: King Arthur, Lord John Doe and Lady Jane Roe besides the
// caller, Lord Gawain, all at Camelot on 12/22/26.
class court_test : public in_camelot {
protected:
    void SetUp() override {
        // The base fixture goes first, since the lines after it write into its kingdom and change
        // values on top of it.
        in_camelot::SetUp();
        write("tv2/textmsg.tvl", shipped_messages("textmsg"));
        write("tv2/textmsg1.tvl", shipped_messages("textmsg1"));
        std::strcpy(door.log_path, "sysmsgs.tv2");
        std::strcpy(today, "12/22/26");
        std::strcpy(monarch_title, "King");
        intrigue_session.beggar_shown = true;
        // The first player is King Arthur: while the caller is uncrowned, fines are paid into this
        // record's vault and the pigeons about them go to him. The caller's own purse is
        // current_player's.
        players[0].gold = 1000;
        noble(players[1], "John Doe", true);
        noble(players[2], "Jane Roe", false);
        // The court reckons its share of "all players" out of 3 with this count of 4, so changing
        // it shifts the vote percentages the verdict test expects.
        player_count = 4;
        current_player.gold = 300;
    }
    // Names are kept here without a title, while dockets and penalties carry "Lord" or "Lady"; the
    // male flag has to agree with the title used there. Only the fields below are set and the rest
    // of the record is left alone, so a test that cares about potions or the map must set them
    // itself.
    static void noble(player_record& p, const char* name, bool male) {
        std::strcpy(p.game_name, name);
        std::strcpy(p.location, "M5");
        p.flags = male ? FLAG_MALE : 0;
        p.knights = 20;
        p.gold = 300;
        p.vault = 100;
    }
    void on_day(const char* date) { std::strcpy(today, date); }
    // Lays the records end to end in the same encoding that the tests later compare the file with,
    // so a case the court should leave alone can be checked to the byte.
    void put_docket(const std::vector<docket_record>& cases) {
        std::string bytes;
        for (const docket_record& d : cases) bytes += docket_bytes(d);
        write("tv2/docket.tvl", bytes);
    }
    void put_penalties(const std::vector<penalty_record>& list) {
        std::string bytes;
        for (const penalty_record& p : list) bytes += penalty_bytes(p);
        write("tv2/penaltys.tvl", bytes);
    }
    // These four read the disk afresh on each call, so an expectation sees what was really
    // recorded and not what the game still holds in memory. Call them again after each sitting.
    std::vector<docket_record> docket() { return read_docket_file(); }
    std::vector<judgment_record> judgments() { return read_judgment_file(); }
    std::vector<penalty_record> penalties() { return read_penalty_file(); }
    std::vector<message_record> pigeons() { return records_in_file<message_record>("tv2/messages.tvl", read_message); }
    // The monarch's court sat by King Gawain.
    std::string hold_court(const std::string& keys, bool* ended = nullptr) {
        // The caller stays crowned after the sitting, so whatever the same test runs next is run
        // by the monarch too.
        crown_caller();
        return run(monarch_court, keys, ended);
    }
    // A plain search that minds upper and lower case, and line ends must be given as \r\n. Some
    // tests lean on this to tell records apart by the case of a name.
    static bool has(const std::string& screen, const std::string& text) {
        return screen.find(text) != std::string::npos;
    }
};

// ---- filing a grievance ------------------------------------------------------------

TEST_F(court_test, the_guard_turns_away_a_full_docket_and_a_second_case_of_the_same_accuser) {
    // Only the accuser counts for the guard's rule of one grievance to a noble. The other case
    // names the caller as the accused, and that does not hinder him from filing.
    docket_record mine = a_case("lord john doe", "Lord Gawain", D, -1);
    docket_record other = a_case("lord gawain", "Lady Jane Roe", D, -1);
    struct {
        const char* name;
        std::vector<docket_record> cases;
        const char* refusal;
    } table[] = {
        {"three cases", {other, other, other}, "Alas, m'Lord, there are too many wrongdoers awaiting judgement."},
        {"his own case", {other, mine}, "One grievance to a noble, that is the rule"},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.name);
        put_docket(c.cases);
        std::string before = read("tv2/docket.tvl");
        bool ended = false;
        std::string s = run(file_grievance, " ", &ended);
        EXPECT_FALSE(ended);
        // The cat belongs to the refusal of a second case alone: it must appear with two cases on
        // the docket and be absent with three.
        EXPECT_TRUE(has(s, "the royal cat") == (c.cases.size() == 2)) << s;
        EXPECT_TRUE(has(s, "ancient guardsman")) << s;
        EXPECT_TRUE(has(s, c.refusal)) << s;
        // The guard's refusal may not touch the docket, not even to write the same cases in
        // another form.
        EXPECT_EQ(read("tv2/docket.tvl"), before);
    }
    // Two cases of others leave room for a third.
    put_docket({other, other});
    // The keys are the accused's name, four lines of charge each closed by a return, y to accept
    // them and a last key to go on. Three cases are therefore the most the docket takes.
    std::string s = run(file_grievance, "Lady Jane Roe\rOne.\rTwo.\rThree.\rFour.\ry ");
    EXPECT_TRUE(has(s, "I will consider thy grievance during my next visit!")) << s;
    EXPECT_EQ(docket().size(), 3u);
}

// Covers the three ways out before a case exists: an empty name, a name no player bears, and the
// word exit typed as a whole line of the charge, in whatever mix of capitals.
TEST_F(court_test, a_filing_abandoned_or_refused_writes_nothing) {
    struct {
        const char* name;
        const char* keys;
        const char* shown;
    } table[] = {
        {"no name", "\r", "Whom dost thou accuse"},
        {"no such noble", "Lord Nobody\r ", "You are dragged out of the hall, your fine cloak becoming soiled and worn."},
        {"exit in any case", "LADY JANE ROE\rShe did it.\reXiT\r ", "no stomach"},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.name);
        // Each row starts without a docket, so the empty file checked at the end was made by that
        // row's own visit.
        std::filesystem::remove("tv2/docket.tvl");
        bool ended = false;
        std::string s = run(file_grievance, c.keys, &ended);
        EXPECT_FALSE(ended) << s;
        EXPECT_TRUE(has(s, c.shown)) << s;
        // The court's door was opened: an empty docket is left, never a case.
        EXPECT_TRUE(platform_file_exists("tv2/docket.tvl"));
        EXPECT_EQ(platform_file_size("tv2/docket.tvl"), 0);
    }
}

TEST_F(court_test, the_charge_is_asked_again_on_n_and_kept_without_control_characters) {
    // The first name is turned away for its title and the second taken as typed. The first draft,
    // with an empty second line, is thrown away by n. In the second draft "EXIT at dawn" is
    // ordinary text, because only a line holding nothing but the word abandons the filing.
    std::string keys = "sir john\rlord JOHN doe\r"
                       "first\r\rthird\rfourth\rn"
                       "EXIT at dawn\rThy \033[2Jgoat\x0c ate\rmy\tturnips.\r\ry ";
    std::string s = run(file_grievance, keys);
    EXPECT_TRUE(has(s, "Only a LORD or LADY can be tried in this court!  Try again!")) << s;
    EXPECT_TRUE(has(s, "You bow deeply and are escorted courteously but promptly from the\r\nhall,")) << s;
    std::vector<docket_record> d = docket();
    ASSERT_EQ(d.size(), 1u);
    // The name is stored as the accuser typed it, capitals and all, so later matches against the
    // players have to ignore case.
    EXPECT_STREQ(d[0].accused, "lord JOHN doe");
    EXPECT_STREQ(d[0].accuser, "Lord Gawain");
    EXPECT_STREQ(d[0].accusation[0], "EXIT at dawn");
    // Only the control characters themselves go: the escape and the form feed vanish, while the
    // "[2J" behind the escape stays as harmless text. The tab in the next line is dropped and not
    // turned into a space, hence "myturnips.".
    EXPECT_STREQ(d[0].accusation[1], "Thy [2Jgoat ate");
    EXPECT_STREQ(d[0].accusation[2], "myturnips.");
    EXPECT_STREQ(d[0].accusation[3], "");
    EXPECT_EQ(d[0].stage_day, D);
    // A fresh case waits for the crown, which -1 stands for; 0 would mean it is already being
    // prosecuted.
    EXPECT_EQ(d[0].vote_day, -1);
    EXPECT_EQ(d[0].guilty_votes + d[0].innocent_votes, 0);
}

// The crown takes a self-accuser's purse, and a paid fine goes into its vault:
// a crown near the top of its purse or vault stays there.
TEST_F(court_test, what_the_crown_takes_stops_at_the_top_of_its_purse_and_vault) {
    struct { const char* what; int32_t crowns_gold, crowns_vault, gold_after, vault_after; } cases[] = {
        {"a crown with nothing", 0, 0, 300, 100},
        {"a crown near the top", INT32_MAX - 200, INT32_MAX - 50, INT32_MAX, INT32_MAX},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("tv2/docket.tvl");
        players[0].gold = c.crowns_gold;
        players[0].vault = c.crowns_vault;
        current_player.gold = 300;
        bool ended = false;
        run(file_grievance, "lord gawain\r", &ended);
        EXPECT_TRUE(ended);
        EXPECT_EQ(current_player.gold, 0);
        EXPECT_EQ(players[0].gold, c.gold_after);
        current_player.gold = 300;
        put_penalties({a_penalty("Lord Gawain", 'f', 500)});
        run(pay_fines, "100\r ");
        EXPECT_EQ(current_player.gold, 200);
        EXPECT_EQ(players[0].vault, c.vault_after);
    }
}

// A docket torn in the middle of a record is cut back to its whole cases
// before the new one is added.
TEST_F(court_test, a_case_filed_on_a_torn_docket_follows_the_whole_ones) {
    docket_record other = a_case("lord gawain", "Lady Jane Roe", D, -1);
    // The tail of 100 bytes is shorter than a record. Were it left in place, the new case would
    // start 100 bytes out of step and be read back as rubbish, so the file must end at exactly two
    // records.
    write("tv2/docket.tvl", docket_bytes(other) + std::string(100, 'x'));
    run(file_grievance, "Lord John Doe\ra\rb\rc\rd\ry ");
    std::vector<docket_record> d = docket();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(platform_file_size("tv2/docket.tvl"), 2 * DOCKET_RECORD_SIZE);
    EXPECT_STREQ(d[1].accused, "Lord John Doe");
}

// A court file that ends in part of a record is read without it, and the log
// names the file and the bytes left out, for each of the three.
TEST_F(court_test, a_torn_court_file_is_read_whole_and_the_loss_logged) {
    judgment_record j{};
    j.docket = a_case("lord john doe", "Lady Jane Roe", D, D);
    std::strcpy(j.verdict, "innocent");
    struct {
        const char* file;
        std::string whole;
        size_t tail;
        std::function<size_t()> count;
        const char* logged;
    } cases[] = {
        {"tv2/docket.tvl", docket_bytes(a_case("lord gawain", "Lady Jane Roe", D, -1)), 100,
         [this] { return docket().size(); }, "tv2/docket.tvl ends in part of a record (100 of 994 bytes)"},
        {"tv2/judgment.tvl", judgment_bytes(j), 100, [this] { return judgments().size(); },
         "tv2/judgment.tvl ends in part of a record (100 of 1204 bytes)"},
        {"tv2/penaltys.tvl", penalty_bytes(a_penalty("Lord John Doe", 'f', 50)), 30,
         [this] { return penalties().size(); }, "tv2/penaltys.tvl ends in part of a record (30 of 50 bytes)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        platform_remove("sysmsgs.tv2");
        write(c.file, c.whole + std::string(c.tail, 'x'));
        EXPECT_EQ(c.count(), 1u);
        EXPECT_NE(read("sysmsgs.tv2").find(c.logged), std::string::npos) << read("sysmsgs.tv2");
        // A whole file says nothing.
        platform_remove("sysmsgs.tv2");
        write(c.file, c.whole);
        EXPECT_EQ(c.count(), 1u);
        EXPECT_EQ(read("sysmsgs.tv2"), "");
    }
}

TEST_F(court_test, the_monarch_at_g_is_refused) {
    crown_caller();
    current_player.flags |= FLAG_EXPERT;
    std::string s = run(camelot_menu, "g ");
    EXPECT_TRUE(has(s, "Enter your selection : g\r\n\r\n\r\nYour Majesty, only thy subjects may bring a grievance "
                       "before thee.\r\n")) << s;
    // The refusal comes before the court's door is opened. A noble who abandons his filing leaves
    // an empty docket behind, but the monarch leaves no file at all.
    EXPECT_FALSE(platform_file_exists("tv2/docket.tvl"));
}

// ---- the nobles' hearing --------------------------------------------------------------

// A case the crown ignores is awaited for a week after its filing and
// dropped on the eighth day; the cases beside it are kept as they were.
TEST_F(court_test, the_hearing_waits_a_week_for_the_crown_then_drops_the_case) {
    // One case for each stage the hearing must tell apart: undecided by the crown, prosecuted but
    // not pleaded, and pleaded with its vote on D + 9. That vote still lies ahead at both
    // sittings, D + 7 and D + 8, so nobody is asked to vote.
    docket_record stale = a_case("lady jane roe", "Lord John Doe", D, -1);
    docket_record awaiting_plea = a_case("Lord John Doe", "Lady Jane Roe", D, 0);
    docket_record tomorrow = pleaded(a_case("lord arthur", "Lady Jane Roe", D, 0), D + 9, 1, 0);
    put_docket({stale, awaiting_plea, tomorrow});
    std::string before = read("tv2/docket.tvl");

    // This is D + 7, the last day of grace for a case filed on D: exactly seven days do not yet
    // drop it.
    on_day("12/29/26");
    std::string s = run(royal_hearing, "      ");
    EXPECT_TRUE(justice_session.hearing_done);
    EXPECT_TRUE(has(s, "We await the decision of the King on whether to prosecute.")) << s;
    EXPECT_TRUE(has(s, "hast been charged with crimes against the State!  Her accuser :"));
    EXPECT_TRUE(has(s, "We await a statement from the accused in\r\nthis matter before seeking a verdict."));
    EXPECT_TRUE(has(s, "Nobles will vote their decisions in this case on the morrow."));
    EXPECT_EQ(script_console_keys_left(), 0u);
    // A hearing that only reads cases out leaves the docket's bytes alone.
    EXPECT_EQ(read("tv2/docket.tvl"), before);
    EXPECT_FALSE(platform_file_exists("tv2/judgment.tvl"));

    on_day("12/30/26");
    s = run(royal_hearing, "       ");
    EXPECT_TRUE(has(s, "in pursuing this case further.  The charges hath been dropped.")) << s;
    // Dropping the first case must keep the other two in their order and unchanged to the byte.
    EXPECT_EQ(read("tv2/docket.tvl"), docket_bytes(awaiting_plea) + docket_bytes(tomorrow));
    // The docket is rewritten by way of this copy, which must not be left lying about once it has
    // taken the old file's place.
    EXPECT_FALSE(platform_file_exists("tv2/newdock.tvl"));
    std::vector<judgment_record> j = judgments();
    ASSERT_EQ(j.size(), 1u);
    // The leading star sets a dismissal apart from a verdict by vote; the results show the text
    // without it.
    EXPECT_STREQ(j[0].verdict, "*Case dismissed for lack of action by the King.");
    EXPECT_STREQ(j[0].summary[1], "therefore the accused hast been acquitted.");
    // The vote day stays -1 because no vote was ever set. Judgments are struck when their vote day
    // lies twelve days or more back, and from D + 8 this one lies 20818 days back, which is why a
    // single reading removes it.
    EXPECT_EQ(j[0].docket.vote_day, -1);
    std::vector<message_record> m = pigeons();
    ASSERT_EQ(m.size(), 1u);
    // The accuser is told, not the accused, and the accused's name stands in the message just as
    // the docket has it.
    EXPECT_STREQ(m[0].recipient, "Lord John Doe");
    EXPECT_STREQ(m[0].lines[1], "against lady jane roe");
    EXPECT_STREQ(m[0].sender, "King Arthur");

    // Its result is read once, without the star, and struck by that reading.
    s = run(court_results, " ");
    EXPECT_TRUE(has(s, "Lord John Doe vs lady jane roe   12/30/26")) << s;
    EXPECT_TRUE(has(s, "\r\nCase dismissed for lack of action by the King.\r\n")) << s;
    EXPECT_FALSE(has(s, "added the following comment"));
    // With its last judgment struck the file is removed, not left empty as the docket is.
    EXPECT_FALSE(platform_file_exists("tv2/judgment.tvl"));
}

// The caller goes at the key of a dismissal for the crown's inaction: the
// case is off the docket, so the next hearing neither dismisses it again nor
// tells its accuser twice.
TEST_F(court_test, a_case_dropped_as_the_caller_goes_is_dropped_once) {
    put_docket({a_case("lady jane roe", "Lord John Doe", D, -1)});
    on_day("12/30/26");
    bool ended = false;
    // The script runs out at the dismissal's pause, which stands for the caller hanging up. The
    // docket must already be rewritten by then: if it were saved only after the key, the case
    // would come up again at the next hearing.
    run(royal_hearing, " ", &ended);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(docket().empty());
    run(royal_hearing, "     ");
    EXPECT_EQ(judgments().size(), 1u);
    EXPECT_EQ(pigeons().size(), 1u);
}

// A rewrite that cannot be written leaves the docket as it was and says so once.
TEST_F(court_test, a_failed_rewrite_of_the_docket_leaves_it_whole) {
    docket_record d = pleaded(a_case("Lord John Doe", "Lady Jane Roe", D - 1, 0), D, 0, 0);
    put_docket({d});
    std::string before = read("tv2/docket.tvl");
    fail_next_writes(1);
    run(royal_hearing, "  g");
    EXPECT_EQ(read("tv2/docket.tvl"), before);
    std::string log = read("sysmsgs.tv2");
    EXPECT_NE(log.find("Could not rewrite tv2/docket.tvl"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

// A copy that cannot even be created: the sitting records nothing at all, so
// that no dropped case, sentence or payment is made twice or lost.
TEST_F(court_test, a_sitting_that_cannot_make_its_copy_changes_nothing_on_disk) {
    // The rows go from subject to monarch on purpose: the last one crowns the caller, and a
    // crowned caller would be shown the roll of fines instead of being asked to pay.
    struct {
        const char* name;
        const char* copy;
        std::function<void()> sitting;
        const char* keys;
    } table[] = {
        {"hearing", "tv2/newdock.tvl", royal_hearing, "     "},
        {"fines", "tv2/penaltys.new", pay_fines, "100\r "},
        {"court", "tv2/newdock.tvl", [this] { crown_caller(); monarch_court(); }, " d  1100\r50\r "},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.name);
        // What an earlier row left would upset the checks below, which want exactly one log line
        // and no judgments or messages.
        for (const char* f : {"sysmsgs.tv2", "tv2/judgment.tvl", "tv2/messages.tvl"}) std::filesystem::remove(f);
        // Each sitting finds something it would normally record: the first case is past its week
        // for the hearing and can be dismissed by the crown, and the second had its vote yesterday
        // and is ripe for sentence. The fine put on file next does the same for the clerk.
        put_docket({a_case("lady jane roe", "Lord John Doe", D - 8, -1),
                    pleaded(a_case("lord john doe", "Lady Jane Roe", D - 3, 0), D - 1, 1, 0)});
        put_penalties({a_penalty("Lord Gawain", 'f', 500)});
        std::string docket_before = read("tv2/docket.tvl"), penalties_before = read("tv2/penaltys.tvl");
        // A directory under the copy's name makes creating the file fail, whatever rights the
        // tests run with.
        std::filesystem::create_directory(c.copy);
        run(c.sitting, c.keys);
        EXPECT_EQ(read("tv2/docket.tvl"), docket_before);
        EXPECT_EQ(read("tv2/penaltys.tvl"), penalties_before);
        EXPECT_FALSE(platform_file_exists("tv2/judgment.tvl"));
        EXPECT_FALSE(platform_file_exists("tv2/messages.tvl"));
        // Neither the payment offered to the clerk nor the plaintiff's advance may leave the purse
        // when it cannot be recorded.
        EXPECT_EQ(current_player.gold, 300);
        std::string log = read("sysmsgs.tv2");
        EXPECT_NE(log.find("cannot create"), std::string::npos) << log;
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        std::filesystem::remove(c.copy);
    }
}

// ---- the monarch's court -----------------------------------------------------------------

TEST_F(court_test, the_crown_dismisses_or_charges_the_accuser_costs) {
    // The row with costs must stay last: after the loop the results are read from the judgment
    // file that row leaves behind.
    struct {
        const char* name;
        const char* keys;
        const char* verdict;
        bool costs;
    } table[] = {
        {"dismissed", " d", "*Case dismissed", false},
        {"with costs", " f ", "*Case dismissed, accuser fined 500 gold pieces.", true},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"tv2/judgment.tvl", "tv2/penaltys.tvl", "tv2/messages.tvl"}) std::filesystem::remove(f);
        put_docket({a_case("Lord John Doe", "Lady Jane Roe", D - 3, -1)});
        std::string s = hold_court(c.keys);
        EXPECT_TRUE(has(s, "Thou hast 1 case to consider.")) << s;
        EXPECT_TRUE(has(s, "Case #1 : Lady Jane Roe vs. Lord John Doe\r\n"));
        EXPECT_EQ(script_console_keys_left(), 0u);
        // The last case gone, the docket stays as an empty file.
        EXPECT_EQ(platform_file_size("tv2/docket.tvl"), 0);
        std::vector<judgment_record> j = judgments();
        ASSERT_EQ(j.size(), 1u);
        EXPECT_STREQ(j[0].verdict, c.verdict);
        // The crown's dismissal is stamped with today as its vote day, unlike the one for
        // inaction, which keeps -1. It therefore stays in the results for days and does not vanish
        // at the first reading.
        EXPECT_EQ(j[0].docket.vote_day, D);
        EXPECT_STREQ(j[0].summary[0], "");
        std::vector<message_record> m = pigeons();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_STREQ(m[0].recipient, "Lady Jane Roe");
        std::vector<penalty_record> p = penalties();
        // A plain dismissal costs nobody anything; only the f key puts a penalty on file, and that
        // against the accuser.
        ASSERT_EQ(p.size(), c.costs ? 1u : 0u);
        if (c.costs) {
            EXPECT_STREQ(p[0].name, "Lady Jane Roe");
            EXPECT_EQ(p[0].kind, 'f');
            EXPECT_EQ(p[0].amount, 500);
            EXPECT_TRUE(has(s, "The scurrilous rogue Lady Jane Roe shalt be apprised"));
        }
    }
    // The dismissal with costs is read without the star and without a statement.
    std::string s = run(court_results, " ");
    EXPECT_TRUE(has(s, "\r\nCase dismissed, accuser fined 500 gold pieces.\r\n")) << s;
    EXPECT_FALSE(has(s, "*Case"));
    EXPECT_FALSE(has(s, "spake in defense"));
}

// A case prosecuted a week ago without a plea keeps its wait; a day later
// the plea is forfeit and the vote set for the morrow.
TEST_F(court_test, a_plea_not_made_within_a_week_is_forfeit) {
    docket_record d = a_case("Lord John Doe", "Lady Jane Roe", D, 0);
    put_docket({d});
    on_day("12/29/26");
    std::string s = hold_court("  ");
    EXPECT_TRUE(has(s, "We are still awaiting the defendant to plead a defense, Majesty.")) << s;
    EXPECT_FALSE(has(s, "forfeit"));
    // On D + 7 the wait is announced and nothing is written.
    EXPECT_EQ(read("tv2/docket.tvl"), docket_bytes(d));

    on_day("12/30/26");
    s = hold_court("  ");
    EXPECT_TRUE(has(s, "the right to a defense is forfeit!  The case shall continue.")) << s;
    std::vector<docket_record> after = docket();
    ASSERT_EQ(after.size(), 1u);
    // The forfeit line replaces "pending" as the defence, so from here on the case passes for one
    // that has been pleaded.
    EXPECT_STREQ(after[0].defence[0], "The accused spaketh naught in defense.\n");
    EXPECT_STREQ(after[0].defence[1], "");
    // The sitting is on D + 8 and the vote is set for the day after it.
    EXPECT_EQ(after[0].vote_day, D + 9);
    EXPECT_FALSE(platform_file_exists("tv2/judgment.tvl"));
}

// The votes and what they allow: a tie is innocent; four in five allow the
// beginner's sentence, seven in nine do not.
TEST_F(court_test, the_verdict_follows_the_votes_and_the_beginners_sentence_needs_four_in_five) {
    // Percentages drop their fraction: 5 votes among 3 players give 166, and 1 gives 33. Four of
    // five is 80% and allows sentence 5, while seven of nine is 77% and does not. With no votes at
    // all the shares are 0 and the accused goes free. In the last row the keys after the pauses
    // are 5, refused, then 2 for banishment, 11 days, refused, and 10.
    struct {
        int16_t guilty, innocent;
        const char* keys;
        const char* total_line;
        const char* verdict;
        bool refused_five;
    } table[] = {
        {3, 3, "   ", "Total Votes : 200%  of all players   (6 of 3)", "innocent", false},
        {0, 0, "  ", "Total Votes : 0%  of all players   (0 of 3)", "innocent", false},
        {1, 0, "   5 ", "Total Votes : 33%  of all players   (1 of 3)", "guilty", false},
        {4, 1, "   5 ", "Total Votes : 166%  of all players   (5 of 3)", "guilty", false},
        {7, 2, "   5211\r10\r ", "Total Votes : 300%  of all players   (9 of 3)", "guilty", true},
    };
    for (auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.guilty << " to " << c.innocent);
        std::filesystem::remove("tv2/judgment.tvl");
        std::filesystem::remove("tv2/penaltys.tvl");
        // An earlier row may have reduced this noble to a beginner, so his stock is put back. The
        // potions are set apart because noble does not touch them.
        noble(players[1], "John Doe", true);
        players[1].potions = 7;
        // The vote was yesterday, so the voting is over and the court may pass its verdict today.
        put_docket({pleaded(a_case("lord john doe", "Lady Jane Roe", D - 3, 0), D - 1, c.guilty, c.innocent)});
        std::string s = hold_court(c.keys);
        EXPECT_TRUE(has(s, c.total_line)) << s;
        EXPECT_EQ(script_console_keys_left(), 0u) << s;
        EXPECT_EQ(has(s, "Not enough guilty votes were cast to justify this verdict."), c.refused_five);
        std::vector<judgment_record> j = judgments();
        ASSERT_EQ(j.size(), 1u);
        EXPECT_STREQ(j[0].verdict, c.verdict);
        EXPECT_TRUE(docket().empty());
        // The verdict is a plain character pointer, so it is made a string first: comparing it
        // directly would compare addresses, not letters.
        if (std::string(c.verdict) == "innocent") {
            EXPECT_STREQ(j[0].summary[1], "The accused is absolved of all blame.");
        } else if (c.refused_five) {
            EXPECT_STREQ(j[0].summary[0], "The knave hast been banished from Camelot for 10 days!");
            std::vector<penalty_record> p = penalties();
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].kind, 'b');
            EXPECT_EQ(p[0].amount, 10);
            // Two of nine is 22.2% and seven of nine 77.7%; both are cut, not rounded, so the
            // shares shown add up to 99.
            EXPECT_TRUE(has(s, "Innocent : 22%   = 2 \r\n"));
            EXPECT_TRUE(has(s, "Guilty : 77%   = 7 \r\n"));
        } else {
            EXPECT_STREQ(j[0].summary[0], "The wretch hast lost all assets and hast been reduced to a beginner!");
            // The knights and the vault are the same figures that noble gave him, so the real
            // proof of the sentence is the gold falling from 300 to 200 and the potions from 7 to
            // none.
            EXPECT_EQ(players[1].knights, 20);
            EXPECT_EQ(players[1].gold, 200);
            EXPECT_EQ(players[1].vault, 100);
            EXPECT_EQ(players[1].potions, 0);
        }
    }
}

// Sentence 5 strips the guilty noble's cities (his name in any case), not
// his map; the pigeon tells him his peers' share.
TEST_F(court_test, a_noble_reduced_to_a_beginner_loses_his_cities_and_is_told) {
    // One city of the guilty noble and one of another, each with gold in its treasury, show that
    // the stripping goes by owner. The docket spells his name in capitals and the city does not,
    // so the match must ignore case.
    give_city(40, "Lord John Doe", false);
    cities[40].treasury = 77;
    give_city(41, "Lady Jane Roe", false);
    cities[41].treasury = 5;
    set_known(players[1], "C3", true);
    put_docket({pleaded(a_case("LORD JOHN DOE", "Lady Jane Roe", D - 3, 0), D - 1, 4, 1)});
    hold_court("   5 ");
    EXPECT_STREQ(cities[40].owner, "");
    EXPECT_EQ(cities[40].treasury, 0);
    EXPECT_STREQ(cities[41].owner, "Lady Jane Roe");
    EXPECT_TRUE(is_known(players[1], "C3"));
    std::vector<message_record> m = pigeons();
    // Only the guilty noble gets a pigeon. The share it names is four votes of five, 80%.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_STREQ(m[0].lines[1], "crimes in Torvasken!  80% of your peers");
    EXPECT_STREQ(m[0].lines[3], "begin anew.  Thou mayest keep thy map.");
}

// The days of each sentence within their limits; confinement fetches the
// guilty to Camelot at once.
TEST_F(court_test, sentences_of_days_keep_their_limits_and_confinement_fetches_the_guilty) {
    // The first digit after the pauses picks the sentence and the rest are days. Under 2, both 0
    // and 11 are refused before 10 is taken; under 3, 4 is taken at once; under 4, 6 is refused
    // and 5 taken. A refused number is asked for again and does not end the sentence.
    struct {
        const char* keys;
        char kind;
        int16_t days;
        const char* pigeon;
    } table[] = {
        {"   20\r11\r10\r ", 'b', 10, "banishment from Camelot for 10 days!"},
        {"   34\r ", 'c', 4, "confinement to Camelot for 4 days!"},
        {"   46\r5\r ", 'o', 5, "banishment from the game for 5 days!"},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.kind);
        for (const char* f : {"tv2/penaltys.tvl", "tv2/messages.tvl"}) std::filesystem::remove(f);
        // He starts each row away from Camelot, so finding him at M5 afterwards can only come from
        // the confinement; the two banishments must leave him where he is.
        std::strcpy(players[1].location, "C3");
        put_docket({pleaded(a_case("lord john doe", "Lady Jane Roe", D - 3, 0), D - 1, 2, 1)});
        std::string s = hold_court(c.keys);
        EXPECT_EQ(script_console_keys_left(), 0u) << s;
        std::vector<penalty_record> p = penalties();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_STREQ(p[0].name, "lord john doe");
        EXPECT_EQ(p[0].kind, c.kind);
        EXPECT_EQ(p[0].amount, c.days);
        EXPECT_STREQ(p[0].imposed_on, "12/22/26");
        EXPECT_STREQ(players[1].location, c.kind == 'c' ? "M5" : "C3");
        std::vector<message_record> m = pigeons();
        ASSERT_EQ(m.size(), 1u);
        // Two votes of three, with the fraction dropped.
        EXPECT_STREQ(m[0].lines[1], "crimes in Torvasken!  66% of your peers");
        EXPECT_STREQ(m[0].lines[3], c.pigeon);
    }
}

// The fine's advance to the plaintiff: from the purse, the vault, then the
// knights at twenty a man and at last the palace guard.
TEST_F(court_test, the_monarch_pays_the_plaintiffs_advance_down_to_his_knights) {
    struct {
        int32_t gold, vault;
        uint16_t knights;
        int16_t guards;
        const char* fine_keys;
        int32_t gold_after, vault_after;
        uint16_t knights_after;
        int16_t guards_after;
        int32_t advance;
        int32_t plaintiff_had = 100, plaintiff_after = 0;   // 0: what he had and the advance
    } table[] = {
        {30, 0, 10, 100, "130\r100\r", 0, 0, 5, 100, 130},
        {1000, 50, 3, 100, "5000\r100\r", 0, 0, 0, 0, 5000},
        {100, 500, 0, 100, "1000\r50\r", 0, 100, 0, 100, 500},
        {100, 0, 0, 100, "0\r", 100, 0, 0, 100, 0},
        {1000, 0, 0, 100, "900\r100\r", 100, 0, 0, 100, 900, 0, 900},                   // into an empty vault
        {1000, 0, 0, 100, "900\r100\r", 100, 0, 0, 100, 900, INT32_MAX - 100, INT32_MAX},   // one near the top
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.fine_keys);
        std::filesystem::remove("tv2/penaltys.tvl");
        players[2].vault = c.plaintiff_had;
        put_docket({pleaded(a_case("lord john doe", "Lady Jane Roe", D - 3, 0), D - 1, 1, 0)});
        crown_caller();
        current_player.gold = c.gold;
        current_player.vault = c.vault;
        current_player.knights = c.knights;
        camelot.guards = c.guards;
        std::string s = run(monarch_court, std::string("   1") + c.fine_keys + " ");
        EXPECT_EQ(script_console_keys_left(), 0u) << s;
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_EQ(current_player.vault, c.vault_after);
        EXPECT_EQ(current_player.knights, c.knights_after);
        EXPECT_EQ(camelot.guards, c.guards_after);
        EXPECT_EQ(players[2].vault, c.plaintiff_after ? c.plaintiff_after : 100 + c.advance);
        if (c.knights == 10)
            EXPECT_TRUE(has(s, "Thou hadst but 30 gold pieces in thy purse and in the vault, combined,")) << s;
        EXPECT_EQ(has(s, "What percentage"), c.advance != 0);
        std::vector<penalty_record> p = penalties();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 'f');
    }
}

// The monarch hangs up at the last key of a fine: the fine is on file, and so
// are the judgment and the docket without the case, which never comes back to
// be fined twice.
TEST_F(court_test, a_monarch_gone_at_the_last_key_of_a_sentence_leaves_it_passed) {
    put_docket({pleaded(a_case("lord john doe", "Lady Jane Roe", D - 3, 0), D - 1, 1, 0)});
    crown_caller();
    current_player.gold = 1000;
    bool ended = false;
    // Sentence 1, a fine of 200 and half of it in advance, with no key left for the final pause.
    // All three files must be written before that pause is reached.
    std::string s = run(monarch_court, "   1200\r50\r", &ended);
    EXPECT_TRUE(ended) << s;
    EXPECT_EQ(penalties().size(), 1u);
    EXPECT_EQ(judgments().size(), 1u);
    EXPECT_TRUE(docket().empty());
}

// An accuser who has left the kingdom gets no advance; the fine still stands.
TEST_F(court_test, the_advance_is_kept_when_the_plaintiff_is_gone) {
    put_docket({pleaded(a_case("lord john doe", "Lady Nobody", D - 3, 0), D - 1, 1, 0)});
    crown_caller();
    current_player.gold = 500;
    std::string s = run(monarch_court, "   1100\r100\r ");
    EXPECT_TRUE(has(s, "The guttersnipe deserted Torvasken! after wasting thy time!")) << s;
    // The monarch asked to advance the whole 100, but with nobody to receive it the purse keeps
    // its 500.
    EXPECT_EQ(current_player.gold, 500);
    EXPECT_EQ(penalties().size(), 1u);
}

// The penalties file cannot be written: the call ends and nothing of the
// case is written anywhere.
TEST_F(court_test, a_sentence_that_cannot_be_recorded_ends_the_call_writing_nothing) {
    // A directory in place of the penalties file makes opening it fail. The two scripts try it
    // with a fine, which also moves gold, and with a banishment, which moves none.
    std::filesystem::create_directory("tv2/penaltys.tvl");
    for (const char* keys : {"   1100\r50\r ", "   23\r "}) {
        SCOPED_TRACE(keys);
        put_docket({pleaded(a_case("lord john doe", "Lady Jane Roe", D - 3, 0), D - 1, 1, 0)});
        std::string before = read("tv2/docket.tvl");
        bool ended = false;
        int status = -1;
        crown_caller();
        script_console_start(keys);
        // The call is ended here directly and not through run, because the exit status matters
        // too. It starts at -1, so the 0 expected below must have been set by the ending itself.
        ended = ends(monarch_court, &status);
        EXPECT_TRUE(ended);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(read("tv2/docket.tvl"), before);
        EXPECT_FALSE(platform_file_exists("tv2/judgment.tvl"));
        EXPECT_FALSE(platform_file_exists("tv2/messages.tvl"));
        EXPECT_NE(read("sysmsgs.tv2").find("Failed to open TV2\\PENALTYS.TVL"), std::string::npos);
        // The players are not saved either, so an advance already counted in memory never reaches
        // the disk without its fine.
        EXPECT_FALSE(platform_file_exists("tv2/users.tvl"));
    }
}

// ---- fines and results ------------------------------------------------------------------

// A noble who goes before the clerk's last word, or in the middle of his
// fines, finds the gold he handed over on the books: nothing is owed twice.
TEST_F(court_test, a_payment_stands_when_the_payer_goes_before_the_last_key) {
    penalty_record first = a_penalty("Lord Gawain", 'f', 100);
    penalty_record second = a_penalty("Lord Gawain", 'f', 200);
    // The first script breaks off at the second fine, the other at the clerk's last pause. In both
    // the first fine is paid in full and gone from the file, and the second stands at its old
    // amount.
    for (const char* keys : {"100\r", "100\r0\r"}) {
        SCOPED_TRACE(keys);
        put_penalties({first, second});
        current_player.gold = 300;
        bool ended = false;
        run(pay_fines, keys, &ended);
        EXPECT_TRUE(ended);
        EXPECT_EQ(current_player.gold, 200);
        EXPECT_EQ(read("tv2/penaltys.tvl"), penalty_bytes(second));
    }
}

TEST_F(court_test, the_fines_clerk_takes_payments_and_rebukes_a_purse_too_light) {
    // The caller's two fines are spelt in different capitals, with a banishment of his between
    // them and another noble's fine at the end. The clerk must find both fines, ask about nothing
    // else and keep the order of the file.
    penalty_record first = a_penalty("LORD GAWAIN", 'f', 500);
    penalty_record banished = a_penalty("Lord Gawain", 'b', 3);
    penalty_record second = a_penalty("lord gawain", 'f', 200);
    penalty_record theirs = a_penalty("Lady Jane Roe", 'f', 50);
    put_penalties({first, banished, second, theirs});
    // Nothing paid: nothing changes, no pigeon.
    std::string before = read("tv2/penaltys.tvl");
    std::string s = run(pay_fines, "0\r0\r ");
    EXPECT_TRUE(has(s, "Thou hast a fine of 500.  Thou hast 300 gold pieces with thee.")) << s;
    EXPECT_TRUE(has(s, "Thou hast a fine of 200."));
    EXPECT_EQ(read("tv2/penaltys.tvl"), before);
    EXPECT_FALSE(platform_file_exists("tv2/messages.tvl"));

    // 100 on the first, more than he carries on the second.
    s = run(pay_fines, "100\r99999\r ");
    EXPECT_TRUE(has(s, "Your payment is being recorded.  Your balance due is 400.")) << s;
    // The purse shown for the second fine is already 100 lighter, so the limit on what he can pay
    // is what he has left and not what he came with.
    EXPECT_TRUE(has(s, "Thou hast a fine of 200.  Thou hast 200 gold pieces with thee."));
    EXPECT_EQ(current_player.gold, 200);
    // The payment goes into the monarch's vault.
    EXPECT_EQ(players[0].vault, 100);
    first.amount = 400;
    EXPECT_EQ(read("tv2/penaltys.tvl"),
              penalty_bytes(first) + penalty_bytes(banished) + penalty_bytes(second) + penalty_bytes(theirs));
    std::vector<message_record> m = pigeons();
    // The offer of 99999 against a purse of 200 takes nothing and sends nothing; the one pigeon is
    // for the 100 really paid.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_STREQ(m[0].recipient, "King Arthur");
    EXPECT_STREQ(m[0].lines[2], "Original balance: 500,  payment: 100");

    // The monarch's roll lists only the fines.
    crown_caller();
    s = run(pay_fines, " ");
    EXPECT_TRUE(has(s, "The Royal Treasurer unrolls")) << s;
    char row[2][96];
    // The name is padded to 33 places and the sum to 4, as on the roll. The 400 is the balance
    // left by the payment above, and the date is still the day the fine was imposed.
    std::snprintf(row[0], sizeof row[0], "%-33s %4d              12/20/26\r\n", "LORD GAWAIN", 400);
    std::snprintf(row[1], sizeof row[1], "%-33s %4d              12/20/26\r\n", "Lady Jane Roe", 50);
    EXPECT_TRUE(has(s, row[0])) << s;
    EXPECT_TRUE(has(s, row[1]));
    // Of his three records only the banishment is spelt this way, so the search, which minds
    // capitals, would find it if the roll listed penalties other than fines.
    EXPECT_FALSE(has(s, "Lord Gawain  "));
}

TEST_F(court_test, the_fines_clerk_finds_no_fine_to_pay) {
    // An empty file text means that no penalties file is written. The monarch's rows come last
    // because the caller stays crowned once he has been crowned.
    struct {
        const char* name;
        std::string file;
        bool monarch;
        const char* shown;
    } table[] = {
        {"no file", "", false, "Good citizen, there is no record of any fines levied upon thee."},
        {"only another's", penalty_bytes(a_penalty("Lady Jane Roe", 'f', 5)), false, "Good citizen, there is no record"},
        {"no file, monarch", "", true, "Your Majesty, there are no unpaid fines on record."},
        {"no fines, monarch", penalty_bytes(a_penalty("Lady Jane Roe", 'c', 5)), true, "Your Majesty, there are no unpaid"},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("tv2/penaltys.tvl");
        if (!c.file.empty()) write("tv2/penaltys.tvl", c.file);
        if (c.monarch) crown_caller();
        std::string s = run(pay_fines, " ");
        EXPECT_TRUE(has(s, c.shown)) << s;
        EXPECT_EQ(script_console_keys_left(), 0u);
        EXPECT_EQ(read("tv2/penaltys.tvl"), c.file);
    }
    // An empty penalties file takes the stale fines file with it.
    write("tv2/penaltys.tvl", "");
    write("tv2/fines.tvl", "old");
    run(pay_fines, " ");
    EXPECT_FALSE(platform_file_exists("tv2/fines.tvl"));
}

// A penalties file torn in its last record: the whole ones are paid and kept.
TEST_F(court_test, a_torn_penalties_file_keeps_its_whole_records_when_paid) {
    penalty_record fine = a_penalty("Lord Gawain", 'f', 300);
    penalty_record theirs = a_penalty("Lady Jane Roe", 'o', 2);
    // The whole records stand in front of the broken one, with the caller's fine second, so paying
    // it must both keep the record before it and drop the tail behind it.
    write("tv2/penaltys.tvl", penalty_bytes(theirs) + penalty_bytes(fine) + "Lord Gaw");
    current_player.gold = 600;
    std::string s = run(pay_fines, "600\r ");
    EXPECT_TRUE(has(s, "Sorry, we cannot make change.  Thank you for the overpayment.")) << s;
    EXPECT_EQ(current_player.gold, 0);
    // All 600 go to the monarch's vault though the fine was 300: the overpayment is neither
    // returned nor set against anything.
    EXPECT_EQ(players[0].vault, 600);
    EXPECT_EQ(read("tv2/penaltys.tvl"), penalty_bytes(theirs));
    // The last fine paid off, the file goes.
    put_penalties({fine});
    current_player.gold = 300;
    run(pay_fines, "300\r ");
    EXPECT_FALSE(platform_file_exists("tv2/penaltys.tvl"));
    EXPECT_FALSE(platform_file_exists("tv2/penaltys.new"));
}

// The judgments read out in order; those whose vote lies twelve days or
// more from today are struck, a torn tail with them.
TEST_F(court_test, court_results_keep_eleven_days_of_judgments) {
    EXPECT_TRUE(has(run(court_results, " "), "There are no cases currently in the records.\r\n"));
    judgment_record old{}, recent{}, innocent{};
    old.docket = pleaded(a_case("Lady Jane Roe", "Lord John Doe", D - 20, 0), D - 12, 2, 0);
    std::strcpy(old.verdict, "guilty");
    // This date is eleven days back and is shared by all three judgments, while the vote day of
    // the first lies twelve days back. That the first is struck shows that the age is counted from
    // the vote day, not from this text.
    std::strcpy(old.decided_on, "12/11/26");
    std::strcpy(old.summary[0], "Fined a great deal.");
    recent = old;
    recent.docket.vote_day = D - 11;
    std::strcpy(recent.summary[0], "Fined a little.");
    innocent = recent;
    std::strcpy(innocent.verdict, "innocent");
    write("tv2/judgment.tvl", judgment_bytes(old) + judgment_bytes(recent) + judgment_bytes(innocent) + "torn");
    // One key for each judgment: the old one is still read out this once and struck only
    // afterwards.
    std::string s = run(court_results, "   ");
    EXPECT_TRUE(has(s, "Fined a great deal.")) << s;
    EXPECT_TRUE(has(s, "King Arthur added the following comment :"));
    EXPECT_TRUE(has(s, "Lady Jane Roe spake in defense the following :"));
    EXPECT_TRUE(has(s, "There were 2 guilty votes and 0 innocent votes cast."));
    EXPECT_TRUE(has(s, "The accused was found innocent of all charges.\r\n"));
    EXPECT_EQ(script_console_keys_left(), 0u);
    EXPECT_EQ(read("tv2/judgment.tvl"), judgment_bytes(recent) + judgment_bytes(innocent));
}

// A change of monarch with real cases, judgments and sentences on file wipes
// them all: the new crown's hearing finds nothing to read.
TEST_F(court_test, a_new_monarch_finds_the_court_wiped) {
    // The case is filed through the court itself, so what gets wiped is a docket the game wrote
    // and not one laid out by the test.
    run(file_grievance, "Lord John Doe\ra\rb\rc\rd\ry ");
    put_penalties({a_penalty("Lord John Doe", 'f', 100)});
    write("tv2/judgment.tvl", judgment_bytes(judgment_record{}));
    ASSERT_EQ(docket().size(), 1u);
    run(crown_new_monarch, " 0\r");
    for (const char* f : {"tv2/docket.tvl", "tv2/penaltys.tvl", "tv2/judgment.tvl"})
        EXPECT_FALSE(platform_file_exists(f)) << f;
    // The script is empty, so the hearing has to pass without waiting for a single key.
    std::string s = run(royal_hearing, "");
    EXPECT_FALSE(has(s, "HEAR YE!"));
}
