// names_session_test.cpp: whole calls about callers' names: Jörg and Jürg from
// CP437 DOOR32.SYS files enrolled as two nobles, each finding his own on his
// next call; the shipped kingdom's king and a record an older version stored
// still found; a newcomer on a remote line typing his alias and a pigeon in
// UTF-8, taken whole as plain letters.
#include "session/arrival_steps.h"
#include "session/caller_steps.h"
#include "kit/pty_line.h"
#include "world/players.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

// A DOOR32.SYS for a local call (comm type 0) by `alias`, with ANSI.
std::string door32(const std::string& alias) {
    return "0\n-1\n38400\nTest BBS 1.0\n5\nReal Name\n" + alias + "\n20\n60\n1\n1\n";
}

// The scribe's questions, answered as a Lord who keeps his BBS name.
void enrol_keeping_the_name(session& s, const std::string& shown_as) {
    pass_welcome(s);
    ASSERT_TRUE(s.expect("Wilt thou swear"));
    s.type("y");
    ASSERT_TRUE(s.expect("but which art thou, a "));
    s.type("lord\r");
    ASSERT_TRUE(s.expect("Lord " + shown_as));
    ASSERT_TRUE(s.expect("Wouldst thou prefer an alias in our kingdom? (y/N) "));
    s.type("n");
    ASSERT_TRUE(s.expect("Canst thou interpret the cryptic writings of ANSI?  (Y/N) "));
    s.type("y");
    ASSERT_TRUE(s.expect("And canst thy crystal ball display 80 characters per line?  (Y/N) "));
    s.type("y");
}

// A call by `alias` that the door takes for a known noble's: no scribe, his
// own status.
void call_again(kingdom& k, const std::string& alias, const std::string& status) {
    k.write_file("door32.sys", door32(alias));
    session s(k.dir, {"door32.sys"});
    pass_welcome(s);
    ASSERT_TRUE(s.expect(status));
    EXPECT_EQ(s.screen().find("Wilt thou swear"), std::string::npos);
    hang_up(s);
}

const player_record* by_game_name(const std::vector<player_record>& u, const char* name) {
    for (const player_record& p : u)
        if (std::strcmp(p.game_name, name) == 0) return &p;
    return nullptr;
}

}  // namespace

TEST(names_session, joerg_and_juerg_are_two_nobles_and_each_finds_his_own_again) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    for (const char* alias : {"J\x94rg", "J\x81rg"}) {
        k.write_file("door32.sys", door32(alias));
        session s(k.dir, {"door32.sys"});
        enrol_keeping_the_name(s, alias);   // shown in CP437 to an ANSI caller
        pass_noble_status(s);
        hang_up(s);
    }
    std::vector<player_record> u = users(k);
    ASSERT_EQ(u.size(), 3u);
    const player_record* jorg = by_game_name(u, "Jorg");
    const player_record* jurg = by_game_name(u, "Jurg");
    ASSERT_TRUE(jorg && jurg);
    EXPECT_STREQ(jorg->bbs_name, "J\x94rg");
    EXPECT_STREQ(jurg->bbs_name, "J\x81rg");
    std::string log = k.read_file("sysmsgs.tv2");
    EXPECT_NE(log.find("Jorg Jorg played Torvasken!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Jurg Jurg played Torvasken!\n"), std::string::npos) << log;
    for (unsigned char c : log) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);

    call_again(k, "J\x81rg", "Status of Lord Jurg");
    call_again(k, "J\x94rg", "Status of Lord Jorg");
    EXPECT_EQ(users(k).size(), 3u);
}

TEST(names_session, the_shipped_king_and_a_record_an_older_version_stored_are_found) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    {
        // The shipped users file, as tv2edit lays it out, knows its king.
        k.write_file("door32.sys", door32("Arthur the Impotent"));
        session s(k.dir, {"door32.sys"});
        pass_welcome(s);
        ASSERT_TRUE(s.expect("WELCOME, YOUR MAJESTY!"));
        hang_up(s);
    }
    // Jörg enrolled under an older version, which kept "Jrg" for his name.
    std::vector<player_record> u = users(k);
    player_record jorg = make_noble("Jrg", "Jorg", FLAG_MALE | FLAG_ANSI);
    std::strcpy(jorg.last_date, "12/21/26");
    jorg.gold = 4321;
    u.push_back(jorg);
    write_users_file(k.path("tv2/users.tvl"), u);
    call_again(k, "J\x94rg", "Status of Lord Jorg");
    u = users(k);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_STREQ(u[1].bbs_name, "J\x94rg");   // his whole name from now on
    EXPECT_EQ(u[1].gold, 4321);
}

// A newcomer on COM1, a pseudo-terminal held as his UTF-8 terminal.
TEST(names_session, a_remote_newcomer_types_his_alias_and_a_pigeon_in_utf8) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    k.write_dorinfo("JOHN", "DOE", 60, "COM1");
    pty_line caller;
    session s(k.dir, {}, {{"TV2_COM1", caller.path}});
    auto press_on_to = [&](const std::string& text) { return pressing_on_to(text, caller, s); };
    // Each prompt and what he types at it.
    const std::pair<const char*, std::string> steps[] = {
        {"Wilt thou swear", "y"},
        {"but which art thou, a ", "lord\r"},
        {"Wouldst thou prefer an alias in our kingdom? (y/N) ", "y"},
        {"By what name shall the kingdom know thee?", "Jos\xc3\xa9 \xc3\x91" "and\xc3\xba\r"},
        {"Lord Jose Nandu", "y"},
        {"Canst thou interpret the cryptic writings of ANSI?  (Y/N) ", "n"},
        {"And canst thy crystal ball display 80 characters per line?  (Y/N) ", "y"},
        {"Enter your selection : ", "d"},
        {"(Type    QUIT    to return to the menu)", "King Arthur the Impotent\r"},
        {"Enter line 1 : ", "Ma\xc3\xaetre, \xc3\x89tienne \xe2\x82\xac \xe6\x97\xa5 d\xc3\xa9j\xc3\xa0 vu\r"},
        {"Enter line 2 : ", "\r"},
        {"Enter line 3 : ", "\r"},
        {"Enter line 4 : ", "\r"},
        {"Is this alright, my Lord?", "y"},
        {"The carrier pigeon is on its way.", ""},
        {"Enter your selection : ", "x"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(press_on_to(step.first));
        caller.type(step.second);
    }
    EXPECT_EQ(s.wait_exit(20), 0);

    // He typed and saw plain letters only, never a stray byte of a character.
    EXPECT_NE(caller.seen.find("Maitre, Etienne   deja vu"), std::string::npos);
    for (unsigned char c : caller.seen) EXPECT_LT(c, 0x80);
    std::vector<player_record> u = users(k);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_STREQ(u[1].game_name, "Jose Nandu");
    std::string pigeons = k.read_file("tv2/messages.tvl");
    EXPECT_NE(pigeons.find("Maitre, Etienne   deja vu"), std::string::npos);
    EXPECT_NE(pigeons.find("Lord Jose Nandu"), std::string::npos);
}
