// world_pair.cpp: the two world files saved together through a commit record,
// and the roll forward or back that a load makes of a save cut short.
#include "world/world_pair.h"

#include "call/call.h"
#include "platform/files.h"
#include "world/record_file.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

namespace {

// The commit record: a line per file naming its new version, its length and
// checksum, then "end", so that a torn record is known for one.
std::string commit_text(const pair_file (&files)[2]) {
    std::string out = "torvasken pair 1\n";
    for (const pair_file& f : files) {
        char line[64];
        std::snprintf(line, sizeof line, " %zu %08lx\n", f.bytes.size(), pair_checksum(f.bytes));
        out += f.fresh + line;
    }
    return out + "end\n";
}

struct committed_file {
    std::string fresh;
    size_t length = 0;
    unsigned long checksum = 0;
};

bool parse_commit(const std::string& text, const pair_file (&files)[2], committed_file (&out)[2]) {
    std::istringstream in(text);
    std::string word, tag;
    if (!std::getline(in, tag) || tag != "torvasken pair 1") return false;
    for (int i = 0; i < 2; ++i) {
        if (!(in >> out[i].fresh >> out[i].length >> std::hex >> out[i].checksum >> std::dec)) return false;
        if (out[i].fresh != files[i].fresh) return false;
    }
    return (in >> word) && word == "end";
}

bool matches(const std::string& path, const committed_file& c) {
    std::string bytes;
    return platform_read_file(path, bytes) && bytes.size() == c.length && pair_checksum(bytes) == c.checksum;
}

void remove_fresh(const pair_file (&files)[2]) {
    for (const pair_file& f : files) platform_remove(f.fresh);
}

// Ends a commit: the record removed and the directory flushed after it.
bool drop_commit(const std::string& commit) {
    if (!platform_remove(commit)) {
        log_file_failure("Could not remove", commit, "remove");
        return false;
    }
    return sync_dir_of(commit);
}

bool roll_forward(pair_file (&files)[2], const std::string& commit) {
    for (int i = 0; i < 2; ++i)
        if (platform_file_exists(files[i].fresh) && !install_keeping_backup(files[i].fresh, files[i].live, files[i].backup))
            return false;
    sysop_log("The last save was cut off after it was committed; it has been finished");
    return drop_commit(commit);
}

// A new file is not whole: what was already renamed goes back to its backup.
bool roll_back(pair_file (&files)[2], const committed_file (&c)[2], bool parsed, const std::string& commit) {
    for (int i = 0; i < 2 && parsed; ++i) {
        if (!matches(files[i].live, c[i])) continue;
        // The backup is copied back, so that it stays the backup.
        std::string old;
        if (!platform_read_file(files[i].backup, old)) {
            log_file_failure("Could not bring back", files[i].backup, "read");
            return false;
        }
        if (!replace_by_copy(files[i].live, files[i].fresh, old, true)) return false;
    }
    remove_fresh(files);
    sysop_log("The last save was cut off before its files were whole; the kingdom is as it was before it");
    return drop_commit(commit);
}

// A live file gone (by hand, or an older door's crash) comes back from its backup.
bool recover_missing(const pair_file& f) {
    if (platform_file_exists(f.live)) return true;
    std::string bytes;
    if (!platform_file_exists(f.backup) || !platform_read_file(f.backup, bytes) || bytes.empty()) return true;
    if (!replace_by_copy(f.live, f.fresh, bytes, true)) return false;
    std::string line = f.live + " was missing; it has been brought back from " + f.backup;
    sysop_log(line.c_str());
    return true;
}

}  // namespace

unsigned long pair_checksum(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc & 0xFFFFFFFFu;
}

pair_saved save_pair(pair_file (&files)[2], const std::string& commit) {
    // Leftovers of a save that never committed are never trusted.
    std::string commit_new = commit + ".new";
    remove_fresh(files);
    platform_remove(commit_new);
    for (pair_file& f : files)
        if (!write_fresh(f.fresh, f.live, f.bytes)) {
            remove_fresh(files);
            return pair_saved::not_at_all;
        }
    // The commit point: once this record is on disk the new pair is the kingdom.
    std::string why;
    if (!platform_write_durable(commit_new, commit_text(files), &why) ||
        !platform_rename(commit_new, commit, &why)) {
        log_file_failure("Failed to save", commit, why, "; the previous files were kept");
        platform_remove(commit_new);
        remove_fresh(files);
        return pair_saved::not_at_all;
    }
    if (!sync_dir_of(commit)) {
        // Whether the record reached the disk is not known: take it back.
        platform_remove(commit);
        remove_fresh(files);
        return pair_saved::not_at_all;
    }
    for (pair_file& f : files)
        if (!install_keeping_backup(f.fresh, f.live, f.backup)) {
            sysop_log("The save is committed; the next call will finish it");
            return pair_saved::committed;
        }
    if (!drop_commit(commit)) return pair_saved::committed;
    return pair_saved::finished;
}

bool settle_pair(pair_file (&files)[2], const std::string& commit) {
    platform_remove(commit + ".new");   // never a commit: its save did not reach the commit point
    if (platform_file_exists(commit)) {
        std::string text;
        committed_file c[2];
        bool parsed = platform_read_file(commit, text) && parse_commit(text, files, c);
        bool whole = parsed;
        for (int i = 0; i < 2 && whole; ++i)
            whole = platform_file_exists(files[i].fresh) ? matches(files[i].fresh, c[i]) : matches(files[i].live, c[i]);
        if (!(whole ? roll_forward(files, commit) : roll_back(files, c, parsed, commit))) return false;
    }
    for (const pair_file& f : files)
        if (!recover_missing(f)) return false;
    return true;
}
