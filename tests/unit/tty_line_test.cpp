// tty_line_test.cpp: the real line backend under the driver: a pseudo-terminal
// held by the test as the caller's terminal, and a socket lent as a
// descriptor. Lines that cannot be opened, raw bytes both ways, a hang-up as a
// lost carrier, the probe of the line settings, and closing without letting
// the caller go.
#include "call/call.h"
#include "door/door.h"
#include "kit/in_kingdom.h"
#include "kit/pty_line.h"
#include "platform/line.h"
#include "platform/line_codes.h"
#include "serial/serial.h"

#include <cstdlib>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>

namespace {

class tty_line : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        ::setenv("TV2_COM2", caller.path.c_str(), 1);
    }
    void TearDown() override {
        serial_close_all();
        ::unsetenv("TV2_COM2");
        ::unsetenv("TV2_COM3");
        in_kingdom::TearDown();
    }
    int open2(unsigned rx = 128, unsigned tx = 2048) {
        return serial_open(2, 38400, 0, 3, 0, rx, tx, true);
    }
    // Sends through the driver and lets the line move the bytes.
    void send(const std::string& bytes) {
        for (char c : bytes) ASSERT_EQ(serial_send(2, (unsigned char)c), 0);
        serial_wait(2, 0);   // the door's wait hands what it gathered to the line
        for (int i = 0; i < 50 && serial_tx_count(2) > 0; ++i) serial_wait(2, 10);
    }
    std::string received(size_t n) {
        std::string got;
        for (int i = 0; i < 200 && got.size() < n; ++i) {
            serial_wait(2, 20);
            for (int b; (b = serial_read(2)) >= 0;) got += char(b);
        }
        return got;
    }
    pty_line caller;
};

}  // namespace

TEST_F(tty_line, a_line_that_is_not_there_is_refused) {
    EXPECT_EQ(serial_open(2, 38400, 0x38, 0, 4, 128, 64, true), 2);   // every valid code opens
    ::setenv("TV2_COM3", (dir_ + "/no-such-device").c_str(), 1);
    EXPECT_EQ(serial_open(3, 38400, 0, 3, 0, 128, 2048, true), -1);
    write("plain-file", "not a line");
    ::setenv("TV2_COM3", (dir_ + "/plain-file").c_str(), 1);
    EXPECT_EQ(serial_open(3, 38400, 0, 3, 0, 128, 2048, true), -1);
    for (const char* bad : {"fd:", "fd:x1", "fd:987"}) {
        ::setenv("TV2_COM3", bad, 1);
        EXPECT_EQ(serial_open(3, 38400, 0, 3, 0, 128, 2048, true), -1) << bad;
    }
}

TEST_F(tty_line, bytes_pass_raw_both_ways) {
    ASSERT_EQ(open2(), 2);
    // No kernel translation either way: the door writes its own CR LF, and a
    // caller's CR, ^S or DEL reaches the driver as it was typed.
    send("Hail\r\n\n\xe9");
    EXPECT_EQ(caller.read(8), "Hail\r\n\n\xe9");
    caller.type("ab\r\x7f\x03");
    EXPECT_EQ(received(5), "ab\r\x7f\x03");
    caller.type("xyz");
    serial_wait(2, 500);
    EXPECT_EQ(serial_rx_count(2), 3);
    EXPECT_EQ(serial_peek(2), 'x');
    EXPECT_EQ(serial_wait_for(2, 'z'), 'z');   // x and y are discarded on the way
    EXPECT_EQ(serial_rx_count(2), 0);
}

TEST_F(tty_line, a_hang_up_drops_the_carrier_once_and_the_line_drains_into_nothing) {
    ASSERT_EQ(open2(), 2);
    EXPECT_EQ(serial_modem_status(2), 0xB0);   // carrier, DSR, CTS; no changes at open
    caller.hang_up();
    serial_wait(2, 100);
    EXPECT_EQ(serial_modem_status(2), 0x0B);   // all three lost, each marked as changed
    EXPECT_EQ(serial_modem_status(2), 0x00);
    // A UART on a dead line still sends: output never waits on it.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(serial_send(2, 'x'), 0);
    EXPECT_EQ(serial_tx_count(2), 0);
    serial_wait(2, 50);   // and a wait on it does not spin or fail
    EXPECT_EQ(serial_wait_for(2, 'a'), -1);
    EXPECT_EQ(serial_close(2, false), 0);
}

