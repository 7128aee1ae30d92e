// session_clock.cpp: the caller's time on the BBS: the warning in the last five
// minutes and the end when it is spent.
#include "door/door.h"

#include "call/call.h"
#include "term/term.h"

#include <cstdio>

void check_time_left() {
    int32_t left = int32_t(door.seconds_allowed - now_fraction());
    if (left < 1) {
        print_text("Times Up!");
        log_call_end("The caller's time on the BBS ran out; the call ended.");
        end_call();
    }
    if (left < 300) {
        char line[82];
        std::snprintf(line, sizeof line, "You have %d minutes and %d seconds left.", int(left / 60),
                      int(left % 60));
        center(line);
    }
}
