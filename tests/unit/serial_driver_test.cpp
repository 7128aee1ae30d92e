// serial_driver_test.cpp: the port driver over a scripted line, byte by byte
// and on a scripted clock: the port table, refused opens, bytes both ways and a
// line that takes only some of them, XON/XOFF from the caller and to him, the
// carrier and a hang-up, output dropped with the line, and the close that sends
// what was queued without letting the caller go.
#include "platform/clock.h"
#include "platform/clock_script.h"
#include "platform/console.h"
#include "platform/line_script.h"
#include "serial/serial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class serial_driver : public ::testing::Test {
protected:
    void SetUp() override {
        script_clock_start();
        script_line_start();
        ::unsetenv("TV2_COM2");
    }
    void TearDown() override {
        serial_close_all();
        platform_set_hangup(false);
        script_line_stop();
        script_clock_stop();
        ::unsetenv("TV2_COM2");
    }
    int open2(unsigned rx = 128, unsigned tx = 2048) {
        return serial_open(2, 38400, 0, 3, 0, rx, tx, true);
    }
    void send(const std::string& bytes) {
        for (char c : bytes) ASSERT_EQ(serial_send(2, (unsigned char)c), 0);
    }
    // Milliseconds of the clock since a reading, exactly.
    static long ms_since(double before) { return std::lround((platform_seconds() - before) * 1000); }
    // COM2 as a real telnet line is: gathering, XON/XOFF on, its offer taken.
    bool open_gathering_telnet() {
        script_line_gathers(true);
        ::setenv("TV2_TELNET", "on", 1);
        bool opened = open2() == 2;
        ::unsetenv("TV2_TELNET");
        if (!opened || serial_set_flow(2, true) != 0) return false;
        script_line_take_sent();
        return true;
    }
    std::string read_all() {
        std::string got;
        for (int b; (b = serial_read(2)) >= 0;) got += char(b);
        return got;
    }
};

}  // namespace

TEST_F(serial_driver, the_port_table_answers_minus_one_for_closed_or_unknown_ports) {
    EXPECT_EQ(serial_open(0, 38400, 0, 3, 0, 128, 2048, true), -1);
    EXPECT_EQ(serial_open(5, 38400, 0, 3, 0, 128, 2048, true), -1);
    for (int port : {0, 1, 2, 5}) {
        EXPECT_EQ(serial_send(port, 'a'), -1);
        EXPECT_EQ(serial_tx_count(port), -1);
        EXPECT_EQ(serial_rx_count(port), -1);
        EXPECT_EQ(serial_read(port), -1);
        EXPECT_EQ(serial_peek(port), -1);
        EXPECT_EQ(serial_flush_rx(port), -1);
        EXPECT_EQ(serial_flush_tx(port), -1);
        EXPECT_EQ(serial_modem_status(port), -1);
        EXPECT_EQ(serial_set_flow(port, true), -1);
        EXPECT_EQ(serial_set_line(port, 9600, 0, 3, 0), -1);
        EXPECT_EQ(serial_discard(port, 1), -1);
        EXPECT_EQ(serial_take_paused(port), -1);
        EXPECT_EQ(serial_take_xoff_sent(port), -1);
        EXPECT_EQ(serial_wait_for(port, 'a'), -1);
        EXPECT_EQ(serial_close(port, false), -1);
    }
    EXPECT_EQ(serial_set_port(1, 0x3F8, 0, 0), -1);
    EXPECT_EQ(serial_set_port(2, 0x2F8, 0, 0), -1);
    EXPECT_EQ(serial_set_port(3, 0x3E8, 0x10, 0x0C), 0);
    EXPECT_EQ(serial_set_port(4, 0, 0, 0), 0);
    EXPECT_EQ(script_line_port(), 0);   // no line was ever opened
}

