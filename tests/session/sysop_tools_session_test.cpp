// sysop_tools_session_test.cpp: the sysop's kingdom commands on a kingdom
// played by whole calls: the nobles listed, one mended and a bad value refused
// with every file as it was, a noble deleted with the contract and the court
// case that named him, the idle purged but never the monarch, a season ended
// into the hall of fame keeping the sysop's own words, bulletins on a fresh
// kingdom, a new map and new questions; and each of them kept out while a
// caller holds the kingdom.
#include "justice/justice.h"
#include "kit/run_in.h"
#include "session/arrival_steps.h"
#include "session/road_steps.h"
#include "world/fame.h"
#include "world/thugs.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

env_list on(const char* date) { return {{"TV2_DATE", date}, {"TV2_CLOCK_SCALE", "20"}}; }

const char* const GRIEVANCE[4] = {"He hath trampled my turnips", "and laughed as he rode on,", "leaving mud",
                                  "upon my best cloak."};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

class sysop_tools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(k.lay_out());
        player_record king = as_pendragon(users(k).at(0), "12/22/26");
        player_record john = noble_seen("JOHN DOE", "John Doe", FLAG_MALE, "12/10/26");
        john.gold = 800;
        player_record jane = noble_seen("JANE ROE", "Jane Roe", 0, "12/22/26");
        jane.gold = 600;
        write_users_file(k.path("tv2/users.tvl"), {king, john, jane});
    }
    // Lady Jane's call: a cutpurse hired against John Doe, then a grievance
    // against him laid before the court.
    void janes_call_against_john() {
        k.write_dorinfo("JANE", "ROE");
        session s(k.dir, {}, on("12/22/2026"));
        ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
        s.type("h");
        ASSERT_TRUE(s.expect("(L)eft, (R)ight, or (E)xit? : "));
        s.type("r");
        ASSERT_TRUE(s.expect("Dost thou accept, m'Lady?  "));
        s.type("y");
        ASSERT_TRUE(s.expect("lest I lose my nerve."));
        s.type("John Doe\r");
        for (const char* move : {"5\r", "9\r"}) {
            ASSERT_TRUE(s.expect("Select the move for attempt #"));
            s.type(move);
        }
        ASSERT_TRUE(s.expect("We'll deliver them personal-like."));
        s.type("Thy purse is mine.\r");
        ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
        s.type("g");
        ASSERT_TRUE(s.expect("Whom dost thou accuse before this court?"));
        s.type("lord john doe\r");
        ASSERT_TRUE(s.expect("Now state thy grievance."));
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(s.expect(std::string(1, char('1' + i)) + ": "));
            s.type(std::string(GRIEVANCE[i]) + "\r");
        }
        ASSERT_TRUE(s.expect("Is this okay? "));
        s.type("y");
        ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
        leave(s);
    }
    ran tool(const std::string& args, const char* date = "12/30/2026") {
        return run_in(k.dir, std::string("TV2_DATE=") + date + " " + TV2EDIT_BINARY + " " + args);
    }
    // The test build of tv2edit, killed at the crash point named.
    ran tool_killed_at(const std::string& point, const std::string& args) {
        return run_in(k.dir, "TV2_CRASH_AT=" + point + " TV2_DATE=12/30/2026 " + TV2EDIT_TEST_BINARY + " " + args);
    }
    std::vector<thug_record> contracts() { return records_in_file<thug_record>(k.path("tv2/thugs.tvl"), read_thug_record); }
    std::vector<docket_record> docket() { return records_in_file<docket_record>(k.path("tv2/docket.tvl"), read_docket); }
    std::string names() {
        std::string out;
        for (const player_record& p : users(k)) out += std::string(p.game_name) + ";";
        return out;
    }
    kingdom k;
};

