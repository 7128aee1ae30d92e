// serial_session_test.cpp: the real door with a remote caller: on a
// pseudo-terminal named as COM1, on its own standard input and output as a
// BBS's stdio door, and on a socket the BBS lends it; a caller who has hung up
// before he is admitted; a port that cannot be opened; a drop file whose port 0
// keeps the call local whatever it says of remote.
#include "session/session.h"
#include "unit/pty_line.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>

namespace {

const char* GOODBYE = "Returning you to your BBS...";

std::string chain_txt(const std::string& ansi, const std::string& remote, const std::string& port) {
    std::string lines[21] = {"1", "Bors", "Bors X", "", "30", "M", "", "", "", "", "", "",
                             "0", ansi, remote, "3540", "", "", "node.log", "38400", port};
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool seven_bit_plain(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c == 0x1B) return false;
    return true;
}

// Nothing is written before the caller is admitted: the kingdom's files are
// as the test laid them out, and the log is empty.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(e.path().string() + ":" + std::to_string(e.is_regular_file() ? e.file_size() : 0));
    std::sort(names.begin(), names.end());
    return names;
}

// A socket pair: the door's end is inherited, the caller's end is not. The
// caller's terminal reads as the door writes (read_all gives what came).
struct socket_line {
    int door_end = -1, caller_end = -1;
    std::string got;
    std::atomic<bool> stop{false};
    std::thread reader;
    socket_line() {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) throw std::runtime_error("socketpair");
        door_end = pair[0];
        caller_end = pair[1];
        ::fcntl(caller_end, F_SETFD, FD_CLOEXEC);
    }
    ~socket_line() {
        finish();
        if (door_end >= 0) ::close(door_end);
        if (caller_end >= 0) ::close(caller_end);
    }
    std::string address() const { return "fd:" + std::to_string(door_end); }
    void start_reading() {
        reader = std::thread([this] {
            char buf[4096];
            while (!stop) {
                pollfd p{caller_end, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                ssize_t n = ::recv(caller_end, buf, sizeof buf, MSG_DONTWAIT);
                if (n <= 0) break;
                got.append(buf, size_t(n));
            }
        });
    }
    void finish() {
        stop = true;
        if (reader.joinable()) reader.join();
    }
    std::string read_all() {
        finish();
        return got;
    }
};

}  // namespace

TEST(remote_call, the_caller_reads_the_door_on_com1_and_the_sysop_watches) {
    kingdom k;
    k.write_dorinfo("JANE", "DOE", 30, "COM1");
    auto before = files_in(k.dir);
    pty_line caller;
    session s(k.dir, {}, {{"TV2_COM1", caller.path}});
    EXPECT_TRUE(caller.expect(std::string(GOODBYE) + "\r\n"));
    EXPECT_TRUE(s.expect(GOODBYE));
    EXPECT_EQ(s.wait_exit(), 0);
    caller.read(SIZE_MAX, 3, 200);
    const std::string& sent = caller.seen;
    // No ANSI from a DORINFO1.DEF until the caller says so: 7-bit plain text,
    // and the clear screen as 24 line ends.
    EXPECT_TRUE(seven_bit_plain(sent)) << sent;
    EXPECT_GE(count_of(sent, "\r\n"), 24u);
    EXPECT_NE(s.screen().find("()\r\n"), std::string::npos);   // the sysop's own line
    EXPECT_EQ(sent.find("()"), std::string::npos);
    EXPECT_EQ(files_in(k.dir), before);
}

TEST(remote_call, an_ansi_caller_gets_colour_and_the_last_clear_screen) {
    kingdom k;
    k.write_file("chain.txt", chain_txt("1", "1", "1"));
    pty_line caller;
    session s(k.dir, {"chain.txt"}, {{"TV2_COM1", caller.path}});
    EXPECT_EQ(s.wait_exit(), 0);
    std::string sent = caller.read(SIZE_MAX, 3, 200);
    EXPECT_NE(sent.find(GOODBYE), std::string::npos);
    // The driver sends what it has accepted before it lets go of the line.
    EXPECT_EQ(sent.size() >= 4 ? sent.substr(sent.size() - 4) : sent, "\033[2J");
}

