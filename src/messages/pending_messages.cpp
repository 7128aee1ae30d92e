// pending_messages.cpp: place-holders until the carrier pigeons fly.
#include "messages/messages.h"

// Nothing is stored or shown here: both record calls answer false, so a loop reading until failure
// ends at once.
bool read_message(std::FILE*, message_record&) { return false; }
bool write_message(std::FILE*, const message_record&) { return false; }
void post_message(const message_record&) {}
void show_message(const message_record&) {}
void read_messages() {}
void send_message() {}
void post_abdication_notice() {}
