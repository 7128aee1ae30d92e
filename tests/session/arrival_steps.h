// arrival_steps.h: the caller's keys through the arrival screens of a whole
// call, shared by the session tests of the arrival and the court.
#pragma once

#include "kingdom_files.h"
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
