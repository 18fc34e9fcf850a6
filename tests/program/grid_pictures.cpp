/*
 * Computes the expected pictures pixel by pixel from coordinates alone, without calling the
 * routines under test.
 */
#include "grid_pictures.h"

namespace testpat::testing {

Image crosshatch(uint8_t line, uint8_t frame) {
    Image picture(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (x % 40 == 0 || y % 40 == 0) picture.set(x, y, line);
    // Drawn last, since x = 0 and y = 0 are multiples of 40 too and already hold `line`.
    picture.box(0, 0, 639, 0, frame);
    picture.box(0, 479, 639, 479, frame);
    picture.box(0, 0, 0, 479, frame);
    picture.box(639, 0, 639, 479, frame);
    return picture;
}

Image dot_grid(uint8_t dot) {
    // The last dots fall at x = 624 and y = 468, making 17 columns by 13 rows.
    Image picture(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (x % 39 == 0 && y % 39 == 0) picture.set(x, y, dot);
    return picture;
}

}  // namespace testpat::testing
