// command_line.h: what the door was asked on its command line: a drop file to
// play from (its style told by its name), the help, the version, or an option
// it does not know. Read by main before anything else.
#pragma once

#include <string>

struct command_line {
    enum action_kind { PLAY, HELP, VERSION, REFUSED };
    action_kind action = PLAY;
    std::string drop_file = "dorinfo1.def";   // PLAY: the path to read
    std::string complaint;                    // REFUSED: the one line for stderr
};

// Reads the arguments: none plays from dorinfo1.def; the first that is not an
// option is the drop file's path; --help and --version ask for those texts.
command_line read_command_line(int argc, char** argv);

// The drop-file style of a path, as door_state.bbs_type names it: DOOR32.SYS
// and DOOR.SYS by their file names, any path holding ".txt" the WWIV style,
// anything else the RBBS style; names are compared without regard to case.
const char* drop_file_style(const char* path);

// The few lines of --help and the one of --version.
const char* door_help_text();
std::string door_version_text();
