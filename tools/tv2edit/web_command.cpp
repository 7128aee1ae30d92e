// web_command.cpp: tv2edit web: the kingdom's chronicle written for the board's
// web site, and the setting that has every call's end write it anew.
#include "tv2edit.h"

#include "chronicle/chronicle.h"
#include "league/league.h"
#include "platform/folders.h"
#include "world/record_file.h"

#include <cstdio>

namespace {

// tv2/web.cfg: the folder the door writes the chronicle into after each call.
bool write_setting(const std::string& out, std::string& why) {
    std::string text = "# The folder the door writes the web chronicle into at the end of every call\n"
                       "# (index.html, map.svg, season.svg, kingdom.json). Remove this file to stop it.\n" +
                       out + "\n";
    return replace_file(WEB_SETTING, text, &why);
}

}  // namespace

int web_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 2) {
        std::fputs("usage: tv2edit web DIR OUT [--every-call] [--wait SECONDS]\n", stderr);
        return 2;
    }
    // The web folder is named from where the sysop stands.
    std::string out = platform_absolute_path(opt.words[1]);
    // Under the kingdom's lock, as a caller's end of call writes the same files.
    if (int status = open_kingdom(opt.words[0], opt.wait_s, true)) return status;
    std::string why;
    if (opt.every_call && !write_setting(out, why)) return tool_fault(std::string("cannot write ") + WEB_SETTING + ": " + why);
    if (!write_chronicle(out, why)) return tool_fault("the chronicle could not be written: " + why);
    std::printf("Wrote the chronicle into %s (index.html, map.svg, season.svg, kingdom.json).\n", out.c_str());
    if (opt.every_call) std::printf("%s has the end of every call write it anew.\n", WEB_SETTING);
    return 0;
}
