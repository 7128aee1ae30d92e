// door_in_pty.h: what the benchmarks share to run the real door: a shipped
// kingdom with a local caller's drop file, and the door started on a pty there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <pty.h>
#include <string>
#include <unistd.h>

// Lays out the shipped kingdom in dir and writes a DORINFO1.DEF for the caller
// `first` BENCH, local unless `com` names a port; false when tv2edit could not
// lay it out.
inline bool bench_kingdom(const std::string& dir, const char* first, const char* com = "COM0") {
    std::string make = std::string(TV2EDIT_BINARY) + " new " + dir + " --force >/dev/null 2>&1";
    bool laid_out = std::system(make.c_str()) == 0;
    std::FILE* d = std::fopen((dir + "/dorinfo1.def").c_str(), "w");
    if (!d) return false;
    std::fprintf(d, "BBS\nTHE\nSYSOP\n%s\n0 BAUD,N,8,1\n0\n%s\nBENCH\nX\n1\n10\n120\n", com, first);
    std::fclose(d);
    return laid_out;
}

// Starts the door in dir on a new pseudo-terminal; its pid, the master side in `master`.
inline pid_t start_door_in(const std::string& dir, int& master) {
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execl(TV2_BINARY, TV2_BINARY, (char*)nullptr);
        ::_exit(127);
    }
    return pid;
}
