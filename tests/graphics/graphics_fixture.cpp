#include "graphics_fixture.h"

#include <graphics.h>

namespace testpat::graphics_testing {

Picture page_picture(const platform::vga::Adapter& adapter, int page) {
    Picture picture(adapter.pixels.width(), adapter.pixels.height());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.set(x, y, adapter.pixels.get(page, x, y));
    return picture;
}

::testing::AssertionResult same_picture(const Picture& actual, const Picture& expected) {
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << actual.width << "x" << actual.height << " against "
                                             << expected.width << "x" << expected.height;
    size_t differences = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            if (actual.at(x, y) == expected.at(x, y)) continue;
            if (differences++ == 0) first_x = x, first_y = y;
        }
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differences << " pixels differ, the first at (" << first_x << ", " << first_y
           << "): " << int{actual.at(first_x, first_y)} << " where "
           << int{expected.at(first_x, first_y)} << " was expected";
}

void GraphicsTest::enter(int16_t mode) {
    registerbgidriver(EGAVGA_driver);
    int16_t driver = VGA;
    initgraph(&driver, &mode, "");
    ASSERT_TRUE(library.initialised) << "initgraph gave " << driver;
}

}  // namespace testpat::graphics_testing