// A pseudo-terminal keeps only the speed and the stop bits (it is always
// 8 bits without parity), so the codes are read from settings made here.
TEST(serial_probe, line_settings_give_the_uart_codes) {
    struct { speed_t speed; tcflag_t cflag; int divisor; unsigned lc; } cases[] = {
        {B9600, CS7 | PARENB, 12, 0x1A},                      // 7 data bits, even, one stop
        {B2400, CS8 | PARENB | PARODD | CSTOPB, 48, 0x0F},     // 8, odd, two stops
        {B38400, CS8, 3, 0x03},
        {B300, CS5 | PARENB | CMSPAR | PARODD, 384, 0x28},     // mark parity
        {B115200, CS6 | PARENB | CMSPAR, 1, 0x39},             // space parity
        {B230400, CS8, 1, 0x03},   // faster than a UART: its smallest divisor
        {B0, CS8, -1, 0},          // a hang-up has no speed: the defaults stand
    };
    for (auto& c : cases) {
        termios t{};
        t.c_cflag = c.cflag;
        ::cfsetospeed(&t, c.speed);
        unsigned divisor = 0, lc = 0;
        int got = line_settings_from_termios(t, divisor, lc);
        if (c.divisor < 0) {
            EXPECT_EQ(got, -1);
            continue;
        }
        ASSERT_EQ(got, 0);
        EXPECT_EQ(divisor, unsigned(c.divisor));
        EXPECT_EQ(lc, c.lc);
    }
}

