// log_lines.h: the sysop's log as a test reads it: the game's own lines
// apart from the lines that say when each call began and ended.
#pragma once

#include <regex>
#include <string>

// The log without its "Call began ..." and "Call ended ..." lines (each a
// date and a time of day), the game's lines exactly as they were written.
inline std::string game_lines(const std::string& log) {
    static const std::regex stamp("^.*Call (began|ended) \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\n",
                                  std::regex::multiline);
    return std::regex_replace(log, stamp, "");
}
