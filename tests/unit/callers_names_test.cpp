// callers_names_test.cpp: a caller's BBS name as his key, whole, from CP437
// and UTF-8 drop files; what is shown of it to a CP437 caller, a plain one and
// the log; and the records older versions stored under the name with its
// letters past ASCII removed, still found.
#include "arrival/arrival.h"
#include "call/call.h"
#include "door/door.h"
#include "door/drop_lines.h"
#include "serial/serial.h"
#include "term/letters.h"
#include "kit/kingdoms.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstring>
#include <string>
#include <vector>

// Checks the path of a caller's name from its raw bytes to the screen, the log and the player's
// record. The first two tests call the letter functions directly, on tables of names and
// characters. The others need the kingdom's fixture because they write real drop, log and users
// files and work through the shared door, players and current_player. There the name is set first,
// by read_drop_file or set_user_name, and login then looks it up in the users file written
// beforehand.
TEST(letters, each_name_reads_as_cp437_to_an_8_bit_caller_and_in_plain_letters_otherwise) {
    struct {
        const char* what;
        const char* name;
        const char* cp437;
        const char* plain;
    } cases[] = {
        {"CP437 umlauts", "J\x94rg", "J\x94rg", "Jorg"},
        {"another CP437 umlaut", "J\x81rg", "J\x81rg", "Jurg"},
        {"UTF-8 letters that CP437 has", "Jos\xc3\xa9 \xc3\x91" "and\xc3\xba", "Jos\x82 \xa5" "and\xa3", "Jose Nandu"},
        {"UTF-8 letters CP437 lacks", "\xc5\x81\xc3\xb3" "d\xc5\xba", "L\xa2" "dz", "Lodz"},
        {"the sharp s both ways", "Stra\xc3\x9f" "e", "Stra\xe1" "e", "Strasse"},
        {"CP437 symbols, the 8-bit CSI among them", "D\x9b" "2J\x9d\xb0", "D2J", "D2J"},
        {"CP437 Greek has no plain letter", "\xe0\xe2x", "x", "x"},
        {"another script has none either", "\xe6\x97\xa5\xe6\x9c\xac", "", ""},
        {"a UTF-8 letter cut short by the field", "Bj\xc3\xb6rn J\xc3", "Bj\x94rn J", "Bjorn J"},
        {"an over-long form is no UTF-8: CP437 then", "a\xc0\xaf", "a", "a"},
        {"controls are never shown", "A\x1b[2J\x7f" "B", "A[2JB", "A[2JB"},
    };
    for (auto& c : cases) {
        // A name is read as UTF-8 only if its bytes are well formed: C0 AF is an over-long form,
        // so both bytes count as CP437 symbols and are dropped, leaving "a".
        EXPECT_EQ(readable_name(c.name, true), c.cp437) << c.what;
        EXPECT_EQ(readable_name(c.name, false), c.plain) << c.what;
        // The bytes are taken unsigned, or a letter such as 0x94 could be negative and fail the
        // 0x20 test. 0x9B, 0x9D and 0x9F are barred because an 8-bit terminal may take them as the
        // start of a control sequence.
        for (unsigned char b : readable_name(c.name, true))
            EXPECT_TRUE(b >= 0x20 && b != 0x7F && b != 0x9B && b != 0x9D && b != 0x9F) << c.what;
    }
}

TEST(letters, characters_and_their_plain_letters) {
    // A zero in the last column means no CP437 letter is given: plain ASCII gets it, and so does
    // the cent sign, a symbol.
    struct { uint32_t character; const char* plain; unsigned char cp437; } cases[] = {
        {'a', "a", 0},         {0xE9, "e", 0x82},    {0xD1, "N", 0xA5},   {0xC6, "AE", 0x92},
        {0xDF, "ss", 0xE1},    {0xD7, "", 0},        {0x0141, "L", 0},    {0x0153, "oe", 0},
        {0x017E, "z", 0},      {0x0192, "f", 0},     {0x00A2, "", 0},     {0x03B1, "", 0},
        {0x20AC, "", 0},       {0x1F600, "", 0},     {0x1B, "", 0},       {0x7F, "", 0},
    };
    for (auto& c : cases) {
        EXPECT_STREQ(plain_letters(c.character), c.plain) << std::hex << c.character;
        EXPECT_EQ(cp437_letter(c.character), c.cp437) << std::hex << c.character;
    }
    // Every CP437 letter shown goes back to the character it shows.
    for (int b = 0x80; b <= 0xFF; ++b) {
        // Symbols give 0 and are skipped. For a letter, 0x82 becomes U+00E9 and must come back as
        // 0x82.
        unsigned char letter = cp437_letter(cp437_character((unsigned char)b));
        if (letter) EXPECT_EQ(letter, b);
    }
}

