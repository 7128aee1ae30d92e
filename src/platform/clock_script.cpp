// clock_script.cpp: the scripted clock: a reading that moves only by the
// door's waits and pauses, and the caller's events that run as it passes them.
#include "platform/clock_script.h"

#include "platform/platform.h"

#include <map>

namespace {

double now = 0;
bool running = false;
std::multimap<double, std::function<void()>> events;

// Runs every event due by `until`, each with the clock at its own time.
void run_events_to(double until) {
    while (!events.empty() && events.begin()->first <= until) {
        auto first = events.begin();
        if (first->first > now) now = first->first;
        std::function<void()> event = std::move(first->second);
        events.erase(first);
        event();
    }
}

double s_seconds() { return now; }

void s_pause_ms(int ms) {
    if (ms <= 0) return;
    double until = now + ms / 1000.0;
    run_events_to(until);
    now = until;
}

const clock_backend script_backend = {s_seconds, s_pause_ms};

}  // namespace

void script_clock_start(double at) {
    now = at;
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
    events.emplace(at, std::move(event));
}

bool script_clock_wait(int ms, const std::function<bool()>& ready) {
    if (!running || ms <= 0) {
        if (running) run_events_to(now);
        return ready();
    }
    double until = now + ms / 1000.0;
    for (;;) {
        run_events_to(now);
        if (ready()) return true;
        if (events.empty() || events.begin()->first > until) break;
        now = events.begin()->first;   // on to the next thing the caller does
    }
    now = until;
    return ready();
}
