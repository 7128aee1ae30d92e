// record_io.h: the little-endian field readers and writers that every record of
// the kingdom's files is built from. Internal to world/ and tv2edit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Reads the fields of one record from an open file, one fread per field; `ok`
// turns false at the first field that the file cannot fill.
struct field_reader {
    std::FILE* f;
    bool ok = true;

    // A text field of n bytes; always NUL-terminated afterwards, whatever the file held.
    void text(char* field, size_t n) {
        if (ok && std::fread(field, 1, n, f) != n) ok = false;
        field[n - 1] = '\0';
    }
    void raw(void* field, size_t n) {
        if (ok && std::fread(field, 1, n, f) != n) ok = false;
    }
    uint32_t bytes_le(int n) {
        unsigned char b[4] = {0, 0, 0, 0};
        if (ok && std::fread(b, 1, size_t(n), f) != size_t(n)) ok = false;
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[i];
        return ok ? v : 0;
    }
    uint16_t u16() { return uint16_t(bytes_le(2)); }
    int16_t  i16() { return int16_t(bytes_le(2)); }
    uint32_t u32() { return bytes_le(4); }
    int32_t  i32() { return int32_t(bytes_le(4)); }
};

// The length of s within a field of n bytes: at most n - 1.
inline size_t field_length(const char* s, size_t n) {
    size_t len = 0;
    while (len + 1 < n && s[len]) ++len;
    return len;
}

// Appends a text field of n bytes: the string, then zeros to the field's end.
inline void put_text(std::string& out, const char* s, size_t n) {
    size_t len = field_length(s, n);
    out.append(s, len);
    out.append(n - len, '\0');
}
inline void put_le(std::string& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void put_u16(std::string& out, uint16_t v) { put_le(out, v, 2); }
inline void put_i16(std::string& out, int16_t v) { put_le(out, uint16_t(v), 2); }
inline void put_u32(std::string& out, uint32_t v) { put_le(out, v, 4); }
inline void put_i32(std::string& out, int32_t v) { put_le(out, uint32_t(v), 4); }

// Writes built bytes to an open file; true when all went out.
inline bool put_file(std::FILE* f, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

// Copies text into a fixed field, cut to fit and NUL-terminated.
inline void set_field(char* field, size_t n, const char* s) {
    size_t len = field_length(s, n);
    std::memcpy(field, s, len);
    std::memset(field + len, 0, n - len);
}
