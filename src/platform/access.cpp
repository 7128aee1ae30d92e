// access.cpp: reading a file that may be a folder, and write permission for
// this program's own user.
#include "platform/access.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* platform_open_to_read(const std::string& path, std::string* why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    int err = errno;
    struct stat st;
    if (f && ::fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        f = nullptr;
        err = EISDIR;   // a folder opens, but every read of it fails
    }
    if (!f && why) *why = std::strerror(err);
    return f;
}

bool platform_may_write(const std::string& path, std::string* why) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    int mode = S_ISDIR(st.st_mode) ? W_OK | X_OK : W_OK;
    if (::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) != 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    return true;
}
