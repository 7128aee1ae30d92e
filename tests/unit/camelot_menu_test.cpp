// camelot_menu_test.cpp: the Camelot menu as a caller meets it: the header,
// the command line and menus, the keys it answers and refuses, leaving the
// city, the personal options, and the shipped menu and help files.
#include "call/call.h"
#include "camelot/camelot.h"
#include "intrigue/intrigue.h"
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

#include <fstream>
#include <set>

class camelot_menu_test : public in_camelot {
protected:
    void SetUp() override {
        in_camelot::SetUp();
        intrigue_session.beggar_shown = true;   // no beggar unless a test asks for him
    }
};

namespace {

const std::string NOBLE_LINE =
    "\r\nCommands: S,F,G,C,R,Q,M,I,K,V,J,P,D,H,X,A,L,E,W,O (? for help)\r\n";
const std::string MONARCH_LINE =
    "\r\nCommands: S,F,G,C,R,Q,M,I,K,V,J,P,D,H,X,A,L,E,T,O (? for help)\r\n";

}  // namespace

// The header, then the expert command line: ",W" for a noble, ",T" for the monarch.
TEST_F(camelot_menu_test, expert_command_lines_of_noble_and_monarch) {
    current_player.flags |= FLAG_EXPERT;
    bool ended = false;
    std::string s = run(camelot_menu, "", &ended);
    EXPECT_TRUE(ended);   // the script ran out at the prompt
    EXPECT_EQ(s.find("<CLS>"), 0u);
    EXPECT_NE(s.find("THOU ART IN CAMELOT"), std::string::npos);
    EXPECT_NE(s.find("Ruled by the Magnificent King Arthur!"), std::string::npos);
    EXPECT_NE(s.find("Which of these wondrous things wouldst thou choose to do?"), std::string::npos);
    EXPECT_NE(s.find(NOBLE_LINE + "Enter your selection : "), std::string::npos) << s;

    crown_caller();
    intrigue_session.beggar_shown = true;
    s = run(camelot_menu, "");
    EXPECT_NE(s.find("Ruled by the Magnificent King Gawain!"), std::string::npos);
    EXPECT_NE(s.find(MONARCH_LINE + "Enter your selection : "), std::string::npos) << s;
}

// The full menus: 80 or 40 columns; only the monarch's carries the tax line,
// indented two more on the narrow one.
TEST_F(camelot_menu_test, full_menus_and_the_tax_line) {
    std::string wide = read("tv2/widemenu.tvl");
    std::string narrow = read("tv2/mainmenu.tvl");
    std::string s = run(camelot_menu, "");
    EXPECT_NE(s.find("(V)  Visit the Royal Vault"), std::string::npos);
    EXPECT_EQ(s.find("(T)"), std::string::npos);
    EXPECT_EQ(s.find("Commands:"), std::string::npos);

    crown_caller();
    intrigue_session.beggar_shown = true;
    s = run(camelot_menu, "");
    EXPECT_NE(s.find("\n   (T)  Set the Tax Rate in Camelot\r\nEnter your selection : "),
              std::string::npos) << s;

    current_player.flags |= FLAG_NARROW;
    intrigue_session.beggar_shown = true;
    s = run(camelot_menu, "");
    EXPECT_NE(s.find("     (V)  The Vault   (?)  Expert Mode\r\n"), std::string::npos);
    EXPECT_NE(s.find("\n     (T)  Set the Tax Rate in Camelot\r\nEnter your selection : "),
              std::string::npos) << s;
}

