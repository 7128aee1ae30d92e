// telnet.h: the telnet protocol's own bytes on a line that carries the raw
// telnet stream: commands, option talk and subnegotiations taken out of what
// the caller types, IAC doubled in what we send, and the door's offer to echo
// for the caller and drop go-ahead (character mode). Pure byte functions with
// no I/O; the line backends call them. Used by serial/ only.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t TELNET_IAC = 255;
constexpr uint8_t TELNET_DONT = 254;
constexpr uint8_t TELNET_DO = 253;
constexpr uint8_t TELNET_WONT = 252;
constexpr uint8_t TELNET_WILL = 251;
constexpr uint8_t TELNET_SB = 250;
constexpr uint8_t TELNET_SE = 240;
constexpr uint8_t TELNET_ECHO = 1;
constexpr uint8_t TELNET_SGA = 3;   // suppress go-ahead

// The most answers kept waiting for the line: a client that asks faster than
// it reads (or holds us with XOFF) is not answered beyond it, so its asking
// never grows the door's memory.
constexpr size_t TELNET_REPLY_LIMIT = 768;

// Where the input filter stands between two reads, and which options are on.
struct telnet_state {
    enum stage : uint8_t { DATA, COMMAND, OPTION, SUB, SUB_COMMAND };
    stage at = DATA;
    uint8_t verb = 0;            // WILL, WONT, DO or DONT waiting for its option
    std::bitset<256> ours;       // options the door has turned on at its end
    std::bitset<256> theirs;     // options the client has turned on at its end
};

// The door's opening words: WILL ECHO, WILL SUPPRESS-GO-AHEAD, appended to out.
void telnet_offer(telnet_state& t, std::vector<uint8_t>& out);

// Filters n received bytes: the caller's own bytes go to keys (IAC IAC as one
// 0xFF), a subnegotiation of any length is dropped to its IAC SE, the door's answers to the client's option talk go to replies (up to
// TELNET_REPLY_LIMIT bytes waiting). A command split across two reads is
// finished by the next one.
void telnet_receive(telnet_state& t, const uint8_t* in, size_t n, std::vector<uint8_t>& keys,
                    std::vector<uint8_t>& replies);

// Appends one byte as it goes down a telnet line: 0xFF is sent as IAC IAC.
void telnet_escape(uint8_t byte, std::vector<uint8_t>& out);