TEST_F(sysop_tools, nobles_listed_mended_and_a_bad_value_refused_with_nothing_written) {
    janes_call_against_john();
    ran list = tool("players .");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("  1* King Arthur Pendragon"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Lord John Doe                        JOHN DOE"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("  3  Lady Jane Roe"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("12/22/26"), std::string::npos);
    EXPECT_NE(list.out.find("3 nobles"), std::string::npos);

    ran shown = tool("player . 'jane roe'");
    ASSERT_EQ(shown.status, 0) << shown.err;
    for (const char* line : {"bbs_name=JANE ROE\n", "title=Lady Jane Roe\n", "gold=400\n", "sex=female\n", "monarch=no\n"})
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;

    ran edit = tool("player . 'JOHN DOE' gold=1234 location=b3 potions=7 day_mark=yes");
    ASSERT_EQ(edit.status, 0) << edit.err;
    player_record john = users(k).at(1);
    EXPECT_EQ(john.gold, 1234);
    EXPECT_STREQ(john.location, "B3");
    EXPECT_EQ(john.potions, 7);
    EXPECT_TRUE(john.flags & FLAG_DAY_MARK);

    std::string users_before = k.read_file("tv2/users.tvl"), map_before = k.read_file("tv2/counties.tvl");
    struct refused {
        const char* edit;
        int status;
        const char* told;
    } cases[] = {
        {"gold=-5", 1, "gold=-5: a count cannot be negative; nothing was written"},
        {"location=5A", 1, "location=5A: is no square of the map (A0 to Z9)"},
        {"location=M55", 1, "is no square of the map"},
        {"knights=70000", 1, "knights=70000: is no whole number from 0 to 65535"},
        {"monarch=yes", 1, "King Arthur Pendragon already wears the crown"},
        {"game_name=Jane\\ Roe", 1, "users.tvl record 2"},
        {"gold=5 vault=-1", 1, "vault=-1"},
        {"wealth=9", 2, "wealth=9 is no field that can be set"},
        // Past the field's width, or not plainly a whole number: never wrapped or read in part.
        {"gold=2147483648", 1, "gold=2147483648: is no whole number from 0 to 2147483647"},
        {"vault=99999999999999999999", 1, "is no whole number from 0 to 2147483647"},
        {"knights=65536", 1, "knights=65536: is no whole number from 0 to 65535"},
        {"gold=1e9", 1, "gold=1e9: is no whole number"},
        {"gold=+5", 1, "gold=+5: is no whole number"},
        {"gold=0x10", 1, "gold=0x10: is no whole number"},
        {"gold=", 1, "gold=: is no whole number"},
        {"'gold=1 2'", 1, "is no whole number"},
        {"last_date=13/1/26", 1, "is no date M/D/YY"},
        {"game_name=\"$(printf 'Sir\\033[2J')\"", 1, "game_name=Sir[2J: holds a control character"},
        {"game_name=\"$(printf 'Ren\\351e')\"", 1, "takes plain letters only"},
        {"game_name=ab", 1, "takes 3 to"},
        // A name of this board that would read as a far board's noble.
        {"game_name=Arthur@2", 1, "game_name=Arthur@2: holds an @, which the league reads as a far board's mark"},
        // A field given twice is a slip of the sysop's, not a choice of the last.
        {"gold=5 gold=6", 2, "gold is given twice; give each field once"},
        {"gold", 2, "gold is no field that can be set"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.edit);
        ran r = tool(std::string("player . 'john doe' ") + c.edit);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(k.read_file("tv2/users.tvl"), users_before);
        EXPECT_EQ(k.read_file("tv2/counties.tvl"), map_before);
        EXPECT_FALSE(k.exists("tv2/world.cmt"));
    }
    EXPECT_EQ(tool("player . 'Percival'").status, 1);
    // A name with a terminal's control bytes in it is not echoed to the sysop's screen as given.
    ran odd = tool("player . \"$(printf 'Sir\\033[2J\\007')\"");
    EXPECT_EQ(odd.status, 1);
    EXPECT_NE(odd.err.find("no noble is called"), std::string::npos) << odd.err;
    EXPECT_EQ(odd.err.find('\033'), std::string::npos) << odd.err;
    EXPECT_EQ(odd.err.find('\007'), std::string::npos) << odd.err;

    // The door plays the mended noble as the tool left him.
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir, {}, on("12/30/2026"));
    ASSERT_TRUE(press_on_until(s, "Thou art at B3"));
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
}

