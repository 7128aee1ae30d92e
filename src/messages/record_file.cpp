// record_file.cpp: appends and the rewrite by copy of the shared record files.
#include "messages/record_file.h"

#include "call/call.h"
#include "platform/platform.h"

#include <cstdio>

namespace {

void log_failure(const std::string& path, const std::string& why) {
    std::string line = "Could not rewrite " + path + ": " + why;
    sysop_log(line.c_str());
}

// Nothing left: both files go.
bool remove_both(const std::string& live, const std::string& copy) {
    platform_remove(copy);
    platform_remove(live);
    return !platform_file_exists(live);
}

// The written copy takes the live file's name.
bool copy_becomes_live(const std::string& live, const std::string& copy) {
    std::string why;
    if (!platform_rename(copy, live, &why)) {
        platform_remove(copy);
        log_failure(live, why);
        return false;
    }
    return true;
}

}  // namespace

std::string whole_file(const std::string& path) {
    std::string out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

bool append_record(const std::string& path, size_t size, const std::string& bytes) {
    long length = platform_file_size(path);
    if (length > 0 && length % long(size) != 0) {
        // A torn tail (a crash in an earlier append) would shift every later
        // record: keep the whole ones and add the new one after them.
        std::string all = whole_file(path);
        all.resize(all.size() - all.size() % size);
        return replace_by_copy(path, path + ".new", all + bytes);
    }
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

bool replace_by_copy(const std::string& live, const std::string& copy, const std::string& kept, bool keep_empty) {
    if (kept.empty() && !keep_empty) return remove_both(live, copy);
    std::string why;
    if (!platform_write_durable(copy, kept, &why)) {
        log_failure(live, why);
        return false;
    }
    return copy_becomes_live(live, copy);
}

bool rewrite_records(const std::string& live, const std::string& copy, size_t size,
                     const std::function<bool(char* record, long index)>& keep) {
    std::FILE* in = std::fopen(live.c_str(), "rb");
    if (!in) {
        log_failure(live, "it cannot be read");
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
        log_failure(live, why);
        return false;
    }
    if (kept == 0) return remove_both(live, copy);
    return copy_becomes_live(live, copy);
}

bool copy_can_be_made(const std::string& live, const std::string& copy) {
    std::FILE* f = std::fopen(copy.c_str(), "wb");
    if (!f) {
        log_failure(live, "cannot create " + copy);
        return false;
    }
    std::fclose(f);
    platform_remove(copy);
    return true;
}
