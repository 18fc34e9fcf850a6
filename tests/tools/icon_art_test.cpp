#include "icon_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::vga::Frame;
using platform::vga::Rgb;
using namespace testpat::tools::icon;

// A picture from rows of palette letters: k black, w white, r red, b blue.
Frame picture(const std::vector<std::string>& rows) {
    Frame frame;
    frame.height = static_cast<int>(rows.size());
    frame.width = static_cast<int>(rows.front().size());
    for (const std::string& row : rows) {
        for (const char c : row)
            frame.pixels.push_back(c == 'w'   ? 0xffffff
                                   : c == 'r' ? 0xaa0000
                                   : c == 'b' ? 0x0000aa
                                              : 0x000000);
    }
    return frame;
}

struct TilingCase {
    const char* name;
    std::vector<std::string> rows;
    size_t rects;  // the fewest a band-and-run cut can give
};

void PrintTo(const TilingCase& tiling, std::ostream* os) {
    *os << tiling.name;
}

class PictureRects : public testing::TestWithParam<TilingCase> {};

TEST_P(PictureRects, TileThePictureExactlyInAsFewRectanglesAsItsBandsAllow) {
    const Frame original = picture(GetParam().rows);
    const auto rects = picture_rects(original);
    EXPECT_EQ(rects.size(), GetParam().rects);

    // Painting every rectangle once gives the picture back, and no pixel
    // is painted twice or missed.
    std::vector<Rgb> painted(original.pixels.size(), 0x123456);
    std::vector<int> times(original.pixels.size(), 0);
    for (const PixelRect& rect : rects) {
        ASSERT_LT(rect.left, rect.right);
        ASSERT_LT(rect.top, rect.bottom);
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                painted[static_cast<size_t>(y) * original.width + x] = rect.colour;
                ++times[static_cast<size_t>(y) * original.width + x];
            }
        }
    }
    EXPECT_EQ(painted, original.pixels);
    EXPECT_EQ(times, std::vector<int>(original.pixels.size(), 1));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureRects,
                         testing::Values(TilingCase{"Uniform", {"wwww", "wwww", "wwww"}, 1},
                                         TilingCase{"Bars", {"wrbk", "wrbk", "wrbk"}, 4},
                                         TilingCase{"Bands", {"wwww", "rrrr", "rrrr", "bbbb"}, 3},
                                         TilingCase{
                                             "BarsOverBands", {"wwrr", "wwrr", "bbbb", "kkbb"}, 5},
                                         TilingCase{"OnePixelApart", {"kkk", "kwk", "kkk"}, 5},
                                         TilingCase{"Checkerboard", {"wk", "kw"}, 4}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Where the monitor's screen is, in icon units: the picture fills it.
constexpr double kScreenLeft = 32, kScreenTop = 48, kScreenWidth = 192, kScreenHeight = 144;

TEST(MonitorIcon, EveryPicturePixelLandsOnItsOwnPlaceOfTheScreen) {
    // Distinct colours everywhere, so a picture shifted or flipped by one
    // pixel shows.
    Frame frame;
    frame.width = 8;
    frame.height = 6;
    for (int i = 0; i < frame.width * frame.height; ++i)
        frame.pixels.push_back(static_cast<Rgb>(0x010203 * (i + 1)));
    const auto shapes = monitor_icon(frame);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const double ix = kScreenLeft + (x + 0.5) * kScreenWidth / frame.width;
            const double iy = kScreenTop + (y + 0.5) * kScreenHeight / frame.height;
            EXPECT_EQ(paint_at(shapes, ix, iy), frame.at(x, y)) << x << "," << y;
        }
    }
}

