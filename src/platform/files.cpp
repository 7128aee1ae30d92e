// files.cpp: the file services that plain C stdio lacks: case-blind lookup of a
// drop file, sizes, and the durable write-then-rename that keeps a kingdom whole.
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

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

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Runs the fault layer's verdict on one step; true when the step must fail,
// with errno set as the failure would have set it.
bool faulted(file_step step) {
    int e = platform_file_fault(step);
    if (e <= 0) return false;
    errno = e;
    return true;
}

// Writes all of data to fd, looping on short writes. A short write from the
// fault layer puts out half the bytes and then fails as a full disk does; a
// lying one puts out half and says all went well, as a failing disk may.
bool write_all(int fd, const std::string& data, std::string* why) {
    const char* p = data.data();
    size_t left = data.size();
    int verdict = platform_file_fault(file_step::write);
    if (verdict == FILE_FAULT_SHORT || verdict == FILE_FAULT_LYING) {
        ssize_t half = ::write(fd, p, left / 2);
        (void)half;
        if (verdict == FILE_FAULT_LYING) return true;
        errno = ENOSPC;
        if (why) *why = errno_text("write");
        return false;
    }
    if (verdict > 0) {
        errno = verdict;
        if (why) *why = errno_text("write");
        return false;
    }
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            if (why) *why = errno_text("write");
            return false;
        }
        p += w;
        left -= size_t(w);
    }
    return true;
}

// A write the system took whole is read back from `at`: what a failing disk
// stored short or wrong is found here, before anything counts on it.
bool reads_back_as(int fd, off_t at, const std::string& data, std::string* why) {
    char buf[8192];
    size_t done = 0;
    while (done < data.size()) {
        size_t want = std::min(sizeof buf, data.size() - done);
        ssize_t n = ::pread(fd, buf, want, at + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = errno_text("read back");
            return false;
        }
        if (n == 0 || std::memcmp(buf, data.data() + done, size_t(n)) != 0) break;
        done += size_t(n);
    }
    if (done == data.size()) return true;
    if (why) *why = "read back: the disk does not hold what was written";
    return false;
}

// The write and its read-back, as one step of every durable write.
bool write_and_check(int fd, off_t at, const std::string& data, std::string* why) {
    return write_all(fd, data, why) && reads_back_as(fd, at, data, why);
}

// Close, whose failure can be the first news of a write the disk lost.
bool close_checked(int fd, std::string* why, bool ok = true) {
    bool close_fault = faulted(file_step::close);
    int close_errno = errno;
    if (::close(fd) != 0 || close_fault) {
        if (close_fault) errno = close_errno;
        if (ok && why) *why = errno_text("close");
        ok = false;
    }
    return ok;
}

// fsync then close; a failed fsync is never retried, the data may already be lost.
bool sync_and_close(int fd, std::string* why) {
    bool ok = true;
    if (faulted(file_step::fsync) || ::fsync(fd) != 0) {
        if (why) *why = errno_text("fsync");
        ok = false;
    }
    return close_checked(fd, why, ok);
}

}  // namespace

// The door's own fault layer lets every step run; the test build's replaces it.
__attribute__((weak)) int platform_file_fault(file_step) { return 0; }

std::string platform_dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string platform_find_nocase(const std::string& path) {
    if (platform_file_exists(path)) return path;
    std::string dir = platform_dir_of(path);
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
    if (faulted(file_step::remove)) return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool platform_rename(const std::string& from, const std::string& to, std::string* why) {
    if (!faulted(file_step::rename) && ::rename(from.c_str(), to.c_str()) == 0) return true;
    if (why) *why = errno_text("rename");
    return false;
}

bool platform_link(const std::string& from, const std::string& to, std::string* why) {
    if (!faulted(file_step::link) && ::link(from.c_str(), to.c_str()) == 0) return true;
    if (why) *why = errno_text("link");
    return false;
}

bool platform_sync_dir(const std::string& dir, std::string* why) {
    if (faulted(file_step::sync_dir)) {
        if (why) *why = errno_text("fsync");
        return false;
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = errno_text("open");
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok && why) *why = errno_text("fsync");
    ::close(fd);
    return ok;
}

std::FILE* platform_open_bytes(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    return ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

bool platform_read_file(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[8192];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return ok;
}

namespace {

// Opens `path` with `flags`, writes `data` whole, flushes it to disk (unless
// not `synced`) and closes it. On failure a file this call created is removed.
bool write_synced(const std::string& path, int flags, int mode, const std::string& data, std::string* why,
                  bool synced = true) {
    int fd = faulted(file_step::create) ? -1 : ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {
        if (why) *why = errno_text("create");
        return false;
    }
    bool ok = write_and_check(fd, 0, data, why);
    if (!ok) ::close(fd);
    else ok = synced ? sync_and_close(fd, why) : close_checked(fd, why);
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace

bool platform_write_durable(const std::string& path, const std::string& data, std::string* why) {
    return write_synced(path, O_CREAT | O_TRUNC, 0644, data, why);
}

bool platform_write_unsynced(const std::string& path, const std::string& data, std::string* why) {
    return write_synced(path, O_CREAT | O_TRUNC, 0644, data, why, false);
}

bool platform_write_durable_from(const std::string& path, const std::function<long(char*, size_t)>& fill,
                                 std::string* why) {
    int fd = faulted(file_step::create) ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (why) *why = errno_text("create");
        return false;
    }
    static char piece[1 << 16];
    bool ok = true;
    off_t at = 0;
    while (ok) {
        long got = fill(piece, sizeof piece);
        if (got == 0) break;
        if (got < 0) {
            if (why) *why = "the source could not be read";
            ok = false;
            break;
        }
        ok = write_and_check(fd, at, std::string(piece, size_t(got)), why);
        at += off_t(got);
    }
    if (!ok) ::close(fd);
    else ok = sync_and_close(fd, why);
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool platform_write_private(const std::string& path, const std::string& data, std::string* why) {
    // Only its owner may read it, from the first byte on; an existing file is never reused.
    if (!write_synced(path, O_CREAT | O_EXCL, 0600, data, why)) return false;
    platform_sync_dir(platform_dir_of(path), nullptr);
    return true;
}

void platform_sync_dir_of(const std::string& path) { platform_sync_dir(platform_dir_of(path), nullptr); }

bool platform_append_durable(const std::string& path, const std::string& data, std::string* why) {
    int fd = faulted(file_step::create) ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (why) *why = errno_text("open");
        return false;
    }
    struct stat st;
    off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    bool ok = before >= 0 ? write_and_check(fd, before, data, why) : write_all(fd, data, why);
    // What a failed append put out is taken back, so the records stay in step.
    if (!ok && before >= 0) (void)!::ftruncate(fd, before);
    if (!ok) ::close(fd);
    else ok = sync_and_close(fd, why);
    return ok;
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