TEST_F(serial_driver, a_refused_open_leaves_nothing_behind) {
    struct { unsigned rx, tx; int parity, data, stop; } refused[] = {
        {127, 2048, 0, 3, 0}, {128, 63, 0, 3, 0}, {128, 2048, 0x10, 3, 0},
        {128, 2048, 0, 4, 0}, {128, 2048, 0, 3, 2},
    };
    for (auto& r : refused) {
        EXPECT_EQ(serial_open(2, 38400, r.parity, r.data, r.stop, r.rx, r.tx, true), -1);
        EXPECT_EQ(serial_tx_count(2), -1);
        EXPECT_EQ(script_line_port(), 0);   // the line was let go again, or never taken
    }
    ::setenv("TV2_COM2", "missing", 1);
    EXPECT_EQ(open2(), -1);
    ::unsetenv("TV2_COM2");
    EXPECT_EQ(serial_open(2, 38400, 0x38, 0, 4, 128, 64, true), 2);   // every valid code opens
    EXPECT_EQ(script_line_port(), 2);
    EXPECT_TRUE(script_line_dtr());
    EXPECT_EQ(script_line_baud(), 38400u);
    EXPECT_EQ(serial_set_line(2, 19200, 0x18, 9, 0), -1);
    EXPECT_EQ(script_line_baud(), 38400u);   // a bad code changes nothing
}

TEST_F(serial_driver, bytes_go_out_as_sent_and_in_as_typed) {
    ASSERT_EQ(open2(), 2);
    // The transmitter starts on each byte while the line keeps up.
    send("Hail\r\n\n\xe9");
    EXPECT_EQ(script_line_take_sent(), "Hail\r\n\n\xe9");
    EXPECT_EQ(serial_tx_count(2), 0);
    script_line_type("ab\r\x7f\x03");
    EXPECT_EQ(serial_rx_count(2), 5);
    EXPECT_EQ(serial_peek(2), 'a');
    EXPECT_EQ(read_all(), "ab\r\x7f\x03");
    script_line_type("xyz");
    EXPECT_EQ(serial_wait_for(2, 'z'), 'z');   // x and y are discarded on the way
    EXPECT_EQ(serial_rx_count(2), 0);
    script_line_type("q");
    EXPECT_EQ(serial_flush_rx(2), 0);
    EXPECT_EQ(serial_rx_count(2), 0);
}

// A line that takes only some of what it is offered: the rest waits in the
// queue, in order, and goes at the next pump once the line has room again.
TEST_F(serial_driver, a_line_that_is_full_keeps_the_rest_queued_in_order) {
    ASSERT_EQ(open2(), 2);
    script_line_room(3);
    send("abcdef");
    EXPECT_EQ(script_line_sent(), "abc");
    EXPECT_EQ(serial_tx_count(2), 3);
    script_line_room(SIZE_MAX);
    EXPECT_EQ(serial_tx_count(2), 0);   // a reading of the count pumps the line
    EXPECT_EQ(script_line_take_sent(), "abcdef");

    // A full transmit queue refuses a byte and is left as it was.
    script_line_room(0);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(serial_send(2, 'a' + i % 26), 0);
    EXPECT_EQ(serial_send(2, '!'), -1);
    EXPECT_EQ(serial_tx_count(2), 2048);
    EXPECT_EQ(serial_flush_tx(2), 0);
    EXPECT_EQ(serial_tx_count(2), 0);
}

TEST_F(serial_driver, the_callers_xoff_holds_our_output_until_xon) {
    ASSERT_EQ(open2(), 2);
    ASSERT_EQ(serial_set_flow(2, true), 0);
    script_line_type("\x93");   // on an 8-bit line a letter (CP437's o-circumflex), no XOFF
    serial_wait(2, 200);
    EXPECT_EQ(serial_read(2), 0x93);
    // A 7-bit line with parity: XOFF with the parity bit, as such terminals send it.
    ASSERT_EQ(serial_set_line(2, 38400, 0x18, 2, 0), 0);
    script_line_type("\x93");
    serial_wait(2, 200);
    send("held");
    serial_wait(2, 100);
    EXPECT_EQ(serial_tx_count(2), 4);
    EXPECT_EQ(script_line_sent(), "");
    script_line_type("\x11");
    serial_wait(2, 200);
    EXPECT_EQ(script_line_sent(), "held");
    EXPECT_EQ(serial_rx_count(2), 0);   // neither XOFF nor XON was delivered

    // Taking the paused mark lets the transmitter go again without an XON.
    script_line_type("\x13");
    send("go");
    EXPECT_EQ(serial_take_paused(2), 1);
    EXPECT_EQ(script_line_sent(), "heldgo");
    EXPECT_EQ(serial_take_paused(2), 0);
}

