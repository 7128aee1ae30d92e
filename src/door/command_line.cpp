// command_line.cpp: the door's command line: one drop-file path, or a plea for
// help or the version; an unknown option is refused rather than taken for a
// drop file the BBS never wrote.
#include "door/command_line.h"

#include "call/call.h"
#include "term/kit.h"

#include <cstring>

command_line read_command_line(int argc, char** argv) {
    command_line c;
    bool path_taken = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            c.action = command_line::HELP;
            return c;
        }
        if (std::strcmp(a, "--version") == 0 || std::strcmp(a, "-V") == 0) {
            c.action = command_line::VERSION;
            return c;
        }
        if (a[0] == '-') {
            c.action = command_line::REFUSED;
            c.complaint = std::string("torvasken: unknown option '") + a +
                          "' (torvasken --help lists what it takes)";
            return c;
        }
        // The drop file is the first path; BBSes that add more are not refused.
        if (!path_taken) c.drop_file = a;
        path_taken = true;
    }
    return c;
}

const char* drop_file_style(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if (equal_nocase(name, "door32.sys")) return "DR32";
    if (equal_nocase(name, "door.sys")) return "DSYS";
    if (find_nocase(path, ".txt") >= 0) return "WWIV";
    return "RBBS";
}

const char* door_help_text() {
    return "Usage: torvasken [DROPFILE]\n"
           "Torvasken! II, a door game: the BBS runs it for one caller at a time, in the\n"
           "directory that holds the kingdom (tv2/; lay one out with: tv2edit new DIR).\n"
           "  DROPFILE   DORINFO1.DEF (the default), CHAIN.TXT (any name with .txt),\n"
           "             DOOR32.SYS or DOOR.SYS; found without regard to case\n"
           "  --help     this text        --version  the version\n"
           "The line: TV2_COM1..TV2_COM4=DEVICE|stdio|fd:N, TV2_TELNET=off|on|auto.\n"
           "More in man torvasken.\n";
}

std::string door_version_text() { return std::string("torvasken (Torvasken! II) ") + DOOR_VERSION + "\n"; }
