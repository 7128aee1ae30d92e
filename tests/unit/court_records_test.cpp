// court_records_test.cpp: the byte layouts of the court's records and the
// pigeon's, the age at which a sentence is spent, and the shared record file's
// whole-record reads, torn-tail appends and rewrite by copy.
#include "call/call.h"
#include "faults/file_faults.h"
#include "justice/justice.h"
#include "kit/in_kingdom.h"
#include "messages/messages.h"
#include "platform/files.h"
#include "world/calendar.h"
#include "world/record_file.h"

#include <cstring>

namespace {

// Runs a record writer against a temporary file and returns every byte it produced, so that a test
// can check the total size as well as each offset. The file vanishes when it is closed.
template <class R, class W>
std::string bytes_of(W write, const R& r) {
    std::FILE* f = std::tmpfile();
    write(f, r);
    // Besides going back to the start, this is the repositioning C requires between writing and
    // reading on the same stream.
    std::rewind(f);
    std::string out;
    // An int and not a char, so that a byte of 0xFF stays distinct from EOF. Such bytes do occur:
    // a day or an amount of -1 is stored as FF FF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(char(c));
    std::fclose(f);
    return out;
}

// The way back: puts the given bytes in a temporary file and lets a record reader loose on them.
// The reader's own answer is returned, so a test can pass too few bytes and expect false.
template <class R, class Rd>
bool record_of(Rd read, const std::string& bytes, R& r) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    bool ok = read(f, r);
    std::fclose(f);
    return ok;
}

// Low byte first. The casts to uint8_t keep a byte above 0x7F from spreading its sign over the
// other half: FD FF becomes 0x00FD | 0xFF00 = 0xFFFD, which is -3.
int16_t le16(const std::string& b, size_t at) { return int16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

}  // namespace

// The fields lie end to end without padding: 37 bytes of name, the kind at 37, 9 bytes of date at
// 38, the reserved byte at 47 and the amount at 48, which makes 50.
TEST(court_records, a_penalty_is_fifty_bytes_with_its_reserved_zero) {
    penalty_record p{};
    std::strcpy(p.name, "Lord Bors");
    p.kind = 'b';
    std::strcpy(p.imposed_on, "12/22/26");
    p.amount = -3;
    std::string b = bytes_of<penalty_record>(write_penalty, p);
    ASSERT_EQ(b.size(), 50u);
    // The length is passed explicitly so that the terminating zero belongs to the comparison.
    // Without it the string would stop at the s.
    EXPECT_EQ(b.substr(0, 10), std::string("Lord Bors\0", 10));
    EXPECT_EQ(b[37], 'b');
    EXPECT_EQ(b.substr(38, 9), std::string("12/22/26\0", 9));
    EXPECT_EQ(b[47], '\0');
    EXPECT_EQ(le16(b, 48), -3);
    // The reserved byte is ignored on reading; a short record is no record.
    b[47] = 'x';
    penalty_record back{};
    ASSERT_TRUE(record_of(read_penalty, b, back));
    EXPECT_STREQ(back.name, "Lord Bors");
    EXPECT_EQ(back.kind, 'b');
    EXPECT_EQ(back.amount, -3);
    EXPECT_FALSE(record_of(read_penalty, b.substr(0, 49), back));
}