TEST_F(serial_driver, a_flooding_caller_gets_one_xoff_and_an_xon_once_read_down) {
    ASSERT_EQ(open2(), 2);
    ASSERT_EQ(serial_set_flow(2, true), 0);
    script_line_type(std::string(200, 'k'));
    serial_wait(2, 20);
    serial_wait(2, 20);
    EXPECT_EQ(serial_rx_count(2), 128);   // what overflowed is lost
    EXPECT_EQ(script_line_sent(), "\x13");   // only one
    EXPECT_EQ(serial_take_xoff_sent(2), 1);
    EXPECT_EQ(serial_discard(2, 200), 128);
    EXPECT_EQ(script_line_take_sent(), "\x13");   // the mark was taken: no XON follows

    // Held again, the caller is let go once the door has read the queue down
    // to a third (42 of 128), and not before.
    script_line_type(std::string(100, 'k'));
    EXPECT_EQ(serial_rx_count(2), 100);
    serial_wait(2, 0);   // the XOFF goes out at the pump after the bytes came
    EXPECT_EQ(script_line_take_sent(), "\x13");
    EXPECT_EQ(serial_discard(2, 57), 57);
    EXPECT_EQ(script_line_sent(), "");
    EXPECT_EQ(serial_read(2), 'k');   // 42 left
    EXPECT_EQ(script_line_sent(), "\x11");
}

TEST_F(serial_driver, a_hang_up_drops_the_carrier_once_and_the_line_drains_into_nothing) {
    ASSERT_EQ(open2(), 2);
    EXPECT_EQ(serial_modem_status(2), 0xB0);   // carrier, DSR, CTS; no changes at open
    script_line_hang_up();
    serial_wait(2, 100);
    EXPECT_EQ(serial_modem_status(2), 0x0B);   // all three lost, each marked as changed
    EXPECT_EQ(serial_modem_status(2), 0x00);
    // A UART on a dead line still sends: output never waits on it.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(serial_send(2, 'x'), 0);
    EXPECT_EQ(serial_tx_count(2), 0);
    EXPECT_EQ(script_line_sent(), "");
    // A wait on it lasts its time and no more, and a byte will never come now.
    double before = platform_seconds();
    serial_wait(2, 50);
    EXPECT_EQ(ms_since(before), 51);
    EXPECT_EQ(serial_wait_for(2, 'a'), -1);
    EXPECT_EQ(serial_close(2, false), 0);
}

// A carrier that the device reports lost is seen with its change bit, and
// again when it returns; the line itself stays up.
TEST_F(serial_driver, the_modem_lines_of_a_device_come_with_their_change_bits) {
    ASSERT_EQ(open2(), 2);
    script_line_set_modem_lines(0x30);
    EXPECT_EQ(serial_modem_status(2), 0x38);
    script_line_set_modem_lines(0xF0);
    EXPECT_EQ(serial_modem_status(2), 0xF8);
    script_line_set_modem_lines(0xB0);
    EXPECT_EQ(serial_modem_status(2), 0xB4);   // the ring has ended
    send("on");
    EXPECT_EQ(script_line_sent(), "on");
}

// What the caller's XOFF held back is lost with the line when he hangs up, or
// when the BBS signals that he has: the door's drains never wait on it.
TEST_F(serial_driver, output_held_by_xoff_is_dropped_when_the_line_goes) {
    for (bool signalled : {false, true}) {
        script_line_start();
        ASSERT_EQ(open2(), 2);
        ASSERT_EQ(serial_set_flow(2, true), 0);
        script_line_type("\x13");
        serial_wait(2, 200);
        send("held");
        EXPECT_EQ(serial_tx_count(2), 4);
        if (signalled)
            platform_set_hangup(true);
        else
            script_line_hang_up();
        serial_wait(2, 100);
        EXPECT_EQ(serial_tx_count(2), 0) << signalled;
        EXPECT_FALSE(serial_modem_status(2) & MODEM_CARRIER) << signalled;
        EXPECT_EQ(script_line_sent(), "") << signalled;
        platform_set_hangup(false);
        EXPECT_EQ(serial_close(2, false), 0);
    }
}