// A city is held in its lord's title: a new name or a new sex carries the
// cities into the title the noble now goes by, the crown's Camelot with them.
TEST_F(sysop_tools, a_renamed_noble_keeps_his_cities) {
    ASSERT_EQ(tool("crown . 'jane roe'").status, 0);
    struct rename {
        const char* edit;
        const char* holder;
    } cases[] = {
        {"game_name='Joan Roe'", "Queen Joan Roe"},
        {"sex=male", "King Jane Roe"},
        {"sex=male game_name='Jon Roe'", "King Jon Roe"},
    };
    for (const rename& c : cases) {
        SCOPED_TRACE(c.edit);
        ran r = tool(std::string("player . 'jane roe' ") + c.edit);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_counties_file(k.path("tv2/counties.tvl")).cities[CAMELOT_INDEX].owner, std::string(c.holder));
        EXPECT_EQ(tool("check .").status, 0);
        ASSERT_EQ(tool(std::string("player . '") + c.holder + "' game_name='Jane Roe' sex=female").status, 0);
        EXPECT_EQ(read_counties_file(k.path("tv2/counties.tvl")).cities[CAMELOT_INDEX].owner, std::string("Queen Jane Roe"));
    }
}

TEST_F(sysop_tools, a_deleted_noble_takes_his_contract_and_court_case_and_the_monarch_stays) {
    janes_call_against_john();
    ASSERT_EQ(contracts().size(), 1u);
    ASSERT_EQ(docket().size(), 1u);
    EXPECT_STREQ(contracts()[0].victim, "John Doe");

    std::string before = k.read_file("tv2/users.tvl");
    ran crowned = tool("delete . 'Arthur Pendragon'");
    EXPECT_EQ(crowned.status, 1);
    EXPECT_NE(crowned.err.find("wears the crown and cannot be deleted; tv2edit crown DIR NAME"), std::string::npos)
        << crowned.err;
    EXPECT_EQ(k.read_file("tv2/users.tvl"), before);

    ran gone = tool("delete . 'lord john doe'");
    ASSERT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.out.find("Deleted Lord John Doe (JOHN DOE)."), std::string::npos) << gone.out;
    EXPECT_NE(gone.out.find("1 contracts, 1 cases on the docket"), std::string::npos) << gone.out;
    EXPECT_EQ(names(), "Arthur Pendragon;Jane Roe;");
    EXPECT_TRUE(contracts().empty());
    EXPECT_TRUE(docket().empty());
    EXPECT_EQ(tool("check .").status, 0);

    // The king holds his court with nothing before it, and Jane plays on.
    k.write_dorinfo("JANE", "ROE");
    session s(k.dir, {}, on("12/23/2026"));
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    leave(s);
    EXPECT_EQ(names(), "Arthur Pendragon;Jane Roe;");

    // Once the crown has passed, the old king can go.
    ran passed = tool("crown . 'jane roe'");
    ASSERT_EQ(passed.status, 0) << passed.err;
    EXPECT_NE(passed.out.find("Queen Jane Roe wears the crown."), std::string::npos) << passed.out;
    EXPECT_NE(k.read_file("tv2/monarchs.tvl").find("Queen Jane Roe"), std::string::npos);
    EXPECT_EQ(read_counties_file(k.path("tv2/counties.tvl")).cities[CAMELOT_INDEX].owner, std::string("Queen Jane Roe"));
    ASSERT_EQ(tool("delete . 'arthur pendragon'").status, 0);
    EXPECT_EQ(names(), "Jane Roe;");
    EXPECT_TRUE(is_monarch(users(k).at(0)));
    EXPECT_EQ(tool("check .").status, 0);
}

