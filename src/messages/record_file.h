// record_file.h: the shared files of fixed-size records that callers leave for
// one another (pigeons, sentences, cases): the append that keeps the file in
// step, and the rewrite by copy that never loses the old file. The records'
// fields are read and written with the kingdom's own field readers
// (world/record_io.h). Used by messages/ and justice/.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Appends one record to `path` (created when absent). A file that ends in part
// of a record is first cut back to its whole records, so that the new one is
// not read out of step with them. False when it cannot be written.
bool append_record(const std::string& path, size_t size, const std::string& bytes);

// The rewrite by copy: `kept` is written whole to `copy` and flushed, then the
// copy takes the name of `live`. With nothing kept both files are removed,
// unless `keep_empty` asks for an empty live file. On any failure the live
// file stays as it was, the copy is removed, and the log says why. True when
// the live file now holds exactly `kept`.
bool replace_by_copy(const std::string& live, const std::string& copy, const std::string& kept,
                     bool keep_empty = false);

// Before a pass that rewrites `live` through `copy` begins: true when the copy
// can be created (it is not left behind). False, with one log line, when it
// cannot: the pass must then change nothing on disk at all.
bool copy_can_be_made(const std::string& live, const std::string& copy);

// The rewrite by copy for a file too large to hold: every whole record of
// `live` (`size` bytes each) is read through a fixed buffer and handed to
// `keep` with its place in the file (from 0); keep may mend the bytes in place
// and says whether the record stays. The kept ones go to `copy`, flushed, and
// the copy takes the name of `live`; with nothing kept both files are removed.
// A torn last record is dropped. On any failure the live file stays as it was,
// the copy is removed, and the log says why.
bool rewrite_records(const std::string& live, const std::string& copy, size_t size,
                     const std::function<bool(char* record, long index)>& keep);

// Every byte of a file; empty when it cannot be read.
std::string whole_file(const std::string& path);
