// record_file.cpp: appends, rewrites by copy and the backup-keeping replace
// that every file the kingdom writes goes through.
#include "world/record_file.h"

#include "call/call.h"
#include "platform/files.h"

#include <cstdio>

void log_file_failure(const std::string& what, const std::string& path, const std::string& why,
                      const char* tail) {
    std::string line = what + " " + path + " (" + why + ")" + tail;
    sysop_log(line.c_str());
}

std::string whole_file(const std::string& path) {
    std::string out;
    platform_read_file(path, out);
    return out;
}

bool sync_dir_of(const std::string& path) {
    std::string why;
    if (platform_sync_dir(platform_dir_of(path), &why)) return true;
    log_file_failure("Could not flush the directory of", path, why);
    return false;
}

bool append_record(const std::string& path, size_t size, const std::string& bytes) {
    long length = platform_file_size(path);
    if (length > 0 && length % long(size) != 0) {
        // A torn tail (a crash in an earlier append) would shift every later
        // record: keep the whole ones and add the new one after them.
        std::string all;
        if (!platform_read_file(path, all)) {
            log_file_failure("Could not read", path, "read");
            return false;
        }
        all.resize(all.size() - all.size() % size);
        return replace_by_copy(path, path + ".new", all + bytes, true);
    }
    std::string why;
    if (!platform_append_durable(path, bytes, &why)) {
        log_file_failure("Could not add a record to", path, why);
        return false;
    }
    return true;
}

namespace {

// The whole, flushed copy becomes the live file in one rename; a copy that
// cannot take the name is removed, and the live file stays as it was.
bool copy_takes_the_name(const std::string& copy, const std::string& live, std::string* reason = nullptr) {
    std::string why;
    if (!platform_rename(copy, live, &why)) {
        platform_remove(copy);
        log_file_failure("Could not rewrite", live, why);
        if (reason) *reason = why;
        return false;
    }
    sync_dir_of(live);
    return true;
}

}  // namespace

bool replace_by_copy(const std::string& live, const std::string& copy, const std::string& kept,
                     bool keep_empty, std::string* reason) {
    if (kept.empty() && !keep_empty) {
        platform_remove(copy);
        if (!platform_remove(live)) {
            log_file_failure("Could not remove", live, "remove");
            return false;
        }
        return true;
    }
    std::string why;
    if (!platform_write_durable(copy, kept, &why)) {
        log_file_failure("Could not rewrite", live, why);
        if (reason) *reason = why;
        return false;
    }
    return copy_takes_the_name(copy, live, reason);
}

bool rewrite_records(const std::string& live, const std::string& copy, size_t size,
                     const std::function<bool(char* record, long index)>& keep) {
    std::FILE* in = std::fopen(live.c_str(), "rb");
    if (!in) {
        log_file_failure("Could not rewrite", live, "it cannot be read");
        return false;
    }
    long index = 0, kept = 0;
    // Each record is read straight into the piece being written, and stays
    // there only when it is kept.
    auto fill = [&](char* buf, size_t room) -> long {
        size_t put = 0;
        while (put + size <= room && std::fread(buf + put, 1, size, in) == size)
            if (keep(buf + put, index++)) {
                put += size;
                ++kept;
            }
        if (put == 0 && std::ferror(in)) return -1;
        return long(put);
    };
    std::string why;
    bool written = platform_write_durable_from(copy, fill, &why);
    std::fclose(in);
    if (!written) {
        log_file_failure("Could not rewrite", live, why);
        return false;
    }
    if (kept == 0) return replace_by_copy(live, copy, "");
    return copy_takes_the_name(copy, live);
}

bool copy_can_be_made(const std::string& live, const std::string& copy) {
    std::string why;
    if (!platform_write_durable(copy, "", &why)) {
        log_file_failure("Could not rewrite", live, "cannot create " + copy + ": " + why);
        return false;
    }
    platform_remove(copy);
    return true;
}

bool replace_file(const std::string& path, const std::string& bytes, std::string* why) {
    return replace_by_copy(path, path + ".new", bytes, true, why);
}

bool replace_file_unsynced(const std::string& path, const std::string& bytes) {
    std::string copy = path + ".new", why;
    if (platform_write_unsynced(copy, bytes, &why) && platform_rename(copy, path, &why)) return true;
    platform_remove(copy);
    log_file_failure("Could not rewrite", path, why);
    return false;
}

bool write_fresh(const std::string& fresh, const std::string& live, const std::string& bytes) {
    std::string why;
    if (platform_write_durable(fresh, bytes, &why)) return true;
    log_file_failure("Failed to save", live, why, "; the previous file was kept");
    return false;
}

namespace {

// The previous live file kept as `bak`: a second name where the file system
// has links, else a flushed copy; either way `live` itself is never moved.
bool keep_backup(const std::string& live, const std::string& bak) {
    if (!platform_file_exists(live)) return true;
    std::string bak_new = bak + ".new";
    std::string why;
    platform_remove(bak_new);
    if (!platform_link(live, bak_new, &why)) {
        std::string old;
        if (!platform_read_file(live, old)) {
            log_file_failure("Failed to back up", live, "read");
            return false;
        }
        if (!platform_write_durable(bak_new, old, &why)) {
            log_file_failure("Failed to back up", live, why);
            return false;
        }
    }
    if (!platform_rename(bak_new, bak, &why)) {
        platform_remove(bak_new);
        log_file_failure("Failed to back up", live, why);
        return false;
    }
    return true;
}

}  // namespace

bool install_keeping_backup(const std::string& fresh, const std::string& live, const std::string& bak, bool sync) {
    if (!keep_backup(live, bak)) return false;
    std::string why;
    if (!platform_rename(fresh, live, &why)) {
        log_file_failure("Failed to save", live, why);
        return false;
    }
    return !sync || sync_dir_of(live);
}
