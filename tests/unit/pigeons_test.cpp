// pigeons_test.cpp: the pigeons read at arrival (kept, deleted, expired, the
// file rewritten only when something went), and the sending dialogue.
#include "call/call.h"
#include "faults/file_faults.h"
#include "kit/kingdoms.h"
#include "messages/messages.h"
#include "world/players.h"

#include <cstring>
#include <sys/stat.h>

namespace {

message_record pigeon(const char* to, const char* date, const char* line, const char* from = "Lady Gwen") {
    message_record m{};
    set_recipient(m, to);
    set_date(m, date);
    set_line(m, 0, line);
    set_sender(m, from);
    return m;
}

std::string file_of(std::initializer_list<message_record> list) {
    std::string out;
    for (const message_record& m : list) out += message_bytes(m);
    return out;
}

}  // namespace

class pigeons : public arrival_kingdom {
protected:
    void SetUp() override {
        arrival_kingdom::SetUp();
        king_and_two_nobles();
    }
    void crown_bors() {
        current_player.flags |= FLAG_MONARCH;
        players[0].flags &= uint16_t(~FLAG_MONARCH);
        monarch = MONARCH_CALLER;
        std::strcpy(player_title_word, "King");
    }
};

TEST_F(pigeons, a_pigeon_to_lord_bors_finds_him_as_lord_and_as_king) {
    write("tv2/messages.tvl", file_of({pigeon("LORD BORS", "12/20/26", "Thy goat is found."),
                                       pigeon("LADY GWEN", "12/20/26", "Not for thee.")}));
    std::string before = read("tv2/messages.tvl");
    script_console_start("s ");
    read_messages();
    EXPECT_TRUE(shown("*** A CARRIER PIGEON HATH ARRIVED ***"));
    EXPECT_TRUE(shown("To : LORD BORS    Date : 12/20/26"));
    EXPECT_TRUE(shown("Thy goat is found."));
    EXPECT_FALSE(shown("Not for thee."));
    EXPECT_TRUE(shown("loyal pigeon grows bored"));   // kept for a month
    EXPECT_EQ(read("tv2/messages.tvl"), before);     // nothing went: untouched

    crown_bors();
    script_console_start("d");
    read_messages();
    EXPECT_TRUE(shown("Thy goat is found."));
    EXPECT_TRUE(shown("Message deleted."));
    EXPECT_EQ(read("tv2/messages.tvl"), file_of({pigeon("LADY GWEN", "12/20/26", "Not for thee.")}));
    EXPECT_FALSE(platform_file_exists("tv2/messages.new"));
}

TEST_F(pigeons, a_week_old_public_notice_goes_at_anyones_reading_and_takes_the_stale_with_it) {
    write("tv2/messages.tvl", file_of({pigeon("PUBLIC NOTICE", "12/14/26", "The fair is on."),
                                       pigeon("LADY GWEN", "11/21/26", "A month gone."),
                                       pigeon("LADY GWEN", "11/22/26", "Thirty days.")}));
    // Lord Bors is shown the notice with only a key prompt: he is not the sysop.
    script_console_start(" ");
    read_messages();
    EXPECT_TRUE(shown("PUBLIC NOTICE  12/14/26"));
    EXPECT_FALSE(shown("(S)ave or (D)elete?"));
    EXPECT_EQ(read("tv2/messages.tvl"), file_of({pigeon("LADY GWEN", "11/22/26", "Thirty days.")}));
}

TEST_F(pigeons, the_sysop_may_keep_a_fresh_notice_and_is_told_of_the_week) {
    door.is_sysop = true;
    write("tv2/messages.tvl", file_of({pigeon("PUBLIC NOTICE", "12/20/26", "The fair is on.")}));
    script_console_start("s ");
    read_messages();
    EXPECT_TRUE(shown("(S)ave or (D)elete?"));
    EXPECT_TRUE(shown("loyal pigeon grows bored"));
    EXPECT_TRUE(shown("PUBLIC NOTICES can be saved only 1 week."));
    EXPECT_EQ(read("tv2/messages.tvl").size(), 247u);
}