TEST(MonitorIcon, ABezelAndAStandAroundTheScreenAndNothingElse) {
    const auto shapes = monitor_icon(picture({"ww", "ww"}));
    struct Point {
        double x, y;
        std::optional<Rgb> colour;
    };
    const Point points[] = {
        {128, 40, 0x555555},       // bezel above the screen
        {24, 120, 0x555555},       // left of it
        {128, 216, 0x555555},      // the stand's neck
        {70, 232, 0x555555},       // its base
        {128, 120, 0xffffff},      // the screen
        {8, 8, std::nullopt},      // the corners of the square stay clear
        {17, 33, std::nullopt},    // outside the bezel's rounded corner
        {100, 216, std::nullopt},  // beside the neck
        {128, 250, std::nullopt},  // below the base
    };
    for (const Point& point : points)
        EXPECT_EQ(paint_at(shapes, point.x, point.y), point.colour) << point.x << "," << point.y;
}

TEST(IconSvg, WritesOneRectanglePerShapeInPaintOrder) {
    const std::vector<Shape> shapes{{16, 32, 240, 208, 16, 0x555555},
                                    {59.6, 48, 224, 192, 0, 0xffff55}};
    const std::string svg = to_svg(shapes);
    const auto first = svg.find(
        "<rect x=\"16\" y=\"32\" width=\"224\" height=\"176\" rx=\"16\" fill=\"#555555\"/>");
    const auto second =
        svg.find("<rect x=\"59.6\" y=\"48\" width=\"164.4\" height=\"144\" fill=\"#ffff55\"/>");
    ASSERT_NE(first, std::string::npos) << svg;
    ASSERT_NE(second, std::string::npos) << svg;
    EXPECT_LT(first, second);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos) << svg;
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

struct Pixel {
    int red, green, blue, alpha;
    bool operator==(const Pixel&) const = default;
};

Pixel at(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PrintTo(const Pixel& p, std::ostream* os) {
    *os << "rgba(" << p.red << "," << p.green << "," << p.blue << "," << p.alpha << ")";
}

TEST(IconRaster, SolidAreasKeepTheirColourAndEdgesAverageTheirSamples) {
    // At 16 pixels an icon unit is 1/16 pixel: the screen spans pixels 2 to
    // 13 across and 3 to 11 down, each picture pixel half an icon pixel.
    // Red ends in the middle of pixel 8.
    std::vector<std::string> rows(18, std::string(13, 'r') + std::string(11, 'b'));
    const Image image = rasterise(monitor_icon(picture(rows)), 16);
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 16);
    ASSERT_EQ(image.rgba.size(), 16u * 16 * 4);

    EXPECT_EQ(at(image, 4, 6), (Pixel{0xaa, 0, 0, 255}));
    EXPECT_EQ(at(image, 11, 6), (Pixel{0, 0, 0xaa, 255}));
    EXPECT_EQ(at(image, 8, 6), (Pixel{0x55, 0, 0x55, 255}));      // half and half
    EXPECT_EQ(at(image, 1, 6), (Pixel{0x55, 0x55, 0x55, 255}));   // bezel
    EXPECT_EQ(at(image, 7, 13), (Pixel{0x55, 0x55, 0x55, 255}));  // neck
    EXPECT_EQ(at(image, 0, 0).alpha, 0);
    EXPECT_EQ(at(image, 0, 6).alpha, 0);
    // The bezel's rounded corner covers a quarter disc of radius one pixel
    // in its corner pixel: pi/4 of it.
    const Pixel corner = at(image, 1, 2);
    EXPECT_EQ(corner.red, 0x55);
    EXPECT_NEAR(corner.alpha, std::lround(255 * 3.14159265 / 4), 4);
}

TEST(IconRaster, EverySizeIsTheSameDrawing) {
    // The middle of the screen is the picture's colour at any size, and
    // the square's corner is clear.
    const auto shapes = monitor_icon(picture({"w"}));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const Image image = rasterise(shapes, size);
        EXPECT_EQ(at(image, size / 2, size / 2), (Pixel{255, 255, 255, 255})) << size;
        EXPECT_EQ(at(image, 0, 0).alpha, 0) << size;
        EXPECT_EQ(at(image, size - 1, size - 1).alpha, 0) << size;
    }
}

}  // namespace