// Both menu files list exactly the commands of the noble's command line, each
// once, within their widths, and short enough that the header, the monarch's
// tax line and the prompt stay on a 24-line screen with them.
TEST_F(camelot_menu_test, menu_files_list_the_command_line) {
    std::set<char> commands;
    for (char c : std::string("SFGCRQMIKVJPDHXALEWO?")) commands.insert(c);
    for (auto [name, width] : {std::pair{"tv2/widemenu.tvl", 80}, std::pair{"tv2/mainmenu.tvl", 40}}) {
        std::ifstream in(name);
        std::string line;
        std::multiset<char> listed;
        size_t rows = 0;
        while (std::getline(in, line)) {
            ++rows;
            EXPECT_LT(line.size(), size_t(width)) << name << ": " << line;
            for (size_t at = line.find('('); at != std::string::npos; at = line.find('(', at + 1))
                if (at + 2 < line.size() && line[at + 2] == ')') listed.insert(line[at + 1]);
        }
        EXPECT_EQ(std::set<char>(listed.begin(), listed.end()), commands) << name;
        EXPECT_EQ(listed.size(), commands.size()) << name;
        EXPECT_LE(rows, 24u - 5u) << name;
    }
}

// T from a noble is taken and does nothing.
TEST_F(camelot_menu_test, t_ignored_for_a_noble) {
    current_player.flags |= FLAG_EXPERT;
    bool ended = false;
    std::string s = run(camelot_menu, "t", &ended);
    EXPECT_FALSE(ended);
    EXPECT_NE(s.find("Enter your selection : t\r\n\r\n"), std::string::npos) << s;
    EXPECT_EQ(s.find("Regent"), std::string::npos);
    EXPECT_EQ(camelot.city->tax_rate, 10);
    EXPECT_EQ(script_console_keys_left(), 0u);
}

// The broker, the Knight Shoppe and the Sorceress open from their keys.
TEST_F(camelot_menu_test, the_shops_open_from_i_k_and_p) {
    current_player.flags |= FLAG_EXPERT;
    struct {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"iq", "Of what dost thou seek information, m'Lord"},
        {"kx", "This is the Knight Shoppe"},
        {"p ", "Thou art in the Chambers of the Sorceress"},
    };
    for (auto& c : cases) {
        intrigue_session.beggar_shown = true;
        std::string s = run(camelot_menu, c.keys);
        EXPECT_NE(s.find(c.shown), std::string::npos) << s;
        EXPECT_EQ(script_console_keys_left(), 0u) << c.keys;
    }
}

// The monarch's T reaches the Regent.
TEST_F(camelot_menu_test, monarch_sets_the_rate_through_t) {
    crown_caller();
    current_player.flags |= FLAG_EXPERT;
    run(camelot_menu, "t25\r ");
    EXPECT_EQ(camelot.city->tax_rate, 25);
}

// W: the monarch cannot attack himself, and 14 knights are too few; with 15
// the menu leaves the battle to the war.
TEST_F(camelot_menu_test, war_needs_fifteen_knights_and_a_rival) {
    current_player.flags |= FLAG_EXPERT;
    struct {
        uint16_t knights;
        bool king;
        const char* refusal;
    } cases[] = {
        {14, false, "Thou canst not attack the castle with less than 15 knights!\r\n"},
        {15, false, nullptr},
        {500, true, "Art Thou MAD?  Thou canst not make war upon THYSELF!\r\n"},
    };
    for (auto& c : cases) {
        current_player.knights = c.knights;
        if (c.king) crown_caller();
        intrigue_session.beggar_shown = true;
        bool ended = false;
        std::string s = run(camelot_menu, "w ", &ended);
        if (c.refusal) {
            EXPECT_FALSE(ended);
            EXPECT_NE(s.find(c.refusal), std::string::npos) << c.knights;
        } else {
            // The battle asks its own questions; the script has no answers.
            EXPECT_NE(s.find("How many of thy 15 knights wilt thou risk"), std::string::npos) << s;
            EXPECT_EQ(s.find("Thou canst not attack"), std::string::npos);
        }
    }
}

