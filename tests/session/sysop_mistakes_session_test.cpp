// sysop_mistakes_session_test.cpp: what the door tells a sysop whose BBS or
// kingdom is set up wrong, and the times his log keeps: a kingdom the door's
// user cannot write, a drop file that cannot be read, one that names nobody,
// and when each call began and ended.
#include "session/log_lines.h"
#include "kit/run_in.h"
#include "session/session.h"
#include "kit/pty_line.h"

#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>

namespace fs = std::filesystem;

namespace {

const char* const CLOSED = "The kingdom of Torvasken is closed for repairs; pray return another day.";
const char* const SAME_USER = "(the door and tv2edit must run as the same user)";

// The BBS's door user, who is not the one who laid the kingdom out. As root
// the door runs as nobody (through setpriv) and a folder or file is his when
// he owns it; as anyone else the door runs as that user and a folder or file
// is kept from him by taking its write bits away.
struct door_user {
    kingdom& k;
    bool root = ::geteuid() == 0;

    explicit door_user(kingdom& kingdom) : k(kingdom) {
        // Everyone may pass into the kingdom's folder, as into a BBS's doors.
        fs::permissions(k.dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        // Nothing is his to begin with: root laid it all out.
        if (!root) {
            for (const auto& e : fs::recursive_directory_iterator(k.dir)) deny(fs::relative(e.path(), k.dir).string());
            deny("");
        }
        if (root)
            k.write_file("as-door-user.sh", "#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups " +
                                                std::string(TV2_BINARY) + " \"$@\"\n");
        else
            k.write_file("as-door-user.sh", "#!/bin/sh\nexec " + std::string(TV2_BINARY) + " \"$@\"\n");
        fs::permissions(k.path("as-door-user.sh"), fs::perms::all);
    }
    ~door_user() {
        // Everything back to its owner, so that the kingdom can be removed.
        for (const auto& e : fs::recursive_directory_iterator(k.dir)) give_back(e.path().string());
    }
    // What TV2_DOOR runs in a session: the door as the BBS's user.
    env_list env(env_list more = {}) const {
        more.push_back({"TV2_DOOR", k.path("as-door-user.sh")});
        return more;
    }
    void allow(const std::string& relative) const {
        std::string p = relative.empty() ? k.dir : k.path(relative);
        if (root)
            must(::chown(p.c_str(), uid_of_nobody(), gid_t(-1)));
        else
            fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
    }
    void deny(const std::string& relative) const {
        std::string p = relative.empty() ? k.dir : k.path(relative);
        if (root)
            must(::chown(p.c_str(), 0, gid_t(-1)));
        else
            fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    }
    // A file the door's user may not read at all.
    void hide(const std::string& relative) const {
        if (root) must(::chown(k.path(relative).c_str(), 0, gid_t(-1)));
        fs::permissions(k.path(relative), fs::perms::owner_read | fs::perms::owner_write);
        if (!root) fs::permissions(k.path(relative), fs::perms::none);
    }

private:
    static void must(int rc) { EXPECT_EQ(rc, 0) << std::strerror(errno); }
    static uid_t uid_of_nobody() {
        passwd* pw = ::getpwnam("nobody");
        return pw ? pw->pw_uid : uid_t(-1);
    }
    void give_back(const std::string& p) const {
        if (root)
            (void)::lchown(p.c_str(), 0, gid_t(-1));
        else if (!fs::is_symlink(p))
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
    }
};

// Every file under tv2/ with its bytes, to compare before and after a call.
std::map<std::string, std::string> tv2_files(const kingdom& k) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(k.path("tv2")))
        out[e.path().filename().string()] = k.read_file("tv2/" + e.path().filename().string());
    return out;
}