namespace {

// The alias is the seventh line, just after the real name, so a reader one line off would yield
// "Real Name" as the key.
std::string door32_of(const std::string& alias) {
    return "0\n-1\n38400\nSynchronet 3.19c\n7\nReal Name\n" + alias + "\n20\n45\n1\n3\n";
}

}  // namespace

class callers_names : public arrival_kingdom {};

TEST_F(callers_names, the_drop_files_name_is_kept_whole_and_logged_in_plain_letters) {
    // The key holds 30 bytes. After 29 letters a two-byte UTF-8 character would end at byte 31, so
    // it is dropped whole, while the single byte 0x94 still fits.
    struct {
        const char* what;
        std::string alias, key, logged;
    } cases[] = {
        {"CP437 o-umlaut", "J\x94rg", "J\x94rg", "Jorg"},
        {"CP437 u-umlaut is another caller", "J\x81rg", "J\x81rg", "Jurg"},
        {"UTF-8", "J\xc3\xb6rg", "J\xc3\xb6rg", "Jorg"},
        {"controls removed from the key", "J\x1b\x94rg\x7f", "J\x94rg", "Jorg"},
        {"a long UTF-8 name cut on a whole character",
         std::string(29, 'a') + "\xc3\xb6" "b", std::string(29, 'a'), std::string(29, 'a')},
        {"a long CP437 name cut at 30 bytes", std::string(29, 'a') + "\x94" "bc",
         std::string(29, 'a') + "\x94", std::string(29, 'a') + "o"},
    };
    for (auto& c : cases) {
        reset_door_state();
        std::strcpy(door.log_path, "sysmsgs.tv2");
        // The log is compared whole below, so a line left by the previous case would fail this
        // one.
        platform_remove("sysmsgs.tv2");
        serial_use_address(1, "");
        std::strcpy(door.bbs_type, "DR32");
        write("door32.sys", door32_of(c.alias));
        read_drop_file("door32.sys");
        EXPECT_EQ(std::string(door.user_name), c.key) << c.what;
        sysop_log("came");
        EXPECT_EQ(read("sysmsgs.tv2"), c.logged + " came\n") << c.what;
    }
}

// A users file written before the key kept letters past ASCII: Jörg's record
// is under "Jrg".
TEST_F(callers_names, a_record_stored_under_the_older_key_is_found_and_takes_the_whole_name) {
    player_record king = make_noble("SYSOP", "Arthur", FLAG_MALE | FLAG_MONARCH);
    std::strcpy(king.last_date, "12/22/26");
    player_record jorg = make_noble("Jrg", "Jorg", FLAG_MALE);
    write_users_file("tv2/users.tvl", {king, jorg});
    set_user_name("J\x94rg");
    EXPECT_STREQ(door.older_key, "Jrg");
    login(door.user_name);
    EXPECT_STREQ(current_player.game_name, "Jorg");
    EXPECT_STREQ(current_player.bbs_name, "J\x94rg");
    // Still the king and Jorg: the login took over the old record and added none.
    EXPECT_EQ(player_count, 2);
}

TEST_F(callers_names, the_exact_key_comes_before_an_older_one) {
    player_record king = make_noble("SYSOP", "Arthur", FLAG_MALE | FLAG_MONARCH);
    std::strcpy(king.last_date, "12/22/26");
    player_record old = make_noble("Jrg", "Jorg", FLAG_MALE);
    player_record jurg = make_noble("J\x81rg", "Jurg", FLAG_MALE);
    // The older record stands before the exact one, so a single search accepting either key would
    // stop at the wrong noble.
    write_users_file("tv2/users.tvl", {king, old, jurg});
    set_user_name("J\x81rg");
    login(door.user_name);
    EXPECT_STREQ(current_player.game_name, "Jurg");
    EXPECT_STREQ(players[1].bbs_name, "Jrg");   // the older record untouched
    // An ASCII name never looks for an older form: Jrg is his own.
    set_user_name("Jrg");
    // This finds Jorg only because the login before left his record under "Jrg".
    login(door.user_name);
    EXPECT_STREQ(current_player.game_name, "Jorg");
}
