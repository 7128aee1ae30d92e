// crash_points.cpp: the crash points of the test builds, linked over the
// door's own (which stop nowhere): when TV2_CRASH_AT names the point, the
// program kills itself there at once, as a power cut or kill -9 would.
#include "platform/folders.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

void platform_crash_point(const char* point) {
    const char* at = std::getenv("TV2_CRASH_AT");
    if (at && std::strcmp(at, point) == 0) std::raise(SIGKILL);
}
