// message_file.cpp: the carrier pigeon's record, its file form and the post.
#include "messages/messages.h"

#include "messages/record_file.h"
#include "term/term.h"
#include "world/record_io.h"

std::string message_bytes(const message_record& m) {
    std::string out;
    put_text(out, m.recipient, sizeof m.recipient);
    put_text(out, m.date, sizeof m.date);
    for (const auto& line : m.lines) put_text(out, line, sizeof line);
    put_text(out, m.sender, sizeof m.sender);
    return out;
}

void set_recipient(message_record& m, const char* text) { set_field(m.recipient, sizeof m.recipient, text); }
void set_date(message_record& m, const char* text) { set_field(m.date, sizeof m.date, text); }
void set_line(message_record& m, int i, const char* text) { set_field(m.lines[i], sizeof m.lines[i], text); }
void set_sender(message_record& m, const char* text) { set_field(m.sender, sizeof m.sender, text); }

bool read_message(std::FILE* f, message_record& m) {
    field_reader in{f};
    in.text(m.recipient, sizeof m.recipient);
    in.text(m.date, sizeof m.date);
    for (auto& line : m.lines) in.text(line, sizeof line);
    in.text(m.sender, sizeof m.sender);
    return in.ok;
}

bool write_message(std::FILE* f, const message_record& m) { return put_file(f, message_bytes(m)); }

void post_message(const message_record& m) {
    std::string path = std::string(DATA_DIR) + "messages.tvl";
    if (!append_record(path, MESSAGE_RECORD_SIZE, message_bytes(m))) log_open_failure("messages.tvl");
}
