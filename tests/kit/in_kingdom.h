// in_kingdom.h: a test fixture that runs game functions in-process inside a
// temporary directory (with its own tv2/), on the scripted console; and what
// every kingdom of the tests is built with (kingdoms.h): cities and nobles
// placed by hand, the crown, the screen read back, runs on scripted keys.
#pragma once

#include "call/call.h"
#include "faults/file_faults.h"
#include "kingdom/kingdom.h"
#include "kit/kingdom_files.h"
#include "kit/seeds.h"
#include "platform/clock_script.h"
#include "platform/console_script.h"
#include "world/counties.h"
#include "world/players.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

// Runs f as the top of the program would: a call that ends runs the saving exit.
template <class F>
void as_the_top(F f) {
    try {
        f();
    } catch (const call_ended&) {
        leave_door();
    }
}

class in_kingdom : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tv2unit.XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::create_directories(dir_ + "/tv2");
        std::filesystem::current_path(dir_);
        reset_session();
        // The dice start the same in every case, whatever ran before it.
        seed_random(1);
        script_console_start("");
    }
    // For kingdoms played on the scripted console alone: the game's pauses
    // pass on a clock of the test's own, at once. (Tests of a real line keep
    // the real clock, which the line's own waits follow.)
    static void start_scripted_clock() {
        if (!script_clock_running()) script_clock_start();
    }
    void TearDown() override {
        script_clock_stop();
        script_console_stop();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes a file relative to the kingdom's directory.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs f; true when it ended the program (door_exit), its status in `status`.
    template <class F>
    bool ends(F f, int* status = nullptr) {
        try {
            as_the_top(f);
        } catch (const door_exit& e) {
            if (status) *status = e.status;
            return true;
        }
        return false;
    }
    // A city of `owner` on the square of `index`, its books in cities[].
    static city_record& place_city(int index, const char* owner, int16_t tax, int16_t treasury, int16_t guards,
                                   uint16_t flags = 0) {
        counties[index].terrain = 0;
        counties[index].guards = guards;
        cities[index] = new_city(owner, tax, treasury, flags);
        counties[index].city = &cities[index];
        return cities[index];
    }
    // Every square its own location and the given terrain, guards none.
    static void lay_out_squares(int16_t terrain) {
        for (int i = 0; i < COUNTY_COUNT; ++i) {
            county_record& c = counties[i];
            c = county_record{};
            county_location(i, c.location);
            c.terrain = terrain;
        }
    }
    // One more noble after those in players[], standing on `location`.
    static player_record& add_noble(const char* name, const char* location) {
        player_record& r = players[player_count - 1];
        r = player_record{};
        std::strcpy(r.game_name, name);
        std::strcpy(r.location, location);
        r.flags = FLAG_MALE;
        ++player_count;
        return r;
    }
    // The caller becomes the King (players[0], the King before him, steps aside).
    static void crown_caller() {
        players[0].flags = FLAG_MALE;
        current_player.flags |= FLAG_MONARCH;
        monarch = MONARCH_CALLER;
        std::snprintf(monarch_name, sizeof monarch_name, "King %s", current_player.game_name);
        std::strcpy(player_title_word, "King");
    }
    // Runs `f` on the scripted keys; what the screen showed. `ended` tells
    // whether it ended the session (the script ran out, or the caller left).
    std::string run(const std::function<void()>& f, const std::string& keys, bool* ended = nullptr) {
        script_console_start(keys);
        door.leaving = false;   // a session ended by the last run starts again
        bool gone = ends(f);
        if (ended) *ended = gone;
        return script_console_screen();
    }
    static std::string screen() { return script_console_screen(); }
    static bool shown(const std::string& text) { return screen().find(text) != std::string::npos; }
    static bool has(const std::string& screen, const std::string& text) {
        return screen.find(text) != std::string::npos;
    }
    static size_t count(const std::string& hay, const std::string& needle) {
        size_t n = 0;
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
        return n;
    }
    std::string dir_;
    std::filesystem::path old_;
};
