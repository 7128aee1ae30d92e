// market_kingdom.h: a test fixture for the shops and the arena: the roads'
// small kingdom with King Arthur reigning from Camelot, the caller standing
// there, and the shipped joust files in the test's tv2/.
#pragma once

#include "contests/contests.h"
#include "unit/roads_kingdom.h"

#include <functional>
#include <string>

class market_kingdom : public roads_kingdom {
protected:
    void SetUp() override {
        roads_kingdom::SetUp();
        for (const char* name : {"joust.tvl", "jousters.tvl"})
            write(std::string("tv2/") + name, source(std::string("data/tv2/") + name));
        player_record& king = rival("Arthur", "M5");
        king.flags = FLAG_MONARCH | FLAG_MALE;
        monarch = 0;
        camelot.guards = 0;
        std::strcpy(current_player.location, "M5");
    }
    // A fresh kingdom for the next case of a table.
    void afresh() {
        TearDown();
        SetUp();
    }
    // The caller becomes the monarch (the King's record steps aside).
    void crown_caller() {
        players[0].flags = FLAG_MALE;
        current_player.flags |= FLAG_MONARCH;
        monarch = MONARCH_CALLER;
        std::strcpy(monarch_name, "King Galahad");
        std::strcpy(player_title_word, "King");
    }
    // Runs `f` on the scripted keys; what the screen showed. `ended` tells
    // whether it ended the session (the script ran out).
    std::string run(const std::function<void()>& f, const std::string& keys, bool* ended = nullptr) {
        script_console_start(keys);
        door.leaving = false;
        bool gone = ends(f);
        if (ended) *ended = gone;
        return script_console_screen();
    }
    static bool has(const std::string& screen, const std::string& text) {
        return screen.find(text) != std::string::npos;
    }
};
