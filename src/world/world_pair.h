// world_pair.h: the counties and users files saved as one pair: both new
// versions flushed, then a small commit record, then the renames; and the
// settling at load of a save that a crash or a failed step cut off.
#pragma once

#include <string>

// One of the two world files: its live name, the new version beside it, the
// backup, and the bytes the save writes.
struct pair_file {
    std::string live;
    std::string fresh;
    std::string backup;
    std::string bytes;
};

// How far a save of the pair got.
enum class pair_saved {
    not_at_all,   // the old pair stands whole; nothing of this call is on disk
    finished,     // the new pair is live
    committed     // the new pair is safe on disk but not yet live: the next load finishes it
};

// Saves both files as one: after a kill at any moment or a failure at any step
// the next load sees the old pair or the new, never one of each. Every failure
// puts one line in the log.
pair_saved save_pair(pair_file (&files)[2], const std::string& commit);

// Run at load before either file is read: finishes a committed save (roll
// forward), undoes one whose new files are not whole (roll back), and brings
// back from its backup a live file that is missing. Writes nothing when all is
// in order. False, with the cause in the log, when the pair cannot be made whole.
bool settle_pair(pair_file (&files)[2], const std::string& commit);

// The CRC-32 of a file's bytes, as the commit record names it.
unsigned long pair_checksum(const std::string& bytes);

// The kingdom's own pair, tv2/counties and tv2/users, and its commit record
// tv2/world.cmt. with_bytes fills in what the save would write now.
std::string world_commit_path();
void world_pair_files(pair_file (&files)[2], bool with_bytes);
