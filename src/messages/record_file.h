// record_file.h: the shared files of fixed-size records that callers leave for
// one another (pigeons, sentences, cases): their little-endian fields, the read
// that stops at the last whole record, and the rewrite by copy that never loses
// the old file. Used by messages/ and justice/.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Takes the fields of one record, in order, from its bytes.
struct field_take {
    const unsigned char* p;
    // A text field of n bytes, NUL-terminated afterwards whatever the file held.
    void text(char* field, size_t n);
    int16_t i16();
    char byte();
    void skip(size_t n) { p += n; }
};

// Appends a text field of n bytes: the string, then zeros to the field's end.
void put_text(std::string& out, const char* s, size_t n);
void put_i16(std::string& out, int16_t v);

// Copies text into a fixed field, cut to fit, zeros after it.
void set_field(char* field, size_t n, const char* s);

// Reads one record of `size` bytes into `bytes`; false at the end of the file
// or when only part of a record is left.
bool read_record_bytes(std::FILE* f, size_t size, std::string& bytes);

// Every whole record of the file at `path`, in order; a partial record at the
// end is left out. False when the file cannot be opened (absent).
bool read_whole_records(const std::string& path, size_t size, std::vector<std::string>& records);

// Appends one record to `path` (created when absent). A file that ends in part
// of a record is first cut back to its whole records, so that the new one is
// not read out of step with them. False when it cannot be written.
bool append_record(const std::string& path, size_t size, const std::string& bytes);

// The rewrite by copy: `kept` is written whole to `copy` and flushed, then the
// copy takes the name of `live`. With nothing kept both files are removed. On
// any failure the live file stays as it was, the copy is removed, and the log
// says why. True when the live file now holds exactly `kept`.
bool replace_by_copy(const std::string& live, const std::string& copy, const std::string& kept);
