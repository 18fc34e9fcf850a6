/*
 * Turns a picture into a monitor icon, held as a list of coloured shapes in paint order, and
 * writes that list as SVG or as pixels. The picture is first cut into rectangles of one colour,
 * which are scaled onto the monitor's screen after the bezel, neck and base. Both outputs read the
 * same list, and a later shape hides an earlier one, so the order must be kept from start to end.
 */
#include "icon_art.h"

#include <cstdio>

namespace testpat::tools::icon {

namespace {

using platform::vga::Frame;
using platform::vga::Rgb;

// The monitor's parts in icon units. Every edge but the rounded corners
// falls on a pixel edge at 16, 32, 64, 128 and 256 pixels.
constexpr Rgb kBezel = 0x555555;  // the palette's dark grey
constexpr Shape kBezelShape{16, 32, 240, 208, 16, kBezel};
constexpr Shape kNeck{112, 208, 144, 224, 0, kBezel};
constexpr Shape kBase{64, 224, 192, 240, 8, kBezel};
// The screen is 192 by 144 units, a 4:3 shape, and leaves 16 units of bezel on each side.
constexpr double kScreenLeft = 32, kScreenTop = 48, kScreenRight = 224, kScreenBottom = 192;

constexpr int kSamples = 16;  // per pixel and axis

bool row_equal(const Frame& picture, int a, int b) {
    for (int x = 0; x < picture.width; ++x)
        if (picture.at(x, a) != picture.at(x, b)) return false;
    return true;
}

// Left and top edges belong to the shape, right and bottom edges do not, so a point on an edge
// shared by two shapes falls in one of them. With radius 0 the whole rectangle passes.
bool contains(const Shape& shape, double x, double y) {
    if (x < shape.left || x >= shape.right || y < shape.top || y >= shape.bottom) return false;
    // Inside a corner's square, the point must lie within the corner's arc.
    const double r = shape.radius;
    // The nearest point of the rectangle inset by the radius: outside the corners at least one of
    // dx and dy is 0. For the bezel, point (17, 33) gives centre (32, 48) and 225 + 225 > 256, so
    // it lies outside the arc.
    const double cx = x < shape.left + r    ? shape.left + r
                      : x > shape.right - r ? shape.right - r
                                            : x;
    const double cy = y < shape.top + r      ? shape.top + r
                      : y > shape.bottom - r ? shape.bottom - r
                                             : y;
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string hex(Rgb colour) {
    char text[8];
    // The mask keeps the text to six digits, which with the # and the terminator just fills the
    // buffer.
    std::snprintf(text, sizeof text, "#%06x", colour & 0xFFFFFF);
    return text;
}

struct Box {
    double left, top, right, bottom;
};

// Shapes that merely touch the box's edge do not count. Rounded corners are ignored here, so a
// shape may overlap a box and still hold none of its samples.
bool overlaps(const Shape& shape, const Box& box) {
    return shape.left < box.right && box.left < shape.right && shape.top < box.bottom &&
           box.top < shape.bottom;
}

// A shape is convex, so when it holds a pixel's four outermost samples it
// holds every sample between them.
bool covers(const Shape& shape, double left, double top, double right, double bottom) {
    return contains(shape, left, top) && contains(shape, right, top) &&
           contains(shape, left, bottom) && contains(shape, right, bottom);
}

void put(Image& image, int x, int y, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    pixel[0] = static_cast<uint8_t>(red);
    pixel[1] = static_cast<uint8_t>(green);
    pixel[2] = static_cast<uint8_t>(blue);
    pixel[3] = static_cast<uint8_t>(alpha);
}

}  // namespace

// Equal neighbouring rows are joined into one band, then the band's top row is split into runs of
// one colour. The rectangles cover the picture without overlap, from top to bottom and left to
// right within a band; monitor_icon relies on that order.
std::vector<PixelRect> picture_rects(const Frame& picture) {
    std::vector<PixelRect> rects;
    for (int top = 0; top < picture.height;) {
        int bottom = top + 1;
        while (bottom < picture.height && row_equal(picture, top, bottom))
            ++bottom;
        for (int left = 0; left < picture.width;) {
            const Rgb colour = picture.at(left, top);
            int right = left + 1;
            while (right < picture.width && picture.at(right, top) == colour)
                ++right;
            rects.push_back({left, top, right, bottom, colour});
            left = right;
        }
        top = bottom;
    }
    return rects;
}

std::vector<Shape> monitor_icon(const Frame& picture) {
    std::vector<Shape> shapes{kBezelShape, kNeck, kBase};
    // The two scales are independent, so the picture is stretched to fill the screen: 640 by 400
    // pixels become 0.3 by 0.36 units each.
    const double sx = (kScreenRight - kScreenLeft) / picture.width;
    const double sy = (kScreenBottom - kScreenTop) / picture.height;
    // Each rectangle reaches on to the screen's right and bottom edges,
    // under the ones painted after it: renderers that smooth edges then
    // leave no seam of the bezel showing between two neighbours.
    for (const PixelRect& rect : picture_rects(picture))
        shapes.push_back({kScreenLeft + rect.left * sx, kScreenTop + rect.top * sy, kScreenRight,
                          kScreenBottom, 0, rect.colour});
    return shapes;
}

std::optional<Rgb> paint_at(const std::vector<Shape>& shapes, double x, double y) {
    // Searched from the last painted shape back, so the first hit is the one on top.
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape)
        if (contains(*shape, x, y)) return shape->colour;
    return std::nullopt;
}

std::string to_svg(const std::vector<Shape>& shapes) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- testpat's icon, made by testpat-icon from the program's own picture. -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        number(kCanvas) + "\" height=\"" + number(kCanvas) + "\" viewBox=\"0 0 " + number(kCanvas) +
        " " + number(kCanvas) + "\">\n";
    for (const Shape& shape : shapes) {
        svg += "  <rect x=\"" + number(shape.left) + "\" y=\"" + number(shape.top) + "\" width=\"" +
               number(shape.right - shape.left) + "\" height=\"" +
               number(shape.bottom - shape.top) + "\"";
        // SVG takes the vertical radius from rx when ry is absent, so the corners stay circular.
        if (shape.radius > 0) svg += " rx=\"" + number(shape.radius) + "\"";
        svg += " fill=\"" + hex(shape.colour) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

Image rasterise(const std::vector<Shape>& shapes, int size) {
    // The pixels start as zeros, so one that is skipped below stays fully transparent.
    Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    const double unit = kCanvas / size;
    const double step = unit / kSamples;
    std::vector<Shape> near;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Box box{x * unit, y * unit, (x + 1) * unit, (y + 1) * unit};
            // Samples sit at the centres of a 16 by 16 grid, so none lies on the pixel's own edge.
            const auto sample_x = [&](int i) { return box.left + (i + 0.5) * step; };
            const auto sample_y = [&](int i) { return box.top + (i + 0.5) * step; };
            near.clear();
            // Keeps the paint order, which the test of the topmost shape and paint_at both need.
            for (const Shape& shape : shapes)
                if (overlaps(shape, box)) near.push_back(shape);
            if (near.empty()) continue;  // transparent
            // Only the topmost shape can settle the pixel at once; a lower one that covers it
            // might be partly hidden.
            if (covers(near.back(), sample_x(0), sample_y(0), sample_x(kSamples - 1),
                       sample_y(kSamples - 1))) {
                const Rgb c = near.back().colour;
                put(image, x, y, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, 255);
                continue;
            }
            uint32_t hits = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const auto c = paint_at(near, sample_x(sx), sample_y(sy));
                    if (!c) continue;
                    ++hits;
                    red += *c >> 16 & 0xFF;
                    green += *c >> 8 & 0xFF;
                    blue += *c & 0xFF;
                }
            }
            // Happens where only the cut-off part of a rounded corner reaches into the pixel; the
            // averages below would divide by zero.
            if (hits == 0) continue;
            constexpr uint32_t kAll = kSamples * kSamples;
            // Colour is averaged over the hits alone, so an edge does not darken towards the
            // transparent part; alpha carries the coverage. Adding half the divisor rounds to
            // nearest: 64 hits of 256 give (16320 + 128) / 256 = 64.
            put(image, x, y, (red + hits / 2) / hits, (green + hits / 2) / hits,
                (blue + hits / 2) / hits, (hits * 255 + kAll / 2) / kAll);
        }
    }
    return image;
}

}  // namespace testpat::tools::icon
