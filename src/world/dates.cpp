// dates.cpp: today's date as the data files write it (M/D/YY) and the day
// numbers by which sentences, contracts and messages age.
#include "world/calendar.h"

#include <cstdlib>
#include <cstring>

namespace {

// Days from 1/1/1970 to a civil date (proleptic Gregorian).
long days_from_civil(long y, long m, long d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

int16_t day_number(const char* date) {
    size_t len = std::strlen(date);
    long year = len >= 2 ? std::atol(date + len - 2) : 0;
    year += 1900;
    if (year < 1970) year += 100;   // 00-69 are the 2000s
    long month = std::atol(date);
    const char* slash = std::strchr(date, '/');
    long day = slash ? std::atol(slash + 1) : 1;
    return int16_t(days_from_civil(year, month, day));
}
