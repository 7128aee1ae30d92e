// season_chart.cpp: the season's course as a picture: the worth of the five
// leading nobles at each call's end, one line each, told apart by colour, by
// dash and by mark so that it reads in grey as well; both axes labelled.
#include "chronicle/chronicle.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// SVG's y grows downward, so TOP is less than BOTTOM; the plot is 580 wide and 290 high.
constexpr int WIDTH = 720, LEFT = 90, RIGHT = 670, TOP = 30, BOTTOM = 320;
constexpr int LEGEND_TOP = 395, LEGEND_STEP = 20;
constexpr int HEIGHT = LEGEND_TOP + CHART_NOBLES * LEGEND_STEP + 10;

// The mark is matched by its text in mark_at, where a word that is not listed there draws as a
// filled circle.
struct line_style {
    const char* colour;   // PC bright colours
    const char* dash;
    const char* mark;     // circle, square, diamond, triangle, ring
};
// One row per charted noble, picked by rank. If CHART_NOBLES grows, rows must be added too: the
// missing ones would hold null pointers, which mark_at and the %s formats cannot take.
const line_style STYLES[CHART_NOBLES] = {
    {"#ff5555", "none", "circle"},   {"#55ff55", "9 4", "square"},      {"#55ffff", "2 4", "diamond"},
    {"#ff55ff", "9 4 2 4", "triangle"}, {"#ffff55", "14 6", "ring"},
};

// A round step for about five grid lines over `range`.
long grid_step(long range) {
    // Starts from the largest power of ten not above the range, then takes a fifth or a half of it
    // when that gives too few lines. A range of 1500 gives 200, 3000 gives 500, 7000 gives 1000.
    // The step never falls below 1, so the grid loop always advances.
    long step = 1;
    while (step * 10 <= range) step *= 10;
    if (range / step < 2) return step / 5 > 0 ? step / 5 : 1;
    if (range / step < 5) return step / 2 > 0 ? step / 2 : 1;
    return step;
}

// Centres the shape on x, y: a rect is placed by its corner, so the square is moved back by half
// its side. The ring is filled black so that the line does not show through it.
std::string mark_at(const char* shape, double x, double y, const char* colour) {
    char buf[256];
    if (std::string(shape) == "square")
        std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"%s\"/>", x - 3.5, y - 3.5, colour);
    else if (std::string(shape) == "diamond")
        std::snprintf(buf, sizeof buf, "<polygon points=\"%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f\" fill=\"%s\"/>", x, y - 5,
                      x + 5, y, x, y + 5, x - 5, y, colour);
    else if (std::string(shape) == "triangle")
        std::snprintf(buf, sizeof buf, "<polygon points=\"%.1f,%.1f %.1f,%.1f %.1f,%.1f\" fill=\"%s\"/>", x, y - 5,
                      x + 5, y + 4, x - 5, y + 4, colour);
    else if (std::string(shape) == "ring")
        std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"#000000\" stroke=\"%s\" stroke-width=\"2\"/>",
                      x, y, colour);
    else
        std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"/>", x, y, colour);
    return buf;
}

}  // namespace

