// files.h: the file services plain C stdio lacks, and the durable writes the
// kingdom's save is made of (files.cpp). The record-file service
// (world/record_file.cpp), the door's drop-file reader, the league and tv2edit
// call these; the test build's fault layer (tests/faults) answers
// platform_file_fault.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// The path as given when it exists, else a file in the same directory whose
// name matches without regard to case (BBSes write DORINFO1.DEF or dorinfo1.def);
// the path unchanged when none does.
std::string platform_find_nocase(const std::string& path);

bool platform_file_exists(const std::string& path);
// Size in bytes, or -1 when the file cannot be seen.
long platform_file_size(const std::string& path);
// Deletes a file; true when it is gone afterwards.
bool platform_remove(const std::string& path);
// Renames, replacing the target; false with the reason in `why` on failure.
bool platform_rename(const std::string& from, const std::string& to, std::string* why = nullptr);

// The steps that every write of the kingdom's files is made of, each of which
// a test's fault layer may fail.
enum class file_step { create, write, fsync, close, rename, link, remove, sync_dir };
// Asked before each step: 0 lets it run, an errno value fails it with that
// error, FILE_FAULT_SHORT lets a write put out only part of its bytes,
// FILE_FAULT_LYING lets it put out part and report all written (a failing
// disk). The door's own answer is always 0; the test build links a fault
// layer over it.
constexpr int FILE_FAULT_SHORT = -1;
constexpr int FILE_FAULT_LYING = -2;
int platform_file_fault(file_step step);

// Writes `data` whole to `path` (created or truncated), reads it back, and
// flushes it to disk. On any failure (what is read back is not what was
// written among them) removes the file and returns false with the reason in `why`.
// Called only by the record-file service (world/record_file.cpp) and tv2edit.
bool platform_write_durable(const std::string& path, const std::string& data, std::string* why);
// The same without the flush to disk, for a file rewritten at every call
// (the bulletins), which a power cut costs only until the next one.
bool platform_write_unsynced(const std::string& path, const std::string& data, std::string* why);
// Adds `data` at the end of `path` (created when absent), reads it back and
// flushes it. On a failure the file is cut back to its old length, so no partial record stays.
bool platform_append_durable(const std::string& path, const std::string& data, std::string* why);
// A second name for a file; false with the reason where the file system has no links.
bool platform_link(const std::string& from, const std::string& to, std::string* why);
// Flushes a directory's entries, so that renames in it survive a power cut.
bool platform_sync_dir(const std::string& dir, std::string* why);
// A file for reading over bytes held in memory (which must outlive it), so
// that the kingdom's record readers can judge bytes already read; null for
// no bytes at all. Closed with fclose.
std::FILE* platform_open_bytes(const std::string& bytes);
// The whole contents of a file; false when it cannot be opened or read.
bool platform_read_file(const std::string& path, std::string& out);
// The directory part of a path ("." for a bare name).
std::string platform_dir_of(const std::string& path);
// The same, for a file too large to build in memory: `fill` puts up to `room`
// bytes of it at `buf` and returns how many, 0 at its end, or -1 when its
// source failed. The pieces go through one fixed buffer.
bool platform_write_durable_from(const std::string& path, const std::function<long(char* buf, size_t room)>& fill,
                                 std::string* why);
// Takes the exclusive lock on `path` (a file or a directory; nothing is
// created) for the rest of the program, waiting up to wait_ms for another holder to let go. False when
// another process still holds it. Called once by the start-up.
bool platform_lock_for_life(const std::string& path, int wait_ms);
// Creates `path` only if it does not exist, readable and writable by its owner
// alone, writes `data` whole and flushes it to disk. False (nothing left behind
// unless the file was there before) on any failure.
bool platform_write_private(const std::string& path, const std::string& data, std::string* why);
// Flushes the folder that holds `path`, so that a rename in it survives a power cut.
void platform_sync_dir_of(const std::string& path);
