// session.cpp: the pseudo-terminal harness of the whole-session tests.
#include "session/session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Each kingdom gets its own directory; mkdtemp rewrites the X's in place, so the template is a
// writable array. The tv2 directory exists even when lay_out is not called.
kingdom::kingdom() {
    char tmpl[] = "/tmp/tv2test.XXXXXX";
    char* made = ::mkdtemp(tmpl);
    if (!made) throw std::runtime_error("mkdtemp failed");
    dir = made;
    fs::create_directories(dir + "/tv2");
}

kingdom::~kingdom() {
    // The error code keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    if (!std::getenv("TV2_KEEP_TEST_DIRS")) fs::remove_all(dir, ec);
}

// False covers both an editor that is not built and one that fails, so a caller cannot tell them
// apart.
bool kingdom::lay_out() {
    if (!fs::exists(TV2EDIT_BINARY)) return false;
    std::string cmd = std::string(TV2EDIT_BINARY) + " new '" + dir + "' --force >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

void kingdom::write_dorinfo(const std::string& first, const std::string& last, int minutes,
                            const std::string& com, const std::string& file) {
    std::ostringstream d;
    d << "TEST BBS\nTHE\nSYSOP\n" << com << "\n38400 BAUD,N,8,1\n0\n" << first << "\n" << last
      << "\nCAMELOT\n1\n10\n" << minutes << "\n";
    write_file(file, d.str());
}

void kingdom::write_file(const std::string& relative, const std::string& bytes) {
    fs::path p = fs::path(dir) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file reads as an empty string, just like an empty one; exists() tells them apart.
std::string kingdom::read_file(const std::string& relative) const {
    std::ifstream in(fs::path(dir) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool kingdom::exists(const std::string& relative) const { return fs::exists(fs::path(dir) / relative); }

session::session(const std::string& dir, const std::vector<std::string>& args, const env_list& env) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    // The child gets the slave side as its standard streams and controlling terminal; the parent
    // keeps the master.
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    // The test holds the slave side too, so that settle can count the keys the door has not read
    // yet. O_NOCTTY keeps it from becoming the test's own controlling terminal.
    if (pid_ > 0) slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (pid_ == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("TV2_DATE", "12/22/2026", 1);
        ::setenv("TV2_SEED", "1", 1);
        // Set after the fixed date and seed and with overwriting on, so a test can replace either.
        for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        // TV2_DOOR runs another build of the door (to record a transcript with it).
        const char* door = std::getenv("TV2_DOOR") ? std::getenv("TV2_DOOR") : TV2_BINARY;
        // The pointers borrow from args, which outlives the exec; execv needs the null at the end.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(door));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(door, argv.data());
        ::_exit(127);
    }
}

session::~session() {
    // Once the door has been reaped its pid may belong to another process, so only an unreaped one
    // is killed.
    if (!exited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

// Waits up to the timeout for the first bytes, then takes whatever else is ready; the zero poll
// before each further read keeps that read from blocking.
void session::pump(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;   // EIO once the door has closed its side
        output_.append(buf, size_t(n));
        pollfd again{master_, POLLIN, 0};
        if (::poll(&again, 1, 0) <= 0) return;
    }
}

void session::type(const std::string& keys) {
    size_t done = 0;
    while (done < keys.size()) {
        ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Any other failure drops the remaining keys without a report.
        if (n <= 0) return;
        done += size_t(n);
    }
}

namespace {

// True when the process sleeps in poll or select: the door's key waits. The
// kernel tells it by the sleeping function, or else by the system call.
bool in_a_key_wait(int pid) {
    std::string proc = "/proc/" + std::to_string(pid);
    std::string where;
    std::getline(std::ifstream(proc + "/wchan"), where);
    if (where.find("poll") != std::string::npos || where.find("select") != std::string::npos) return true;
    long call = -1;
    // For a running process the file holds a word instead of a number, so the extraction fails and
    // matches none of the calls below, which are numbered as on x86-64.
    std::ifstream(proc + "/syscall") >> call;
    return call == 7 || call == 23 || call == 270 || call == 271;   // poll, select, pselect6, ppoll
}

}  // namespace

// True once the door has read every key, its output has been collected and it sleeps waiting for
// more; false if it ends or time runs out.
bool session::settle(double timeout_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    int calm = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pump(5);
        int st;
        if (!exited_ && ::waitpid(pid_, &st, WNOHANG) == pid_) {
            exited_ = true;
            // A child can be reaped once only, so the status is kept for wait_exit. Death by a
            // signal counts as 128 plus its number: SIGTERM, 15, gives 143.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        }
        if (exited_) return false;
        int unread = 0, unshown = 0;
        if (slave_ >= 0) ::ioctl(slave_, FIONREAD, &unread);
        ::ioctl(master_, FIONREAD, &unshown);
        // Twice in a row, so that a wait between two screens is not mistaken for one.
        calm = (unread == 0 && unshown == 0 && in_a_key_wait(pid_)) ? calm + 1 : 0;
        if (calm >= 2) return true;
    }
    return false;
}

// Goes past the check in expect and restores failed_, so a miss here does not spoil later
// expectations. A hit still moves the mark.
bool session::maybe(const std::string& text, double timeout_s) {
    bool failed = failed_;
    bool found = bool(expect_text(text, timeout_s));
    failed_ = failed;
    return found;
}

::testing::AssertionResult session::expect(const std::string& text, double timeout_s) {
    // After one miss the later expectations fail at once instead of each waiting out its timeout.
    if (failed_)
        return ::testing::AssertionFailure() << "not looked for \"" << text << "\": an earlier screen was wrong";
    return expect_text(text, timeout_s);
}

::testing::AssertionResult session::expect_text(const std::string& text, double timeout_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        size_t at = output_.find(text, mark_);
        if (at != std::string::npos) {
            // The next search starts behind this match: 5 characters found at 120 move the mark to
            // 125, so the same text must be printed again to match again.
            mark_ = at + text.size();
            return ::testing::AssertionSuccess();
        }
        // Tested after the search, so a zero timeout still finds what has already been read.
        if (std::chrono::steady_clock::now() >= deadline) break;
        pump(50);
        if (!exited_) {
            int st;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                exited_ = true;
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                // The door's last words may still be in the terminal. If they hold the text, the
                // loop goes round once more to match it and move the mark; if not, waiting longer
                // is pointless.
                pump(50);
                if (output_.find(text, mark_) == std::string::npos) break;
            }
        }
    }
    failed_ = true;
    return ::testing::AssertionFailure()
           << "never saw \"" << text << "\"; after the last match the screen showed:\n"
           << strip_ansi(output_.substr(mark_));
}

int session::wait_exit(double timeout_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (!exited_) {
        int st;
        pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            // Marks the door as reaped, so the destructor does not signal its old pid.
            exited_ = true;
            return -1;
        }
        // The screen is read while waiting, since a door blocked on a full terminal could not end.
        pump(20);
    }
    pump(20);
    return status_;
}

void session::signal(int sig) { ::kill(pid_, sig); }

std::string strip_ansi(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\033' && i + 1 < s.size() && s[i + 1] == '[') {
            // Skips to the final byte, from @ to ~, and the loop's own step passes it: in ESC[2J
            // the 2 is skipped and J ends it. Escapes without a bracket stay.
            i += 2;
            while (i < s.size() && !(s[i] >= '@' && s[i] <= '~')) ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}
