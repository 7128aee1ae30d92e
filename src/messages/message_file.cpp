// message_file.cpp: the carrier pigeon's record, its file form and the post.
#include "messages/messages.h"

#include "world/record_file.h"
#include "term/term.h"
#include "world/record_io.h"

#include <cstring>

namespace {

// The record's text fields in file order, each with its width.
template <class Record, class Each>
void fields_in_file_order(Record& m, Each each) {
    // This order is the file format and differs from the struct, where the date comes last. The
    // widths 37 + 9 + 4 * 41 + 37 make the 247 bytes of MESSAGE_RECORD_SIZE.
    each(m.recipient, sizeof m.recipient);
    each(m.date, sizeof m.date);
    for (auto& line : m.lines) each(line, sizeof line);
    each(m.sender, sizeof m.sender);
}

}  // namespace

// The caller must supply a full 247 bytes, as no length is checked.
void message_from_bytes(const char* bytes, message_record& m) {
    fields_in_file_order(m, [&bytes](char* field, size_t n) {
        std::memcpy(field, bytes, n);
        // The last byte is forced to NUL, so a field filled to its end in the file is still a
        // proper string.
        field[n - 1] = '\0';
        bytes += n;
    });
}

void message_into_bytes(const message_record& m, char* bytes) {
    fields_in_file_order(m, [&bytes](const char* field, size_t n) {
        size_t len = field_length(field, n);
        std::memcpy(bytes, field, len);
        // What follows the text is zeroed, so leftovers in memory never reach the file.
        std::memset(bytes + len, 0, n - len);
        bytes += n;
    });
}

std::string message_bytes(const message_record& m) {
    std::string out(MESSAGE_RECORD_SIZE, '\0');
    message_into_bytes(m, out.data());
    return out;
}

void set_recipient(message_record& m, const char* text) { set_field(m.recipient, sizeof m.recipient, text); }
void set_date(message_record& m, const char* text) { set_field(m.date, sizeof m.date, text); }
void set_line(message_record& m, int i, const char* text) { set_field(m.lines[i], sizeof m.lines[i], text); }
// A noble of this kingdom signs with his title; an '@' in it (a name given
// before the league took '@' as its mark) is shown as '_', so that no pigeon
// of his reads as a far board's "Name@N".
void set_sender(message_record& m, const char* text) {
    set_field(m.sender, sizeof m.sender, text);
    for (char& c : m.sender)
        if (c == '@') c = '_';
}
void set_far_sender(message_record& m, const char* text) { set_field(m.sender, sizeof m.sender, text); }

bool read_message(std::FILE* f, message_record& m) {
    char bytes[MESSAGE_RECORD_SIZE];
    // A short read returns before m is touched.
    if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) return false;
    message_from_bytes(bytes, m);
    return true;
}

bool write_message(std::FILE* f, const message_record& m) { return put_file(f, message_bytes(m)); }

bool post_message(const message_record& m) {
    std::string path = std::string(DATA_DIR) + "messages.tvl";
    if (append_record(path, MESSAGE_RECORD_SIZE, message_bytes(m))) return true;
    log_open_failure("messages.tvl");
    return false;
}