// A docket has two days, two names of 37 bytes from offset 4, then three statements of four
// 76-byte lines at 78, 382 and 686, and the votes at 990 and 992. A judgment adds 9 bytes of date
// at 994, two summary lines from 1003 and the verdict at 1155.
TEST(court_records, docket_and_judgment_keep_their_offsets) {
    judgment_record j{};
    j.docket.stage_day = 20809;
    j.docket.vote_day = -1;
    std::strcpy(j.docket.accused, "lady gwen");
    std::strcpy(j.docket.accuser, "Lord Bors");
    std::strcpy(j.docket.accusation[3], "She stole my goat.");
    std::strcpy(j.docket.prosecution[0], "pending");
    std::strcpy(j.docket.defence[0], "pending");
    j.docket.guilty_votes = 4;
    j.docket.innocent_votes = 2;
    std::strcpy(j.decided_on, "12/22/26");
    std::strcpy(j.summary[1], "Fined 500.");
    std::strcpy(j.verdict, "*Case dismissed");
    std::string d = bytes_of<docket_record>(write_docket, j.docket);
    ASSERT_EQ(d.size(), 994u);
    EXPECT_EQ(le16(d, 0), 20809);
    EXPECT_EQ(le16(d, 2), -1);
    EXPECT_EQ(d.substr(4, 9), "lady gwen");
    EXPECT_EQ(d.substr(41, 9), "Lord Bors");
    EXPECT_EQ(d.substr(78 + 3 * 76, 18), "She stole my goat.");
    EXPECT_EQ(d.substr(382, 7), "pending");
    EXPECT_EQ(d.substr(686, 7), "pending");
    EXPECT_EQ(le16(d, 990), 4);
    EXPECT_EQ(le16(d, 992), 2);
    std::string b = bytes_of<judgment_record>(write_judgment, j);
    ASSERT_EQ(b.size(), 1204u);
    // A judgment opens with its docket in exactly the docket file's layout, so a change to one
    // layout changes both.
    EXPECT_EQ(b.substr(0, 994), d);
    EXPECT_EQ(b.substr(994, 8), "12/22/26");
    EXPECT_EQ(b.substr(1003 + 76, 10), "Fined 500.");
    EXPECT_EQ(b.substr(1155, 15), "*Case dismissed");
    judgment_record back{};
    ASSERT_TRUE(record_of(read_judgment, b, back));
    // Writing the record again and comparing bytes covers every stored field at once, without
    // depending on how the struct is padded in memory.
    EXPECT_EQ(bytes_of<judgment_record>(write_judgment, back), b);
}

TEST(court_records, a_pigeon_is_written_recipient_date_lines_sender) {
    message_record m{};
    set_recipient(m, "LORD BORS");
    set_date(m, "12/22/26");
    set_line(m, 0, "Thy goat is found.");
    // The last line is used because the sender follows it directly in the file: 46 + 4 * 41 = 210.
    set_line(m, 3, std::string(60, 'x').c_str());   // cut to its 40 characters
    set_sender(m, "Lady Gwen");
    std::string b = bytes_of<message_record>(write_message, m);
    ASSERT_EQ(b.size(), 247u);
    EXPECT_EQ(b.substr(0, 9), "LORD BORS");
    EXPECT_EQ(b.substr(37, 8), "12/22/26");
    EXPECT_EQ(b.substr(46, 18), "Thy goat is found.");
    // 40 characters and their zero fill the 41 bytes exactly, so even a line that was cut ends
    // properly.
    EXPECT_EQ(b.substr(46 + 3 * 41, 41), std::string(40, 'x') + '\0');
    EXPECT_EQ(b.substr(210, 10), std::string("Lady Gwen\0", 10));
    message_record back{};
    ASSERT_TRUE(record_of(read_message, b, back));
    EXPECT_EQ(bytes_of<message_record>(write_message, back), b);
    EXPECT_FALSE(record_of(read_message, b.substr(0, 246), back));
}

TEST(court_records, a_sentence_is_spent_when_its_days_have_passed) {
    // A 3-day banishment of 12/22/26 is in force on the 22nd, 23rd and 24th.
    struct {
        char kind;
        int16_t amount;
        const char* day;
        bool spent;
    } cases[] = {
        {'b', 3, "12/22/26", false}, {'b', 3, "12/24/26", false}, {'b', 3, "12/25/26", true},
        {'c', 1, "12/23/26", true},  {'o', 30, "1/21/27", true},  {'o', 30, "1/20/27", false},
        {'f', 500, "12/22/27", false},   // fines never lapse
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        penalty_record p{};
        p.kind = c.kind;
        p.amount = c.amount;
        std::strcpy(p.imposed_on, "12/22/26");
        // A sentence is spent once the days since it was imposed reach its amount. Three days from
        // 12/22 is 12/25, and thirty days is 1/21 of the next year, so the count must carry over
        // the year's end.
        EXPECT_EQ(penalty_spent(p, day_number(c.day)), c.spent);
    }
}

