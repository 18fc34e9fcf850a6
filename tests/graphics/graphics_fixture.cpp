/*
 * Puts the fixture's machine into a VGA mode, registering the driver first because initgraph needs
 * it.
 */
#include "graphics_fixture.h"

#include <graphics.h>

namespace testpat::graphics_testing {

void GraphicsTest::enter(int16_t mode) {
    registerbgidriver(EGAVGA_driver);
    int16_t driver = VGA;
    initgraph(&driver, &mode, "");
    ASSERT_TRUE(library.initialised) << "initgraph gave " << driver;
}

}  // namespace testpat::graphics_testing
