// main.cpp: tv2edit's command line: new, check and dump.
#include "tv2edit.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tv2edit new DIR [--force]   lay out the shipped kingdom in DIR/tv2/\n"
                 "       tv2edit check DIR           check every data file of DIR/tv2/\n"
                 "       tv2edit dump KIND DIR       list the records of one file, KIND one of\n"
                 "                                   users counties messages thugs docket\n"
                 "                                   judgment penalties monarchs\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (command == "check" && argc == 3) return check_kingdom(argv[2]);
    if (command == "dump" && argc == 4) return dump_file(argv[2], argv[3]);
    return usage();
}
