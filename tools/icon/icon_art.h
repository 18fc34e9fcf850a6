// testpat's icon: a monitor showing one of the program's own pictures.
//
// The icon is a list of shapes in a 256x256 square, painted in order, each
// over those before it. The same list is written as SVG and rasterised into
// the PNG sizes, so the scalable and the fixed-size icons cannot differ.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vga/frame.h"

namespace testpat::tools::icon {

constexpr double kCanvas = 256;  // the icon's square, in its own units

// An axis-aligned rectangle in icon units, its corners rounded by `radius`.
struct Shape {
    double left;
    double top;
    double right;
    double bottom;
    double radius;
    platform::vga::Rgb colour;
};

// A rectangle of the picture's pixels, right and bottom exclusive, all of
// one colour.
struct PixelRect {
    int left;
    int top;
    int right;
    int bottom;
    platform::vga::Rgb colour;
};

// Rectangles that tile `picture` exactly, none overlapping: bands of equal
// rows, each cut where the colour changes. A pattern of a few solid areas
// gives a few rectangles.
std::vector<PixelRect> picture_rects(const platform::vga::Frame& picture);

// The monitor: a dark bezel with a 4:3 screen, on a stand. The picture
// fills the screen, as any mode fills a monitor's picture area.
std::vector<Shape> monitor_icon(const platform::vga::Frame& picture);

// The colour of the topmost shape under the point, if any.
std::optional<platform::vga::Rgb> paint_at(const std::vector<Shape>& shapes, double x, double y);

// The shapes as an SVG document of kCanvas x kCanvas.
std::string to_svg(const std::vector<Shape>& shapes);

// Straight (not premultiplied) 8-bit RGBA, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The shapes at `size` x `size` pixels: each pixel averages 16x16 samples,
// its alpha the share of samples that fall on a shape.
Image rasterise(const std::vector<Shape>& shapes, int size);

}  // namespace testpat::tools::icon