// A pigeon that cannot be written is never said to be on its way.
TEST_F(pigeons, a_pigeon_that_cannot_be_written_is_told_so) {
    std::strcpy(door.log_path, "sysmsgs.tv2");
    script_console_start("lady gwen\rHello\r\r\r\ry ");
    fail_next_writes(1);
    send_message();
    faults_off();
    EXPECT_FALSE(shown("The carrier pigeon is on its way."));
    EXPECT_TRUE(shown("Alas, the pigeon loft is shut; thy pigeon cannot fly."));
    EXPECT_EQ(read("tv2/messages.tvl"), "");
    EXPECT_NE(read("sysmsgs.tv2").find("Failed to open messages.tvl"), std::string::npos);
}

TEST_F(pigeons, subjects_read_the_kings_word_but_only_the_king_may_strike_it) {
    write("tv2/messages.tvl", file_of({pigeon("MY SUBJECTS", "12/21/26", "Taxes are up.", "King Arthur")}));
    script_console_start(" ");
    read_messages();
    EXPECT_TRUE(shown("Taxes are up."));
    EXPECT_FALSE(shown("(S)ave or (D)elete?"));
    crown_bors();
    script_console_start("d");
    read_messages();
    EXPECT_FALSE(platform_file_exists("tv2/messages.tvl"));
}

TEST_F(pigeons, a_torn_or_empty_file_loses_no_whole_pigeon) {
    std::string whole = file_of({pigeon("LORD BORS", "12/20/26", "One."), pigeon("LADY GWEN", "12/20/26", "Two.")});
    write("tv2/messages.tvl", whole + std::string(100, 'q'));
    script_console_start("s ");
    read_messages();
    EXPECT_EQ(read("tv2/messages.tvl").size(), 2u * 247 + 100);   // nothing went: as it was
    script_console_start("d");
    read_messages();
    EXPECT_EQ(read("tv2/messages.tvl"), whole.substr(247));
    write("tv2/messages.tvl", std::string(100, 'q'));
    read_messages();
    EXPECT_FALSE(platform_file_exists("tv2/messages.tvl"));
}

TEST_F(pigeons, sending_stores_no_terminal_controls_and_needs_a_real_addressee) {
    // To Lady Gwen, typed in lower case with an escape in it, then approved.
    script_console_start(std::string("lady \033gwen\r") + "Hello\033[2J there\r\r\r\ry ");
    send_message();
    std::string file = read("tv2/messages.tvl");
    ASSERT_EQ(file.size(), 247u);
    EXPECT_EQ(file.substr(0, 10), std::string("LADY GWEN\0", 10));
    EXPECT_EQ(file.substr(46, 15), std::string("Hello[2J there\0", 15));
    EXPECT_EQ(file.substr(210, 10), std::string("Lord Bors\0", 10));
    EXPECT_TRUE(shown("The carrier pigeon is on its way."));

    // Himself, the subjects and the public are not his to address.
    script_console_start("lord bors\r ");
    send_message();
    EXPECT_TRUE(shown("There is no such person in the kingdom."));
    script_console_start("my subjects\r public notice\r quit\r");
    send_message();
    EXPECT_TRUE(shown("Only the king can do that!"));
    EXPECT_TRUE(shown("Only the sysop can do that!"));
    EXPECT_EQ(read("tv2/messages.tvl").size(), 247u);
}

TEST_F(pigeons, answering_no_at_the_review_starts_again_from_the_addressee) {
    script_console_start("lady gwen\rone\r\r\r\rnking arthur\rtwo\r\r\r\ry ");
    send_message();
    std::string file = read("tv2/messages.tvl");
    ASSERT_EQ(file.size(), 247u);
    EXPECT_EQ(file.substr(0, 12), std::string("KING ARTHUR\0", 12));
    EXPECT_EQ(file.substr(46, 4), std::string("two\0", 4));
}

