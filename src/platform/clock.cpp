// clock.cpp: the monotonic session clock, pauses, the system date and the seed,
// with the test settings that make a session repeatable (TV2_DATE, TV2_SEED,
// TV2_CLOCK_SCALE).
#include "platform/clock.h"
#include "platform/console.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <csignal>
#include <poll.h>

namespace {

using steady = std::chrono::steady_clock;
const steady::time_point start_mark = steady::now();

// The test setting, read once: every wait of the door, on the console or the
// line, runs on this one clock.
double clock_scale() {
    static double scale = [] {
        const char* s = std::getenv("TV2_CLOCK_SCALE");
        double v = s ? std::strtod(s, nullptr) : 1.0;
        return v > 0 ? v : 1.0;
    }();
    return scale;
}

double real_seconds() {
    std::chrono::duration<double> d = steady::now() - start_mark;
    return d.count() * clock_scale();
}

// A pause ends at once when the BBS takes the line back: the hang-up signals
// are held while the mark is read and let in only within the wait itself, so
// one that comes at any moment, even just before, cuts the pause short.
void real_pause_ms(int ms) {
    if (ms <= 0) return;
    platform_console_flush();   // what was shown before a pause is seen during it
    sigset_t hang_ups, before;
    sigemptyset(&hang_ups);
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&hang_ups, sig);
    sigprocmask(SIG_BLOCK, &hang_ups, &before);
    steady::time_point end = steady::now() + std::chrono::microseconds(long(ms * 1000.0 / clock_scale()));
    while (!platform_hangup_seen()) {
        steady::duration left = end - steady::now();
        if (left <= steady::duration::zero()) break;
        long ns = long(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
        timespec wait{ns / 1000000000L, ns % 1000000000L};
        ::ppoll(nullptr, 0, &wait, &before);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

const clock_backend real_clock = {real_seconds, real_pause_ms};
const clock_backend* active = &real_clock;

}  // namespace

void platform_clock_use(const clock_backend* backend) { active = backend ? backend : &real_clock; }

double platform_seconds() { return active->seconds(); }

namespace {

void (*before_pause)() = nullptr;

}  // namespace

void platform_before_pause(void (*hook)()) { before_pause = hook; }

void platform_pause_ms(int ms) {
    if (before_pause && ms > 0) before_pause();
    active->pause_ms(ms);
}

int platform_real_ms(int ms) {
    if (ms <= 0) return 0;
    return int(std::ceil(ms / clock_scale()));
}

void platform_date(int& month, int& day, int& year) {
    const char* fixed = std::getenv("TV2_DATE");
    if (fixed && std::sscanf(fixed, "%d/%d/%d", &month, &day, &year) == 3) {
        if (year < 100) year += year < 70 ? 2000 : 1900;
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    month = local.tm_mon + 1;
    day = local.tm_mday;
    year = local.tm_year + 1900;
}

std::string platform_date_time() {
    int month, day, year;
    platform_date(month, day, year);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

uint32_t platform_time_seed() {
    const char* fixed = std::getenv("TV2_SEED");
    if (fixed) return uint32_t(std::strtoul(fixed, nullptr, 10));
    return uint32_t(std::time(nullptr));
}
