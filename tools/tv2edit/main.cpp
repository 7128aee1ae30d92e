// main.cpp: tv2edit's command line: new, check, dump, league and web, the help and
// the version.
#include "tv2edit.h"

#include "call/call.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const USAGE =
    "usage: tv2edit new DIR [--force]   lay out the shipped kingdom in DIR/tv2/\n"
    "       tv2edit check DIR           check every data file of DIR/tv2/\n"
    "       tv2edit dump KIND DIR       list the records of one file, KIND one of\n"
    "                                   users counties messages thugs docket\n"
    "                                   judgment penalties monarchs\n"
    "       tv2edit league init DIR --league N --board N --name NAME --address Z:N/N\n"
    "                           --inbound PATH --outbound PATH [--force]\n"
    "                                   write DIR/tv2/league.cfg for this board\n"
    "       tv2edit league keygen DIR [--force]\n"
    "                                   make this board's signing key pair\n"
    "       tv2edit league export DIR [--wait SECONDS]\n"
    "       tv2edit league import DIR [--wait SECONDS]\n"
    "                                   the nightly packets out and in\n"
    "       tv2edit web DIR OUT [--every-call] [--wait S]  the web chronicle in OUT\n"
    "       tv2edit --help | --version  (more in man tv2edit)\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// An option the tool does not know is named, never taken for a directory.
int unknown_option(const char* option) {
    std::fprintf(stderr, "tv2edit: unknown option '%s' (tv2edit --help lists what it takes)\n",
                 option);
    return 2;
}

// new, check and dump take no option but new's --force; the league's
// commands read their own.
int refused_option(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (i > 1 && (std::strcmp(argv[1], "league") == 0 || std::strcmp(argv[1], "web") == 0)) return 0;
        if (argv[i][0] == '-' && std::strcmp(argv[i], "--force") != 0) return unknown_option(argv[i]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return std::fputs(USAGE, stdout) < 0;
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0)
        return std::printf("tv2edit (Torvasken! II) %s\n", DOOR_VERSION) < 0;
    if (int refused = refused_option(argc, argv)) return refused;
    if (argc < 3) return usage();
    std::string command = argv[1];
    if (command == "new") {
        bool force = false;
        std::string dir;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--force") == 0)
                force = true;
            else if (dir.empty())
                dir = argv[i];
            else
                return usage();
        }
        if (dir.empty()) return usage();
        return new_kingdom(dir, force);
    }
    if (command == "league") {
        int status = league_command(argc, argv);
        return status == 2 ? usage() : status;
    }
    if (command == "web") {
        int status = web_command(argc, argv);
        return status == 2 ? usage() : status;
    }
    if (command == "check" && argc == 3) return check_kingdom(argv[2]);
    if (command == "dump" && argc == 4) return dump_file(argv[2], argv[3]);
    return usage();
}
