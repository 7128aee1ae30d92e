// serial_queue_test.cpp: the rules of a port's queues, driven byte by byte as
// the UART's interrupt drove them: sizes, XON/XOFF both ways, the high-water
// mark, a full queue either way, the modem status and its change bits.
#include "serial/queues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string take_transmitted(port_state& p) {
    std::string out;
    for (int b; (b = port_take_for_transmitter(p)) >= 0;) out += char(b);
    return out;
}

std::string read_all(port_state& p) {
    std::string out;
    for (int b; (b = port_read(p)) >= 0;) out += char(b);
    return out;
}

port_state open_port_state(bool flow) {
    port_state p;
    EXPECT_TRUE(port_init(p, 128, 2048, true));
    port_set_flow(p, flow);
    return p;
}

}  // namespace

TEST(serial_queues, sizes_and_the_high_water_mark) {
    struct { unsigned rx, tx; bool opens; } cases[] = {
        {127, 64, false}, {128, 63, false}, {128, 64, true}, {128, 2048, true}, {40000, 64, false},
    };
    for (auto& c : cases) {
        port_state p;
        EXPECT_EQ(port_init(p, c.rx, c.tx, true), c.opens) << c.rx << "/" << c.tx;
    }
    port_state p;
    ASSERT_TRUE(port_init(p, 128, 2048, true));
    EXPECT_EQ(p.rx_high_water, 85);
    EXPECT_EQ(p.modem_control, 0x0B);
    ASSERT_TRUE(port_init(p, 200, 64, false));
    EXPECT_EQ(p.rx_high_water, 133);   // 400 / 3, truncated
    EXPECT_EQ(p.modem_control, 0x08);
}

// Each row: the door has `queued` bytes to send and `waiting` received bytes
// not yet read when `arrivals` come in; then the transmitter takes what it may,
// the door reads everything, and the transmitter is asked again.
TEST(serial_queues, flow_control_and_full_queues_byte_by_byte) {
    struct {
        const char* rule;
        bool flow;
        int waiting;
        std::string queued, arrivals;
        std::string sent, delivered, sent_after_reading;
        bool seven_bits = false;   // a 7-bit line, whose top bit is parity
    } cases[] = {
        {"XON and XOFF are never delivered, parity bit or not", true, 0, "", "a\x13" "b\x11" "c\x93" "d\x91" "e",
         "", "abcde", "", true},
        {"on an 8-bit line 0x93 and 0x91 are letters, delivered and holding nothing", true, 0, "xy",
         "N\xc3\x91" "o\x93", "xy", "N\xc3\x91" "o\x93", ""},
        {"without flow control they are plain bytes", false, 0, "xy", "a\x13\x93",
         "xy", "a\x13\x93", ""},
        {"XOFF from the caller holds the transmitter", true, 0, "xy", "\x13", "", "", ""},
        {"XOFF with the parity bit holds it too", true, 0, "xy", "\x93", "", "", "", true},
        {"XON lets it go again", true, 0, "xy", "\x13\x11", "xy", "", ""},
        {"XON with the parity bit too", true, 0, "xy", "\x13\x91", "xy", "", "", true},
        {"at 84 waiting one more byte sends no XOFF", true, 84, "", "b", "", "b", ""},
        {"at 85 waiting one XOFF goes out, once, before the queue", true, 85, "xy", "bcd",
         "\x13xy", "bcd", "\x11"},
        {"our XOFF goes out even while the caller holds us", true, 85, "xy", "\x13" "b",
         "\x13", "b", "\x11"},
        {"a byte that finds 128 waiting is lost", true, 128, "", "z", "\x13", "", "\x11"},
        {"a full queue loses bytes without flow control too", false, 128, "", "z", "", "", ""},
    };
    for (auto& c : cases) {
        port_state p = open_port_state(c.flow);
        p.seven_bits = c.seven_bits;
        for (int i = 0; i < c.waiting; ++i) port_byte_arrived(p, 'w');
        for (char b : c.queued) ASSERT_EQ(port_send(p, b), 0);
        for (char b : c.arrivals) port_byte_arrived(p, uint8_t(b));
        EXPECT_EQ(take_transmitted(p), c.sent) << c.rule;
        std::string read = read_all(p);
        EXPECT_EQ(read, std::string(size_t(c.waiting), 'w') + c.delivered) << c.rule;
        EXPECT_EQ(take_transmitted(p), c.sent_after_reading) << c.rule;
    }
}

