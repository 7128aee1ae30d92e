// console_script.cpp: a console that types from a script and records the screen,
// so that a test can run any game function as a caller would at the keyboard.
#include "platform/console_script.h"

#include <deque>

namespace {

std::deque<unsigned char> keys;
std::string screen;
int attribute = 7;

void s_write(const char* text, size_t n) { screen.append(text, n); }
void s_set_attr(int a) { attribute = a; }
void s_clear() { screen += "<CLS>"; }
void s_bell() { screen += "<BEL>"; }
int s_read_key() {
    if (keys.empty()) return KEY_EOF;
    int k = keys.front();
    keys.pop_front();
    return k;
}
void s_wait_key(int) {}
void s_flush_keys() {}
int s_poll_fd() { return -1; }

const console_backend script_backend = {s_write, s_set_attr, s_clear, s_bell,
                                        s_read_key, s_wait_key, s_flush_keys, s_poll_fd};

}  // namespace

void script_console_start(const std::string& typed) {
    keys.assign(typed.begin(), typed.end());
    screen.clear();
    attribute = 7;
    platform_console_use(&script_backend);
}

void script_console_type(const std::string& typed) { keys.insert(keys.end(), typed.begin(), typed.end()); }

std::string script_console_screen() { return screen; }

std::string script_console_take_screen() {
    std::string s;
    s.swap(screen);
    return s;
}

int script_console_attribute() { return attribute; }

size_t script_console_keys_left() { return keys.size(); }

void script_console_stop() { platform_console_use(nullptr); }
