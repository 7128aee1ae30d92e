// loft_session_test.cpp: a remote ANSI caller reading his pigeons in a loft
// that holds a thousand others': the bytes down his line are those of a loft
// that holds his own pigeon alone, no colour sent for a pigeon not his.
#include "kit/kingdom_files.h"
#include "messages/messages.h"
#include "session/caller_steps.h"
#include "session/session.h"
#include "world/players.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

message_record pigeon(const char* to, const char* from, const char* text) {
    message_record m{};
    set_recipient(m, to);
    set_sender(m, from);
    set_date(m, "12/21/26");
    set_line(m, 0, text);
    return m;
}

// Lady Gwen's ANSI call on COM1 to the Camelot menu, her pigeon saved on the
// way, with `others` pigeons for someone else in the loft: what her line carried.
std::string gwens_line(int others) {
    kingdom k;
    EXPECT_TRUE(lay_out_gwen(k, FLAG_ANSI));
    std::string loft;
    for (int i = 0; i < others; ++i) loft += message_bytes(pigeon("Lord Mordred", "Lord Kay", "Meet me at the mill."));
    loft += message_bytes(pigeon("Lady Gwen", "Lord Kay", "The mill is on fire."));
    for (int i = 0; i < others; ++i) loft += message_bytes(pigeon("Lady Elaine", "Lord Kay", "Bring water."));
    k.write_file("tv2/messages.tvl", loft);
    pty_line caller;
    session s(k.dir, {}, {{"TV2_COM1", caller.path}});
    EXPECT_TRUE(pressing_on_to("(S)ave or (D)elete?  ", caller, s));
    caller.type("s");
    EXPECT_TRUE(pressing_on_to("Enter your selection : ", caller, s));
    caller.type("x");
    EXPECT_TRUE(caller.expect("Returning you to your BBS..."));
    EXPECT_EQ(s.wait_exit(20), 0);
    caller.read(SIZE_MAX, 1, 200);
    return caller.seen;
}

}  // namespace

TEST(loft, a_thousand_others_pigeons_send_the_caller_not_a_byte_more) {
    std::string alone = gwens_line(0);
    std::string crowded = gwens_line(500);
    EXPECT_NE(alone.find("The mill is on fire."), std::string::npos);
    EXPECT_EQ(crowded.size(), alone.size());
    EXPECT_TRUE(crowded == alone);
}
