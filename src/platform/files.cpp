// files.cpp: the file services that plain C stdio lacks: case-blind lookup of a
// drop file, sizes, and the durable write-then-rename that keeps a kingdom whole.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int writes_to_fail = 0;

std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Syncs a directory so that renames in it survive a power cut.
void sync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string platform_find_nocase(const std::string& path) {
    if (platform_file_exists(path)) return path;
    std::string dir = dir_of(path);
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found = path;
    while (dirent* e = ::readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = slash == std::string::npos ? std::string(e->d_name) : dir + "/" + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool platform_file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

long platform_file_size(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return long(st.st_size);
}

bool platform_remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool platform_rename(const std::string& from, const std::string& to, std::string* why) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (why) *why = errno_text("rename");
    return false;
}

void platform_fail_next_writes(int n) { writes_to_fail = n; }

namespace {

// Opens `path` with `flags`, writes what `fill` gives piece by piece through
// one fixed buffer (looping on short writes), flushes it to disk and closes it.
// A failed fsync is never retried: the data may already be lost. On failure a
// file this call created is removed.
bool write_synced_from(const std::string& path, int flags, int mode, const std::function<long(char*, size_t)>& fill,
                       std::string* why) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        if (why) *why = errno_text("create");
        return false;
    }
    bool ok = true;
    if (writes_to_fail > 0) {
        --writes_to_fail;
        errno = ENOSPC;
        if (why) *why = errno_text("write");
        ok = false;
    }
    static char piece[1 << 16];
    while (ok) {
        long got = fill(piece, sizeof piece);
        if (got == 0) break;
        if (got < 0) {
            if (why) *why = "the source could not be read";
            ok = false;
            break;
        }
        const char* p = piece;
        size_t left = size_t(got);
        while (left > 0) {
            ssize_t w = ::write(fd, p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (why) *why = errno_text("write");
                ok = false;
                break;
            }
            p += w;
            left -= size_t(w);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        if (why) *why = errno_text("fsync");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        if (why) *why = errno_text("close");
        ok = false;
    }
    if (!ok && !(flags & O_APPEND)) ::unlink(path.c_str());
    return ok;
}

// The same for bytes already built.
bool write_synced(const std::string& path, int flags, int mode, const std::string& data, std::string* why) {
    size_t at = 0;
    return write_synced_from(
        path, flags, mode,
        [&](char* buf, size_t room) {
            size_t n = std::min(room, data.size() - at);
            std::memcpy(buf, data.data() + at, n);
            at += n;
            return long(n);
        },
        why);
}

}  // namespace

void platform_sync_dir_of(const std::string& path) { sync_dir(dir_of(path)); }

bool platform_write_durable(const std::string& path, const std::string& data, std::string* why) {
    return write_synced(path, O_CREAT | O_TRUNC, 0644, data, why);
}

bool platform_write_durable_from(const std::string& path, const std::function<long(char*, size_t)>& fill,
                                 std::string* why) {
    return write_synced_from(path, O_CREAT | O_TRUNC, 0644, fill, why);
}

bool platform_write_private(const std::string& path, const std::string& data, std::string* why) {
    // Only its owner may read it, from the first byte on; an existing file is never reused.
    if (!write_synced(path, O_CREAT | O_EXCL, 0600, data, why)) return false;
    sync_dir(dir_of(path));
    return true;
}

bool platform_append_durable(const std::string& path, const std::string& data, std::string* why) {
    return write_synced(path, O_CREAT | O_APPEND, 0644, data, why);
}

bool platform_replace_keeping_backup(const std::string& from, const std::string& to,
                                     const std::string& bak, std::string* why) {
    if (platform_file_exists(to)) {
        // The old live file becomes the backup by a hard link, so `to` never vanishes.
        std::string bak_new = bak + ".new";
        ::unlink(bak_new.c_str());
        if (::link(to.c_str(), bak_new.c_str()) == 0) {
            if (!platform_rename(bak_new, bak, why)) {
                ::unlink(bak_new.c_str());
                return false;
            }
        } else if (!platform_rename(to, bak, why)) {
            return false;   // no links here: the old file moves aside instead
        }
    }
    if (!platform_rename(from, to, why)) return false;
    sync_dir(dir_of(to));
    return true;
}

bool platform_lock_for_life(const std::string& path, int wait_ms) {
    static int held = -1;
    if (held >= 0) return true;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;   // nothing to lock: the load will say what is missing
    for (int waited = 0;; waited += 100) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held = fd;   // kept open: the lock lasts until the program ends
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return true;
        }
        if (waited >= wait_ms || platform_hangup_seen()) break;   // no caller waits now
        platform_pause_ms(100);
    }
    ::close(fd);
    return false;
}
