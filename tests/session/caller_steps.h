// caller_steps.h: a remote caller's way through the screens of a whole call:
// a key at every pause until the text he waits for asks him.
#pragma once

#include "session/session.h"
#include "kit/kingdom_files.h"
#include "kit/pty_line.h"
#include "world/players.h"

#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <vector>

namespace caller_steps {
const char* const PRESS = "<<*>> Press a Key <<*>>";
}

// What came after the caller's last match; the sysop's screen is read too
// whenever the caller's is, or its terminal would fill and hold the door.
inline std::string rest_of(line_end& caller, session& s) {
    s.seen("");
    return caller.since_mark();
}
inline std::string rest_of(session& caller, session&) {
    pollfd p{caller.fd(), POLLIN, 0};
    ::poll(&p, 1, 20);
    caller.seen("");
    return caller.since_mark();
}

// The caller presses a key at every pause until `text` asks him.
template <class Caller>
::testing::AssertionResult pressing_on_to(const std::string& text, Caller& caller, session& s,
                                          double seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string rest;
    while (std::chrono::steady_clock::now() < end) {
        rest = rest_of(caller, s);
        size_t m = rest.find(text), p = rest.find(caller_steps::PRESS);
        if (m != std::string::npos && (p == std::string::npos || m < p)) {
            (void)caller.expect(text);
            return ::testing::AssertionSuccess();
        }
        if (p != std::string::npos) {
            (void)caller.expect(caller_steps::PRESS);
            caller.type(" ");
        }
    }
    return ::testing::AssertionFailure() << "no \"" << text << "\"; the caller's screen ends:\n"
                                         << strip_ansi(rest);
}

// The shipped kingdom with Lady Gwen (JANE DOE), who last played yesterday
// and calls today on COM1.
inline bool lay_out_gwen(kingdom& k, uint16_t flags = 0) {
    if (!k.lay_out()) return false;
    std::vector<player_record> u = read_users_file(k.path("tv2/users.tvl"));
    player_record gwen = make_noble("JANE DOE", "Gwen", flags);
    std::strcpy(gwen.last_date, "12/21/26");
    u.push_back(gwen);
    write_users_file(k.path("tv2/users.tvl"), u);
    k.write_dorinfo("JANE", "DOE", 60, "COM1");
    return true;
}
