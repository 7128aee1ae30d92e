// console_script.h: a scripted local console for tests: the keys to type, and
// everything written to the screen ("<CLS>" marks a clear, "<BEL>" a bell).
// When the script runs out, the keyboard reports its end (KEY_EOF).
#pragma once

#include "platform/console.h"


#include <string>

void script_console_start(const std::string& typed);
void script_console_type(const std::string& typed);
std::string script_console_screen();
std::string script_console_take_screen();
int script_console_attribute();
size_t script_console_keys_left();
void script_console_stop();
