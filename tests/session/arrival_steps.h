// arrival_steps.h: the caller's keys through the arrival screens of a whole
// call, shared by the session tests of the arrival and the court.
#pragma once

#include "kit/kingdom_files.h"
#include "session/session.h"
#include "world/players.h"

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

// The intro, the sysop's note and the welcome banner, each passed with a key.
inline void pass_welcome(session& s) {
    for (const char* text : {"Twenty moves a day", "A word from thy Sysop", "Welcome to Torvasken!"}) {
        ASSERT_TRUE(s.expect(text));
        ASSERT_TRUE(s.expect("Press a Key"));
        s.type(" ");
    }
}

// A noble's status screens, from his forces to where he stands.
inline void pass_noble_status(session& s) {
    ASSERT_TRUE(s.expect("Our Ruler is the Magnificent"));
    s.type(" ");
    ASSERT_TRUE(s.expect("Here be the fiefs of"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("Thou art at "));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
}

// The arrival is over: once the session loop clears the screen (or a later
// screen is waiting for him) the caller hangs up, and the call ends through
// the saving exit.
inline void hang_up(session& s) {
    s.settle(5);
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
}

// Waits for the Camelot menu's prompt; a beggar met on the way is kicked
// (and `beggar_met` set, when given).
inline void camelot_prompt_past_beggar(session& s, bool* beggar_met = nullptr) {
    for (int tries = 0; tries < 300; ++tries) {
        if (s.maybe("Enter your selection : ", 0.1)) return;
        if (s.maybe("Do you give him a piece of gold?  ", 0)) {
            if (beggar_met) *beggar_met = true;
            s.type("n");
            ASSERT_TRUE(s.expect("You chuckle at the epithet"));
            ASSERT_TRUE(s.expect("Press a Key"));
            s.type(" ");
        }
    }
    FAIL() << "the Camelot menu never asked";
}

inline std::vector<player_record> users(const kingdom& k) { return read_users_file(k.path("tv2/users.tvl")); }

// The shipped king under a name a drop file can give (ARTHUR PENDRAGON), last
// seen on `last_date`.
inline player_record as_pendragon(player_record king, const char* last_date) {
    std::strcpy(king.bbs_name, "ARTHUR PENDRAGON");
    std::strcpy(king.game_name, "Arthur Pendragon");
    std::strcpy(king.last_date, last_date);
    return king;
}

// A fresh noble as registration makes him, last seen on `last_date`.
inline player_record noble_seen(const char* bbs, const char* name, uint16_t flags, const char* last_date) {
    player_record p = make_noble(bbs, name, flags);
    std::strcpy(p.last_date, last_date);
    return p;
}
