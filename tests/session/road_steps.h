// road_steps.h: the caller's keys on the roads in a whole call: pressing on
// through the screens to a text, back to the questing menu, and out.
#pragma once

#include "session/session.h"

#include <chrono>
#include <string>
#include <utility>
#include <poll.h>

// Presses a key at every "Press a Key" and declines the questions that come
// uninvited (the crown's abdication, the beggar at the gate) until `target`
// is on the screen.
inline ::testing::AssertionResult press_on_until(session& s, const std::string& target,
                                          double timeout_s = 15) {
    static const std::pair<const char*, const char*> answers[] = {
        {"<<*>> Press a Key <<*>>", " "},
        {"Dost thou wish to abdicate the throne?", "n"},
        {"Do you give him a piece of gold?", "n"},
    };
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

inline ::testing::AssertionResult to_the_menu(session& s) {
    return press_on_until(s, "What wouldst thou do now?");
}

// Types a command and its answers, then presses on back to the menu.
inline ::testing::AssertionResult play(session& s, const std::string& keys) {
    s.type(keys);
    return to_the_menu(s);
}

// Leaves through X and waits for the door to end.
inline void leave(session& s) {
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);
}
