// record_file.cpp: fields, whole-record reads, appends and the rewrite by copy
// of the shared record files.
#include "messages/record_file.h"

#include "door/door.h"
#include "platform/platform.h"

#include <cstring>

void field_take::text(char* field, size_t n) {
    std::memcpy(field, p, n);
    field[n - 1] = '\0';
    p += n;
}

int16_t field_take::i16() {
    int16_t v = int16_t(uint16_t(p[0] | (p[1] << 8)));
    p += 2;
    return v;
}

char field_take::byte() { return char(*p++); }

void put_text(std::string& out, const char* s, size_t n) {
    size_t len = strnlen(s, n - 1);
    out.append(s, len);
    out.append(n - len, '\0');
}

void put_i16(std::string& out, int16_t v) {
    uint16_t u = uint16_t(v);
    out.push_back(char(u & 0xFF));
    out.push_back(char(u >> 8));
}

void set_field(char* field, size_t n, const char* s) {
    size_t len = strnlen(s, n - 1);
    std::memmove(field, s, len);
    std::memset(field + len, 0, n - len);
}

bool read_record_bytes(std::FILE* f, size_t size, std::string& bytes) {
    bytes.resize(size);
    return std::fread(bytes.data(), 1, size, f) == size;
}

bool read_whole_records(const std::string& path, size_t size, std::vector<std::string>& records) {
    records.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string bytes;
    while (read_record_bytes(f, size, bytes)) records.push_back(bytes);
    std::fclose(f);
    return true;
}

namespace {

void log_failure(const std::string& path, const std::string& why) {
    std::string line = "Could not rewrite " + path + ": " + why;
    sysop_log(line.c_str());
}

}  // namespace

bool append_record(const std::string& path, size_t size, const std::string& bytes) {
    long length = platform_file_size(path);
    if (length > 0 && length % long(size) != 0) {
        // A torn tail (a crash in an earlier append) would shift every later
        // record: keep the whole ones and add the new one after them.
        std::vector<std::string> records;
        read_whole_records(path, size, records);
        std::string all;
        for (const std::string& r : records) all += r;
        all += bytes;
        return replace_by_copy(path, path + ".new", all);
    }
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

bool replace_by_copy(const std::string& live, const std::string& copy, const std::string& kept) {
    if (kept.empty()) {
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
