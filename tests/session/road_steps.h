// road_steps.h: whole calls out on the roads: a shipped kingdom with one more
// noble whose record the test shapes, its squares changed before the call,
// and the keys that press on through the screens to the questing menu.
#pragma once

#include "kingdom/kingdom.h"
#include "kit/kingdom_files.h"
#include "platform/console_script.h"
#include "session/session.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

constexpr const char* TODAY = "12/22/26";

// A shipped kingdom with one more noble, John Doe, whose record the test shapes.
struct road_kingdom {
    kingdom k;
    bool ready = false;

    explicit road_kingdom(const std::function<void(player_record&)>& shape) {
        if (!k.lay_out()) return;
        k.write_dorinfo("JOHN", "DOE");
        std::strcpy(today, TODAY);
        player_record me;
        init_new_player(me, "JOHN DOE", "John Doe", false, false, true);
        shape(me);
        // The kingdom's day has already turned today: the dragon stays put
        // and the squares stay as the test lays them.
        std::string users = k.read_file("tv2/users.tvl");
        std::FILE* f = fmemopen(users.data(), PLAYER_RECORD_SIZE, "rb");
        player_record king{};
        bool ok = read_player(f, king);
        std::fclose(f);
        if (!ok) return;
        std::strcpy(king.last_date, TODAY);
        std::string rebuilt;
        put_player(rebuilt, king);
        put_player(rebuilt, me);
        k.write_file("tv2/users.tvl", rebuilt + users.substr(PLAYER_RECORD_SIZE));
        ready = true;
    }
    // Changes squares of the counties file through the world's own load and save.
    void edit_counties(const std::function<void()>& change) {
        auto back = std::filesystem::current_path();
        std::filesystem::current_path(k.dir);
        script_console_start("");
        reset_session();
        load_world();
        change();
        std::string bytes = counties_file_bytes();
        script_console_stop();
        std::filesystem::current_path(back);
        k.write_file("tv2/counties.tvl", bytes);
    }
    // John Doe as the door saved him (a blank record when it did not).
    player_record saved() const {
        return user_named(k.path("tv2/users.tvl"), "JOHN DOE").value_or(player_record{});
    }
};

inline void set_terrain(const char* location, int16_t terrain, int16_t guards = 0) {
    county_record& c = counties[county_index(location)];
    c.terrain = terrain;
    c.guards = guards;
    c.city = nullptr;
}

using screen_answers = std::vector<std::pair<const char*, const char*>>;

// Presses a key at every "Press a Key" and declines the questions that come
// uninvited (the crown's abdication, the beggar at the gate) until `target`
// is on the screen; `more` answers other questions on the way.
inline ::testing::AssertionResult press_on_until(session& s, const std::string& target,
                                          double timeout_s = 15, const screen_answers& more = {}) {
    screen_answers answers = {
        {"<<*>> Press a Key <<*>>", " "},
        {"Dost thou wish to abdicate the throne?", "n"},
        {"Do you give him a piece of gold?", "n"},
    };
    answers.insert(answers.end(), more.begin(), more.end());
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < end) {
        s.seen("");
        std::string rest = s.since_mark();
        size_t first = rest.find(target);
        const char* answer = nullptr;
        const char* asked = nullptr;
        for (auto& [question, reply] : answers) {
            size_t at = rest.find(question);
            if (at < first) {
                first = at;
                asked = question;
                answer = reply;
            }
        }
        if (!asked && first != std::string::npos) return s.expect(target);
        if (asked) {
            s.expect(asked);
            s.type(answer);
            continue;
        }
        pollfd pf{s.fd(), POLLIN, 0};
        ::poll(&pf, 1, 200);
    }
    return ::testing::AssertionFailure() << "never saw \"" << target << "\"; the screen ends:\n"
                                         << strip_ansi(s.since_mark());
}

// The questing menu's prompt comes before its list of commands: the list is
// read once the door waits for the command.
inline ::testing::AssertionResult to_the_menu(session& s) {
    ::testing::AssertionResult at = press_on_until(s, "What wouldst thou do now?");
    if (at) s.settle();
    return at;
}

// Types a command and its answers, then presses on back to the menu.
inline ::testing::AssertionResult play(session& s, const std::string& keys) {
    s.type(keys);
    return to_the_menu(s);
}

// The square named after a prefix on the screen, as "reappeared in the kingdom at ".
inline std::string square_after(const std::string& screen, const std::string& prefix) {
    size_t at = screen.find(prefix);
    if (at == std::string::npos) return "";
    return screen.substr(at + prefix.size(), 2);
}

// Leaves through X and waits for the door to end.
inline void leave(session& s) {
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);
}

// Fails a test whose kingdom could not be laid out.
#define NEED(kingdom) \
    if (!(kingdom).ready) GTEST_FAIL() << "tv2edit could not lay out the kingdom"
