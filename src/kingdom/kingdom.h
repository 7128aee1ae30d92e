// kingdom.h: the top of the program: the start-up, the session loop and the
// saving exit that every normal end of a call runs.
#pragma once

// The whole program after main's set-up: start-up, arrival, the session loop.
// Never returns; every end is thrown as door_exit.
[[noreturn]] void run_door(int argc, char** argv);

// The normal end of every session: bulletins, counties, users, contracts,
// goodbye, quit_door. A second entry only quits. Does not return. Everything
// below reaches it by end_call, caught here at the top.
[[noreturn]] void leave_door();

// Starts the facts of the call, the world and every subsystem's flags for a new
// call (start-up step 1; tests call it between cases).
void reset_session();
