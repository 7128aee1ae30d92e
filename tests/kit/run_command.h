// run_command.h: a shell command run by a test: what it printed and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs `command` with its error output joined to its output (in `out`); the
// exit status, 128 + the signal for one killed, -1 when it could not run.
inline int run_command(const std::string& command, std::string* out = nullptr) {
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = ::pclose(p);
    if (out) *out = text;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;   // a shell tells a killed child as 128 + signal
}
