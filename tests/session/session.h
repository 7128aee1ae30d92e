// session.h: whole-session tests: the real door in a pseudo-terminal, in a
// temporary kingdom, typed at and read as a caller at the sysop's keyboard would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A fresh temporary directory (removed by the kingdom's destructor).
struct kingdom {
    std::string dir;
    kingdom();                     // empty directory with an empty tv2/
    ~kingdom();
    // Lays out the shipped kingdom with `tv2edit new`; false when tv2edit is missing.
    bool lay_out();
    std::string path(const std::string& relative) const { return dir + "/" + relative; }
    // Writes a DORINFO1.DEF for a caller (local play unless com says otherwise).
    void write_dorinfo(const std::string& first, const std::string& last, int minutes = 60,
                       const std::string& com = "COM0", const std::string& file = "dorinfo1.def");
    // Writes any file under the kingdom, bytes as given.
    void write_file(const std::string& relative, const std::string& bytes);
    std::string read_file(const std::string& relative) const;
    bool exists(const std::string& relative) const;
};

using env_list = std::vector<std::pair<std::string, std::string>>;

// One run of build/torvasken on a pseudo-terminal of 80 x 25.
class session {
public:
    // Starts the door in `dir` with the arguments and extra environment; TV2_DATE
    // and TV2_SEED default to 12/22/2026 and 1 unless env names them.
    session(const std::string& dir, const std::vector<std::string>& args = {},
            const env_list& env = {});
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // Types keys at the sysop's keyboard (local play) as they are.
    void type(const std::string& keys);
    // Waits until `text` appears after the last match; the match moves past it.
    // After one failure every later expect of the session fails at once, so a
    // wrong screen is reported once and costs one wait.
    ::testing::AssertionResult expect(const std::string& text, double timeout_s = 20);
    // The same for a screen that may or may not come: no failure is recorded.
    bool maybe(const std::string& text, double timeout_s);
    // Waits until the door has read every key typed and sits in a key wait
    // with nothing more to show; false when it ended or did not settle in time.
    bool settle(double timeout_s = 20);
    // True when `text` appears anywhere in what was shown so far.
    bool seen(const std::string& text) { pump(0); return output_.find(text) != std::string::npos; }
    // Everything written to the screen so far, and what came after the last match.
    const std::string& screen() const { return output_; }
    std::string since_mark() const { return output_.substr(mark_); }
    // Waits for the door to end; its exit status, or -1 on time-out (then killed).
    int wait_exit(double timeout_s = 10);
    // The BBS takes the line back.
    void signal(int sig);
    int fd() const { return master_; }
    int pid() const { return pid_; }

private:
    void pump(int timeout_ms);
    ::testing::AssertionResult expect_text(const std::string& text, double timeout_s);
    int pid_ = -1;
    int master_ = -1;
    int slave_ = -1;       // our own handle on the door's side, to see its unread keys
    bool failed_ = false;  // an expect has failed: later ones fail at once
    int status_ = -1;
    bool exited_ = false;
    std::string output_;
    size_t mark_ = 0;
};

// Removes ANSI escape sequences, for comparing what a caller reads.
std::string strip_ansi(const std::string& s);
