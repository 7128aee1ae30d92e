// transcript_session_test.cpp: a whole first call, key by key, compared byte for
// byte with the screen recorded from an earlier build: a change that should not
// change what a caller sees (a move of files, a faster path) is held to it.
// TV2_RECORD=1 writes the recording anew instead of comparing.
#include "kit/kingdom_files.h"
#include "session/session.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A newcomer enrols, reads his screens, walks Camelot's menu and the roads,
// and leaves: each entry is typed once the door waits for it.
const char* const KEYS[] = {
    " ", " ", " ", "y", "Lord\r", "y", "Percival\r", "y", "y", "y",
    " ", " ", " ", " ", " ", " ",
    "m", " ", "r", " ", " ", "v", "d", "100\r", " ", " ",
    "q", " ", " ", " ", "m", " ", "t", "NE\r", " ", " ", " ", "x", " ", " ",
};

std::string recording_path() {
    return std::string(TV2_SOURCE_DIR) + "/tests/session/transcripts/first_call.txt";
}

}  // namespace

TEST(transcript, a_first_call_shows_the_same_screens_byte_for_byte) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    k.write_dorinfo("NEWCOMER", "ONE");
    session s(k.dir, {}, {{"TV2_SEED", "7"}, {"TV2_DATE", "12/22/2026"}});
    for (const char* keys : KEYS) {
        if (!s.settle(10)) break;
        s.type(keys);
    }
    s.settle(10);
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    std::string screen = s.screen();
    std::string users = k.read_file("tv2/users.tvl");
    if (std::getenv("TV2_RECORD")) {
        std::ofstream(recording_path(), std::ios::binary) << screen;
        GTEST_SKIP() << "recorded " << screen.size() << " bytes";
    }
    std::string recorded = source_file("tests/session/transcripts/first_call.txt");
    ASSERT_FALSE(recorded.empty()) << "no recording: run once with TV2_RECORD=1";
    EXPECT_EQ(screen, recorded) << strip_ansi(screen);
    EXPECT_EQ(read_users_file(k.path("tv2/users.tvl")).size(), 2u);
}