// A deletion killed before the world is saved leaves the old kingdom whole;
// killed after, the noble is gone and what named him is cleared by the run
// again (or by the next command), never left naming a noble who is gone.
TEST_F(sysop_tools, a_deletion_cut_off_anywhere_leaves_a_sound_kingdom_that_the_next_run_finishes) {
    janes_call_against_john();
    std::string users_before = k.read_file("tv2/users.tvl");
    ran before_save = tool_killed_at("delete-listed", "delete . 'lord john doe'");
    EXPECT_NE(before_save.status, 0);
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users_before);
    EXPECT_EQ(contracts().size(), 1u);
    EXPECT_EQ(docket().size(), 1u);
    EXPECT_EQ(tool("check .").status, 0);
    // The next command finds him still there and keeps what names him.
    ASSERT_EQ(tool("players .").status, 0);
    EXPECT_EQ(contracts().size(), 1u);

    for (const char* rerun : {"delete . 'lord john doe'", "players ."}) {
        SCOPED_TRACE(rerun);
        k.write_file("tv2/users.tvl", users_before);
        ran after_save = tool_killed_at("delete-saved", "delete . 'lord john doe'");
        EXPECT_NE(after_save.status, 0);
        EXPECT_EQ(names(), "Arthur Pendragon;Jane Roe;");
        EXPECT_EQ(tool("check .").status, 0);
        ran again = tool(rerun);
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out.find("Finished the deletion cut off before: taken away 1 contracts, 1 cases on the docket"),
                  std::string::npos)
            << again.out;
        EXPECT_TRUE(contracts().empty());
        EXPECT_TRUE(docket().empty());
        EXPECT_FALSE(k.exists("tv2/deleted.run"));
        EXPECT_EQ(names(), "Arthur Pendragon;Jane Roe;");
        // Put back for the next round: the contract and the case on him.
        if (std::string(rerun) == "delete . 'lord john doe'") {
            k.write_file("tv2/users.tvl", users_before);
            janes_call_against_john();
        }
    }
}

TEST_F(sysop_tools, the_idle_are_purged_but_never_the_monarch) {
    janes_call_against_john();
    // On 12/30 John was last seen 20 days before, Jane and the king 8.
    ran none = tool("purge . --idle 21");
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("No noble has been away 21 days or more."), std::string::npos) << none.out;
    ran dry = tool("purge . --idle 8 --dry-run");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("Would delete Lord John Doe (JOHN DOE), last seen 12/10/26."), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("Would delete Lady Jane Roe"), std::string::npos);
    EXPECT_EQ(dry.out.find("Arthur"), std::string::npos);
    EXPECT_EQ(names(), "Arthur Pendragon;John Doe;Jane Roe;");
    ran purged = tool("purge . --idle 8");
    ASSERT_EQ(purged.status, 0) << purged.err;
    EXPECT_EQ(names(), "Arthur Pendragon;");
    EXPECT_TRUE(contracts().empty());
    EXPECT_TRUE(docket().empty());
    EXPECT_EQ(tool("purge . --idle -3").status, 2);
    EXPECT_EQ(tool("purge . --idle 30 --idle 1").status, 2);   // which did he mean?
    EXPECT_EQ(tool("players . --wait 1 --wait 2").status, 2);
    EXPECT_EQ(tool("purge .").status, 2);
}

