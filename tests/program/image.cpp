/*
 * Builds pictures as one colour index per pixel, row after row, and compares them. An expected
 * picture is drawn through the clipped pixel setter, which boxes use as well, while the actual one
 * is copied from the adapter's visible page. The comparison turns the first mismatch into text, so
 * a test can expect an empty string and still print where the pictures part.
 */
#include "image.h"

#include <algorithm>

namespace testpat::testing {

Image::Image(int width, int height, uint8_t colour)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, colour) {}

Image Image::visible(const platform::vga::Adapter& adapter) {
    Image image(adapter.pixels.width(), adapter.pixels.height());
    const auto page = adapter.pixels.page_view(adapter.visible_page());
    // The copy does not check its destination; the image was sized from the same adapter so that
    // the page fits.
    std::copy(page.begin(), page.end(), image.pixels_.begin());
    return image;
}

void Image::set(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

// Reversed ends draw nothing, and equal ends give a line or a single point.
void Image::box(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            set(x, y, colour);
}

std::string first_difference(const Image& expected, const Image& actual) {
    // Sizes come first because reading a pixel has no bounds check.
    if (expected.width() != actual.width() || expected.height() != actual.height())
        return "size: expected " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height()) + ", got " + std::to_string(actual.width()) + "x" +
               std::to_string(actual.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.at(x, y) != actual.at(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): expected colour " + std::to_string(expected.at(x, y)) + ", got " +
                       std::to_string(actual.at(x, y));
    return {};
}

}  // namespace testpat::testing
