// folders.cpp: folder listings, moves and the other file services the league
// needs to meet a mailer's folders safely.
#include "platform/files.h"
#include "platform/folders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace {

// Reads errno at the moment of the call, so it must run before any other call that could change
// it.
std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Cuts at the last slash: "a/b" gives "a", "/a" gives "/", and a bare "a" gives ".".
std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::vector<std::string> platform_list_dir(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    // readdir gives names in no set order; the sort is by byte value, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool platform_is_plain_file(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool platform_is_dir(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder here, unlike the lstat in
    // platform_is_plain_file.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool platform_make_dir(const std::string& path, int mode) {
    if (path.empty() || platform_is_dir(path)) return true;
    std::string parent = parent_of(path);
    // Parents are made first, from the top down: for "a/b/c" the calls go down to "a", whose
    // parent "." ends the recursion, then make "a", "a/b" and "a/b/c" in turn.
    if (parent != path && parent != "." && parent != "/" && !platform_make_dir(parent, mode)) return false;
    // The second look accepts a folder that another process made since the first check. The umask
    // may narrow the mode, and a folder already there keeps its own.
    return ::mkdir(path.c_str(), mode_t(mode)) == 0 || platform_is_dir(path);
}

int platform_file_mode(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    return int(st.st_mode & 07777);
}

std::string platform_absolute_path(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return path;
    std::string rest = path;
    while (rest.rfind("./", 0) == 0) rest = rest.substr(2);
    // Only leading "./" parts are dropped: "./in/x" under /bbs becomes "/bbs/in/x", while ".." and
    // links stay as they are.
    return std::string(here) + "/" + rest;
}

bool platform_change_dir(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

bool platform_truncate(const std::string& path, long size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool platform_create_exclusive(const std::string& path, std::string* why, bool* there) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Set on success too, to false, and read from errno before another call can change it.
    if (there) *there = fd < 0 && errno == EEXIST;
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

long platform_file_age_s(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -1;
    long age = long(::time(nullptr) - st.st_mtime);
    // A write time ahead of the clock counts as age 0, which keeps -1 for a file that cannot be
    // seen.
    return age < 0 ? 0 : age;
}

bool platform_move_file(const std::string& from, const std::string& to, std::string* why) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        platform_sync_dir_of(to);
        return true;
    }
    // Only EXDEV, a target on another file system, leads to the copy; any other error ends the
    // move with the source in place.
    if (errno != EXDEV) {
        if (why) *why = errno_text("rename");
        return false;
    }
    // Another disk: copy whole, flush, then remove the original.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        if (why) *why = errno_text("open");
        return false;
    }
    std::string data;
    char buf[8192];
    ssize_t n;
    while ((n = ::read(in, buf, sizeof buf)) > 0) data.append(buf, size_t(n));
    ::close(in);
    // n still holds the last read's result, 0 at the end of the file or negative on an error, so a
    // partly read source is never written out.
    if (n < 0) {
        if (why) *why = errno_text("read");
        return false;
    }
    // The original is removed only after the copy has been read back and flushed, so a failed copy
    // leaves it whole.
    if (!platform_write_durable(to, data, why)) return false;
    return ::unlink(from.c_str()) == 0;
}

// The programs that ship stop nowhere; the test builds link their crash
// points over this (tests/faults/crash_points.cpp).
__attribute__((weak)) void platform_crash_point(const char*) {}
