// rankings_test.cpp: the ranking's owner rule and its stable sort, the pecking
// order on the screen and in the two bulletins, and the rulers of Camelot.
#include "kit/in_kingdom.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/rankings.h"

#include <algorithm>
#include <cstring>

namespace {

player_record noble(const char* name, int32_t gold, uint16_t flags = FLAG_MALE) {
    player_record p;
    init_new_player(p, name, name, false, false, (flags & FLAG_MALE) != 0);
    p.flags = flags;
    p.knights = 0;
    p.vault = 0;
    p.gold = gold;
    return p;
}

void plain_map() {
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        counties[i] = county_record{};
        county_location(i, counties[i].location);
        counties[i].terrain = 4;
    }
}

void city_at(int index, const char* owner, int16_t guards) {
    counties[index].terrain = 0;
    counties[index].guards = guards;
    cities[index] = new_city(owner, 10, 0, 0);
    counties[index].city = &cities[index];
}

// The others in file order, the caller last.
void seat(std::initializer_list<player_record> others, const player_record& caller) {
    player_count = 0;
    for (const player_record& p : others) players[player_count++] = p;
    current_player = caller;
    ++player_count;
}

int count_of(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

using rankings_roll = in_kingdom;

TEST_F(rankings_roll, owners_count_by_exact_title_and_equal_worths_keep_their_order) {
    plain_map();
    city_at(CAMELOT_INDEX, "King Arthur", 30);
    city_at(3, "Lord Bors", 10);        // Bors: +200, one city
    city_at(4, "lord bors", 50);        // not his exact title: nobody's
    city_at(5, "The Dragon", 90);       // the dragon counts for nobody
    city_at(6, "Lady Al", 40);          // an owner of 7 characters or fewer counts for nobody
    city_at(7, "", 5);
    player_record arthur = noble("Arthur", 100, FLAG_MALE | FLAG_MONARCH);
    player_record ann = noble("Al", 0, 0);
    player_record cai = noble("Cai", 500);
    player_record dan = noble("Dan", 500);
    seat({arthur, noble("Bors", 300), cai, ann}, dan);
    player_record* order[5];
    rank_stats stats[5];
    rank_players(order, stats);
    EXPECT_STREQ(order[0]->game_name, "Arthur");   // 100 + 30 guards x 20 = 700
    EXPECT_EQ(stats[0].worth, 700);
    EXPECT_EQ(stats[0].cities, 0);
    EXPECT_STREQ(order[1]->game_name, "Bors");     // 300 + 200
    EXPECT_EQ(stats[1].worth, 500);
    EXPECT_EQ(stats[1].cities, 1);
    EXPECT_STREQ(order[2]->game_name, "Cai");      // equal to Bors and Dan: met in that order
    EXPECT_STREQ(order[3]->game_name, "Dan");
    EXPECT_EQ(order[3], &current_player);
    EXPECT_STREQ(order[4]->game_name, "Al");
    EXPECT_EQ(stats[4].cities, 0);
}

TEST_F(rankings_roll, the_bulletins_put_the_monarch_first_and_hold_ten) {
    plain_map();
    city_at(CAMELOT_INDEX, "Queen Gwen", 0);
    std::vector<player_record> others;
    for (int i = 0; i < 11; ++i) {
        char name[20];
        std::snprintf(name, sizeof name, "Noble %02d", i);
        others.push_back(noble(name, 10000 - i * 100));
    }
    others[4] = noble("Gwen", 9000, FLAG_MONARCH);   // fifth by wealth
    std::strcpy(others[4].location, "M5");
    std::strcpy(others[2].bbs_name, "SOMEONE ELSE ENTIRELY");   // playing incognito
    std::strcpy(others[1].location, "B3");
    player_count = 0;
    for (const player_record& p : others) players[player_count++] = p;
    current_player = noble("Caller", 1);
    ++player_count;   // 12 players

    rankings(true);
    std::string txt = read("tv2stats.txt");
    std::string ans = read("tv2stats.ans");
    const std::string header =
        "\r\n\r\n                                TORVASKEN TOP TEN\r\n\r\n"
        "     PLAYER                (alias=*)   WEALTH      SITUATION     FIEFS\r\n"
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~  ~~~~~~~~    ~~~~~~~~~~~    ~~~~~\r\n";
    ASSERT_EQ(txt.rfind(header, 0), 0u) << txt;
    std::string lines = txt.substr(header.size());
    EXPECT_EQ(count_of(lines, "\r\n"), 10);
    EXPECT_EQ(count_of(lines, "\n"), 10);   // every line end is CR LF
    char first[100];
    std::snprintf(first, sizeof first, "%-36.36s %c  %6ld      %s      %2u\r\n", "Queen Gwen", ' ', 9000L,
                  "In Camelot", 0u);
    EXPECT_EQ(lines.rfind(first, 0), 0u) << lines;
    // The four richer nobles follow her in their order.
    size_t at0 = lines.find("Noble 00"), at1 = lines.find("Noble 01"), at2 = lines.find("Noble 02"),
           at3 = lines.find("Noble 03"), at5 = lines.find("Noble 05");
    EXPECT_TRUE(at0 < at1 && at1 < at2 && at2 < at3 && at3 < at5);
    char second[100];
    std::snprintf(second, sizeof second, "%-36.36s %c  %6ld      %s      %2u\r\n", "Lord Noble 00", ' ', 10000L,
                  "In Camelot", 0u);
    EXPECT_EQ(lines.substr(std::strlen(first), std::strlen(second)), second);
    EXPECT_NE(lines.find("Lord Noble 02                        *"), std::string::npos);
    std::snprintf(second, sizeof second, "%-36.36s %c  %6ld      %s      %2u\r\n", "Lord Noble 01", ' ', 9900L,
                  "Questing  ", 0u);
    EXPECT_NE(lines.find(second), std::string::npos) << lines;   // B3 is away from Camelot
    EXPECT_EQ(lines.find("Caller"), std::string::npos);   // twelfth: not in the top ten

    EXPECT_EQ(ans.rfind("\r\n\r\n\033[0;1;31;40m                                TORVASKEN TOP TEN\r\n\r\n"
                        "\033[0;1;34;40m     PLAYER",
                        0),
              0u);
    EXPECT_NE(ans.find("FIEFS\r\n\033[0;34;40m~~~~"), std::string::npos);
    EXPECT_NE(ans.find("~~~~~\r\n\033[0;1;33;40m" + std::string(first)), std::string::npos);
    // It ends in grey, then gives the terminal back its own colours on a line of their own.
    EXPECT_EQ(ans.substr(ans.size() - 16), "\033[0;37;40m\033[0m\r\n");
    // Stripped of its colours and that last line, the ANSI bulletin is the plain one.
    std::string stripped = ans.substr(0, ans.size() - 6);
    for (const char* seq : {"\033[0;1;31;40m", "\033[0;1;34;40m", "\033[0;34;40m", "\033[0;1;33;40m", "\033[0;37;40m"})
        stripped.erase(stripped.find(seq), std::strlen(seq));
    EXPECT_EQ(stripped, txt);

    // The screen shows all twelve, pausing after the line numbered 16 only when there is one.
    script_console_start("x");
    rankings(false);
    std::string screen = script_console_screen();
    EXPECT_NE(screen.find("ROYAL PECKING ORDER"), std::string::npos);
    EXPECT_NE(screen.find("Lord Caller"), std::string::npos);
    EXPECT_EQ(script_console_keys_left(), 0u);   // the one pause at the end
}

TEST_F(rankings_roll, the_screen_pauses_every_sixteen_lines) {
    plain_map();
    city_at(CAMELOT_INDEX, "King A00", 0);
    player_count = 0;
    for (int i = 0; i < 16; ++i) {
        char name[20];
        std::snprintf(name, sizeof name, "A%02d", i);
        players[player_count++] = noble(name, 1000 - i, i == 0 ? FLAG_MALE | FLAG_MONARCH : FLAG_MALE);
    }
    current_player = noble("Last", 0);
    ++player_count;   // 17 lines: the pause after line 16 is the last one
    script_console_start("ab");
    rankings(false);
    EXPECT_EQ(script_console_keys_left(), 1u);
}

TEST_F(rankings_roll, rulers_of_camelot_with_their_reigns) {
    std::strcpy(today, "7/14/91");
    auto crowned = [](const char* name, const char* date) {
        monarch_record m{};
        std::strcpy(m.monarch_name_field, name);
        std::strcpy(m.crowned_on, date);
        std::string b;
        put_monarch_record(b, m);
        return b;
    };
    write("tv2/monarchs.tvl", crowned("King Bors", "7/1/91") + crowned("Queen Gwen", "7/11/91") +
                                  crowned("King Cai", "7/14/91") + std::string(30, 'x'));
    script_console_start("x");
    rulers_list();
    std::string screen = script_console_screen();
    char line[100];
    std::snprintf(line, sizeof line, "%-37.37s   %8.8s         %3d\r\n", "King Bors", "7/1/91", 10);
    EXPECT_NE(screen.find(line), std::string::npos) << screen;
    std::snprintf(line, sizeof line, "%-37.37s   %8.8s         %3d\r\n", "Queen Gwen", "7/11/91", 3);
    EXPECT_NE(screen.find(line), std::string::npos);
    // Crowned today: a reign of 0 days; the partial record after him is no one.
    std::snprintf(line, sizeof line, "%-37.37s   %8.8s         %3d\r\n", "King Cai", "7/14/91", 0);
    EXPECT_NE(screen.find(line), std::string::npos);
    EXPECT_EQ(script_console_keys_left(), 0u);

    platform_remove("tv2/monarchs.tvl");
    script_console_start("x");
    rulers_list();
    EXPECT_NE(script_console_screen().find("No true king or queen has yet ascended the throne!\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(script_console_keys_left(), 0u);
}

TEST_F(rankings_roll, rulers_continue_on_a_new_page_after_fourteen) {
    std::strcpy(today, "12/22/26");
    std::string file;
    for (int i = 0; i < 15; ++i) {
        monarch_record m{};
        std::snprintf(m.monarch_name_field, sizeof m.monarch_name_field, "King Number %d", i);
        std::snprintf(m.crowned_on, sizeof m.crowned_on, "12/%d/26", i + 1);
        put_monarch_record(file, m);
    }
    write("tv2/monarchs.tvl", file);
    script_console_start("ab");
    rulers_list();
    std::string screen = script_console_screen();
    size_t page = screen.find("RULERS of CAMELOT (continued)");
    ASSERT_NE(page, std::string::npos);
    EXPECT_LT(screen.find("King Number 12 "), page);   // printed when the fourteenth was read
    EXPECT_GT(screen.find("King Number 13 "), page);
    char last[100];
    std::snprintf(last, sizeof last, "%-37.37s   %8.8s         %3d\r\n", "King Number 14", "12/15/26", 7);
    EXPECT_NE(screen.find(last), std::string::npos);
    EXPECT_EQ(script_console_keys_left(), 0u);   // one pause per page

    // Exactly fourteen: the last monarch stands alone on the second page, and
    // the list still waits, so that he is seen.
    write("tv2/monarchs.tvl", file.substr(0, 14 * 46));
    script_console_start("abc");
    rulers_list();
    screen = script_console_screen();
    page = screen.find("RULERS of CAMELOT (continued)");
    ASSERT_NE(page, std::string::npos);
    EXPECT_GT(screen.find("King Number 13 "), page);
    EXPECT_EQ(script_console_keys_left(), 1u);

    // A roll with no coronation in it: the headings and the one wait.
    write("tv2/monarchs.tvl", "");
    script_console_start("a");
    rulers_list();
    screen = script_console_screen();
    EXPECT_NE(screen.find("Reign (Days)"), std::string::npos);
    EXPECT_EQ(screen.find("No true king"), std::string::npos);
    EXPECT_EQ(script_console_keys_left(), 0u);
}
