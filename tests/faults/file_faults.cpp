// file_faults.cpp: the fault layer linked into the test build in place of the
// door's own, which lets every file step run.
#include "faults/file_faults.h"

#include <cerrno>
#include <csignal>

namespace {

long counted = 0;
long counted_of[int(file_step::sync_dir) + 1] = {};
// Zero means no step is armed; the count is raised before it is compared, so the first step is 1.
long fail_at = 0;
int fault_error = 0;
bool kill_there = false;
int writes_to_fail = 0;
bool no_links = false;
bool from_then_on = false;

}  // namespace

int platform_file_fault(file_step step) {
    ++counted;
    ++counted_of[int(step)];
    // Comes before the armed step is looked at, so a write failed here still counts, and a fault
    // or kill armed for that same number is passed over.
    if (writes_to_fail > 0 && step == file_step::write) {
        --writes_to_fail;
        return ENOSPC;
    }
    if (fail_at != 0 && counted == fail_at && kill_there) std::raise(SIGKILL);
    if (no_links && step == file_step::link) return EPERM;
    // With fail_at 3, a single fault lets steps 1, 2 and 4 run; from_then_on lets only 1 and 2
    // run.
    if (fail_at == 0 || (from_then_on ? counted < fail_at : counted != fail_at)) return 0;
    if (fault_error < 0 && step != file_step::write) return EIO;
    return fault_error;
}

void fail_step(long n, int error) {
    // faults_off clears no_links too, so it is carried across the reset.
    bool links = no_links;
    faults_off();
    no_links = links;
    fail_at = n;
    fault_error = error;
}

void fail_from_step(long n, int error) {
    fail_step(n, error);
    // Set last, since fail_step resets it through faults_off.
    from_then_on = true;
}

void kill_at_step(long n) {
    bool links = no_links;
    faults_off();
    no_links = links;
    fail_at = n;
    kill_there = true;
}

// Leaves the count running; arming a numbered step afterwards clears this.
void fail_next_writes(int n) { writes_to_fail = n; }

void fail_every_link() { no_links = true; }

long steps_counted() { return counted; }

long steps_counted(file_step kind) { return counted_of[int(kind)]; }

void faults_off() {
    counted = 0;
    for (long& n : counted_of) n = 0;
    fail_at = 0;
    fault_error = 0;
    kill_there = false;
    writes_to_fail = 0;
    no_links = false;
    from_then_on = false;
}
