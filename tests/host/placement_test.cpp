// Where the picture goes on a display, at what size, and how it is scaled
// there: every mode over the same area, each source line a whole number of
// device pixels when enlarged, and nothing lost when reduced.
#include "host/placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/picture_scaler.h"

namespace {

using platform::host::Placement;
using platform::host::Presentation;
using platform::host::Rect;
using platform::host::Size;
using platform::host::TextCellWidth;
using platform::vga::Mode;
using Shape = platform::host::PictureShape;

constexpr Mode kModes[] = {Mode::Text80x25, Mode::Graphics640x350, Mode::Graphics640x480};

std::string name(Size display, Presentation p, Mode mode) {
    const char* presentations[] = {"fill", "integer", "stretch"};
    return std::to_string(display.width) + "x" + std::to_string(display.height) + " " +
           presentations[static_cast<int>(p)] + " mode " + std::to_string(static_cast<int>(mode));
}

// The display sizes people have, and a small window.
struct AreaCase {
    Size display;
    Rect fill;
    Rect integer;
};
constexpr AreaCase kAreas[] = {
    {{640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}},  // pixel for pixel
    {{800, 600}, {0, 0, 800, 600}, {80, 60, 640, 480}},
    {{1024, 768}, {0, 0, 1024, 768}, {192, 144, 640, 480}},
    {{1280, 1024}, {0, 32, 1280, 960}, {0, 32, 1280, 960}},  // 5:4
    {{1366, 768}, {171, 0, 1024, 768}, {363, 144, 640, 480}},
    {{1920, 1080}, {240, 0, 1440, 1080}, {320, 60, 1280, 960}},
    {{2560, 1440}, {320, 0, 1920, 1440}, {320, 0, 1920, 1440}},
    {{3840, 2160}, {480, 0, 2880, 2160}, {640, 120, 2560, 1920}},
    {{1000, 700}, {33, 0, 933, 700}, {180, 110, 640, 480}},
    {{480, 320}, {27, 0, 426, 320}, {27, 0, 426, 320}},  // no multiple fits: as fill
    {{300, 200}, {17, 0, 266, 200}, {17, 0, 266, 200}},  // a small window
    {{3, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}},
    {{0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // minimised
};

TEST(Placement, EveryModeFillsTheSameAreaInEachPresentation) {
    for (const AreaCase& c : kAreas) {
        for (const Mode mode : kModes) {
            const Shape shape = Shape::of(mode);
            EXPECT_EQ(place_picture(c.display, shape, Presentation::Fill).destination, c.fill)
                << name(c.display, Presentation::Fill, mode);
            EXPECT_EQ(place_picture(c.display, shape, Presentation::Integer).destination, c.integer)
                << name(c.display, Presentation::Integer, mode);
            EXPECT_EQ(place_picture(c.display, shape, Presentation::Stretch).destination,
                      (Rect{0, 0, c.display.width, c.display.height}))
                << name(c.display, Presentation::Stretch, mode);
        }
    }
}

TEST(Placement, TextNarrowerThanItsDotsDropsTheNinthColumn) {
    struct Case {
        Size display;
        Presentation presentation;
        TextCellWidth cells;
        int source_width;
    };
    const Case cases[] = {
        {{640, 480}, Presentation::Fill, TextCellWidth::Eight, 640},
        {{1024, 768}, Presentation::Integer, TextCellWidth::Eight, 640},
        {{480, 320}, Presentation::Fill, TextCellWidth::Eight, 640},
        {{720, 400}, Presentation::Stretch, TextCellWidth::Nine, 720},
        {{800, 600}, Presentation::Fill, TextCellWidth::Nine, 720},
        {{1920, 1080}, Presentation::Integer, TextCellWidth::Nine, 720},
    };
    for (const Case& c : cases) {
        const Placement p = place_picture(c.display, Shape::of(Mode::Text80x25), c.presentation);
        EXPECT_EQ(p.cells, c.cells) << name(c.display, c.presentation, Mode::Text80x25);
        EXPECT_EQ(p.source, (Size{c.source_width, 400}))
            << name(c.display, c.presentation, Mode::Text80x25);
    }
    // Graphics modes are always scanned whole.
    for (const Mode mode : {Mode::Graphics640x350, Mode::Graphics640x480}) {
        const Shape shape = Shape::of(mode);
        EXPECT_EQ(place_picture({300, 200}, shape, Presentation::Fill).source,
                  (Size{shape.width, shape.height}));
    }
}

TEST(Placement, WindowsLeaveRoomOnTheDesktopAndHoldTheirPicture) {
    const struct {
        Size usable;
        Size window;
        Size minimum;
    } cases[] = {
        {{1920, 1050}, {1260, 945}, {640, 480}},  // nine tenths, 4:3
        {{1366, 738}, {885, 664}, {640, 480}},
        {{640, 480}, {640, 480}, {640, 480}},  // nine tenths would be too small
        {{700, 500}, {640, 480}, {640, 480}},
        {{600, 400}, {480, 360}, {600, 400}},  // a desktop smaller than the picture
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window_size(c.usable), c.window) << c.usable.width << "x" << c.usable.height;
        EXPECT_EQ(minimum_window_size(c.usable), c.minimum);
    }
}

// The size the user gave the window stays while it fits the desktop of the
// display it goes to; a smaller desktop gets the window the rule gives it.
TEST(Placement, WindowKeepsItsSizeWhereItFits) {
    const struct {
        Size usable;
        std::optional<Size> kept;
        Size expected;
    } cases[] = {
        {{1920, 1050}, std::nullopt, {1260, 945}},
        {{1920, 1050}, Size{1000, 300}, {1000, 300}},
        {{1920, 1050}, Size{1920, 1050}, {1920, 1050}},
        {{800, 570}, Size{1000, 300}, {684, 513}},  // too wide
        {{1920, 1050}, Size{1000, 1051}, {1260, 945}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_size_on(c.usable, c.kept), c.expected)
            << c.usable.width << "x" << c.usable.height;
}

// A picture whose every column (or row) has a colour of its own, scaled to
// each place: runs of one colour, in order, each floor(D/S) or ceil(D/S)
// long when enlarged.
TEST(PictureScaler, EnlargingGivesEverySourceLineAWholeNumberOfPixels) {
    platform::host::PictureScaler scaler;
    for (const AreaCase& c : kAreas) {
        for (const Presentation presentation :
             {Presentation::Fill, Presentation::Integer, Presentation::Stretch}) {
            for (const Mode mode : kModes) {
                const Placement p = place_picture(c.display, Shape::of(mode), presentation);
                const Size to{p.destination.width, p.destination.height};
                if (to.width < p.source.width || to.height < p.source.height) continue;
                SCOPED_TRACE(name(c.display, presentation, mode));
                for (const bool across : {true, false}) {
                    const int s = across ? p.source.width : p.source.height;
                    const int d = across ? to.width : to.height;
                    std::vector<platform::host::Rgb> source(static_cast<size_t>(p.source.width) *
                                                            p.source.height);
                    for (int y = 0; y < p.source.height; ++y)
                        for (int x = 0; x < p.source.width; ++x)
                            source[y * p.source.width + x] = static_cast<uint32_t>(across ? x : y);
                    std::vector<platform::host::Rgb> out(static_cast<size_t>(to.width) * to.height);
                    scaler.scale(source.data(), p.source, p.source.width, out.data(), to, to.width);
                    // Along the middle row (or column) of the destination.
                    std::vector<int> runs(static_cast<size_t>(s), 0);
                    uint32_t previous = 0;
                    for (int i = 0; i < d; ++i) {
                        const uint32_t v = across ? out[(to.height / 2) * to.width + i]
                                                  : out[i * to.width + to.width / 2];
                        ASSERT_LT(v, static_cast<uint32_t>(s));
                        ASSERT_GE(v, previous) << "out of order at " << i;
                        previous = v;
                        ++runs[v];
                    }
                    const int low = d / s;
                    const int high = (d + s - 1) / s;
                    for (int v = 0; v < s; ++v)
                        ASSERT_TRUE(runs[v] == low || runs[v] == high)
                            << (across ? "column " : "row ") << v << " is " << runs[v]
                            << " pixels, not " << low << " or " << high;
                }
            }
        }
    }
}

TEST(PictureScaler, APictureOfTheDisplaysOwnSizeIsCopiedPixelForPixel) {
    std::vector<platform::host::Rgb> source(640 * 480);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint32_t>(i * 2654435761u) & 0xffffff;
    std::vector<platform::host::Rgb> out(source.size());
    platform::host::PictureScaler().scale(source.data(), {640, 480}, 640, out.data(), {640, 480},
                                          640);
    EXPECT_EQ(out, source);
}

// Reduced, a one-pixel line or dot on a plain ground stays in its own
// colour, wherever it lies: a grid of lines and dots at every phase.
TEST(PictureScaler, ReducingKeepsEveryLineAndDot) {
    constexpr uint32_t kGround = 0x0000aa;
    constexpr uint32_t kLine = 0xffffff;
    constexpr uint32_t kDot = 0xffff55;
    const Size from{640, 480};
    for (const Size to : {Size{426, 320}, Size{266, 200}, Size{639, 479}, Size{100, 75}}) {
        SCOPED_TRACE(std::to_string(to.width) + "x" + std::to_string(to.height));
        // Vertical lines every 7 pixels, horizontal ones every 11, dots
        // between them.
        std::vector<platform::host::Rgb> source(static_cast<size_t>(from.width) * from.height,
                                                kGround);
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x)
                if (x % 7 == 3 || y % 11 == 5) source[y * from.width + x] = kLine;
        for (int y = 0; y < from.height; y += 11)
            for (int x = 0; x < from.width; x += 7)
                source[y * from.width + x] = kDot;
        std::vector<platform::host::Rgb> out(static_cast<size_t>(to.width) * to.height);
        platform::host::PictureScaler().scale(source.data(), from, from.width, out.data(), to,
                                              to.width);
        const auto at = [&](int x, int y) { return out[y * to.width + x]; };
        const auto lit = [](platform::host::Rgb rgb) { return rgb == kLine || rgb == kDot; };
        // Each source line shows along a destination column (row) next to
        // where it falls.
        const auto near = [](int position, int from_size, int to_size) {
            const int centre = position * to_size / from_size;
            return std::pair{std::max(centre - 1, 0), std::min(centre + 1, to_size - 1)};
        };
        // The lit pixels of the best destination column (for a vertical
        // source line) or row (a horizontal one) near the source line at
        // `position`.
        const auto best_line = [&](int position, bool vertical) {
            const int from_size = vertical ? from.width : from.height;
            const int to_size = vertical ? to.width : to.height;
            const int length = vertical ? to.height : to.width;
            const auto [first, last] = near(position, from_size, to_size);
            int best = 0;
            for (int line = first; line <= last; ++line) {
                int count = 0;
                for (int i = 0; i < length; ++i)
                    count += lit(vertical ? at(line, i) : at(i, line));
                best = std::max(best, count);
            }
            return best;
        };
        for (int x = 3; x < from.width; x += 7)
            ASSERT_GT(best_line(x, true), to.height * 8 / 10) << "vertical line at " << x;
        for (int y = 5; y < from.height; y += 11)
            ASSERT_GT(best_line(y, false), to.width * 8 / 10) << "horizontal line at " << y;
        // Where the grid leaves room for them, the dots are seen: one
        // for every dot of the source.
        if (to.width * 7 >= from.width * 2 && to.height * 11 >= from.height * 2) {
            for (int y = 0; y < from.height; y += 11) {
                for (int x = 0; x < from.width; x += 7) {
                    const auto [x0, x1] = near(x, from.width, to.width);
                    const auto [y0, y1] = near(y, from.height, to.height);
                    bool seen = false;
                    for (int v = y0; v <= y1; ++v)
                        for (int u = x0; u <= x1; ++u)
                            seen = seen || at(u, v) == kDot;
                    ASSERT_TRUE(seen) << "dot at " << x << ", " << y;
                }
            }
        }
    }
}

// A picture with no two pixels alike, in either cell width, so that any
// pixel taken from the wrong place shows. Its values are what they are in
// either layout: only their places are compared.
class NoiseScanner final : public platform::host::PictureScanner {
  public:
    explicit NoiseScanner(Shape shape) : shape_(shape) {}
    void scan_into(platform::host::Rgb* pixels, int pitch, TextCellWidth cells,
                   platform::vga::PixelFormat) const override {
        const int width = shape_.width_with(cells);
        for (int y = 0; y < shape_.height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * pitch + x] =
                    static_cast<uint32_t>((y * width + x + 1) * 2654435761u) & 0xffffff;
    }

  private:
    Shape shape_;
};

// Scanned into the window's own pixels and enlarged there, the picture is
// the one a scaled copy gives, pixel for pixel, and nothing around it is
// touched; where it is reduced, the copy's way is taken.
TEST(PictureScaler, InPlaceGivesTheScaledCopysPicture) {
    constexpr platform::host::Rgb kAround = 0xff123456;  // no colour a scan makes
    platform::host::PictureScaler in_place;
    platform::host::PictureScaler copied;
    for (const AreaCase& c : kAreas) {
        for (const Presentation presentation :
             {Presentation::Fill, Presentation::Integer, Presentation::Stretch}) {
            for (const Mode mode : kModes) {
                SCOPED_TRACE(name(c.display, presentation, mode));
                const Shape shape = Shape::of(mode);
                const Placement p = place_picture(c.display, shape, presentation);
                const Rect to = p.destination;
                if (to.width <= 0 || to.height <= 0) continue;
                const NoiseScanner scanner(shape);
                platform::host::PresentRequest frame;
                frame.shape = shape;
                frame.scanner = &scanner;

                std::vector<platform::host::Rgb> expected(static_cast<size_t>(to.width) *
                                                          to.height);
                copied.draw(frame, p, expected.data(), to.width);
                // A surface a little wider than the display, as their rows
                // often are.
                const int pitch = c.display.width + 3;
                std::vector<platform::host::Rgb> surface(
                    static_cast<size_t>(pitch) * c.display.height, kAround);
                in_place.draw_in_place(frame, p, surface.data() + to.y * pitch + to.x, pitch);

                for (int y = 0; y < c.display.height; ++y) {
                    for (int x = 0; x < pitch; ++x) {
                        const bool inside =
                            x >= to.x && x < to.x + to.width && y >= to.y && y < to.y + to.height;
                        const platform::host::Rgb want =
                            inside ? expected[static_cast<size_t>(y - to.y) * to.width + x - to.x]
                                   : kAround;
                        ASSERT_EQ(surface[static_cast<size_t>(y) * pitch + x], want)
                            << "at " << x << ", " << y;
                    }
                }
            }
        }
    }
}

}  // namespace

namespace scaling_again {

using platform::host::Rgb;

std::vector<Rgb> scaled(const std::vector<Rgb>& source, Size from, Size to) {
    std::vector<Rgb> out(static_cast<size_t>(to.width) * to.height);
    platform::host::PictureScaler().scale(source.data(), from, from.width, out.data(), to,
                                          to.width);
    return out;
}

// After a few source pixels change, scaling again only the region that
// shows them gives what scaling the whole new picture gives: enlarged and
// reduced, across and down, changes at the edges and inside, one pixel or
// a block.
TEST(PictureScaler, ScalingTheRegionShowingAChangeEqualsScalingItAll) {
    struct Case {
        Size from, to;
    };
    const Case cases[] = {
        {{640, 350}, {1440, 1080}}, {{720, 400}, {1440, 1080}}, {{640, 480}, {1280, 960}},
        {{640, 350}, {640, 350}},   {{640, 480}, {426, 320}},   {{640, 350}, {900, 300}},
        {{720, 400}, {500, 700}},   {{640, 480}, {641, 481}},
    };
    const Rect changes[] = {{0, 0, 1, 1},      {639, 0, 1, 1},   {0, 349, 1, 1},  {300, 100, 1, 1},
                            {100, 50, 200, 3}, {10, 10, 3, 300}, {639, 349, 1, 1}};
    platform::host::PictureScaler scaler;
    for (const Case& c : cases) {
        std::vector<Rgb> before(static_cast<size_t>(c.from.width) * c.from.height);
        for (size_t i = 0; i < before.size(); ++i)
            before[i] = (i / 7 % 3 == 0) ? 0xaa0000 : 0x000000;
        for (const Rect& change : changes) {
            SCOPED_TRACE(std::to_string(c.from.width) + "x" + std::to_string(c.from.height) +
                         " to " + std::to_string(c.to.width) + "x" + std::to_string(c.to.height) +
                         ", change at " + std::to_string(change.x) + "," +
                         std::to_string(change.y));
            std::vector<Rgb> after = before;
            for (int y = change.y; y < change.y + change.height && y < c.from.height; ++y)
                for (int x = change.x; x < change.x + change.width && x < c.from.width; ++x)
                    after[static_cast<size_t>(y) * c.from.width + x] = 0xffff55;
            std::vector<Rgb> out = scaled(before, c.from, c.to);
            const Rect region = scaler.region_showing(c.from, c.to, change);
            ASSERT_GT(region.width, 0);
            ASSERT_GT(region.height, 0);
            scaler.scale_region(after.data(), c.from, c.from.width, out.data(), c.to, c.to.width,
                                region);
            const std::vector<Rgb> expected = scaled(after, c.from, c.to);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], expected[i])
                    << "at (" << i % c.to.width << ", " << i / c.to.width << "), region "
                    << region.x << "," << region.y << " " << region.width << "x" << region.height;
        }
    }
}

TEST(PictureScaler, NoChangeShowsNowhere) {
    EXPECT_EQ(platform::host::PictureScaler().region_showing({640, 350}, {1440, 1080}, {}), Rect{});
}

}  // namespace scaling_again
