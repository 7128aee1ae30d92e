// wizard.cpp: the warlock's test on his square: two riddles, an amulet against
// hired thugs, and a maze of four turnings to find the way out again.
#include "roads/roads.h"

#include "platform/files.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int QUESTION_RECORD_SIZE = 46;
constexpr int QUESTION_RECORDS = 14;   // 8 first riddles, then 6 second ones
constexpr uint16_t BOTH_AMULETS = FLAG_AMULET_HIGHWAYMEN | FLAG_AMULET_CUTPURSE;

struct question_record {
    char question[41];
    char answer[5];
};

// Reads records from the start of the file and keeps the last of `count`.
question_record nth_question(std::FILE* f, int count) {
    std::rewind(f);
    question_record q{};
    for (int i = 0; i < count; ++i) {
        if (std::fread(q.question, 1, sizeof q.question, f) != sizeof q.question ||
            std::fread(q.answer, 1, sizeof q.answer, f) != sizeof q.answer)
            break;   // the file was measured whole; a failed read leaves the last good riddle
    }
    // The fields are ended whatever the file held.
    q.question[sizeof q.question - 1] = '\0';
    q.answer[sizeof q.answer - 1] = '\0';
    return q;
}

// The riddle file; one too short for both riddle pools is as good as missing,
// so that no riddle is ever read past its end.
std::FILE* open_questions() {
    std::string path = std::string(DATA_DIR) + "question.tvl";
    std::FILE* f = nullptr;
    if (platform_file_size(path) >= long(QUESTION_RECORDS * QUESTION_RECORD_SIZE))
        f = std::fopen(path.c_str(), "rb");
    if (!f) {
        log_open_failure("QUESTION.TVL");
        stop_program();
    }
    return f;
}

void offer_amulet() {
    print_text("Do you wish an amulet to protect against (H)ighwaymen or (C)utpurses? ");
    uint16_t amulet = get_choice("hc", 0) == 'h' ? FLAG_AMULET_HIGHWAYMEN : FLAG_AMULET_CUTPURSE;
    print_text("\n");
    if (current_player.flags & amulet)
        print_text("You can't have more than one of each kind!  Begone!\n");
    else
        print_text("It is thine!\n");
    current_player.flags |= amulet;
}

// The way on from a turning: 1 up, 2 down, 3 left, 4 right; the maze never
// turns straight back the way it came.
int next_way(int previous) {
    switch (previous) {
    case 2: return random_below(3) + 2;
    case 1: {
        int w = random_below(3) + 3;
        return w == 5 ? 1 : w;
    }
    case 4: {
        int w = random_below(3) + 4;
        return w > 4 ? w - 4 : w;
    }
    case 3: return random_below(3) + 1;
    }
    return random_below(4) + 1;
}

// Ten guesses for all four turnings; true when the fourth is found.
bool walk_the_maze() {
    static const char WAY_KEYS[] = " udlr";
    print_text("\n");
    show_text_message(0, "WAYOUT", false);
    int guesses = 10;
    int way = 0;
    int turnings = 0;
    for (; turnings < 4 && guesses > 0; ++turnings) {
        way = next_way(way);
        print_text("\n");
        bool found = false;
        while (!found && guesses > 0) {
            print_fmt("Enter guess # %d :", 11 - guesses);
            --guesses;
            found = get_choice("udlr", 0) == WAY_KEYS[way];
            if (!found) {
                print_text("That way led to a dead end.  You have retraced your steps.\n");
                print_fmt("You have %d tries left.\n", guesses);
            }
        }
        if (!found) break;
    }
    return turnings == 4;
}

}  // namespace

void visit_wizard() {
    clear_screen();
    print_text("\n");
    print_text("\n");
    current_player.flags |= FLAG_DAY_MARK;
    show_text_message(1, "WIZARD", false);
    print_text("\n");
    show_text_message(0, "HOWTOWIN", true);
    set_color(142);
    show_text_message(0, "DONTFAIL", true);
    set_color(10);
    print_text("(Y)es or (N)o? : ");
    if (get_choice("yn", 0) == 'n') {
        // Declined: the visit does not count against the day.
        current_player.flags &= uint16_t(~FLAG_DAY_MARK);
        press_a_key();
        return;
    }
    print_text("\n");
    print_text("All answers are four characters or less.  Use digits for numerical answers.\n");
    print_text("\n");
    std::FILE* f = open_questions();
    // Closed on every way out, a hang-up at a riddle included.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    question_record first = nth_question(f, random_below(8) + 1);
    center(first.question);
    char answer[8];
    input_line(answer, 5);
    to_upper(answer);
    if (std::strcmp(answer, first.answer) != 0) {
        current_player.potions = 0;
        current_player.flags &= uint16_t(~BOTH_AMULETS);
        print_text("\n");
        print_text("\n");
        set_color(12);
        show_text_message(0, "BLEWIT", false);
        set_color(14);
        closer.reset();
        press_a_key();
        return;
    }
    print_text("\nThat is correct.\n");
    // The second riddle is heard out, but any answer leads on to the amulet.
    question_record second = nth_question(f, random_below(6) + 9);
    print_text("\n");
    print_text("\n");
    center(second.question);
    input_line(answer, 4);
    closer.reset();
    print_text("\n");
    print_text("\n");
    offer_amulet();
    if (walk_the_maze()) {
        center("Congratulations, you made it!\n");
    } else {
        print_text("\n");
        show_text_message(0, "GNOME", true);
        // Lost in the maze, he loses the charm just won and any worn before.
        current_player.flags &= uint16_t(~BOTH_AMULETS);
    }
    press_a_key();
}