size_t lines_of(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// A kingdom laid out by root while the BBS runs the door as its own user: the
// door finds out before the caller is let in, tells the sysop which folder or
// file and why (on stderr unless that is the caller's line, and in the log
// where it can), tells the caller the kingdom is closed, plays nothing and
// ends with status 1.
TEST(unwritable_kingdom, is_closed_before_the_caller_is_let_in_and_the_sysop_is_told_which_file) {
    struct {
        const char* name;
        const char* mine;       // what the door's user owns ("" the game directory; nullptr nothing)
        const char* named;      // the file the sysop is told of ("" the game directory itself)
        bool stdio;             // the caller's line is the door's stdin and stdout
    } cases[] = {
        {"all of it root's, a local game", nullptr, "", false},
        {"all of it root's, a stdio door", nullptr, "", true},
        {"the game directory his, tv2/ root's", "", "tv2", false},
        {"tv2/ his, its users file root's", "tv2", "tv2/users.tvl", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kingdom k;
        ASSERT_TRUE(k.lay_out());
        k.write_dorinfo("JANE", "DOE", 60, c.stdio ? "COM1" : "COM0");
        door_user bbs(k);
        if (c.mine) {
            bbs.allow("");
            if (*c.mine) {
                bbs.allow(c.mine);
                for (const auto& e : fs::directory_iterator(k.path(c.mine)))
                    bbs.allow(std::string(c.mine) + "/" + e.path().filename().string());
                bbs.deny(c.named);
            }
        }
        auto before = tv2_files(k);
        session s(k.dir, {}, bbs.env(c.stdio ? env_list{{"TV2_COM1", "stdio"}} : env_list{}));
        EXPECT_TRUE(s.expect(CLOSED));
        EXPECT_EQ(s.wait_exit(), 1);
        std::string where = *c.named ? c.named : k.dir;
        std::string line = "The kingdom cannot be saved: " + where + ": Permission denied " + SAME_USER;
        // The sysop's line is on stderr, here the session's terminal, unless
        // that terminal is the caller's line.
        EXPECT_EQ(s.seen("torvasken: " + line), !c.stdio) << s.screen();
        EXPECT_EQ(strip_ansi(s.screen()).find("Welcome"), std::string::npos) << s.screen();   // nothing played
        EXPECT_EQ(tv2_files(k), before);
        // The log, where the game directory is the door's user's to write.
        EXPECT_EQ(k.read_file("sysmsgs.tv2"), c.mine ? "JANE DOE " + line + "\n" : "");
        EXPECT_FALSE(k.exists("tv2stats.txt"));
    }
}

// tv2edit check names what the door's user could not write: the user asked
// for, or by default the game directory's owner.
TEST(unwritable_kingdom, tv2edit_check_names_the_file_the_door_user_cannot_write) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    door_user bbs(k);
    bbs.allow("");
    bbs.allow("tv2");
    for (const auto& e : fs::directory_iterator(k.path("tv2"))) bbs.allow("tv2/" + e.path().filename().string());
    bbs.deny("tv2/users.tvl");
    passwd* me = ::getpwuid(::geteuid());
    std::string door_user_name = bbs.root ? "nobody" : me ? me->pw_name : "";
    std::string named = "tv2/users.tvl: the door's user " + door_user_name + " cannot write it: Permission denied " +
                        SAME_USER + "\n";
    for (std::string as : {std::string(" --as ") + door_user_name, std::string()}) {
        SCOPED_TRACE(as);
        ran check = run_in(k.dir, std::string(TV2EDIT_BINARY) + " check ." + as);
        EXPECT_EQ(check.status, 1);
        EXPECT_NE(check.out.find(named), std::string::npos) << check.out;
    }
    // Everything his: sound.
    bbs.allow("tv2/users.tvl");
    ran sound = run_in(k.dir, std::string(TV2EDIT_BINARY) + " check . --as " + door_user_name);
    EXPECT_EQ(sound.status, 0) << sound.out;
    // A user the system does not know is named as the fault.
    ran stranger = run_in(k.dir, std::string(TV2EDIT_BINARY) + " check . --as tv2-no-such-user");
    EXPECT_EQ(stranger.status, 1);
    EXPECT_NE(stranger.out.find("no user tv2-no-such-user on this system"), std::string::npos) << stranger.out;
}

// A drop file the door cannot read: a line in the game directory's log names
// the path and the system's reason, and the door ends with status 1.
TEST(unreadable_drop_file, is_named_in_the_log_with_the_reason_and_status_1) {
    struct {
        const char* name;
        const char* path;
        const char* why;
    } cases[] = {
        {"missing", "node1/DOOR32.SYS", "No such file or directory"},
        {"a folder", "node1", "Is a directory"},
        {"unreadable", "node1/dorinfo1.def", "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kingdom k;
        ASSERT_TRUE(k.lay_out());
        fs::create_directories(k.path("node1"));
        door_user bbs(k);
        bbs.allow("");
        if (std::string(c.name) == "unreadable") {
            k.write_dorinfo("JANE", "DOE", 60, "COM0", c.path);
            bbs.hide(c.path);
        }
        session s(k.dir, {k.path(c.path)}, bbs.env());
        EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time."));
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_EQ(k.read_file("sysmsgs.tv2"), "The drop file " + k.path(c.path) + " cannot be read: " + c.why + "\n");
    }
}

// A drop file that names nobody, on whatever line the BBS gave: the door ends
// at once with one line in the log; it writes nothing to a line it never
// opened and says no goodbye to nobody.
TEST(nameless_drop_file, ends_at_once_with_one_log_line_and_nothing_sent_down_any_line) {
    socket_line lent;
    std::string handle = std::to_string(lent.door_end);
    struct {
        const char* style;
        const char* file;
        std::string bytes;
        bool named_line;   // the sysop names the line with TV2_COM1 (the pseudo-terminal)
    } cases[] = {
        {"DORINFO1.DEF on COM1", "dorinfo1.def", "BBS\nTHE\nSYSOP\nCOM1\n38400 BAUD,N,8,1\n0\n \n \nX\n1\n10\n60\n", true},
        {"DOOR32.SYS with TV2_COM1", "door32.sys", "2\n" + handle + "\n38400\nBBS\n1\n\n\n10\n60\n1\n1\n", true},
        {"DOOR32.SYS lending a socket", "door32.sys", "2\n" + handle + "\n38400\nBBS\n1\n\n\n10\n60\n1\n1\n", false},
        {"DOOR.SYS on COM1:", "door.sys", "COM1:\n38400\n8\n1\nN\nY\nY\nY\n\n\nTOWN\n", true},
        {"an empty file", "dorinfo1.def", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        kingdom k;
        ASSERT_TRUE(k.lay_out());
        k.write_file(c.file, c.bytes);
        auto before = tv2_files(k);
        pty_line port;
        env_list env{{"TV2_CLOCK_SCALE", "1"}};
        if (c.named_line) env.push_back({"TV2_COM1", port.path});
        session s(k.dir, {c.file}, env);
        EXPECT_EQ(s.wait_exit(3), 1);   // a stall on a line never opened takes 16 seconds and more
        EXPECT_EQ(k.read_file("sysmsgs.tv2"), std::string("The drop file ") + c.file + " names no caller\n");
        EXPECT_EQ(port.read(SIZE_MAX, 0.2, 100), "");
        char b;
        EXPECT_EQ(::recv(lent.fd, &b, 1, MSG_DONTWAIT), -1);   // nothing came down the lent socket
        EXPECT_EQ(s.screen().find("Returning you to your BBS"), std::string::npos);
        EXPECT_EQ(tv2_files(k), before);
    }
}

// Each call let in has the date and time it began and ended in the log, the
// game's own lines between them as they always were.
TEST(log_times, each_call_let_in_begins_and_ends_with_its_date_and_time) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    k.write_dorinfo("JANE", "DOE");
    auto clock = [] {
        std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        char text[16];
        std::strftime(text, sizeof text, "%H:%M:%S", &t);
        return std::string(text);
    };
    std::string from = clock();
    session s(k.dir, {}, {{"TV2_DATE", "12/22/2026"}});
    ASSERT_TRUE(s.expect("<<*>> Press a Key <<*>>"));
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    std::string to = clock();
    std::string log = k.read_file("sysmsgs.tv2");
    std::smatch m;
    std::regex shape("JANE DOE Call began 2026-12-22 (\\d\\d:\\d\\d:\\d\\d)\n"
                     "([^]*)"
                     "JANE DOE Call ended 2026-12-22 (\\d\\d:\\d\\d:\\d\\d)\n");
    ASSERT_TRUE(std::regex_match(log, m, shape)) << log;
    EXPECT_EQ(m[2].str(), game_lines(log));
    EXPECT_EQ(game_lines(log), "JANE DOE JANE DOE played Torvasken!\n"
                               "JANE DOE The BBS took the line back (hang-up signal); the call ended.\n");
    // Both times of day within the test's own (a call that runs over midnight is not one of them).
    if (from <= to) {
        EXPECT_LE(from, m[1].str());
        EXPECT_LE(m[1].str(), m[3].str());
        EXPECT_LE(m[3].str(), to);
    }
    EXPECT_EQ(lines_of(log), 4u);
}
