// telnet_test.cpp: the raw telnet stream of a caller whose client talks
// telnet at us: commands, option talk and subnegotiations among his keys, cut
// anywhere between two reads; the answers the door gives; IAC doubled going out.
#include "serial/telnet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bytes = std::string;

const bytes IAC = "\xff", WILL = "\xfb", WONT = "\xfc", DO = "\xfd", DONT = "\xfe", SB = "\xfa",
            SE = "\xf0";
const bytes ECHO_ = "\x01", SGA = "\x03", TTYPE = "\x18", NAWS = "\x1f";

struct heard {
    bytes keys, replies;
};

// Feeds the stream in pieces of `piece` bytes (0: all at once).
heard feed(telnet_state& t, const bytes& stream, size_t piece = 0) {
    std::vector<uint8_t> keys, replies;
    if (piece == 0) piece = stream.size() ? stream.size() : 1;
    for (size_t at = 0; at < stream.size(); at += piece) {
        bytes part = stream.substr(at, piece);
        telnet_receive(t, reinterpret_cast<const uint8_t*>(part.data()), part.size(), keys,
                       replies);
    }
    return {bytes(keys.begin(), keys.end()), bytes(replies.begin(), replies.end())};
}

telnet_state after_offer() {
    telnet_state t;
    std::vector<uint8_t> out;
    telnet_offer(t, out);
    EXPECT_EQ(bytes(out.begin(), out.end()), IAC + WILL + ECHO_ + IAC + WILL + SGA);
    return t;
}

}  // namespace

TEST(telnet, only_the_callers_keys_come_through_however_the_reads_cut_the_stream) {
    struct {
        const char* what;
        bytes stream, keys;
    } cases[] = {
        {"plain keys", bytes("x\r\0y", 4), bytes("x\r\0y", 4)},
        {"option talk between keys", "a" + IAC + DO + ECHO_ + "b" + IAC + WILL + NAWS + "c", "abc"},
        {"window size subnegotiation", "1" + IAC + SB + NAWS + bytes("\0P\0\x18", 4) + IAC + SE + "2",
         "12"},
        {"0xFF inside a subnegotiation", IAC + SB + TTYPE + IAC + IAC + IAC + SE + "k", "k"},
        {"IAC IAC is the caller's 0xFF", "z" + IAC + IAC + "z", "z\xffz"},
        {"NOP, go-ahead, are-you-there", IAC + "\xf1" + "q" + IAC + "\xf9" + IAC + "\xf6" + "r",
         "qr"},
        {"terminal type answer", IAC + SB + TTYPE + bytes("\0xterm", 5) + IAC + SE + "\r\n",
         "\r\n"},
    };
    for (auto& c : cases)
        for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(3)}) {
            telnet_state t = after_offer();
            EXPECT_EQ(feed(t, c.stream, piece).keys, c.keys) << c.what << ", pieces of " << piece;
        }
}

TEST(telnet, the_door_agrees_to_its_own_offer_once_and_declines_the_rest) {
    telnet_state t = after_offer();
    // The client accepts the offer: nothing more to say.
    EXPECT_EQ(feed(t, IAC + DO + ECHO_ + IAC + DO + SGA).replies, "");
    // What the client offers or asks besides is declined; it may drop go-ahead.
    EXPECT_EQ(feed(t, IAC + WILL + TTYPE + IAC + WILL + NAWS + IAC + DO + TTYPE).replies,
              IAC + DONT + TTYPE + IAC + DONT + NAWS + IAC + WONT + TTYPE);
    EXPECT_EQ(feed(t, IAC + WILL + SGA).replies, IAC + DO + SGA);
    EXPECT_EQ(feed(t, IAC + WILL + SGA).replies, "");   // already so: no answer
    // A client that will not have us echo is let be, and asked again to no answer.
    EXPECT_EQ(feed(t, IAC + DONT + ECHO_).replies, IAC + WONT + ECHO_);
    EXPECT_EQ(feed(t, IAC + DONT + ECHO_).replies, "");
    EXPECT_EQ(feed(t, IAC + DO + ECHO_).replies, IAC + WILL + ECHO_);
    EXPECT_EQ(feed(t, IAC + WONT + NAWS).replies, "");
}

TEST(telnet, a_client_that_asks_and_never_reads_is_answered_only_so_far) {
    telnet_state t = after_offer();
    bytes asking;
    for (int i = 0; i < 10000; ++i) asking += IAC + DO + TTYPE;
    heard h = feed(t, asking + "k", 512);
    EXPECT_EQ(h.keys, "k");
    EXPECT_LE(h.replies.size(), TELNET_REPLY_LIMIT + 3);
    EXPECT_EQ(h.replies.substr(0, 6), IAC + WONT + TTYPE + IAC + WONT + TTYPE);
}

// However long a subnegotiation runs, none of it is typed: what follows its
// IAC SE is the first key (a 514-byte one once opened the vault and typed into it).
TEST(telnet, a_subnegotiation_of_any_length_is_dropped_to_its_end) {
    for (size_t length : {size_t(511), size_t(514), size_t(4096), size_t(100000)})
        for (size_t piece : {size_t(0), size_t(1), size_t(7), size_t(512)}) {
            telnet_state t = after_offer();
            bytes body(length, 'v');
            body[length / 2] = '\xff';   // an IAC IAC inside it, and a stray IAC v
            body.insert(length / 2, IAC);
            body.insert(length / 3, IAC + "v");
            heard h = feed(t, "a" + IAC + SB + TTYPE + body + IAC + SE + "ok", piece);
            EXPECT_EQ(h.keys, "aok") << length << " bytes, pieces of " << piece;
        }
    // Unended, it keeps every later byte out of the keys.
    telnet_state t = after_offer();
    EXPECT_EQ(feed(t, IAC + SB + TTYPE + bytes(2000, 'v') + "\r", 64).keys, "");
}

TEST(telnet, 0xff_going_out_is_doubled_and_nothing_else_is_touched) {
    std::vector<uint8_t> out;
    for (uint8_t b : {uint8_t('a'), uint8_t(0xFF), uint8_t(0xFE), uint8_t('\r'), uint8_t(0)})
        telnet_escape(b, out);
    EXPECT_EQ(bytes(out.begin(), out.end()), bytes("a\xff\xff\xfe\r\0", 6));
}