TEST_F(sysop_tools, a_season_goes_into_the_hall_of_fame_keeping_the_sysops_words) {
    janes_call_against_john();
    std::string intro = k.read_file("tv2/intro.tvl") + "Hail, travellers of the Rusty Lantern BBS!\n";
    k.write_file("tv2/intro.tvl", intro);
    k.write_file("tv2/league/league.cfg", "league 7\nboard 2\n");
    std::string note = k.read_file("tv2/tv2note.tvl");
    std::string course = k.read_file("tv2/history.txt");
    ASSERT_NE(course.find("Lady Jane Roe"), std::string::npos) << course;   // Jane's call is on it
    ran ended = tool("season .");
    ASSERT_EQ(ended.status, 0) << ended.err;
    // The season's course is kept beside the new season's, which begins empty.
    EXPECT_EQ(k.read_file("tv2/history-1.txt"), course);
    EXPECT_FALSE(k.exists("tv2/history.txt"));

    std::vector<fame_season> hall = parse_fame(k.read_file("tv2/fame.tsv"));
    ASSERT_EQ(hall.size(), 1u);
    EXPECT_EQ(hall[0].number, 1);
    EXPECT_EQ(hall[0].ended_on, "12/30/26");
    EXPECT_EQ(hall[0].monarch, "King Arthur Pendragon");
    ASSERT_EQ(hall[0].nobles.size(), 3u);
    EXPECT_EQ(hall[0].nobles[0].title, "King Arthur Pendragon");   // the pecking order: the crown first
    std::string fame = k.read_file("tv2fame.txt");
    EXPECT_NE(fame.find("Season 1, ended 12/30/26, in the reign of King Arthur Pendragon\r\n"), std::string::npos) << fame;
    EXPECT_NE(fame.find("Lady Jane Roe"), std::string::npos);
    EXPECT_NE(k.read_file("tv2fame.ans").find("\033["), std::string::npos);

    // The new season: the shipped king alone, nothing of the old game, the
    // sysop's words and the league's settings as he left them.
    EXPECT_EQ(names(), "Arthur the Impotent;");
    EXPECT_FALSE(k.exists("tv2/thugs.tvl"));
    EXPECT_FALSE(k.exists("tv2/docket.tvl"));
    EXPECT_EQ(k.read_file("tv2/intro.tvl"), intro);
    EXPECT_EQ(k.read_file("tv2/tv2note.tvl"), note);
    EXPECT_EQ(k.read_file("tv2/league/league.cfg"), "league 7\nboard 2\n");
    std::string stats = k.read_file("tv2stats.txt");
    EXPECT_NE(stats.find("King Arthur the Impotent"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("Jane"), std::string::npos);

    // A second season is numbered after the first, and both stay in the hall,
    // though an append before it was cut off in the middle of a line.
    k.write_file("tv2/fame.tsv", k.read_file("tv2/fame.tsv") + "season\t2\t3/1");
    ASSERT_EQ(tool("season .", "6/30/2027").status, 0);
    hall = parse_fame(k.read_file("tv2/fame.tsv"));
    ASSERT_EQ(hall.size(), 2u);
    EXPECT_EQ(hall[1].number, 2);
    EXPECT_EQ(hall[1].ended_on, "6/30/27");
    EXPECT_EQ(hall[1].monarch, "");   // the placeholder reigned all season
    fame = k.read_file("tv2fame.txt");
    EXPECT_LT(fame.find("Season 2"), fame.find("Season 1"));

    // The door plays the new season with the sysop's own intro.
    k.write_dorinfo("JANE", "ROE");
    session s(k.dir, {}, on("6/30/2027"));
    ASSERT_TRUE(s.expect("Hail, travellers of the Rusty Lantern BBS!"));
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(k.read_file("tv2/history-1.txt"), course);
    EXPECT_FALSE(k.exists("tv2/history-2.txt"));   // season 2 had no call to keep
}

// A season killed at any point before it is over is finished by the next
// run: the season that ended is in the hall once, with its own nobles, and
// the new kingdom is laid out whole.
TEST_F(sysop_tools, a_season_cut_off_anywhere_is_finished_once_by_the_next_run) {
    std::string users_before = k.read_file("tv2/users.tvl");
    for (const char* point : {"season-marked", "season-in-hall", "layout-texts"}) {
        SCOPED_TRACE(point);
        k.write_file("tv2/users.tvl", users_before);
        std::filesystem::remove(k.path("tv2/fame.tsv"));
        ran killed = tool_killed_at(point, "season .");
        EXPECT_NE(killed.status, 0);
        ran again = tool("season .");
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out.find("Season 1 is in the hall of fame"), std::string::npos) << again.out;
        std::vector<fame_season> hall = parse_fame(k.read_file("tv2/fame.tsv"));
        ASSERT_EQ(hall.size(), 1u);
        EXPECT_EQ(hall[0].monarch, "King Arthur Pendragon");
        EXPECT_EQ(hall[0].nobles.size(), 3u);
        EXPECT_EQ(names(), "Arthur the Impotent;");
        EXPECT_FALSE(k.exists("tv2/season.run"));
        EXPECT_EQ(tool("check .").status, 0);
        // And a season run again after it is whole is the next season.
        ASSERT_EQ(tool("season .").status, 0);
        EXPECT_EQ(parse_fame(k.read_file("tv2/fame.tsv")).size(), 2u);
    }
}

