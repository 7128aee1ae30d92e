// telnet.cpp: the telnet protocol's own bytes on a raw telnet line: the input
// filter that keeps only what the caller typed, the answers to the client's
// option talk, and IAC doubled on the way out.
#include "serial/telnet.h"

namespace {

void say(std::vector<uint8_t>& out, uint8_t verb, uint8_t option) {
    out.push_back(TELNET_IAC);
    out.push_back(verb);
    out.push_back(option);
}

// The door echoes and drops go-ahead at its end; it does nothing else. An
// answer is given only where it changes something, or to refuse, so that two
// ends can never talk each other round in a loop.
bool ours_to_give(uint8_t option) { return option == TELNET_ECHO || option == TELNET_SGA; }

void answer(telnet_state& t, uint8_t verb, uint8_t option, std::vector<uint8_t>& replies) {
    // Unanswered, a request leaves both ends as they were.
    if (replies.size() >= TELNET_REPLY_LIMIT) return;
    switch (verb) {
    case TELNET_DO:
        if (!ours_to_give(option)) {
            say(replies, TELNET_WONT, option);
        } else if (!t.ours[option]) {
            t.ours[option] = true;
            say(replies, TELNET_WILL, option);
        }
        break;
    case TELNET_DONT:
        if (t.ours[option]) {
            t.ours[option] = false;
            say(replies, TELNET_WONT, option);
        }
        break;
    case TELNET_WILL:
        // The client may drop go-ahead too; anything else it offers is declined.
        if (option != TELNET_SGA) {
            say(replies, TELNET_DONT, option);
        } else if (!t.theirs[option]) {
            t.theirs[option] = true;
            say(replies, TELNET_DO, option);
        }
        break;
    case TELNET_WONT:
        if (t.theirs[option]) {
            t.theirs[option] = false;
            say(replies, TELNET_DONT, option);
        }
        break;
    }
}

}  // namespace

void telnet_offer(telnet_state& t, std::vector<uint8_t>& out) {
    for (uint8_t option : {TELNET_ECHO, TELNET_SGA}) {
        t.ours[option] = true;
        say(out, TELNET_WILL, option);
    }
}

void telnet_receive(telnet_state& t, const uint8_t* in, size_t n, std::vector<uint8_t>& keys,
                    std::vector<uint8_t>& replies) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = in[i];
        switch (t.at) {
        case telnet_state::DATA:
            if (b == TELNET_IAC)
                t.at = telnet_state::COMMAND;
            else
                keys.push_back(b);
            break;
        case telnet_state::COMMAND:
            if (b == TELNET_IAC) {
                keys.push_back(b);   // IAC IAC: the caller's own 0xFF
                t.at = telnet_state::DATA;
            } else if (b >= TELNET_WILL) {
                t.verb = b;
                t.at = telnet_state::OPTION;
            } else if (b == TELNET_SB) {
                t.at = telnet_state::SUB;
            } else {
                t.at = telnet_state::DATA;   // NOP, go-ahead, break and the like: nothing to type
            }
            break;
        case telnet_state::OPTION:
            answer(t, t.verb, b, replies);
            t.at = telnet_state::DATA;
            break;
        case telnet_state::SUB:
            // However long it runs, nothing in it is the caller's: no byte of
            // it is kept, and only its IAC SE gives the keys back.
            if (b == TELNET_IAC) t.at = telnet_state::SUB_COMMAND;
            break;
        case telnet_state::SUB_COMMAND:
            // IAC SE ends it; IAC IAC is a 0xFF within it; anything else is
            // read as part of it, as the client cannot mean it otherwise.
            t.at = b == TELNET_SE ? telnet_state::DATA : telnet_state::SUB;
            break;
        }
    }
}

void telnet_escape(uint8_t byte, std::vector<uint8_t>& out) {
    if (byte == TELNET_IAC) out.push_back(TELNET_IAC);
    out.push_back(byte);
}