TEST(serial_queues, one_xoff_until_the_queue_is_read_down_to_a_third) {
    port_state p = open_port_state(true);
    for (int i = 0; i < 100; ++i) port_byte_arrived(p, 'a');
    EXPECT_EQ(take_transmitted(p), "\x13");
    EXPECT_TRUE(p.xoff_sent);
    for (int i = 0; i < 57; ++i) port_read(p);   // 43 left: still over a third
    EXPECT_EQ(take_transmitted(p), "");
    port_read(p);                                // 42 = 128 / 3
    EXPECT_EQ(take_transmitted(p), "\x11");
    EXPECT_FALSE(p.xoff_sent);
    for (int i = 0; i < 50; ++i) port_byte_arrived(p, 'b');   // 92 waiting: over the mark again
    EXPECT_EQ(take_transmitted(p), "\x13");
    EXPECT_EQ(port_take_xoff_sent(p), 1);
    EXPECT_EQ(port_take_xoff_sent(p), 0);   // the flag is cleared by taking it
}

TEST(serial_queues, a_full_transmit_queue_refuses_and_keeps_what_it_has) {
    port_state p = open_port_state(true);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(port_send(p, 'a' + i % 26), 0);
    EXPECT_EQ(port_send(p, '!'), -1);
    EXPECT_EQ(p.tx.count, 2048);
    std::string out = take_transmitted(p);
    ASSERT_EQ(out.size(), 2048u);
    EXPECT_EQ(out.substr(0, 3), "abc");
    EXPECT_EQ(out.back(), char('a' + 2047 % 26));
    // The ring wraps: the queue keeps its order across the end of the buffer.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(port_send(p, i & 0xFF), 0);
        ASSERT_EQ(port_take_for_transmitter(p), i & 0xFF);
    }
}

TEST(serial_queues, peek_discard_flush_and_pause_flags) {
    port_state p = open_port_state(true);
    for (char b : std::string("abcdef")) port_byte_arrived(p, uint8_t(b));
    EXPECT_EQ(port_peek(p), 'a');
    EXPECT_EQ(port_peek(p), 'a');
    EXPECT_EQ(port_discard(p, 2), 2);
    EXPECT_EQ(port_read(p), 'c');
    EXPECT_EQ(port_discard(p, 10), 3);   // only three were waiting
    EXPECT_EQ(port_peek(p), -1);
    EXPECT_EQ(port_read(p), -1);
    port_byte_arrived(p, 'x');
    port_flush_rx(p);
    EXPECT_EQ(p.rx.count, 0);

    port_send(p, 'q');
    port_byte_arrived(p, XOFF);
    EXPECT_EQ(take_transmitted(p), "");
    EXPECT_EQ(port_take_paused(p), 1);   // taking the flag restarts sending
    EXPECT_EQ(port_take_paused(p), 0);
    EXPECT_EQ(take_transmitted(p), "q");
    port_send(p, 'r');
    port_flush_tx(p);
    EXPECT_EQ(take_transmitted(p), "");
    port_byte_arrived(p, XOFF);
    port_set_flow(p, true);              // setting the flow clears a pause too
    EXPECT_FALSE(p.tx_paused);
}

TEST(serial_queues, modem_status_change_bits_are_seen_once) {
    port_state p = open_port_state(true);
    port_set_modem_lines(p, 0xB0);
    EXPECT_EQ(port_modem_status(p), 0xB0 | 0x0B);   // CTS, DSR and carrier came up
    EXPECT_EQ(port_modem_status(p), 0xB0);          // the second reading has no changes
    port_set_modem_lines(p, 0xF0);
    port_set_modem_lines(p, 0xB0);                  // a ring, ended
    port_set_modem_lines(p, 0x30);                  // and the carrier gone
    EXPECT_EQ(port_modem_status(p), 0x30 | 0x04 | 0x08);
    EXPECT_EQ(port_modem_status(p), 0x30);
    EXPECT_FALSE(port_modem_status(p) & 0x80);
}