std::string season_chart_svg(const chronicle_facts& f) {
    // The nobles are the leaders of the last record, which thinning keeps; one who led earlier but
    // has since dropped out gets no line.
    std::vector<worth_mark> records = chart_records(f.history);
    std::vector<std::string> nobles = chart_nobles(records);
    char buf[512];
    std::string out = svg_open(WIDTH, HEIGHT, "chart-title",
                               "The worth of the leading nobles at the end of each call of the season");
    out += "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#aaaaaa\">\n";

    // The scale: from nothing (or the poorest point) to the richest.
    long low = 0, high = 0;
    // Only charted nobles set the scale, so that a leader who is not drawn cannot flatten the
    // others' lines.
    for (const worth_mark& m : records)
        for (const auto& [noble, worth] : m.leaders)
            if (std::find(nobles.begin(), nobles.end(), name_of_noble(noble)) != nobles.end()) {
                low = std::min(low, long(worth));
                high = std::max(high, long(worth));
            }
    // At least 1, so that a chart with no records or no worth still gets a step.
    long step = grid_step(std::max(1L, high - low));
    // Both ends are rounded outward to whole steps: from -250 to 1250 the step is 200 and the
    // scale runs from -400 to 1400. Keeping high at one step or more leaves high above low, so
    // y_of never divides by zero.
    low = low >= 0 ? 0 : -((-low + step - 1) / step) * step;
    high = std::max(step, ((high + step - 1) / step) * step);
    auto y_of = [&](long worth) { return BOTTOM - double(worth - low) * (BOTTOM - TOP) / double(high - low); };
    size_t n = records.size();
    // Calls are spaced evenly by their order, not by date; a single call stands in the middle,
    // which also avoids dividing by n - 1 = 0.
    auto x_of = [&](size_t i) { return n <= 1 ? (LEFT + RIGHT) / 2.0 : LEFT + double(i) * (RIGHT - LEFT) / double(n - 1); };

    for (long v = low; v <= high; v += step) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#333333\"/>"
                      "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%ld</text>\n",
                      LEFT, y_of(v), RIGHT, y_of(v), LEFT - 6, y_of(v) + 4, v);
        out += buf;
    }
    // A date under the first call of each day, no closer than a label's width.
    double last_label = -1e9;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && records[i].date == records[i - 1].date) continue;
        // A day whose first call falls too near the last label gets none at all, since its later
        // calls are skipped by the test above.
        if (x_of(i) - last_label < 70) continue;
        last_label = x_of(i);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#aaaaaa\"/>"
                      "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                      x_of(i), BOTTOM, x_of(i), BOTTOM + 5, x_of(i), BOTTOM + 20, html_text(records[i].date).c_str());
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#aaaaaa\"/>"
                  "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#aaaaaa\"/>\n",
                  LEFT, TOP, LEFT, BOTTOM, LEFT, BOTTOM, RIGHT, BOTTOM);
    out += buf;
    // The second text is turned about its own anchor point, so it stays centred beside the axis.
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" font-size=\"13\" fill=\"#ffffff\">Calls of the season "
                  "(the date of each day's first call)</text>\n"
                  "<text x=\"18\" y=\"%d\" text-anchor=\"middle\" font-size=\"13\" fill=\"#ffffff\" "
                  "transform=\"rotate(-90 18 %d)\">Worth in gold pieces</text>\n",
                  (LEFT + RIGHT) / 2, BOTTOM + 45, (TOP + BOTTOM) / 2, (TOP + BOTTOM) / 2);
    out += buf;
    if (n == 0) {
        std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">No call has ended yet this season</text>\n",
                      (LEFT + RIGHT) / 2, (TOP + BOTTOM) / 2);
        out += buf;
    }

    for (size_t k = 0; k < nobles.size(); ++k) {
        const line_style& st = STYLES[k];
        std::string points, marks;
        std::string shown = nobles[k];
        for (size_t i = 0; i < n; ++i)
            for (const auto& [noble, worth] : records[i].leaders) {
                // Compared without the first word, so a noble whose title changes keeps one line.
                // A record that lacks the noble adds no point, and the line runs straight between
                // its neighbours.
                if (name_of_noble(noble) != nobles[k]) continue;
                std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x_of(i), y_of(worth));
                points += buf;
                marks += "<g class=\"point\">" + mark_at(st.mark, x_of(i), y_of(worth), st.colour) + "<title>" +
                         html_text(noble) + ", " + html_text(records[i].date) + ": " + std::to_string(long(worth)) +
                         "</title></g>\n";
                // Ends as the latest full form of the name, which the legend then shows.
                shown = noble;
                break;
            }
        std::snprintf(buf, sizeof buf, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"%s\" points=\"",
                      st.colour, st.dash);
        // Marks follow the line so that they are painted over it. The points are joined outside
        // buf, whose fixed size a long season would overrun.
        out += buf + points + "\"/>\n" + marks;
        int ly = LEGEND_TOP + int(k) * LEGEND_STEP;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"%s\"/>",
                      LEFT, ly, LEFT + 40, ly, st.colour, st.dash);
        out += buf + mark_at(st.mark, LEFT + 20, ly, st.colour);
        std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" fill=\"#ffffff\">", LEFT + 50, ly + 4);
        out += buf + html_text(shown) + "</text>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}
