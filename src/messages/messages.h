// messages.h: carrier pigeons and public notices: the message record and its
// file, posting, the arrival reading, the sending dialogue, abdication notices.
#pragma once

#include <cstdio>
#include <string>

constexpr int MESSAGE_RECORD_SIZE = 247;

// One carrier pigeon; 247 bytes on disk: recipient, date, lines, sender.
struct message_record {
    char recipient[37];   // a player_title, "MY SUBJECTS" or "PUBLIC NOTICE"
    char lines[4][41];    // four lines of up to 40 characters
    char sender[37];      // player_title of the sender
    char date[9];         // M/D/YY posted
};

// Field setters, each cutting the text to its field.
void set_recipient(message_record& m, const char* text);
void set_date(message_record& m, const char* text);
void set_line(message_record& m, int i, const char* text);   // i from 0 to 3
void set_sender(message_record& m, const char* text);       // a sender of this kingdom: '@' shown as '_'
void set_far_sender(message_record& m, const char* text);   // a far board's "Name@N", kept as it is

// Reads one record in file order; false when the file ends within it.
bool read_message(std::FILE* f, message_record& m);
bool write_message(std::FILE* f, const message_record& m);
// The 247 bytes of the record in file order.
std::string message_bytes(const message_record& m);
// The same bytes read into a record and written from one, in place.
void message_from_bytes(const char* bytes, message_record& m);
void message_into_bytes(const message_record& m, char* bytes);
// Appends one message to tv2/messages.tvl; a message that cannot be written
// is lost, with a line in the log, and the answer is false.
bool post_message(const message_record& m);
// Shows one message (reviews and notices).
void show_message(const message_record& m);
// The arrival reading: the caller's pigeons, saved or deleted; stale ones purged.
void read_messages();
// A notice from a distant kingdom is signed so; a login shows at most
// far_notices_at_login of them (the league sets it; -1 for no bound) and
// counts the rest.
constexpr const char* FAR_NOTICE_SENDER = "from the kingdom of ";
extern int far_notices_at_login;
// How a pigeon reaches a noble of a distant kingdom: installed by the league
// at the start of a call when one is configured; null for a lone kingdom.
struct distant_post {
    int  (*find_board)(const char* board);                  // a board by number or name; 0 this one, -1 none
    bool (*send)(int board, const message_record& m);      // queued for tonight's packet
};
extern const distant_post* distant_pigeons;
// The sending dialogue (Camelot key D).
void send_message();
// The two messages of an abdication, posted once monarch_name names the successor.
void post_abdication_notice();