// Adds nothing to in_kingdom. It only gives these tests a suite name of their own, which TEST_F
// takes from the fixture class.
class record_file : public in_kingdom {};

TEST_F(record_file, a_record_appended_to_a_torn_file_stays_in_step) {
    // Ten bytes in records of 4 are two whole records and 2 stray bytes. The append has to start
    // at 8, because a record placed at 10 would put itself and all later ones out of step.
    write("tv2/f.tvl", "aaaabbbbcc");
    ASSERT_TRUE(append_record("tv2/f.tvl", 4, "dddd"));
    EXPECT_EQ(read("tv2/f.tvl"), "aaaabbbbdddd");
    ASSERT_TRUE(append_record("tv2/f.tvl", 4, "eeee"));
    EXPECT_EQ(read("tv2/f.tvl"), "aaaabbbbddddeeee");
    // A file that does not exist yet is created by its first append.
    ASSERT_TRUE(append_record("tv2/new.tvl", 4, "ffff"));
    EXPECT_EQ(read("tv2/new.tvl"), "ffff");
}

TEST_F(record_file, a_failed_rewrite_keeps_the_old_file_whole) {
    std::strcpy(door.log_path, "sysmsgs.tv2");
    write("tv2/f.tvl", "aaaabbbb");
    // Only one write fails, so the same call made again below succeeds and shows that the failure
    // left nothing in its way.
    fail_next_writes(1);
    EXPECT_FALSE(replace_by_copy("tv2/f.tvl", "tv2/f.new", "bbbb"));
    EXPECT_EQ(read("tv2/f.tvl"), "aaaabbbb");
    EXPECT_FALSE(platform_file_exists("tv2/f.new"));
    EXPECT_NE(read("sysmsgs.tv2").find("Could not rewrite tv2/f.tvl"), std::string::npos);
    EXPECT_TRUE(replace_by_copy("tv2/f.tvl", "tv2/f.new", "bbbb"));
    EXPECT_EQ(read("tv2/f.tvl"), "bbbb");
    // Empty contents remove the file instead of leaving one of no length.
    EXPECT_TRUE(replace_by_copy("tv2/f.tvl", "tv2/f.new", ""));
    EXPECT_FALSE(platform_file_exists("tv2/f.tvl"));
}

// The streamed rewrite: each whole record is offered with its place, may be
// mended in place, and stays only when kept; a torn tail goes; a failure to
// write keeps the old file whole; nothing kept removes both files.
TEST_F(record_file, a_streamed_rewrite_keeps_mends_and_drops_records) {
    std::strcpy(door.log_path, "sysmsgs.tv2");
    write("tv2/f.tvl", "aaaabbbbccccdd");
    // Mends every record before deciding on it, so the result shows both effects: of places 0, 1
    // and 2 only place 1 is kept, and bbbb comes out as Xbbb.
    auto odd_ones_mended = [](char* record, long index) {
        record[0] = 'X';
        return index % 2 == 1;
    };
    fail_next_writes(1);
    EXPECT_FALSE(rewrite_records("tv2/f.tvl", "tv2/f.new", 4, odd_ones_mended));
    // No X appears here, so the mending is done on a copy in memory and never on the old file.
    EXPECT_EQ(read("tv2/f.tvl"), "aaaabbbbccccdd");
    EXPECT_FALSE(platform_file_exists("tv2/f.new"));
    EXPECT_NE(read("sysmsgs.tv2").find("Could not rewrite tv2/f.tvl"), std::string::npos);

    EXPECT_TRUE(rewrite_records("tv2/f.tvl", "tv2/f.new", 4, odd_ones_mended));
    EXPECT_EQ(read("tv2/f.tvl"), "Xbbb");
    EXPECT_FALSE(platform_file_exists("tv2/f.new"));
    EXPECT_TRUE(rewrite_records("tv2/f.tvl", "tv2/f.new", 4, [](char*, long) { return false; }));
    EXPECT_FALSE(platform_file_exists("tv2/f.tvl"));
    EXPECT_FALSE(platform_file_exists("tv2/f.new"));
}
