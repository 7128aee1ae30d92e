// run_in.h: a shell command run by a test in a folder, its output and its
// errors kept apart.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

struct ran {
    int status;
    std::string out, err;
};

// Runs a command in `dir` with its output and errors kept apart.
inline ran run_in(const std::string& dir, const std::string& command) {
    std::string out = dir + "/.out", err = dir + "/.err";
    std::string cmd = "cd '" + dir + "' && " + command + " >'" + out + "' 2>'" + err + "' </dev/null";
    int st = std::system(cmd.c_str());
    ran r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, "", ""};
    std::FILE* f;
    char buf[4096];
    size_t n;
    for (auto [path, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        if (!(f = std::fopen(path.c_str(), "rb"))) continue;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
        std::fclose(f);
        std::filesystem::remove(path);
    }
    return r;
}