TEST_F(sysop_tools, bulletins_and_listings_on_a_fresh_kingdom) {
    kingdom fresh;
    ASSERT_TRUE(fresh.lay_out());
    ran made = run_in(fresh.dir, std::string("TV2_DATE=12/30/2026 ") + TV2EDIT_BINARY + " bulletins .");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(fresh.read_file("tv2stats.txt").find("King Arthur the Impotent"), std::string::npos);
    EXPECT_NE(fresh.read_file("tv2stats.ans").find("\033["), std::string::npos);
    for (const char* kind : {"monarchs", "thugs", "docket", "judgment", "penalties", "messages"}) {
        ran listed = run_in(fresh.dir, std::string(TV2EDIT_BINARY) + " dump " + kind + " .");
        EXPECT_EQ(listed.status, 0) << kind << listed.err;
        EXPECT_EQ(listed.out, "") << kind;
    }
    // A name that would drive the sysop's terminal is listed in plain letters.
    write_users_file(fresh.path("tv2/users.tvl"),
                     {users(fresh).at(0), noble_seen("MALLORY\033[2J\x9b", "Mallory", FLAG_MALE, "12/29/26")});
    ran listed = run_in(fresh.dir, std::string(TV2EDIT_BINARY) + " players .");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("MALLORY[2J"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find('\033'), std::string::npos);
    EXPECT_EQ(listed.out.find('\x9b'), std::string::npos);

    // Crowned over the placeholder king, the first true monarch sees him go.
    ran crowned = run_in(fresh.dir, std::string("TV2_DATE=12/30/2026 ") + TV2EDIT_BINARY + " crown . mallory");
    ASSERT_EQ(crowned.status, 0) << crowned.err;
    std::vector<player_record> left = users(fresh);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_STREQ(left[0].game_name, "Mallory");
    EXPECT_TRUE(is_monarch(left[0]));
    EXPECT_STREQ(left[0].last_date, "12/30/26");
}

