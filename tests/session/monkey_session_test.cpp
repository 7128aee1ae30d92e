// monkey_session_test.cpp: callers who type nonsense. Whatever keys arrive, the
// door must neither crash, hang nor stop for want of data, must leave at once
// when the BBS hangs up, and must leave a kingdom that tv2edit finds sound.
#include "kit/kingdom_files.h"
#include "session/session.h"
#include "world/players.h"

#include <csignal>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Keys a confused caller might press: the menus' letters, numbers, answers,
// Enter, backspace and a few stray controls.
std::string nonsense(std::mt19937& dice, int count) {
    static const std::string keys = "abcdefghijklmnopqrstuvwxyz0123456789+-? \r\r\r\r\b ynYN";
    std::string typed;
    for (int i = 0; i < count; ++i) typed += keys[dice() % keys.size()];
    return typed;
}

// Two nobles with the means to get into trouble: knights, gold, potions, one
// in Camelot and one out on the roads.
void seat_nobles(const kingdom& k) {
    auto records = read_users_file(k.path("tv2/users.tvl"));
    player_record jane = make_noble("JANE DOE", "Jane", FLAG_ANSI);
    player_record john = make_noble("JOHN DOE", "John", FLAG_MALE | FLAG_NARROW);
    for (player_record* p : {&jane, &john}) {
        p->knights = 60;
        p->gold = 2000;
        p->potions = 5;
        std::snprintf(p->last_date, sizeof p->last_date, "12/20/26");
    }
    std::snprintf(john.location, sizeof john.location, "L6");
    records.push_back(jane);
    records.push_back(john);
    write_users_file(k.path("tv2/users.tvl"), records);
}

bool kingdom_sound(const kingdom& k) {
    std::string cmd = std::string(TV2EDIT_BINARY) + " check '" + k.dir + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace

class monkey : public ::testing::TestWithParam<unsigned> {};

TEST_P(monkey, nonsense_never_breaks_the_door_or_the_kingdom) {
    {
        unsigned seed = GetParam();
        kingdom k;
        ASSERT_TRUE(k.lay_out());
        seat_nobles(k);
        std::mt19937 dice(seed);
        // Calls on three days by both nobles, each finding what the last saved.
        int call = 0;
        for (const char* date : {"12/22/2026", "12/22/2026", "12/23/2026", "12/24/2026"}) {
            k.write_dorinfo(++call % 2 ? "JANE" : "JOHN", "DOE");
            session s(k.dir, {}, {{"TV2_SEED", std::to_string(seed)}, {"TV2_DATE", date}});
            for (int burst = 0; burst < 40 && !s.seen("Returning you to your BBS"); ++burst) {
                s.type(nonsense(dice, 10));
                s.settle(5);   // the door has read the burst and waits for more
            }
            s.signal(SIGHUP);
            EXPECT_EQ(s.wait_exit(5), 0) << "seed " << seed << " " << date << "\n"
                                         << strip_ansi(s.screen().substr(s.screen().size() > 2000 ? s.screen().size() - 2000 : 0));
            EXPECT_FALSE(s.seen("not operational")) << "seed " << seed;
            EXPECT_TRUE(kingdom_sound(k)) << "seed " << seed << " " << date;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(seeds, monkey, ::testing::Values(1u, 2u, 3u, 4u));