TEST_F(tty_line, the_probe_reads_the_settings_the_bbs_left_on_the_line) {
    termios t{};
    ASSERT_EQ(::tcgetattr(caller.slave, &t), 0);
    t.c_cflag |= CSTOPB;
    ::cfsetospeed(&t, B9600);
    ::cfsetispeed(&t, B9600);
    ASSERT_EQ(::tcsetattr(caller.slave, TCSANOW, &t), 0);
    unsigned divisor = 0, lc = 0;
    ASSERT_EQ(serial_probe(2, divisor, lc), 0);
    EXPECT_EQ(divisor, 12u);
    EXPECT_EQ(lc, 0x07u);
    probe_uart(2);
    EXPECT_EQ(door.baud, 9600);
    EXPECT_EQ(door.data_bits, 3);
    EXPECT_EQ(door.parity, 0);
    EXPECT_EQ(door.stop_bits, 4);

    // The door opens with what it found; a new speed is set on the line.
    ASSERT_EQ(serial_open(2, 9600, 0, 3, 4, 128, 2048, true), 2);
    ASSERT_EQ(serial_set_line(2, 19200, 0, 3, 0), 0);
    ASSERT_EQ(::tcgetattr(caller.slave, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    EXPECT_EQ(serial_set_line(2, 19200, 0x18, 9, 0), -1);

    // Nothing to probe: the defaults stand.
    ::setenv("TV2_COM3", (dir_ + "/no-such-device").c_str(), 1);
    EXPECT_EQ(serial_probe(3, divisor, lc), -1);
    EXPECT_EQ(serial_probe(7, divisor, lc), -1);
}

TEST_F(tty_line, closing_keeps_the_caller_and_sends_what_was_queued) {
    ASSERT_EQ(open2(), 2);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(serial_send(2, 'a' + i % 26), 0);
    ASSERT_EQ(serial_close(2, false), 0);
    std::string got = caller.read(1500);
    EXPECT_EQ(got.size(), 1500u);
    EXPECT_EQ(serial_tx_count(2), -1);
    termios t{};
    ASSERT_EQ(::tcgetattr(caller.slave, &t), 0);
    EXPECT_FALSE(t.c_cflag & HUPCL);   // the last close will not drop DTR
    // The line is still up: the BBS carries on with the caller.
    caller.type("back at the BBS\n");
    char buf[32];
    pollfd p{caller.slave, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_GT(::read(caller.slave, buf, sizeof buf), 0);
}

// A terminal the BBS lends is a blocking descriptor: the door writes through
// a handle of its own that does not block, so a caller whose terminal stops
// reading fills the queue (and the door's watchdogs end the call) instead of
// holding the door inside a write. The BBS's descriptor is left as it was.
TEST_F(tty_line, a_lent_terminal_that_stops_reading_never_holds_the_door) {
    int lent = ::fcntl(caller.slave, F_GETFL);
    ASSERT_FALSE(lent & O_NONBLOCK);
    ::setenv("TV2_COM2", ("fd:" + std::to_string(caller.slave)).c_str(), 1);
    ASSERT_EQ(open2(), 2);
    long sent = 0;
    while (sent < (4L << 20) && serial_send(2, 'z') == 0) {
        if (++sent % 1000 == 0) serial_wait(2, 0);
    }
    EXPECT_LT(sent, 4L << 20);   // refused once the line was full: the door went on
    EXPECT_EQ(serial_tx_count(2), 2048);
    serial_flush_tx(2);
    ASSERT_EQ(serial_close(2, false), 0);
    EXPECT_EQ(::fcntl(caller.slave, F_GETFL), lent);
}

// A BBS may lend the master side of a pseudo-terminal: the door's bytes must
// reach the terminal behind it, not a new one.
TEST_F(tty_line, a_lent_pty_master_carries_the_doors_bytes) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::setenv("TV2_COM2", ("fd:" + std::to_string(master)).c_str(), 1);
    ASSERT_EQ(open2(), 2);
    for (char c : std::string("hail")) serial_send(2, c);
    serial_wait(2, 10);
    char buf[8] = {};
    pollfd p{slave, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    EXPECT_EQ(::read(slave, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "hail");
    serial_close(2, false);
    ::close(master);
    ::close(slave);
}

TEST_F(tty_line, a_lent_socket_is_used_and_never_shut_down_or_closed) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::setenv("TV2_COM3", ("fd:" + std::to_string(pair[0])).c_str(), 1);
    ::setenv("TV2_TELNET", "off", 1);   // a socket the BBS has already freed of telnet
    ASSERT_EQ(serial_open(3, 0, 0, 3, 0, 128, 2048, true), 3);
    for (char c : std::string("knave")) serial_send(3, c);
    serial_wait(3, 50);
    char buf[16] = {};
    EXPECT_EQ(::recv(pair[1], buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "knave");
    ASSERT_EQ(serial_close(3, true), 0);
    EXPECT_EQ(::send(pair[1], "!", 1, 0), 1);
    EXPECT_EQ(::recv(pair[0], buf, 1, 0), 1);   // still open, still connected
    EXPECT_EQ(::send(pair[0], "?", 1, 0), 1);

    ASSERT_EQ(serial_open(3, 0, 0, 3, 0, 128, 2048, true), 3);
    ::close(pair[1]);   // the peer is gone
    serial_wait(3, 100);
    EXPECT_FALSE(serial_modem_status(3) & MODEM_CARRIER);
    serial_close(3, false);
    ::close(pair[0]);
    ::unsetenv("TV2_TELNET");
}

TEST(serial_ports, com1_to_com4_are_ttys0_to_ttys3_unless_a_setting_names_the_line) {
    for (const char* name : {"TV2_COM1", "TV2_COM2", "TV2_COM3", "TV2_COM4"}) ::unsetenv(name);
    EXPECT_EQ(platform_line_address(1), "/dev/ttyS0");
    EXPECT_EQ(platform_line_address(4), "/dev/ttyS3");
    ::setenv("TV2_COM4", "stdio", 1);
    ::setenv("TV2_COM2", "", 1);   // an empty setting is no setting
    EXPECT_EQ(platform_line_address(4), "stdio");
    EXPECT_EQ(platform_line_address(2), "/dev/ttyS1");
    ::unsetenv("TV2_COM4");
    ::unsetenv("TV2_COM2");
}
