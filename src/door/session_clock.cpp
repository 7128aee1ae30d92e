// session_clock.cpp: the three checks that give the line back to the BBS: the
// carrier test, the idle watchdog of every key wait, and the time left.
#include "door/door.h"

#include "platform/platform.h"
#include "serial/serial.h"
#include "term/term.h"
#include "world/world.h"

#include <cstdio>

int32_t now_seconds() { return int32_t(platform_seconds()); }
double now_fraction() { return platform_seconds(); }

bool carrier_lost() {
    if (!door.remote) return false;
    // Once a loss is confirmed the call is over: the way out asks again and
    // again, and a caller who is gone is not waited for twice.
    if (door.carrier_dropped || platform_hangup_seen()) return true;
    if (serial_modem_status(door.port) & MODEM_CARRIER) return false;
    // A dropout shorter than 2 seconds is line noise, not a hang-up.
    platform_pause_ms(2000);
    if (!platform_hangup_seen() && (serial_modem_status(door.port) & MODEM_CARRIER)) return false;
    door.carrier_dropped = true;
    return true;
}

int32_t idle_check(int32_t start, int32_t last_beep) {
    double now = now_fraction();
    if (now - start < 120) return 0;
    if (last_beep + 10 >= now) return last_beep;
    int32_t t = int32_t(now);
    if (t - start > 180) leave_door();
    if (door.remote) {
        send_char(7);
        send_char(7);
    }
    platform_console_bell();
    platform_console_bell();
    return t + 1;
}

void check_time_left() {
    int32_t left = int32_t(door.seconds_allowed - now_fraction());
    if (left < 1) {
        print_text("Times Up!");
        leave_door();
    }
    if (left < 300) {
        char line[82];
        std::snprintf(line, sizeof line, "You have %d minutes and %d seconds left.", int(left / 60),
                      int(left % 60));
        center(line);
    }
}