// A confined noble is turned back at the gate: no Taxman, no quest, and the
// desert is forgotten all the same.
TEST_F(camelot_menu_test, confined_caller_cannot_leave) {
    current_player.flags |= FLAG_EXPERT | FLAG_CONFINED;
    current_player.gold = 1000;
    roads_session.desert_streak = 3;
    bool ended = false;
    std::string s = run(camelot_menu, "q ", &ended);
    EXPECT_FALSE(ended);
    EXPECT_NE(s.find("\r\nThou are accosted by the royal guard, and informed that thou art not\r\n"
                     "permitted to leave Camelot until thy sentence of confinement is ended.\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(s.find("Taxman"), std::string::npos);
    EXPECT_EQ(current_player.gold, 1000);
    EXPECT_EQ(roads_session.desert_streak, 0);
    EXPECT_FALSE(roads_session.questing_from_camelot);
}

// Q: a noble pays the Taxman on his way to the roads; the monarch goes untaxed.
TEST_F(camelot_menu_test, leaving_meets_the_taxman_unless_monarch) {
    current_player.flags |= FLAG_EXPERT;
    current_player.gold = 1000;
    current_player.knights = 20;
    std::string s = run(camelot_menu, "q ");
    EXPECT_NE(s.find("known only as The Taxman"), std::string::npos);
    EXPECT_EQ(current_player.gold, 880);
    EXPECT_EQ(players[0].gold, 120);

    crown_caller();
    intrigue_session.beggar_shown = true;
    s = run(camelot_menu, "q ");
    EXPECT_EQ(s.find("Taxman"), std::string::npos);
    EXPECT_EQ(current_player.gold, 880);
}

// ? toggles expert mode and redraws the whole display; twice restores it.
TEST_F(camelot_menu_test, question_mark_toggles_and_redraws) {
    // The displays after the first roll for the beggar; he stays away.
    seed_where([] { return random_below(12) != 0 && random_below(12) != 0; });
    bool ended = false;
    std::string s = run(camelot_menu, "?", &ended);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(current_player.flags & FLAG_EXPERT);
    EXPECT_EQ(count(s, "<CLS>"), 3u);   // two displays, and the parting clear
    EXPECT_EQ(count(s, "THOU ART IN CAMELOT"), 2u);
    EXPECT_NE(s.rfind(NOBLE_LINE), std::string::npos);

    current_player.flags &= uint16_t(~FLAG_EXPERT);
    intrigue_session.beggar_shown = true;
    seed_where([] { return random_below(12) != 0 && random_below(12) != 0; });
    s = run(camelot_menu, "??");
    EXPECT_FALSE(current_player.flags & FLAG_EXPERT);
    EXPECT_EQ(count(s, "THOU ART IN CAMELOT"), 3u);
    EXPECT_NE(s.rfind("(V)  Visit the Royal Vault"), std::string::npos);
}

// The beggar comes on a roll of 0, then the header again; he never comes on
// the next display, which rolls nothing.
TEST_F(camelot_menu_test, beggar_never_on_two_displays_running) {
    current_player.flags |= FLAG_EXPERT;
    current_player.gold = 10;
    intrigue_session.beggar_shown = false;
    seed_where([] { return random_below(12) == 0; });
    std::string s = run(camelot_menu, "y t");
    EXPECT_NE(s.find("for a poor starving old man without shelter."), std::string::npos);
    EXPECT_EQ(count(s, "THOU ART IN CAMELOT"), 2u);
    EXPECT_EQ(count(s, "<CLS>"), 2u);   // the menu's and the beggar's parting one
    EXPECT_TRUE(intrigue_session.beggar_shown);
    EXPECT_EQ(current_player.gold, 9);

    seed_random(7);
    int next = random_below(1000);
    seed_random(7);
    s = run(camelot_menu, "t");
    EXPECT_EQ(s.find("starving"), std::string::npos);
    EXPECT_FALSE(intrigue_session.beggar_shown);
    EXPECT_EQ(random_below(1000), next);   // no roll was made

    seed_where([] { return random_below(12) != 0; });
    s = run(camelot_menu, "t");
    EXPECT_EQ(s.find("starving"), std::string::npos);
    EXPECT_FALSE(intrigue_session.beggar_shown);
}

// A, O, E: the sages, the ordering page and the personal options.
TEST_F(camelot_menu_test, instructions_ordering_and_options) {
    current_player.flags |= FLAG_EXPERT;
    std::string s = run(camelot_menu, "a5 \r ");
    EXPECT_NE(s.find("5 The Crown: Taxes, Wages and the Royal Guard"), std::string::npos) << s;
    EXPECT_NE(s.find("Hint & Tips booklet"), std::string::npos);

    intrigue_session.beggar_shown = true;
    s = run(camelot_menu, "o ");
    EXPECT_NE(s.find("<CLS>\r\n                  Information on Ordering Torvasken! II"),
              std::string::npos) << s;

    intrigue_session.beggar_shown = true;
    door.ansi = false;
    run(camelot_menu, "ealq");
    EXPECT_TRUE(current_player.flags & FLAG_ANSI);
    EXPECT_TRUE(current_player.flags & FLAG_NARROW);
    EXPECT_TRUE(door.ansi);
}

// The options menu: each line tells the present setting; ANSI turns the
// call's colour on and off with the record's flag.
TEST_F(camelot_menu_test, options_menu_shows_and_toggles) {
    current_player.flags = FLAG_MALE | FLAG_EXPERT | FLAG_ANSI;
    door.ansi = true;
    std::string s = run(options_menu, "q");
    for (const char* line : {"X   Expert mode, currently set to ON      ",
                             "L   Length of a line, currently set to 80 ",
                             "A   ANSI mode, currently set to ON        ",
                             "Q   Quit                                  "})
        EXPECT_NE(s.find(line), std::string::npos) << line;
    EXPECT_NE(s.find("Enter the Option to Change"), std::string::npos);

    bool ended = false;
    s = run(options_menu, "xlaq", &ended);
    EXPECT_FALSE(ended);
    EXPECT_EQ(current_player.flags, FLAG_MALE | FLAG_NARROW);
    EXPECT_FALSE(door.ansi);
    EXPECT_NE(s.find("X   Expert mode, currently set to OFF     "), std::string::npos);
    EXPECT_NE(s.find("L   Length of a line, currently set to 40 "), std::string::npos);
    EXPECT_NE(s.find("A   ANSI mode, currently set to OFF       "), std::string::npos);
    EXPECT_EQ(count(s, "Enter the Option to Change"), 4u);
}

// A caller who asks for 40 columns is centred within 40 from then on, and
// within 80 again when he asks back.
TEST_F(camelot_menu_test, line_length_takes_hold_at_once) {
    current_player.flags = FLAG_MALE;
    door.line_width = 80;
    std::string s = run(options_menu, "lq");
    EXPECT_EQ(door.line_width, 40);
    // The redrawn menu after the toggle is centred in the narrow line.
    size_t redrawn = s.rfind("Enter the Option to Change");
    ASSERT_NE(redrawn, std::string::npos);
    EXPECT_LT(redrawn - s.rfind('\n', redrawn), 12u) << s;
    run(options_menu, "lq");
    EXPECT_EQ(door.line_width, 80);
}

// Colour turned off mid-call: the last colour the caller's terminal (and the
// sysop's screen) was given is plain grey, not the prompt's yellow.
TEST_F(camelot_menu_test, ansi_turned_off_leaves_the_screen_in_plain_grey) {
    current_player.flags = FLAG_MALE | FLAG_ANSI;
    door.ansi = true;
    run(options_menu, "aq");
    EXPECT_FALSE(door.ansi);
    EXPECT_EQ(script_console_attribute(), 7);
}

// The help file: a menu page, topics 1 to 9 in order, a closing "*" line,
// lines of at most 78 characters.
TEST_F(camelot_menu_test, instructions_file_has_nine_topics) {
    std::ifstream in("tv2/instruct.tvl");
    std::string line, last;
    std::string topics;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 78u) << line;
        if (!line.empty() && line[0] == '*' && line.size() > 2) topics += line[2];
        last = line;
    }
    EXPECT_EQ(topics, "123456789");
    EXPECT_EQ(last.substr(0, 1), "*");
}
