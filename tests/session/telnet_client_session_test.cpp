// telnet_client_session_test.cpp: a caller on the real telnet client, as on a
// board that hands its doors the caller's raw telnet socket: socat listens on
// the loopback and starts the door on the socket it accepted, with a
// DOOR32.SYS of comm type 2. The newcomer registers, marches, leaves and is
// saved; a second caller's client dies mid-call and the call ends as a lost
// carrier, saved.
#include "kit/kingdom_files.h"
#include "kit/pty_line.h"
#include "session/session.h"
#include "world/players.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

const char* MENU = "Enter your selection : ";
const char* PRESS = "<<*>> Press a Key <<*>>";
const char* GOODBYE = "Returning you to your BBS...";

bool installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A loopback port nobody is listening on now.
int free_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, (sockaddr*)&a, sizeof a);
    ::getsockname(s, (sockaddr*)&a, &len);
    ::close(s);
    return ntohs(a.sin_port);
}

void kill_and_reap(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// The board: socat accepts one caller on the port and, without forking, turns
// into the launcher, which writes the drop file and starts the door with the
// socket as its descriptor 3, as a BBS lends a socket door its caller.
struct telnet_board {
    pid_t pid = -1;   // socat, then the launcher, then the door: one process
    int port = 0;
    const kingdom& k;

    explicit telnet_board(const kingdom& kd, const std::string& alias) : k(kd) {
        std::string launcher = k.path("launch.sh");
        std::ofstream(launcher)
            << "#!/bin/sh\n"
            << "printf '2\\r\\n3\\r\\n115200\\r\\nTest Board 1.0\\r\\n9\\r\\nSir " << alias
            << "\\r\\n" << alias << "\\r\\n20\\r\\n60\\r\\n1\\r\\n1\\r\\n' > door32.sys\n"
            << "TV2_DATE=12/22/2026 TV2_SEED=1 TV2_CLOCK_SCALE=20 exec '" << TV2_BINARY
            << "' door32.sys 3<&0 0</dev/null >door.out 2>&1\n";
        ::chmod(launcher.c_str(), 0755);
        port = free_port();
        pid = ::fork();
        if (pid == 0) {
            if (::chdir(k.dir.c_str()) != 0) ::_exit(126);
            int log = ::open("socat.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 2);
            std::string listen = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr";
            std::string exec = "EXEC:" + launcher + ",nofork";
            ::execlp("socat", "socat", "-d", "-d", listen.c_str(), exec.c_str(), (char*)nullptr);
            ::_exit(127);
        }
    }
    ~telnet_board() { kill_and_reap(pid); }

    // socat says when it listens; the client is started only then.
    bool listening(double seconds = 10) const {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (k.read_file("socat.log").find("listening on") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The door's exit status, or -1 when it does not end in time.
    int wait_exit(double seconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int st;
            if (::waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

// Debian's telnet client on a terminal of the test's own, 80 x 25.
struct telnet_client : line_end {
    pid_t pid = -1;
    explicit telnet_client(int port) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid = ::forkpty(&fd, nullptr, nullptr, &ws);
        if (pid == 0) {
            ::setenv("TERM", "xterm", 1);
            std::string p = std::to_string(port);
            ::execlp("telnet", "telnet", "127.0.0.1", p.c_str(), (char*)nullptr);
            ::_exit(127);
        }
    }
    ~telnet_client() {
        kill_and_reap(pid);
        if (fd >= 0) ::close(fd);
    }
    // The caller presses a key at every pause until `text` asks him.
    bool pressing_on_to(const std::string& text, double seconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::string rest = since_mark();
            size_t m = rest.find(text), p = rest.find(PRESS);
            if (m != std::string::npos && (p == std::string::npos || m < p)) return expect(text);
            if (p != std::string::npos) {
                expect(PRESS);
                type(" ");
            }
        }
        return false;
    }
};

struct step {
    const char* wait_for;
    const char* keys;
};

// The caller answers each question as it comes, pressing on through pauses.
::testing::AssertionResult walk(telnet_client& caller, const std::vector<step>& steps) {
    for (const step& st : steps) {
        if (!caller.pressing_on_to(st.wait_for))
            return ::testing::AssertionFailure() << "never asked \"" << st.wait_for << "\"; then:\n"
                                                 << ::testing::PrintToString(caller.since_mark());
        caller.type(st.keys);
    }
    return ::testing::AssertionSuccess();
}

// A newcomer's registration as a Lord under an alias (Enter after it), his
// answer to ANSI given.
std::vector<step> registration(const char* alias_and_enter, const char* ansi) {
    return {{"citizen of this", "y"},          {"failing sight", "lord\r"},
            {"alias in our kingdom? (y/N) ", "y"}, {"thou takest my meaning", alias_and_enter},
            {"satisfied with this name", "y"},  {"ANSI?  (Y/N) ", ansi},
            {"per line?  (Y/N) ", "n"}};
}

const player_record* find_player(const std::vector<player_record>& u, const char* bbs_name) {
    for (const player_record& p : u)
        if (std::strcmp(p.bbs_name, bbs_name) == 0) return &p;
    return nullptr;
}

// A call of the alias on the board, the client connected and the kingdom fresh.
class telnet_call : public ::testing::Test {
protected:
    void call(const char* alias) {
        // A missing tool fails the test: make test installs both (tools/packages.txt).
        ASSERT_TRUE(installed("telnet")) << "telnet is missing";
        ASSERT_TRUE(installed("socat")) << "socat is missing";
        ASSERT_TRUE(k.lay_out()) << "tv2edit could not lay out the kingdom";
        board = std::make_unique<telnet_board>(k, alias);
        ASSERT_TRUE(board->listening()) << k.read_file("socat.log");
        caller = std::make_unique<telnet_client>(board->port);
        ASSERT_TRUE(caller->expect("Connected to 127.0.0.1."));
    }
    const player_record* saved(const char* alias) {
        users = read_users_file(k.path("tv2/users.tvl"));
        return find_player(users, alias);
    }
    kingdom k;
    std::unique_ptr<telnet_board> board;
    std::unique_ptr<telnet_client> caller;
    std::vector<player_record> users;
};

}  // namespace

TEST_F(telnet_call, a_newcomer_registers_marches_and_leaves_and_is_saved) {
    ASSERT_NO_FATAL_FAILURE(call("percy"));
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(walk(*caller, registration("Percy\r", "y")));
    ASSERT_TRUE(walk(*caller, {{MENU, "q"}, {"What wouldst thou do now?", "t"}, {"Direction?", "s\r"},
                               {"What wouldst thou do now?", "x"}}));
    EXPECT_TRUE(caller->expect(GOODBYE));
    EXPECT_EQ(board->wait_exit(), 0) << k.read_file("door.out");
    const player_record* percy = saved("percy");
    ASSERT_NE(percy, nullptr);
    // Not a byte of the client's option talk reached the name he typed.
    EXPECT_STREQ(percy->game_name, "Percy");
    EXPECT_STREQ(percy->location, "M6");   // one march south of Camelot
    EXPECT_EQ(percy->flags & FLAG_ANSI, FLAG_ANSI);
    // The telnet talk stayed between the client and the door, off his screen.
    EXPECT_EQ(caller->seen.find('\xff'), std::string::npos);
}

TEST_F(telnet_call, a_client_killed_mid_call_ends_it_as_a_lost_carrier_saved) {
    ASSERT_NO_FATAL_FAILURE(call("gwen"));
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(walk(*caller, registration("Gwen\r", "n")));
    ASSERT_TRUE(caller->pressing_on_to(MENU));
    kill_and_reap(caller->pid);   // the client dies; its socket closes with it
    EXPECT_EQ(board->wait_exit(), 0);
    const player_record* gwen = saved("gwen");
    ASSERT_NE(gwen, nullptr);
    EXPECT_STREQ(gwen->last_date, "12/22/26");
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("gwen Carrier lost: the caller hung up; the call ended."),
              std::string::npos)
        << k.read_file("sysmsgs.tv2");
}
