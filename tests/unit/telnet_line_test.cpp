// telnet_line_test.cpp: the telnet codec on the driver's own line: a socket
// lent as fd:N with TV2_TELNET on, off or left to auto, the caller's end held
// by the test. The offer goes out first, only the caller's keys are read, the
// client's requests are answered, 0xFF is doubled; a terminal is left alone.
#include "kit/in_kingdom.h"
#include "kit/pty_line.h"
#include "serial/serial.h"

#include <cstdlib>

using namespace std::string_literals;

namespace {

const std::string OFFER = "\xff\xfb\x01\xff\xfb\x03";   // WILL ECHO, WILL SUPPRESS-GO-AHEAD

class telnet_line : public in_kingdom {
protected:
    void TearDown() override {
        serial_close_all();
        ::unsetenv("TV2_COM3");
        ::unsetenv("TV2_TELNET");
        in_kingdom::TearDown();
    }
    // Opens COM3 on the address with the telnet setting (nullptr: unset).
    void open3(const std::string& address, const char* telnet) {
        ::setenv("TV2_COM3", address.c_str(), 1);
        if (telnet) ::setenv("TV2_TELNET", telnet, 1);
        ASSERT_EQ(serial_open(3, 38400, 0, 3, 0, 128, 2048, true), 3);
    }
    // What the driver reads of the bytes the caller's client sent.
    std::string keys_after(line_end& client, const std::string& sent, size_t want) {
        client.type(sent);
        std::string got;
        for (int i = 0; i < 100 && got.size() < want; ++i) {
            serial_wait(3, 20);
            for (int b; (b = serial_read(3)) >= 0;) got += char(b);
        }
        return got;
    }
    void send(const std::string& bytes) {
        for (char c : bytes) ASSERT_EQ(serial_send(3, (unsigned char)c), 0);
        serial_wait(3, 0);   // the door's wait hands what it gathered to the line
        for (int i = 0; i < 50 && serial_tx_count(3) > 0; ++i) serial_wait(3, 10);
    }
};

}  // namespace

TEST_F(telnet_line, on_a_socket_the_door_offers_reads_only_keys_answers_and_doubles_0xff) {
    for (const char* setting : {"on", "auto", static_cast<const char*>(nullptr)}) {
        socket_line client;
        open3(client.address(), setting);
        EXPECT_EQ(client.read(OFFER.size(), 2), OFFER) << (setting ? setting : "unset");
        // His client's talk among his keys: a terminal-type offer, a window
        // size, an agreement to the offer; IAC IAC is his own 0xFF.
        std::string talk = "a\xff\xfb\x18" "b\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0\xff\xfd\x01" "c\xff\xff"s;
        EXPECT_EQ(keys_after(client, talk, 4), "abc\xff");
        EXPECT_EQ(serial_rx_count(3), 0);
        // The terminal type is declined, the agreement needs no answer.
        send("z\xff");
        EXPECT_EQ(client.read(6, 2), "\xff\xfe\x18z\xff\xff");
        // Option talk is no key: only the key after it waits to be read.
        EXPECT_EQ(keys_after(client, "\xff\xf1\xff\xfd\x03" "k", 1), "k");
        EXPECT_EQ(serial_rx_count(3), 0);
        serial_close_all();
        ::unsetenv("TV2_TELNET");
    }
}

TEST_F(telnet_line, off_or_on_a_terminal_the_bytes_go_as_they_are) {
    socket_line client;
    open3(client.address(), "off");
    send("\xff" "a");
    EXPECT_EQ(client.read(2, 2), "\xff" "a");
    EXPECT_EQ(keys_after(client, "\xff\xfd\x01", 3), "\xff\xfd\x01");
    serial_close_all();
    pty_line caller;   // auto on a terminal: no telnet there
    open3(caller.path, "auto");
    send("\xff" "b");
    EXPECT_EQ(caller.read(2, 2), "\xff" "b");
}
