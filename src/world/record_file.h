// record_file.h: the one way every file of the kingdom is written: a record
// appended, a file rewritten by copy, and the world files replaced keeping
// their backup. Every step's result is checked; a failure leaves the live
// file as it was and puts one line naming the file and the cause in the log.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Appends one record of `size` bytes to `path` (created when absent). A file
// that ends in part of a record is first cut back to its whole records, so
// that the new one is not read out of step with them. False when it cannot be
// written; the file then holds what it held before.
bool append_record(const std::string& path, size_t size, const std::string& bytes);

// The rewrite by copy: `kept` is written whole to `copy` and flushed, then the
// copy takes the name of `live`. With nothing kept both files are removed,
// unless `keep_empty` asks for an empty live file. On any failure the live
// file stays as it was and the copy is removed. True when the live file now
// holds exactly `kept`; else the cause is in `why` when it is given.
bool replace_by_copy(const std::string& live, const std::string& copy, const std::string& kept,
                     bool keep_empty = false, std::string* why = nullptr);

// The rewrite by copy for a file too large to hold: every whole record of
// `live` (`size` bytes each) is read through a fixed buffer and handed to
// `keep` with its place in the file (from 0); keep may mend the bytes in place
// and says whether the record stays. The kept ones go to `copy`, flushed, and
// the copy takes the name of `live`; with nothing kept both files are removed.
// A torn last record is dropped. On any failure the live file stays as it was,
// the copy is removed, and the log says why.
bool rewrite_records(const std::string& live, const std::string& copy, size_t size,
                     const std::function<bool(char* record, long index)>& keep);

// Before a pass that rewrites `live` through `copy` begins: true when the copy
// can be created (it is not left behind). False, with one log line, when it
// cannot: the pass must then change nothing on disk at all.
bool copy_can_be_made(const std::string& live, const std::string& copy);

// A whole file written anew beside `path` and renamed over it, so that a reader
// sees the old text or the new, never half of one (the bulletins, the
// league's files); the cause of a failure in `why` when it is given.
bool replace_file(const std::string& path, const std::string& bytes, std::string* why = nullptr);
// The same, never flushed to disk: for a file rewritten at every call (the
// bulletins), which a power cut leaves old or short only until the next.
bool replace_file_unsynced(const std::string& path, const std::string& bytes);

// The first step of a save: `bytes` written whole to `fresh` and flushed. A
// failure removes `fresh` and is logged against `live`.
bool write_fresh(const std::string& fresh, const std::string& live, const std::string& bytes);

// The last step of a save: the previous `live` becomes `bak` (a second name
// where links work, a copy where they do not), then `fresh` takes the live
// name by a single rename, so that `live` is never missing or partial. The
// directory is then flushed, unless the caller flushes it once for several
// (not `sync`). False, logged, when a step fails.
bool install_keeping_backup(const std::string& fresh, const std::string& live, const std::string& bak,
                            bool sync = true);

// Flushes the directory holding `path`; a failure is logged, never retried.
bool sync_dir_of(const std::string& path);

// Every byte of a file; empty when it cannot be read.
std::string whole_file(const std::string& path);

// Puts one line in the sysop log about a file that could not be written:
// what was tried, the file, the cause in brackets, then `tail`.
void log_file_failure(const std::string& what, const std::string& path, const std::string& why,
                      const char* tail = "");