TEST(remote_call, a_stdio_door_talks_on_its_own_terminal_and_the_local_screen_is_silent) {
    kingdom k;
    k.write_dorinfo("JANE", "DOE", 30, "COM1");
    session s(k.dir, {}, {{"TV2_COM1", "stdio"}});
    EXPECT_TRUE(s.expect(GOODBYE));
    EXPECT_EQ(s.wait_exit(), 0);
    // Once, as the caller's: the sysop's mirror and his name line are silent.
    EXPECT_EQ(count_of(s.screen(), GOODBYE), 1u) << s.screen();
    EXPECT_EQ(s.screen().find("()"), std::string::npos);
    EXPECT_FALSE(k.exists("sysmsgs.tv2"));
}

TEST(remote_call, a_lent_socket_carries_the_call_and_is_handed_back_open) {
    kingdom k;
    k.write_dorinfo("JANE", "DOE", 30, "COM1");
    socket_line line;
    line.start_reading();
    session s(k.dir, {}, {{"TV2_COM1", line.address()}});
    EXPECT_EQ(s.wait_exit(), 0);
    std::string sent = line.read_all();
    EXPECT_NE(sent.find(std::string(GOODBYE) + "\r\n"), std::string::npos) << sent;
    // The BBS's own copy of the socket still works both ways: never shut down.
    ASSERT_EQ(::send(line.caller_end, "k", 1, 0), 1);
    char c = 0;
    EXPECT_EQ(::recv(line.door_end, &c, 1, 0), 1);
    EXPECT_EQ(::send(line.door_end, "k", 1, MSG_NOSIGNAL), 1);
}

TEST(remote_call, a_caller_gone_before_he_is_admitted_leaves_everything_unwritten) {
    kingdom k;
    k.write_dorinfo("JANE", "DOE", 30, "COM1");
    auto before = files_in(k.dir);
    socket_line line;
    ::close(line.caller_end);   // the peer hung up before the door came up
    line.caller_end = -1;
    session s(k.dir, {}, {{"TV2_COM1", line.address()}, {"TV2_CLOCK_SCALE", "20"}});
    EXPECT_TRUE(s.expect(GOODBYE));   // the goodbye is the sysop's alone
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(files_in(k.dir), before);
}

TEST(remote_call, a_port_that_cannot_be_opened_is_logged_whatever_names_it) {
    struct { const char* com; const char* setting; const char* value; int port; } cases[] = {
        {"COM2", "TV2_COM2", "missing-device", 2},
        {"COM3", "TV2_COM3", "plain-file", 3},
        {"COM1", "TV2_COM1", "fd:77", 1},
        {"COM4", "TV2_COM4", "fd:", 4},
    };
    for (auto& c : cases) {
        kingdom k;
        k.write_dorinfo("JANE", "DOE", 30, c.com);
        k.write_file("plain-file", "not a line");
        std::string value = c.value;
        if (value.rfind("fd:", 0) != 0) value = k.path(value);
        session s(k.dir, {}, {{c.setting, value}});
        EXPECT_EQ(s.wait_exit(), 1) << c.com;
        EXPECT_EQ(k.read_file("sysmsgs.tv2"),
                  "JANE DOE Error opening port " + std::to_string(c.port) + "\n\n");
        EXPECT_EQ(strip_ansi(s.screen()), "");
    }
    // The WWIV style logs to the BBS's own log file.
    kingdom k;
    k.write_file("chain.txt", chain_txt("0", "1", "2"));
    session s(k.dir, {"chain.txt"}, {{"TV2_COM2", k.path("missing-device")}});
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(k.read_file("node.log"), "Error opening port 2\n\n");
}

TEST(remote_call, port_0_with_remote_1_plays_locally_and_leaves_the_line_alone) {
    kingdom k;
    k.write_file("chain.txt", chain_txt("0", "1", "0"));
    pty_line caller;
    session s(k.dir, {"chain.txt"}, {{"TV2_COM1", caller.path}});
    EXPECT_TRUE(s.expect(GOODBYE));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(caller.read(SIZE_MAX, 0.5, 100), "");
}
