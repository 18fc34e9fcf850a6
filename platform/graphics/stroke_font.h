// A stroked font: each glyph a set of polylines on a grid of font units, y
// growing downwards, with its left and right side bearings. The library draws
// them with its own line drawing, scaled to pixels.
#pragma once

#include <cstdint>
#include <span>

namespace platform::graphics {

struct StrokeVertex {
    int8_t x;
    int8_t y;
    bool pen_down;  // false: a new stroke starts here
};

struct StrokeGlyph {
    int8_t left;  // the glyph's cell runs from left to right on the x axis
    int8_t right;
    uint16_t first;  // its vertices, in StrokeFont::vertices
    uint16_t count;
};

struct StrokeFont {
    unsigned char first_character;
    std::span<const StrokeGlyph> glyphs;  // for first_character onwards
    std::span<const StrokeVertex> vertices;
    int8_t cap_top;   // y of the top of the capitals
    int8_t baseline;  // y of the baseline
    // Font units per pixel at the font's own size (scale 1).
    int8_t units_per_pixel;
    const char* acknowledgement;  // what the font's terms ask to go with it

    const StrokeGlyph* glyph(unsigned char c) const {
        if (c < first_character || c - first_character >= static_cast<int>(glyphs.size()))
            return nullptr;
        return &glyphs[c - first_character];
    }
    std::span<const StrokeVertex> strokes(const StrokeGlyph& g) const {
        return vertices.subspan(g.first, g.count);
    }
};

// The small font, converted at build time from the Hershey simplex roman
// font: capitals 7 pixels high at scale 1.
extern const StrokeFont kSmallFont;

}  // namespace platform::graphics