TEST_F(serial_driver, closing_sends_what_was_queued_and_keeps_the_caller) {
    ASSERT_EQ(open2(), 2);
    script_line_room(0);
    std::string queued;
    for (int i = 0; i < 1500; ++i) queued += char('a' + i % 26);
    send(queued);
    script_line_room(SIZE_MAX);
    ASSERT_EQ(serial_close(2, false), 0);
    EXPECT_EQ(script_line_take_sent(), queued);
    EXPECT_EQ(serial_tx_count(2), -1);
    EXPECT_EQ(script_line_port(), 0);
    EXPECT_TRUE(script_line_dtr());   // the BBS carries on with the caller

    // A line that takes nothing more is given a second of the clock, then let
    // go; one held by XOFF is not waited for at all.
    ASSERT_EQ(open2(), 2);
    script_line_room(0);
    send("stuck");
    double before = platform_seconds();
    ASSERT_EQ(serial_close(2, false), 0);
    EXPECT_EQ(ms_since(before), 1000);
    ASSERT_EQ(open2(), 2);
    ASSERT_EQ(serial_set_flow(2, true), 0);
    script_line_type("\x13");
    serial_wait(2, 0);
    send("held");
    before = platform_seconds();
    ASSERT_EQ(serial_close(2, false), 0);
    EXPECT_EQ(ms_since(before), 0);

    // At the program's exit every open port is closed with DTR dropped.
    ASSERT_EQ(open2(), 2);
    serial_close_all();
    EXPECT_EQ(script_line_port(), 0);
    EXPECT_FALSE(script_line_dtr());
}

// A gathering line, as every real one is: what the door sends leaves the
// queue at once (the hold and the drains never wait on it) but reaches the
// line in one write when the door waits or pauses, or when a screenful has
// gathered; flow control and the hang-up treat it as still on its way.
TEST_F(serial_driver, a_gathering_line_hands_over_at_the_doors_waits) {
    script_line_gathers(true);
    ASSERT_EQ(open2(), 2);
    send("Hail, ");
    const unsigned char run[] = "noble Lord\r\n";
    ASSERT_EQ(serial_send_run(2, run, 12), 12);
    EXPECT_EQ(serial_tx_count(2), 0);
    EXPECT_EQ(script_line_sent(), "");
    long writes = script_line_writes();
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), "Hail, noble Lord\r\n");
    EXPECT_EQ(script_line_writes(), writes + 1);

    // A pause hands over too, and a screenful goes without waiting.
    send("a pause");
    platform_pause_ms(10);
    EXPECT_EQ(script_line_take_sent(), "a pause");
    std::string screen(2100, 's');
    send(screen);
    EXPECT_EQ(script_line_take_sent(), screen.substr(0, 2048));
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), screen.substr(2048));

    // On a line that takes nothing, the queue fills behind a full chunk, so
    // the door's hold sees a stalled line as before; all goes in order later.
    script_line_room(0);
    send(std::string(2048, 'x') + std::string(100, 'y'));
    EXPECT_EQ(serial_tx_count(2), 100);
    script_line_room(SIZE_MAX);
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), std::string(2048, 'x') + std::string(100, 'y'));

    // What was gathered goes at the close.
    send("farewell");
    ASSERT_EQ(serial_close(2, false), 0);
    EXPECT_EQ(script_line_take_sent(), "farewell");
}