TEST_F(pigeons, what_a_kept_pigeon_is_told_by_its_age) {
    // Today is 12/22/26. The sysop's answer, the block he is shown, what the file keeps.
    struct {
        const char* to;
        const char* date;
        const char* told;
        bool file_kept;
    } cases[] = {
        {"PUBLIC NOTICE", "12/14/26", "lest the goats eat them", false},   // 8 days: a week is all
        {"PUBLIC NOTICE", "12/15/26", "loyal pigeon grows bored", true},   // 7 days: still up
        {"LORD BORS", "11/22/26", "loyal pigeon grows bored", true},       // 30 days
        {"LORD BORS", "11/21/26", "crumbles to dust", true},               // 31 days: nothing went, untouched
    };
    door.is_sysop = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " " + c.date);
        std::string file = file_of({pigeon(c.to, c.date, "Hear ye.")});
        write("tv2/messages.tvl", file);
        script_console_start("s ");
        read_messages();
        EXPECT_TRUE(shown("(S)ave or (D)elete?"));
        EXPECT_TRUE(shown(c.told));
        EXPECT_EQ(platform_file_exists("tv2/messages.tvl"), c.file_kept);
        if (c.file_kept) EXPECT_EQ(read("tv2/messages.tvl"), file);
    }
}

namespace {

// FNV-1a: a short fingerprint of a whole file or screen, to compare a large
// reading with the one recorded when the file was still read whole.
uint64_t fingerprint(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Twenty thousand pigeons from a fixed little generator: mostly for others,
// some for Bors under each of his titles and spellings, notices and decrees,
// dates from a fortnight ahead to seven weeks back, and a few nonsense dates.
std::string crowded_loft() {
    const char* to[] = {"LADY GWEN", "KING ARTHUR", "LORD KAY", "LADY ELAINE", "LORD BORS", "Lord Bors",
                        "KING BORS", "lord bors", "MY SUBJECTS", "PUBLIC NOTICE", "LORD BORSE", "LADY BORS"};
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    std::string out;
    for (int i = 0; i < 20000; ++i) {
        uint32_t pick = next(1000);
        const char* recipient = pick < 992 ? to[next(4)] : to[4 + (pick - 992)];
        char date[16], line[41];
        int back = int(next(64)) - 14;   // days before 12/22/26
        if (next(500) == 0)
            std::snprintf(date, sizeof date, "13/%u/26", next(99));
        else if (back <= 0)
            std::snprintf(date, sizeof date, back > -10 ? "12/%d/26" : "1/%d/27", back > -10 ? 22 - back : -back - 9);
        else if (back <= 21)
            std::snprintf(date, sizeof date, "12/%d/26", 22 - back);
        else if (back <= 51)
            std::snprintf(date, sizeof date, "11/%d/26", 52 - back);
        else
            std::snprintf(date, sizeof date, "10/%d/26", 83 - back);
        std::snprintf(line, sizeof line, "Pigeon %d of the great flock.", i);
        out += message_bytes(pigeon(recipient, date, line, i % 3 ? "Lady Gwen" : "King Arthur"));
    }
    return out;
}

}  // namespace

// A loft of 20,000 pigeons read by Lord Bors (saving some, striking others),
// then by Bors crowned, then twice by the sysop, the last time striking
// nothing: the file each reading leaves and the screen it shows are those
// recorded from the reading that held the whole file in memory.
TEST_F(pigeons, a_crowded_loft_is_read_saved_and_expired_as_it_always_was) {
    std::string mixed, keeping;
    for (int i = 0; i < 1500; ++i) mixed += i % 3 ? "s " : "d";
    for (int i = 0; i < 1500; ++i) keeping += "s ";
    write("tv2/messages.tvl", crowded_loft());
    struct {
        size_t size;
        uint64_t file, screen;
    } expected[] = {
        {3491839, 0x52bfdbdd3e4b1608ull, 0x6c5ce3e57f93f9a3ull},
        {3488875, 0x2ef5cbe2609d0beeull, 0x5992c3b6f0ef6716ull},
        {3485417, 0x4a873ae32c59bc07ull, 0xa3e2921b24ee37ecull},
        {3485417, 0x4a873ae32c59bc07ull, 0x62092352498ad094ull},
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) crown_bors();
        if (round == 2) door.is_sysop = true;
        script_console_start(round == 3 ? keeping : mixed);
        struct stat before {};
        ::stat("tv2/messages.tvl", &before);
        read_messages();
        struct stat after {};
        ::stat("tv2/messages.tvl", &after);
        // Only a reading that struck something writes the file anew.
        EXPECT_EQ(before.st_ino == after.st_ino, round == 3);
        std::string file = read("tv2/messages.tvl");
        EXPECT_EQ(file.size(), expected[round].size);
        EXPECT_EQ(fingerprint(file), expected[round].file);
        EXPECT_EQ(fingerprint(screen()), expected[round].screen);
    }
    EXPECT_FALSE(platform_file_exists("tv2/messages.new"));
}

