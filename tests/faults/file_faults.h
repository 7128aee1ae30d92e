// file_faults.h: the test build's fault layer over the platform's file steps:
// fail the Nth step from now with a chosen error, or kill the process there.
#pragma once

#include "platform/files.h"


// Counts steps from zero again and fails the nth (1-based) with `error` (an
// errno value, FILE_FAULT_SHORT for a write that puts out half its bytes, or
// FILE_FAULT_LYING for one that puts out half and reports all written; on a
// step that is not a write either fails as EIO).
void fail_step(long n, int error);
// Counts steps from zero again and fails the nth and every step after it with
// `error`, as a disk that has gone bad does (until faults_off).
void fail_from_step(long n, int error);
// Counts steps from zero again; at the nth the process kills itself (SIGKILL).
void kill_at_step(long n);
// The next n write steps fail as a full disk would.
void fail_next_writes(int n);
// Every link step fails from now on (until faults_off), as on a file system
// without hard links; the other faults stay as armed.
void fail_every_link();
// Steps counted since the last arming (or since faults_off).
long steps_counted();
// Those of one kind among them.
long steps_counted(file_step kind);
// Disarms every fault and starts the count again.
void faults_off();
