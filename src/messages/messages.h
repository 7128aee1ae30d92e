// messages.h: carrier pigeons and public notices: the message record and its
// file, posting, the arrival reading, the sending dialogue, abdication notices.
#pragma once

#include <cstdio>

// One carrier pigeon; 247 bytes on disk: recipient, date, lines, sender.
struct message_record {
    char recipient[37];   // a player_title, "MY SUBJECTS" or "PUBLIC NOTICE"
    char lines[4][41];    // four lines of up to 40 characters
    char sender[37];      // player_title of the sender
    char date[9];         // M/D/YY posted
};

bool read_message(std::FILE* f, message_record& m);
bool write_message(std::FILE* f, const message_record& m);
// Appends one message to tv2/messages.tvl.
void post_message(const message_record& m);
// Shows one message (reviews and notices).
void show_message(const message_record& m);
// The arrival reading: the caller's pigeons, saved or deleted; stale ones purged.
void read_messages();
// The sending dialogue (Camelot key S).
void send_message();
// The two messages of an abdication.
void post_abdication_notice();
