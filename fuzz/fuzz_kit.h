// fuzz_kit.h: what every fuzz target of the door shares: a kingdom laid out
// once by tv2edit in a directory of its own, a file of it replaced by the
// fuzzed bytes, and a game function run on the scripted console until it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Lays out the shipped kingdom (with a noble, Lord Bors, beside the placeholder
// king) in a fresh directory and makes it the current one. Run once.
void fuzz_kingdom_start();

// The bytes of a file of the laid-out kingdom as tv2edit wrote it.
const std::string& fuzz_original(const std::string& relative);

// Writes `bytes` as the file, or puts the original back (restore).
void fuzz_put_file(const std::string& relative, const std::string& bytes);
void fuzz_restore_file(const std::string& relative);

// A fresh call's state with the kingdom loaded and Lord Bors logged in (the
// first time for real, then as that load left it).
void fuzz_fresh_call();

// Runs f with `keys` on the scripted console; a call that ends (by the door's
// own exits, or the keys running out) ends the run quietly.
void fuzz_run(const std::string& keys, void (*f)());

// Stops the run at once when the door's own judgement of the files it would
// now write finds a fault: the door must never write what check rejects.
void fuzz_expect_sound_world();
