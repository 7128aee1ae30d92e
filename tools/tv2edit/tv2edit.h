// tv2edit.h: the sysop's kingdom tool: laying out the shipped kingdom, checking
// every data file of one, and listing a file's records as text.
#pragma once

#include <string>
#include <vector>

// The embedded file at `path` (relative to data/), or false when it is absent.
bool embedded_text(const std::string& path, std::string& out);
// Every embedded path under `folder` ("textmsg/"), in name order.
std::vector<std::string> embedded_under(const std::string& folder);

// Reads the map source (data/map/kingdom.txt) into `counties` and `cities`;
// false with the line and the fault in `why` when the source is unsound.
bool build_map(const std::string& source, std::string& why);
// The question file's bytes from its source (data/question/questions.txt).
bool build_questions(const std::string& source, std::string& bytes, std::string& why);
// A text message file assembled from the fragments under `folder`, in name order.
std::string assemble_messages(const std::string& folder);

// tv2edit new DIR [--force]; the exit status.
int new_kingdom(const std::string& dir, bool force);
// tv2edit check DIR; 0 only when every file is sound.
int check_kingdom(const std::string& dir);
// tv2edit league init|keygen|export|import DIR [options]; the exit status,
// 2 for a command line it does not know.
int league_command(int argc, char** argv);
// Into a kingdom's folder (the one holding tv2/); false, told, when it is not one.
bool enter_kingdom(const std::string& dir);
// tv2edit web DIR OUT [--every-call] [--wait SECONDS]; the exit status, 2 for
// a command line it does not know.
int web_command(int argc, char** argv);
// tv2edit dump KIND DIR; the exit status.
int dump_file(const std::string& kind, const std::string& dir);

// The first fault of a text message file (keys shadowed, blocks not closed,
// long lines), or empty when it is sound.
std::string text_message_fault(const std::string& text);
