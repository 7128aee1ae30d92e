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
    if (kept.empty() && !keep_empty) {
        platform_remove(copy);
        platform_remove(live);
        return !platform_file_exists(live);
    }
    std::string why;
    if (!platform_write_durable(copy, kept, &why)) {
        log_failure(live, why);
        return false;
    }
    if (!platform_rename(copy, live, &why)) {
        platform_remove(copy);
        log_failure(live, why);
        return false;
    }
    return true;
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
