// drop_lines.h: reading a drop file line by line, and the values in its lines
// as the BBSes really write them (ports with a colon, numbers with spaces and
// decimals). Shared by the readers of each drop-file style in door/.
#pragma once

#include <cstdio>
#include <string>

// One line, read whole so that an over-long line never shifts the lines after
// it; the line end (LF or CR LF) is dropped and the value cut to `limit`
// characters. A file that has ended gives empty lines.
std::string drop_line(std::FILE* f, size_t limit = 78);
// Passes over n lines without keeping a byte of them (a password among them).
void skip_lines(std::FILE* f, int n);

// The caller's name as the key of his record, cut to what the record holds
// the same way on every call.
void set_user_name(const std::string& name);

// The whole-number start of a value: "  3540.00" is 3540, "" and "KB" are 0.
long drop_number(const std::string& text);

// The port a port line names: "COM2", "COM2:", "com2" or a bare "2"; 0 for
// COM0 (a local logon). -1 when the line names no port at all.
int port_of_line(const std::string& text);

// Takes the port a drop file names: 0 plays locally; -1 is kept as a fault
// that open_port reports and refuses, since a call on an unknown line cannot
// be watched for its carrier or an idle caller.
void take_port(int port, const std::string& text);

// The lowest security level the door takes for the sysop's, where a drop file
// says only that (Synchronet's sysops have 90 and up, WWIV's 255).
constexpr long SYSOP_LEVEL = 90;

// Readers of the two styles that today's BBSes write; each fills door_state.
void read_door32_sys(std::FILE* f);
void read_door_sys(std::FILE* f);
