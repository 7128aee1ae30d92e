// line_watch.cpp: the two watches of every key wait that give the line back to
// the BBS: the carrier test and the idle watchdog.
#include "term/term.h"

#include "call/call.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "serial/serial.h"

bool carrier_lost() {
    if (!door.remote) return false;
    // Once a loss is confirmed the call is over: the way out asks again and
    // again, and a caller who is gone is not waited for twice.
    if (door.carrier_dropped) return true;
    if (platform_hangup_seen()) {
        log_call_end(HANG_UP_SIGNALLED);
        return true;
    }
    if (serial_modem_status(door.port) & MODEM_CARRIER) return false;
    // A dropout shorter than 2 seconds is line noise, not a hang-up.
    platform_pause_ms(2000);
    if (!platform_hangup_seen() && (serial_modem_status(door.port) & MODEM_CARRIER)) return false;
    door.carrier_dropped = true;
    log_call_end("Carrier lost: the caller hung up; the call ended.");
    return true;
}

int idle_wait_ms(int32_t start, int32_t last_beep) {
    // The first bell at two minutes; the next when ten seconds have passed since the last.
    double due = last_beep + 10 > start + 120 ? last_beep + 10 : start + 120;
    double ms = (due - now_fraction()) * 1000.0 + 1;
    return ms < 1 ? 1 : ms > 1e9 ? 1000000000 : int(ms);
}

int32_t idle_check(int32_t start, int32_t last_beep) {
    double now = now_fraction();
    if (now - start < 120) return 0;
    if (last_beep + 10 >= now) return last_beep;
    int32_t t = int32_t(now);
    if (t - start > 180) {
        log_call_end("The caller sat idle for three minutes; the call ended.");
        end_call();
    }
    if (door.remote) {
        send_char(7);
        send_char(7);
    }
    platform_console_bell();
    platform_console_bell();
    return t + 1;
}
