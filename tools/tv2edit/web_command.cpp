// web_command.cpp: tv2edit web: the kingdom's chronicle written for the board's
// web site, and the setting that has every call's end write it anew.
#include "tv2edit.h"

#include "chronicle/chronicle.h"
#include "league/league.h"
#include "platform/platform.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "tv2edit: %s\n", why.c_str());
    return 1;
}

// tv2/web.cfg: the folder the door writes the chronicle into after each call.
bool write_setting(const std::string& out, std::string& why) {
    std::string text = "# The folder the door writes the web chronicle into at the end of every call\n"
                       "# (index.html, map.svg, season.svg, kingdom.json). Remove this file to stop it.\n" +
                       out + "\n";
    return write_league_file(WEB_SETTING, text, why);
}

}  // namespace

int web_command(int argc, char** argv) {
    if (argc < 4) return 2;
    bool every_call = false;
    long wait_s = 600;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every-call") == 0) {
            every_call = true;
        } else if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc) {
            wait_s = whole_number(argv[++i], 0, 86400);
            if (wait_s < 0) return fail("--wait takes seconds, 0 to 86400");
        } else {
            return 2;
        }
    }
    // The web folder is named from where the sysop stands.
    std::string out = platform_absolute_path(argv[3]);
    if (!enter_kingdom(argv[2])) return 1;
    // A caller's end of call writes the same files: one at a time.
    if (!platform_lock_for_life(DATA_DIR, int(wait_s * 1000))) {
        std::fprintf(stderr, "tv2edit: the kingdom stayed in use for %ld seconds; nothing was done\n", wait_s);
        return 3;
    }
    std::strcpy(today, system_date_string().c_str());
    if (!load_kingdom_files()) return fail("the kingdom's users and counties files cannot be read");
    std::string why;
    if (every_call && !write_setting(out, why)) return fail(std::string("cannot write ") + WEB_SETTING + ": " + why);
    if (!write_chronicle(out, why)) return fail("the chronicle could not be written: " + why);
    std::printf("Wrote the chronicle into %s (index.html, map.svg, season.svg, kingdom.json).\n", out.c_str());
    if (every_call) std::printf("%s now has the end of every call write it anew.\n", WEB_SETTING);
    return 0;
}