namespace {

// A league of one distant kingdom, "far" (board 7), as the league installs it.
std::vector<std::pair<int, message_record>> flown;
int find_far(const char* board) {
    std::string b = board;
    return b == "FAR" || b == "7" ? 7 : b == "HOME" ? 0 : -1;
}
bool fly(int board, const message_record& m) {
    flown.push_back({board, m});
    return true;
}
const distant_post far_post{find_far, fly};

}  // namespace

// With a league, NAME@KINGDOM sends a pigeon to tonight's packet; a kingdom
// the league lacks, or a crowd of another kingdom, is refused; this kingdom's
// own name leaves the pigeon at home. Without one, the @ is only a bad name.
TEST_F(pigeons, a_pigeon_for_a_distant_kingdom_flies_tonight) {
    flown.clear();
    distant_pigeons = &far_post;
    script_console_start("lord gawain @ far\rWell met!\r\r\r\ry ");
    send_message();
    EXPECT_TRUE(shown("For a noble of a distant kingdom, enter  NAME@KINGDOM"));
    EXPECT_TRUE(shown("The carrier pigeon shall fly to the distant kingdom tonight."));
    ASSERT_EQ(flown.size(), 1u);
    EXPECT_EQ(flown[0].first, 7);
    EXPECT_STREQ(flown[0].second.recipient, "LORD GAWAIN");
    EXPECT_STREQ(flown[0].second.lines[0], "Well met!");
    EXPECT_STREQ(flown[0].second.sender, "Lord Bors");
    EXPECT_TRUE(read("tv2/messages.tvl").empty());

    script_console_start("lord gawain@nowhere\r ");
    send_message();
    EXPECT_TRUE(shown("There is no such kingdom in the league."));
    script_console_start("my subjects@far\r ");
    send_message();
    EXPECT_TRUE(shown("There is no such person in the kingdom."));
    EXPECT_EQ(flown.size(), 1u);

    script_console_start("lady gwen@home\rAt home.\r\r\r\ry ");
    send_message();
    EXPECT_TRUE(shown("The carrier pigeon is on its way."));
    EXPECT_EQ(read("tv2/messages.tvl").substr(0, 10), std::string("LADY GWEN\0", 10));

    distant_pigeons = nullptr;
    script_console_start("lord gawain@far\r ");
    send_message();
    EXPECT_FALSE(shown("NAME@KINGDOM"));
    EXPECT_TRUE(shown("There is no such person in the kingdom."));
    EXPECT_EQ(flown.size(), 1u);
}

// A noble of this board whose stored name holds an '@' (given before the
// league took it as its mark) never signs as a far board's "Name@N": not in
// the loft here, nor on the pigeon that flies to another board.
TEST_F(pigeons, a_stored_at_in_a_nobles_name_never_signs_as_a_far_board) {
    const struct {
        const char* game_name;
        const char* signed_as;
    } cases[] = {
        {"Bors", "Lord Bors"},
        {"Arthur@2", "Lord Arthur_2"},
        {"@@Bors@", "Lord __Bors_"},
        {"Bors of the Long Name Here @12", "Lord Bors of the Long Name Here _12"},
    };
    distant_pigeons = &far_post;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game_name);
        std::snprintf(current_player.game_name, sizeof current_player.game_name, "%s", c.game_name);
        flown.clear();
        write("tv2/messages.tvl", "");
        script_console_start("lady gwen\rHere.\r\r\r\ry lord gawain@far\rThere.\r\r\r\ry ");
        send_message();
        send_message();
        std::string file = read("tv2/messages.tvl");
        ASSERT_EQ(file.size(), 247u);
        EXPECT_STREQ(file.c_str() + 210, c.signed_as);
        ASSERT_EQ(flown.size(), 1u);
        EXPECT_STREQ(flown[0].second.sender, c.signed_as);
    }
    distant_pigeons = nullptr;
    // A far board's signature, set by the import, keeps its mark.
    message_record far{};
    set_far_sender(far, "Lord Bors@3");
    EXPECT_STREQ(far.sender, "Lord Bors@3");
}
