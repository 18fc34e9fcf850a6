/*
 * Holds pictures as one colour index per pixel, row after row, and compares them. Expected
 * pictures are drawn with set and box, actual ones copied from an adapter page. first_difference
 * compares the dimensions and leaves the pixels to index_difference, which counts the differences
 * and passes both pictures, turned into RGB, to save_mismatch. An empty string means that they are
 * equal.
 */
#include "support/image.h"

#include <algorithm>

#include "support/palette_colours.h"
#include "support/picture_files.h"

namespace testpat::testing {

Image::Image(int width, int height, uint8_t colour)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, colour) {}

// The image is a copy, so later drawing on the adapter does not change it. It is sized first
// because std::copy does not grow the vector; the view must hold no more than width times height
// bytes.
Image Image::page(const platform::vga::Adapter& adapter, int page) {
    Image image(adapter.pixels.width(), adapter.pixels.height());
    const auto memory = adapter.pixels.page_view(page);
    std::copy(memory.begin(), memory.end(), image.pixels_.begin());
    return image;
}

Image Image::visible(const platform::vga::Adapter& adapter) {
    return page(adapter, adapter.visible_page());
}

void Image::set(int x, int y, uint8_t colour) {
    if (!contains(x, y)) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

// The corners must come in ascending order, as reversed ones draw nothing. Parts outside the image
// are clipped by set.
void Image::box(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            set(x, y, colour);
}

namespace {

// The mask keeps the lookup within the sixteen palette entries. Indices 0x12 and 0x02 therefore
// look the same in the saved pictures, although the comparison itself tells them apart.
std::vector<uint32_t> in_colour(std::span<const uint8_t> indices) {
    std::vector<uint32_t> rgb;
    rgb.reserve(indices.size());
    for (const uint8_t index : indices)
        rgb.push_back(kPaletteRgb[index & 0x0f]);
    return rgb;
}

}  // namespace

std::string index_difference(std::span<const uint8_t> expected, std::span<const uint8_t> actual,
                             int width) {
    // This must come first: the std::mismatch below is given no end for the actual pixels and
    // reads as many as are expected.
    if (expected.size() != actual.size())
        return "size: expected " + std::to_string(expected.size()) + " pixels, got " +
               std::to_string(actual.size());
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (mismatch.first == expected.end()) return {};
    // Guards the divisions by width below.
    if (width <= 0) return "the pictures differ, but rows of " + std::to_string(width) + " pixels";
    const size_t first = static_cast<size_t>(mismatch.first - expected.begin());
    size_t differences = 0;
    for (size_t i = first; i < expected.size(); ++i)
        differences += expected[i] != actual[i];
    const int height = static_cast<int>(expected.size() / width);
    // The pictures passed to save_mismatch only point at their pixels, so both vectors have to
    // live until it returns.
    const std::vector<uint32_t> want = in_colour(expected);
    const std::vector<uint32_t> got = in_colour(actual);
    return std::to_string(differences) + " pixels differ, the first at (" +
           std::to_string(first % width) + ", " + std::to_string(first / width) +
           "): expected colour " + std::to_string(expected[first]) + ", got " +
           std::to_string(actual[first]) + "; " +
           save_mismatch({width, height, want.data()}, {width, height, got.data()});
}

std::string first_difference(const Image& expected, const Image& actual) {
    // Equal pixel counts are not enough: 640x350 and 350x640 would pass the size check in
    // index_difference.
    if (expected.width() != actual.width() || expected.height() != actual.height())
        return "size: expected " + std::to_string(expected.width()) + "x" +
               std::to_string(expected.height()) + ", got " + std::to_string(actual.width()) + "x" +
               std::to_string(actual.height());
    return index_difference(expected.pixels(), actual.pixels(), expected.width());
}

}  // namespace testpat::testing
