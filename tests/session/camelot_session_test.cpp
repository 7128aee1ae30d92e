// camelot_session_test.cpp: whole calls that reach the Camelot menu: the
// vault's deposits, withdrawals and refusal, the Taxman at the gate, a
// confined noble kept in, and the monarch's tax rate, read back from the files.
#include "justice/justice.h"
#include "session/arrival_steps.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstring>

namespace {

// Waits for a screen's text and passes its "Press a Key".
void past(session& s, const char* text) {
    ASSERT_TRUE(s.expect(text));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
}

}  // namespace

class camelot_session : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(k.lay_out());
        king = as_pendragon(users(k).at(0), "12/22/26");
        // Played today: no pay, no hearing.
        john = noble_seen("JOHN DOE", "John Doe", FLAG_MALE | FLAG_EXPERT, "12/22/26");
        john.gold = 300;
        john.vault = 100;
    }
    void save_court() { write_users_file(k.path("tv2/users.tvl"), {king, john}); }
    int16_t camelot_rate() {
        return read_counties_file(k.path("tv2/counties.tvl")).cities[CAMELOT_INDEX].tax_rate;
    }
    // Waits for the Camelot menu's prompt; a beggar met on the way is kicked.
    void to_prompt(session& s) { camelot_prompt_past_beggar(s, &beggar_met); }
    // John's arrival, up to the Camelot menu's prompt.
    void john_to_camelot(session& s) {
        pass_welcome(s);
        pass_noble_status(s);
        ASSERT_TRUE(s.expect("THOU ART IN CAMELOT"));
        to_prompt(s);
    }
    // One visit to the vault: the amount typed, the reply awaited, a key.
    void vault_visit(session& s, const std::string& typed, const std::string& reply) {
        s.type("v");
        ASSERT_TRUE(s.expect("in thy purse when thou dost depart?  "));
        s.type(typed + "\r");
        past(s, reply.c_str());
        to_prompt(s);
    }
    void quit(session& s) {
        s.type("x");
        ASSERT_TRUE(s.expect("Returning you to your BBS..."));
        EXPECT_EQ(s.wait_exit(), 0);
    }
    kingdom k;
    player_record king{}, john{};
    bool beggar_met = false;
};

// He leaves 50 in the purse, then takes all 400, then asks for 401.
TEST_F(camelot_session, deposit_withdraw_and_one_coin_too_many) {
    save_court();
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    john_to_camelot(s);
    EXPECT_TRUE(s.seen("Commands: S,F,G,C,R,Q,M,I,K,V,J,P,D,H,X,A,L,E,W,O (? for help)"));
    vault_visit(s, "50", "and we shall faithfully guard the remaining 350");
    vault_visit(s, "400", "and we shall faithfully guard the remaining 0");
    vault_visit(s, "401", "so many coins from so few");
    quit(s);
    player_record saved = users(k).at(1);
    EXPECT_EQ(saved.gold, 400);
    EXPECT_EQ(saved.vault, 0);
}

// A tour of the city's keys that need no shop: the status again (nothing
// paid twice), the pecking order, the rulers, the options, the sages and the
// ordering page, each back at the menu.
TEST_F(camelot_session, the_city_keys_lead_where_the_menu_says) {
    save_court();
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    john_to_camelot(s);
    s.type("s");
    ASSERT_TRUE(s.expect("Status of Lord John Doe"));
    pass_noble_status(s);
    to_prompt(s);
    s.type("r");
    past(s, "ROYAL PECKING ORDER");
    to_prompt(s);
    s.type("l");
    past(s, "No true king or queen has yet ascended the throne!");
    to_prompt(s);
    s.type("e");
    ASSERT_TRUE(s.expect("Enter the Option to Change"));
    s.type("q");
    to_prompt(s);
    s.type("a");
    ASSERT_TRUE(s.expect("The Sages of Camelot"));
    ASSERT_TRUE(s.expect("Enter choice : "));   // keys typed before it are flushed
    s.type("9");
    past(s, "9 Jousts, Duels, Pigeons and Thy Options");
    ASSERT_TRUE(s.expect("Enter choice : "));
    s.type("\r");
    past(s, "Hint & Tips booklet");
    to_prompt(s);
    s.type("o");
    past(s, "Information on Ordering Torvasken! II");
    to_prompt(s);
    quit(s);
    player_record saved = users(k).at(1);
    EXPECT_EQ(saved.vault, 100);
    EXPECT_EQ(saved.gold, 300);
}

// Q: the Taxman takes a tenth (the shipped rate) of purse and retinue, and
// the King's purse holds it after the call.
TEST_F(camelot_session, the_taxman_at_the_gate_fills_the_kings_purse) {
    john.vault = 0;
    john.gold = 1000;
    john.knights = 20;
    king.gold = 0;
    save_court();
    int rate = camelot_rate();
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    john_to_camelot(s);
    s.type("q");
    ASSERT_TRUE(s.expect("known only as The Taxman, who saith"));
    ASSERT_TRUE(s.expect("Have a pleasant journey!"));
    s.type(" ");
    hang_up(s);
    int32_t tax = 1200 * rate / 100;
    std::vector<player_record> u = users(k);
    EXPECT_EQ(u.at(1).gold, 1000 - tax);
    EXPECT_EQ(u.at(0).gold, tax);
}

// A noble confined by the court is turned back at the gate, untaxed.
TEST_F(camelot_session, a_confined_noble_cannot_leave_camelot) {
    save_court();
    penalty_record p{};
    std::strcpy(p.name, "LORD JOHN DOE");
    p.kind = 'c';
    std::strcpy(p.imposed_on, "12/22/26");
    p.amount = 3;
    k.write_file("tv2/penaltys.tvl", penalty_bytes(p));
    k.write_dorinfo("JOHN", "DOE");
    session s(k.dir);
    pass_welcome(s);
    past(s, "Thou wast confined to Camelot for 3 days from 12/22/26.");
    pass_noble_status(s);
    to_prompt(s);
    s.type("q");
    past(s, "permitted to leave Camelot until thy sentence of confinement is ended.");
    ASSERT_TRUE(s.expect("THOU ART IN CAMELOT"));
    to_prompt(s);
    EXPECT_FALSE(s.seen("Taxman"));
    quit(s);
    EXPECT_EQ(users(k).at(1).gold, 300);
}

// The monarch's command line ends in ",T"; T sets the rate that is saved.
TEST_F(camelot_session, the_monarch_sets_the_tax_rate) {
    king.flags |= FLAG_EXPERT;
    save_court();
    k.write_dorinfo("ARTHUR", "PENDRAGON");
    session s(k.dir);
    pass_welcome(s);
    past(s, "WELCOME, YOUR MAJESTY!");
    past(s, "Status of the Royal Guard of");
    ASSERT_TRUE(s.expect("Dost thou wish to abdicate the throne?"));
    s.type("n");
    past(s, "Thou art in M5");
    to_prompt(s);
    EXPECT_TRUE(s.seen("Commands: S,F,G,C,R,Q,M,I,K,V,J,P,D,H,X,A,L,E,T,O (? for help)"));
    s.type("t");
    ASSERT_TRUE(s.expect("between 0 and 50 percent\" "));
    s.type("99\r");
    ASSERT_TRUE(s.expect("between 0 and 50 percent\" "));
    s.type("5\r");
    ASSERT_TRUE(s.expect("Your Regent is startled"));
    ASSERT_TRUE(s.expect("the tax rate is now 5 percent."));
    s.type(" ");
    to_prompt(s);
    quit(s);
    EXPECT_EQ(camelot_rate(), 5);
}
