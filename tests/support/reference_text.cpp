/*
 * Draws text from the strokes of a Hershey font file. The file is read on first use into one glyph
 * per character; reference_text then scales each vertex, rounds it to a pixel and joins the
 * vertices with for_each_line_pixel. All positions stay in font units until that rounding.
 */
#include "support/reference_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/reference_raster.h"

namespace testpat::testing {

namespace {

// One record a line for the characters from the space on; coordinates are
// letters counted from 'R', " R" lifts the pen.
struct HersheyGlyph {
    int left = 0, right = 0;
    std::vector<std::vector<Pixel>> strokes;
};

std::vector<HersheyGlyph> read_hershey_font() {
    std::ifstream in(TESTPAT_HERSHEY_FONT);
    std::vector<HersheyGlyph> glyphs;
    std::string record;
    // The 95 glyphs are the printable ASCII characters, 32 to 126, in order, so a character's
    // index is its code less 32.
    while (std::getline(in, record) && glyphs.size() < 95) {
        HersheyGlyph g;
        // Coordinates are distances from the letter R: M is -5 and W is 5. A record must have at
        // least these ten characters.
        g.left = record[8] - 'R';
        g.right = record[9] - 'R';
        bool pen_up = true;
        for (size_t at = 10; at + 1 < record.size(); at += 2) {
            if (record[at] == ' ' && record[at + 1] == 'R') {
                pen_up = true;
                continue;
            }
            // A stroke is begun only when a vertex follows, so pen lifts in a row leave no empty
            // strokes.
            if (pen_up) g.strokes.emplace_back();
            g.strokes.back().push_back({record[at] - 'R', record[at + 1] - 'R'});
            pen_up = false;
        }
        glyphs.push_back(g);
    }
    return glyphs;
}

const std::vector<HersheyGlyph>& hershey() {
    static const std::vector<HersheyGlyph> glyphs = read_hershey_font();
    return glyphs;
}

// The top of the capital H, in the font's units above the baseline at 0.
int cap_top() {
    // y grows downwards, so the top of the letter is its smallest, negative y.
    int top = 0;
    for (const auto& stroke : hershey()['H' - 32].strokes)
        for (const Pixel p : stroke)
            top = std::min(top, p.y);
    return top;
}

}  // namespace

Image reference_text(Image picture, int x, int y, std::string_view text, TextScale scale,
                     uint8_t colour) {
    // At scale 1 a pixel covers 3 units; with mult_x 2 and div_x 1 it covers 1.5, so the text is
    // twice as wide.
    const double across = 3.0 * scale.div_x / scale.mult_x;  // units per pixel
    const double down = 3.0 * scale.div_y / scale.mult_y;
    // The pen adds up in font units and is never rounded itself, so rounding errors do not build
    // up along the text.
    int pen = 0;
    for (const char c : text) {
        // at() throws for a character outside the font, and for every character if the font file
        // could not be read.
        const HersheyGlyph& g = hershey().at(static_cast<size_t>(c - 32));
        for (const auto& stroke : g.strokes) {
            std::vector<Pixel> at;
            for (const Pixel v : stroke)
                at.push_back({x + static_cast<int>(std::lround((pen + v.x - g.left) / across)),
                              y + static_cast<int>(std::lround((v.y - cap_top()) / down))});
            // Starting at 1 pairs each vertex with the one before it; a stroke of a single vertex
            // draws nothing.
            for (size_t i = 1; i < at.size(); ++i)
                for_each_line_pixel(at[i - 1].x, at[i - 1].y, at[i].x, at[i].y,
                                    [&](int px, int py) { picture.set(px, py, colour); });
        }
        pen += g.right - g.left;
    }
    return picture;
}

}  // namespace testpat::testing