TEST_F(sysop_tools, a_new_map_waits_for_nobles_on_squares_it_changes_and_new_questions_are_checked) {
    janes_call_against_john();
    ASSERT_EQ(tool("player . 'jane roe' location=A0").status, 0);
    std::string shipped = source_file("data/map/kingdom.txt");
    k.write_file("forest.txt", replaced(shipped, "0   mmmmmmmmmc", "0   fmmmmmmmmc"));
    k.write_file("broken.txt", replaced(shipped, "0   mmmmmmmmmc", "0   qmmmmmmmmc"));
    std::string users_before = k.read_file("tv2/users.tvl"), map_before = k.read_file("tv2/counties.tvl");

    ran bad = tool("map . broken.txt");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("broken.txt line "), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("no terrain is called 'q'"), std::string::npos) << bad.err;
    // A source that never ends or fills megabytes is turned away before it is read.
    k.write_file("huge.txt", shipped + std::string(2 << 20, '#'));
    for (const char* source : {"map . /dev/zero", "questions . /dev/zero", "map . huge.txt", "map . .", "questions . huge.txt"}) {
        SCOPED_TRACE(source);
        ran r = tool(source);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("is no text file of at most 1048576 bytes; nothing was written"), std::string::npos) << r.err;
    }
    ran held = tool("map . forest.txt");
    EXPECT_EQ(held.status, 1);
    EXPECT_NE(held.err.find("Lady Jane Roe at A0"), std::string::npos) << held.err;
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users_before);
    EXPECT_EQ(k.read_file("tv2/counties.tvl"), map_before);

    ran forced = tool("map . forest.txt --force");
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("Moved to Camelot: Lady Jane Roe at A0."), std::string::npos) << forced.out;
    EXPECT_STREQ(users(k).at(2).location, "M5");
    counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
    EXPECT_EQ(map.counties[size_t(map.index_of("A0"))].terrain, 3);   // forest now
    EXPECT_EQ(k.read_file("tv2/map.txt"), k.read_file("forest.txt"));
    EXPECT_EQ(tool("check .").status, 0);
    // The next season is laid out on the sysop's map.
    ASSERT_EQ(tool("season .").status, 0);
    map = read_counties_file(k.path("tv2/counties.tvl"));
    EXPECT_EQ(map.counties[size_t(map.index_of("A0"))].terrain, 3);

    std::string questions = source_file("data/question/questions.txt");
    k.write_file("riddles.txt", replaced(questions, "How many legs hath a horse?              | 4",
                                         "How many legs hath a spider?             | 8"));
    k.write_file("bad_riddles.txt", questions + "A riddle without its answer\n");
    std::string question_file = k.read_file("tv2/question.tvl");
    ran refused = tool("questions . bad_riddles.txt");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("bad_riddles.txt line "), std::string::npos) << refused.err;
    EXPECT_EQ(k.read_file("tv2/question.tvl"), question_file);
    ran asked = tool("questions . riddles.txt");
    ASSERT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(k.read_file("tv2/question.tvl").find("How many legs hath a spider?"), std::string::npos);
    EXPECT_EQ(tool("check .").status, 0);
}

// While a caller holds the kingdom every command that reads or changes it
// gives up at once with status 3 and touches nothing; told to wait, one runs
// as soon as the call is over.
TEST_F(sysop_tools, every_command_keeps_out_while_a_call_holds_the_kingdom) {
    k.write_file("forest.txt", source_file("data/map/kingdom.txt"));
    k.write_file("riddles.txt", source_file("data/question/questions.txt"));
    k.write_dorinfo("JANE", "ROE");
    session s(k.dir, {}, on("12/22/2026"));
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    std::string users_before = k.read_file("tv2/users.tvl");
    for (const char* command : {"players .", "player . 'jane roe'", "player . 'jane roe' gold=1", "delete . 'john doe'",
                                "purge . --idle 1", "crown . 'john doe'", "season .", "bulletins .",
                                "map . forest.txt", "questions . riddles.txt"}) {
        SCOPED_TRACE(command);
        ran r = tool(std::string(command) + " --wait 0");
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("a caller is in the kingdom"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users_before);
    EXPECT_FALSE(k.exists("tv2/fame.tsv"));
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);

    // Nor while another tv2edit works on the kingdom (its lock held here by flock).
    ran second = run_in(k.dir, std::string("flock tv2 ") + TV2EDIT_BINARY + " player . 'jane roe' gold=1 --wait 0");
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.err.find("or another tv2edit works on it"), std::string::npos) << second.err;
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users_before);
    k.write_dorinfo("JANE", "ROE");
    session again(k.dir, {}, on("12/22/2026"));
    ASSERT_TRUE(press_on_until(again, "Enter your selection : "));

    ran waited{};
    std::thread sysop([&] { waited = tool("player . 'john doe' gold=4321 --wait 60"); });
    again.type("x");
    EXPECT_EQ(again.wait_exit(), 0);
    sysop.join();
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(users(k).at(1).gold, 4321);
    EXPECT_STREQ(users(k).at(1).bbs_name, "JOHN DOE");
}
