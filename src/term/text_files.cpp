// text_files.cpp: the sysop-editable narration: keyed blocks of the two text
// message files, whole text files, the help-topic viewer, and the two exits for
// missing or damaged data.
#include "term/term.h"

#include "call/call.h"
#include "platform/console.h"
#include "serial/serial.h"
#include "term/kit.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

const char* const DATA_DIR = "tv2/";

bool read_text_line(void* file, char* buffer, int limit) {
    std::FILE* f = static_cast<std::FILE*>(file);
    int n = 0;
    int c = 0;
    while (n < limit && (c = std::fgetc(f)) != EOF) {
        if (c == '\r') {
            int next = std::fgetc(f);
            if (next == '\n') {
                buffer[n++] = '\n';
                break;
            }
            if (next != EOF) std::ungetc(next, f);
        } else {
            buffer[n++] = char(c);
            if (c == '\n') break;
        }
    }
    // A line exactly as long as the limit keeps its own line end, so that it
    // is shown as it stands and not followed by an empty line.
    if (n == limit && buffer[n - 1] != '\n') {
        int next = std::fgetc(f);
        if (next == '\r') {
            int after = std::fgetc(f);
            if (after == '\n')
                next = '\n';
            else if (after != EOF)
                std::ungetc(after, f);
        }
        if (next == '\n')
            buffer[n++] = '\n';
        else if (next != EOF)
            std::ungetc(next, f);
    }
    buffer[n] = '\0';
    return n > 0;
}

namespace {

// A whole line of a narration file, its line end dropped, however long.
bool whole_line(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += char(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

std::string data_path(const char* name) { return std::string(DATA_DIR) + name; }

void open_failure_stop(const char* name) {
    log_open_failure(name);
    stop_program();
}

}  // namespace

void show_text_message(int file_number, const char* key, bool centred) {
    const char* name = file_number == 0 ? "textmsg.tvl" : "textmsg1.tvl";
    std::FILE* f = std::fopen(data_path(name).c_str(), "rb");
    if (!f) open_failure_stop(name);
    std::string line;
    bool found = false;
    while (whole_line(f, line))
        if (line.find(key) != std::string::npos) {
            found = true;
            break;
        }
    if (!found) {
        std::fclose(f);
        sysop_log("Text message not found!\n");
        sysop_log("Check that files TV2TEXTMSG?.TVL are current!\n");
        const char* notice = "Text message was not found!  Aborting!\r\n\r\n";
        platform_console_write(notice, std::strlen(notice));
        stop_program();
    }
    // A block ends at the next line that starts with "~", or at the file's end.
    bool more = whole_line(f, line);
    do {
        if (centred) {
            center(line.c_str());
        } else {
            // The line and its end as one run; an explicit CR LF ends it exactly
            // as a second print_text of "\n" did, whatever the line ends with.
            line += "\r\n";
            print_text(line.c_str());
        }
        more = whole_line(f, line);
    } while (more && line.c_str()[0] != '~');
    std::fclose(f);
}

void show_text_file(const char* path) {
    if (door.remote) serial_flush_rx(door.port);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) open_failure_stop(path);
    char line[84];
    while (read_text_line(f, line, 79)) {
        // The peek moves the line's bytes first; the key stays for the next prompt.
        if (door.remote && serial_peek(door.port) >= 0) break;
        size_t n = std::strlen(line);
        if (n == 0 || line[n - 1] != '\n') std::strcat(line, "\r\n");
        print_text(line);
    }
    std::fclose(f);
}

namespace {

bool starts_topic(const char* line) { return line[0] == '*'; }

}  // namespace

void show_help_file(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) open_failure_stop(path);
    // A caller who hangs up at a prompt ends the call by an exception: the file
    // is closed on that way out too.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    char line[84];
    int choice = 0;
    while (choice != 'q') {
        clear_screen();
        // The menu page: everything before the first topic header. That header
        // is kept, since it may be the topic asked for.
        bool have_header = false;
        while (read_text_line(f, line, 78)) {
            if (starts_topic(line)) {
                have_header = true;
                break;
            }
            print_text(line);
        }
        flush_local_keys();
        print_text("Enter choice : ");
        choice = get_choice("123456789Qq", 'q');
        if (choice != 'q') {
            bool found = false;
            while (have_header || read_text_line(f, line, 78)) {
                have_header = false;
                if (starts_topic(line) && std::strlen(line) > 2 && line[2] == choice) {
                    found = true;
                    break;
                }
            }
            if (found) {
                print_text(line + 2);
                while (read_text_line(f, line, 78) && !starts_topic(line)) print_text(line);
            } else {
                print_text("\n");
                print_text("Selection not found!\n");
            }
        } else {
            print_text("\n");
            set_color(14);
            print_text("For information on how to obtain the official\n");
            print_text("Torvasken! II Hint & Tips booklet, type  O  at the menu.\n");
        }
        press_a_key();
        set_color(15);
        if (choice != 'q') std::rewind(f);
    }
    print_text("\n");
}

void log_open_failure(const char* name) {
    char line[81];
    std::snprintf(line, sizeof line, "Failed to open %s", name);
    sysop_log(line);
}

void stop_program(int status) {
    print_text("Sorry, the program is not operational at this time.  Please try later\n");
    print_text("\n");
    quit_door(status);
}
