// clock_script.cpp: the scripted clock: a reading that moves only by the
// door's waits and pauses, and the caller's events that run as it passes them.
#include "platform/clock_script.h"

#include "platform/clock.h"

#include <cmath>
#include <cstdint>
#include <map>

namespace {

// Whole microseconds, so that sums of waits are exact: twenty waits of 50 ms
// are one second, not a hair less.
int64_t now = 0;
bool running = false;
std::multimap<int64_t, std::function<void()>> events;

int64_t micros(double seconds) { return std::llround(seconds * 1e6); }

// Runs every event due by `until`, each with the clock at its own time.
void run_events_to(int64_t until) {
    while (!events.empty() && events.begin()->first <= until) {
        auto first = events.begin();
        if (first->first > now) now = first->first;
        std::function<void()> event = std::move(first->second);
        events.erase(first);
        event();
    }
}

double s_seconds() { return double(now) / 1e6; }

void s_pause_ms(int ms) {
    if (ms <= 0) return;
    int64_t until = now + int64_t(ms) * 1000;
    run_events_to(until);
    now = until;
}

const clock_backend script_backend = {s_seconds, s_pause_ms};

}  // namespace

void script_clock_start(double at) {
    now = micros(at);
    events.clear();
    running = true;
    platform_clock_use(&script_backend);
}

void script_clock_stop() {
    events.clear();
    running = false;
    platform_clock_use(nullptr);
}

bool script_clock_running() { return running; }

void script_clock_at(double at, std::function<void()> event) {
    events.emplace(micros(at), std::move(event));
}

bool script_clock_wait(int ms, const std::function<bool()>& ready) {
    if (!running || ms <= 0) {
        if (running) run_events_to(now);
        return ready();
    }
    int64_t until = now + int64_t(ms) * 1000;
    for (;;) {
        run_events_to(now);
        if (ready()) return true;
        if (events.empty() || events.begin()->first > until) break;
        now = events.begin()->first;   // on to the next thing the caller does
    }
    now = until;
    return ready();
}