TEST_F(serial_driver, a_gathering_line_keeps_flow_control_and_drops_with_the_line) {
    script_line_gathers(true);
    ASSERT_EQ(open2(), 2);
    ASSERT_EQ(serial_set_flow(2, true), 0);
    // The caller's XOFF is read before anything gathered is written.
    send("held");
    script_line_type("\x13");
    serial_wait(2, 0);
    EXPECT_EQ(script_line_sent(), "");
    send(std::string(150, 'q'));   // nothing leaves the queue while held
    EXPECT_EQ(serial_tx_count(2), 150);
    script_line_type("\x11");
    serial_wait(2, 10);
    EXPECT_EQ(script_line_take_sent(), "held" + std::string(150, 'q'));

    // Our own XOFF to a flooding caller goes ahead of what is gathered.
    send("abc");
    script_line_type(std::string(100, 'k'));
    EXPECT_EQ(serial_rx_count(2), 100);
    EXPECT_EQ(serial_tx_count(2), 0);
    EXPECT_EQ(script_line_sent(), "\x13");
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), "\x13" "abc");
    EXPECT_EQ(serial_discard(2, 100), 100);
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), "\x11");

    // A hang-up loses what was gathered with the line.
    send("lost");
    script_line_hang_up();
    serial_wait(2, 0);
    EXPECT_EQ(script_line_sent(), "");
    EXPECT_FALSE(serial_modem_status(2) & MODEM_CARRIER);
}

// A line written a small piece at a time (a lent terminal the door cannot
// reopen without blocking) still takes everything gathered when the door
// pauses: a short write there does not mean the line is full.
TEST_F(serial_driver, a_line_taking_small_pieces_gets_all_that_was_gathered_before_a_pause) {
    script_line_gathers(true);
    script_line_piece(256);
    ASSERT_EQ(open2(), 2);
    std::string screen(1500, 'p');
    send(screen);
    EXPECT_EQ(script_line_sent(), "");
    platform_pause_ms(10);
    EXPECT_EQ(script_line_take_sent(), screen);
}

// On a telnet line a write that stops inside a doubled 0xFF leaves its rest
// first in line: our XOFF to a flooding caller waits for it, never cuts it.
TEST_F(serial_driver, a_gathering_telnet_line_never_cuts_a_doubled_ff_with_flow_control) {
    ASSERT_TRUE(open_gathering_telnet());
    script_line_room(3);
    send("\xff\xff\xff");
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), "\xff\xff\xff");   // the second 0xFF cut in two
    script_line_room(SIZE_MAX);
    script_line_type(std::string(100, 'k'));
    EXPECT_EQ(serial_rx_count(2), 100);
    EXPECT_EQ(serial_tx_count(2), 0);   // no wait needed: the XOFF goes at once
    EXPECT_EQ(script_line_take_sent(), "\xff\xff\xff\x13");

    // A write the line took nothing of (a full line written without
    // blocking) cut nothing: the XOFF goes first.
    ASSERT_EQ(serial_discard(2, 100), 100);
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), "\x11");
    script_line_piece(0);
    send("abc");
    serial_wait(2, 0);
    script_line_piece(SIZE_MAX);
    script_line_type(std::string(100, 'k'));
    EXPECT_EQ(serial_rx_count(2), 100);
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), "\x13" "abc");
}

// The caller holds a telnet line whose last write stopped inside a doubled
// 0xFF, and floods it: our XOFF waits on the rest, which waits on his XON. A
// wait then lasts its time quietly (before, it found the line ready to write
// at once, so a key wait spun until he let go), and his XON lets the rest and
// our XOFF go, in that order.
TEST_F(serial_driver, a_held_telnet_line_with_our_xoff_behind_a_cut_write_waits_quietly) {
    ASSERT_TRUE(open_gathering_telnet());
    script_line_room(1);
    send("\xff");
    serial_wait(2, 0);
    EXPECT_EQ(script_line_take_sent(), "\xff");
    script_line_room(SIZE_MAX);
    script_line_type("\x13" + std::string(100, 'k'));
    serial_wait(2, 0);
    EXPECT_EQ(serial_rx_count(2), 100);
    double before = platform_seconds();
    serial_wait(2, 1000);
    EXPECT_GE(ms_since(before), 1000);
    EXPECT_EQ(script_line_sent(), "");
    script_line_type("\x11");
    serial_wait(2, 10);                  // reads his XON; the keys wait to be read
    EXPECT_EQ(serial_tx_count(2), 0);   // and the driver's next call sends
    EXPECT_EQ(script_line_take_sent(), "\xff\x13");
}
