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

// What a save knew of a live file before it: its length and checksum, or that
// there was none. Kept in the commit record, so that a roll back undoes only a
// file this save replaced (a file saved unchanged matches its new bytes too).
struct file_before {
    bool known = false;     // false: a record from before this was written
    bool absent = false;
    size_t length = 0;
    unsigned long checksum = 0;
};

// The commit record: a line per file naming its new version, its length and
// checksum and those of the live file it replaces, then "end", so that a torn
// record is known for one.
std::string commit_text(const pair_file (&files)[2], const file_before (&before)[2]) {
    std::string out = "torvasken pair 2\n";
    for (int i = 0; i < 2; ++i) {
        char line[96];
        if (before[i].absent)
            std::snprintf(line, sizeof line, " %zu %08lx was none\n", files[i].bytes.size(),
                          pair_checksum(files[i].bytes));
        else
            std::snprintf(line, sizeof line, " %zu %08lx was %zu %08lx\n", files[i].bytes.size(),
                          pair_checksum(files[i].bytes), before[i].length, before[i].checksum);
        out += files[i].fresh + line;
    }
    return out + "end\n";
}

struct committed_file {
    std::string fresh;
    size_t length = 0;
    unsigned long checksum = 0;
    file_before before;
};

// Both forms of the record: "pair 1" (from older doors) names only the new files.
bool parse_commit(const std::string& text, const pair_file (&files)[2], committed_file (&out)[2]) {
    std::istringstream in(text);
    std::string word, tag;
    if (!std::getline(in, tag) || (tag != "torvasken pair 1" && tag != "torvasken pair 2")) return false;
    bool with_before = tag == "torvasken pair 2";
    for (int i = 0; i < 2; ++i) {
        if (!(in >> out[i].fresh >> out[i].length >> std::hex >> out[i].checksum >> std::dec)) return false;
        if (out[i].fresh != files[i].fresh) return false;
        if (!with_before) continue;
        file_before& b = out[i].before;
        if (!(in >> word) || word != "was" || !(in >> word)) return false;
        b.known = true;
        b.absent = word == "none";
        if (!b.absent) {
            std::istringstream number(word);
            if (!(number >> b.length) || !(in >> std::hex >> b.checksum >> std::dec)) return false;
        }
    }
    return (in >> word) && word == "end";
}

bool bytes_match(const std::string& bytes, size_t length, unsigned long checksum) {
    return bytes.size() == length && pair_checksum(bytes) == checksum;
}

bool matches(const std::string& path, const committed_file& c) {
    std::string bytes;
    return platform_read_file(path, bytes) && bytes_match(bytes, c.length, c.checksum);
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

// The directories of the pair's live files, each flushed once.
bool sync_dirs_of(const pair_file (&files)[2]) {
    if (!sync_dir_of(files[0].live)) return false;
    return platform_dir_of(files[1].live) == platform_dir_of(files[0].live) || sync_dir_of(files[1].live);
}

bool roll_forward(pair_file (&files)[2], const std::string& commit) {
    for (int i = 0; i < 2; ++i)
        if (platform_file_exists(files[i].fresh) &&
            !install_keeping_backup(files[i].fresh, files[i].live, files[i].backup, false))
            return false;
    if (!sync_dirs_of(files)) return false;
    sysop_log("The last save was cut off after it was committed; it has been finished");
    return drop_commit(commit);
}

// Whether this save put its new file in the live one's place, so that the
// backup holds what it replaced. A live file still as it was before the save
// was not replaced, whatever its new bytes; nor was one whose .new is still
// there. A record of an older door, which knew nothing of what was before,
// is judged by the .new being gone.
bool was_installed(const pair_file& f, const committed_file& c) {
    if (platform_file_exists(f.fresh)) return false;
    std::string live;
    bool readable = platform_read_file(f.live, live);
    if (c.before.known && !c.before.absent && readable && bytes_match(live, c.before.length, c.before.checksum))
        return false;
    return readable && bytes_match(live, c.length, c.checksum);
}

// A file this save installed goes back to what it replaced: its backup, which
// must be that very file, or no file where there was none.
bool undo_install(const pair_file& f, const committed_file& c) {
    if (c.before.known && c.before.absent) {
        if (platform_remove(f.live)) return true;
        log_file_failure("Could not remove", f.live, "remove");
        return false;
    }
    std::string old;
    if (!platform_read_file(f.backup, old)) {
        log_file_failure("Could not bring back", f.backup, "read");
        return false;
    }
    if (c.before.known && !bytes_match(old, c.before.length, c.before.checksum)) {
        log_file_failure("Could not bring back", f.backup, "it is not the file the last save replaced");
        return false;
    }
    // The backup is copied back, so that it stays the backup.
    return replace_by_copy(f.live, f.fresh, old, true);
}

// A new file is not whole: what this save already renamed goes back.
bool roll_back(pair_file (&files)[2], const committed_file (&c)[2], bool parsed, const std::string& commit) {
    bool installed[2] = {false, false};
    for (int i = 0; i < 2 && parsed; ++i) installed[i] = was_installed(files[i], c[i]);
    for (int i = 0; i < 2; ++i)
        if (installed[i] && !undo_install(files[i], c[i])) return false;
    remove_fresh(files);
    sysop_log("The last save was cut off before its files were whole; the kingdom is as it was before it");
    return drop_commit(commit);
}

// What a save knows of the live file it is about to replace.
bool note_before(const pair_file& f, file_before& b) {
    b.known = true;
    b.absent = !platform_file_exists(f.live);
    if (b.absent) return true;
    std::string bytes;
    if (!platform_read_file(f.live, bytes)) {
        log_file_failure("Failed to save", f.live, "the file it replaces cannot be read",
                         "; the previous file was kept");
        return false;
    }
    b.length = bytes.size();
    b.checksum = pair_checksum(bytes);
    return true;
}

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
    file_before before[2];
    for (int i = 0; i < 2; ++i)
        if (!note_before(files[i], before[i])) return pair_saved::not_at_all;
    // Each new file is read back as it is written (the durable write does it),
    // so the lengths and checksums the record carries are those on disk.
    for (pair_file& f : files)
        if (!write_fresh(f.fresh, f.live, f.bytes)) {
            remove_fresh(files);
            return pair_saved::not_at_all;
        }
    // The commit point: once this record is on disk the new pair is the kingdom.
    std::string why;
    if (!platform_write_durable(commit_new, commit_text(files, before), &why) ||
        !platform_rename(commit_new, commit, &why)) {
        log_file_failure("Failed to save", commit, why, "; the previous files were kept");
        platform_remove(commit_new);
        remove_fresh(files);
        return pair_saved::not_at_all;
    }
    if (!platform_sync_dir(platform_dir_of(commit), &why)) {
        // Whether the record reached the disk is not known: it is taken back.
        // One that cannot be taken back stands, and the next load finishes it.
        if (!platform_remove(commit)) {
            log_file_failure("Could not flush the directory of", commit, why,
                             "; the save is committed; the next call will finish it");
            return pair_saved::committed;
        }
        remove_fresh(files);
        platform_sync_dir_of(commit);
        log_file_failure("Failed to save", commit, why, "; the previous files were kept");
        return pair_saved::not_at_all;
    }
    // Both installed, then their directory flushed once, before the record goes.
    for (pair_file& f : files)
        if (!install_keeping_backup(f.fresh, f.live, f.backup, false)) {
            sysop_log("The save is committed; the next call will finish it");
            return pair_saved::committed;
        }
    if (!sync_dirs_of(files) || !drop_commit(commit)) return pair_saved::committed;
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
