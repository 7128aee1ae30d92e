// terminal_emulator_session_test.cpp: a caller on a terminal emulator of today
// (tmux, as xterm and PuTTY behave alike here), playing over the door's stdio
// line: after each clear the new screen begins on the top row, not wherever
// the cursor was left.
#include "kit/kingdom_files.h"
#include "session/arrival_steps.h"
#include "session/session.h"
#include "world/players.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// One tmux server of the test's own (its socket in the kingdom), an 80 x 25
// window running the door, read back with capture-pane.
struct tmux_screen {
    std::string socket;
    bool started = false;

    std::string tmux(const std::string& args) const { return "tmux -S '" + socket + "' " + args; }

    bool start(const kingdom& k, const std::string& command) {
        socket = k.path("tmux.sock");
        std::string cmd = tmux("-f /dev/null new-session -d -x 80 -y 25 -c '" + k.dir + "' '" +
                               command + "' >/dev/null 2>&1");
        started = std::system(cmd.c_str()) == 0;
        return started;
    }
    ~tmux_screen() {
        if (started) std::system(tmux("kill-server >/dev/null 2>&1").c_str());
    }
    // The 25 rows as shown now.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        std::FILE* p = ::popen(tmux("capture-pane -p 2>/dev/null").c_str(), "r");
        if (!p) return out;
        char line[512];
        while (std::fgets(line, sizeof line, p)) {
            std::string l = line;
            if (!l.empty() && l.back() == '\n') l.pop_back();
            out.push_back(l);
        }
        ::pclose(p);
        return out;
    }
    std::string text() const {
        std::string all;
        for (const std::string& r : rows()) all += r + "\n";
        return all;
    }
    void type(const std::string& keys) const {
        std::system(tmux("send-keys -l '" + keys + "'").c_str());
    }
    // Waits (bounded) until the screen shows `what`; between looks it waits
    // for tmux to draw, never for a fixed time on the door.
    bool shows(const std::string& what, double seconds = 20) const {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::vector<std::string> now = rows();
            if (now.empty()) return false;   // the door has ended and its window with it
            std::string all;
            for (const std::string& r : now) all += r + "\n";
            if (all.find(what) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

const char* PRESS = "<<*>> Press a Key <<*>>";

}  // namespace

TEST(todays_terminal, each_new_screen_begins_on_the_top_row) {
    // A missing tmux fails the test: make test installs it (tools/packages.txt).
    ASSERT_EQ(std::system("command -v tmux >/dev/null 2>&1"), 0) << "tmux is missing";
    kingdom k;
    ASSERT_TRUE(k.lay_out()) << "tv2edit could not lay out the kingdom";
    std::vector<player_record> u = read_users_file(k.path("tv2/users.tvl"));
    u.push_back(noble_seen("JANE DOE", "Gwen", FLAG_ANSI, "12/21/26"));
    write_users_file(k.path("tv2/users.tvl"), u);
    k.write_dorinfo("JANE", "DOE", 60, "COM1");
    tmux_screen screen;
    ASSERT_TRUE(screen.start(k, std::string("TV2_COM1=stdio TV2_DATE=12/22/2026 TV2_SEED=1 ") +
                                    TV2_BINARY));
    // Through the welcome to the Camelot menu, a key at every pause.
    bool at_menu = false;
    for (int pauses = 0; pauses < 40 && !at_menu; ++pauses) {
        at_menu = screen.shows("Enter your selection :", 0.5);
        if (!at_menu && screen.text().find(PRESS) != std::string::npos) screen.type(" ");
    }
    ASSERT_TRUE(at_menu) << screen.text();
    for (const char* key : {"l", "r"}) {
        std::vector<std::string> rows = screen.rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_NE(rows[0].find("THOU ART IN CAMELOT"), std::string::npos) << screen.text();
        // Another screen and back: the rulers' list, then the pecking order.
        screen.type(key);
        ASSERT_TRUE(screen.shows(PRESS)) << screen.text();
        screen.type(" ");
        ASSERT_TRUE(screen.shows("THOU ART IN CAMELOT")) << screen.text();
        ASSERT_TRUE(screen.shows("Enter your selection :")) << screen.text();
    }
    EXPECT_NE(screen.rows()[0].find("THOU ART IN CAMELOT"), std::string::npos) << screen.text();
    screen.type("x");
    screen.shows("Returning you to your BBS...");
    // The door ends, and tmux closes its window with it.
    for (int looks = 0; looks < 200 && !screen.rows().empty(); ++looks)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(screen.rows().empty());
}
