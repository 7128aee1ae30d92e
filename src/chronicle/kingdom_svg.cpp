// kingdom_svg.cpp: the kingdom's map as a picture: the squares some noble has
// discovered in the letters and colours of the game's own map screen (yellow
// on black, Camelot bright green), each terrain on a tint of its own, the
// cities named; squares no noble has seen are left dark and unnamed.
#include "chronicle/chronicle.h"

#include <cstdio>

namespace {

constexpr int CELL = 40, LEFT = 24, TOP = 24;
constexpr int WIDTH = LEFT + 26 * CELL + 8, HEIGHT = TOP + 10 * CELL + 8;

// The PC colours the map screen uses: 14 the squares, 10 Camelot, 7 the frame.
constexpr const char* YELLOW = "#ffff55";
constexpr const char* GREEN = "#55ff55";
constexpr const char* GREY = "#aaaaaa";

const char* tint(char letter) {
    switch (letter) {
    case 'C': return "#4a1f00";
    case 'D': return "#4a3b00";
    case 'S': return "#12352a";
    case 'F': return "#0b3a0b";
    case 'P': return "#2c4410";
    default: return "#383838";   // mountains
    }
}

const char* terrain_word(char letter) {
    switch (letter) {
    case 'C': return "city";
    case 'D': return "desert";
    case 'S': return "swamp";
    case 'F': return "forest";
    case 'P': return "plain";
    default: return "mountains";
    }
}

// A city's name in up to two short lines under its letter, cut at a space
// where one falls; the full name is in the square's title and in the page's list.
void name_lines(const std::string& name, std::string& first, std::string& second) {
    constexpr size_t WIDE = 9;
    if (name.size() <= WIDE) {
        first = name;
        return;
    }
    size_t cut = name.rfind(' ', WIDE);
    if (cut == std::string::npos || cut == 0) cut = WIDE;
    first = name.substr(0, cut);
    second = name.substr(cut == WIDE ? cut : cut + 1, WIDE);
}

}  // namespace

std::string svg_open(int width, int height, const std::string& id, const std::string& title_html) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" width=\"%d\" height=\"%d\" "
                  "role=\"img\" aria-labelledby=\"%s\">\n",
                  width, height, width, height, id.c_str());
    std::string out = buf;
    out += "<title id=\"" + id + "\">" + title_html + "</title>\n";
    std::snprintf(buf, sizeof buf, "<rect width=\"%d\" height=\"%d\" fill=\"#000000\"/>\n", width, height);
    return out + buf;
}

std::string kingdom_map_svg(const chronicle_facts& f) {
    char buf[512];
    std::string out = svg_open(WIDTH, HEIGHT, "map-title",
                               "Map of the Kingdom of " + html_text(f.kingdom) + ": " + std::to_string(f.known.size()) +
                                   " of 260 squares discovered");
    out += "<g font-family=\"monospace\" text-anchor=\"middle\">\n";
    for (int c = 0; c < 26; ++c) {
        std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" font-size=\"14\" fill=\"%s\">%c</text>\n",
                      LEFT + c * CELL + CELL / 2, TOP - 8, GREY, 'A' + c);
        out += buf;
    }
    for (int r = 0; r < 10; ++r) {
        std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" font-size=\"14\" fill=\"%s\">%d</text>\n", LEFT / 2,
                      TOP + r * CELL + CELL / 2 + 5, GREY, r);
        out += buf;
    }
    // The frame of bars the game's map is drawn in.
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"#333333\"/>\n", LEFT, TOP,
                  26 * CELL, 10 * CELL);
    out += buf;
    for (const chronicle_square& s : f.known) {
        int x = LEFT + (s.location[0] - 'A') * CELL, y = TOP + (s.location[1] - '0') * CELL;
        bool camelot = s.location == "M5";
        std::string name = html_text(s.name);
        std::snprintf(buf, sizeof buf, "<g><title>%s %s (%s)</title>\n", s.location.c_str(), name.c_str(),
                      camelot ? "Camelot" : terrain_word(s.letter));
        out += buf;
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" stroke=\"#000000\"/>\n", x, y,
                      CELL, CELL, tint(s.letter));
        out += buf;
        const char* colour = camelot ? GREEN : YELLOW;
        int letter_y = s.letter == 'C' ? y + 19 : y + CELL / 2 + 7;
        std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" font-size=\"20\" font-weight=\"bold\" fill=\"%s\">%c</text>\n",
                      x + CELL / 2, letter_y, colour, s.letter);
        out += buf;
        if (s.letter == 'C') {
            std::string first, second;
            name_lines(s.name, first, second);
            std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" font-size=\"8\" fill=\"%s\">%s</text>\n",
                          x + CELL / 2, y + 29, camelot ? GREEN : "#ffffff", html_text(first).c_str());
            out += buf;
            if (!second.empty()) {
                std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" font-size=\"8\" fill=\"#ffffff\">%s</text>\n",
                              x + CELL / 2, y + 37, html_text(second).c_str());
                out += buf;
            }
        }
        out += "</g>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}
