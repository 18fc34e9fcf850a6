// Every screen of testpat as its documented geometry draws it on the
// 640x480 test screen, and the keys that reach it from a fresh menu.
#pragma once

#include <string>
#include <vector>

#include "picture.h"

namespace testpat::e2e {

// Menu rows of the entries, index 0 ("EXIT") to 7.
int menu_row(int entry);

// With standard output redirected, the header and instruction lines go
// there, and their rows stay blank. The text screen fills `area`.
Picture menu(int highlighted_entry, bool printed_lines_shown = true, Geometry area = kWholeScreen);
Picture help_page(Geometry area = kWholeScreen);

// Lissajous pattern 1 or 2 in colour numbers `figure` on `background`.
Picture lissajous(int pattern, int figure, int background);
// The figure's bounds in the 640x350 mode.
Rect lissajous_bounds(int pattern);

Picture colour_bars_1();
Picture colour_bars_2();
Picture crosshatch(int line, int background, int frame = 15);
Picture dot_grid(int dot, int background);
Picture hv_dark(int line, int background);
Picture hv_bright();
// Before the HV test's first picture.
Picture black_screen();

struct Screen {
    std::string name;
    std::vector<std::string> keys;  // xdotool keys from the menu as it starts
    std::vector<Picture> looks;     // it shows one of these
};

// The help page and the seven patterns, each as it first shows.
std::vector<Screen> screens_beyond_the_menu();
// The menu as it starts, and all of those.
std::vector<Screen> every_screen();

// xdotool keys that open menu entry `entry` from the menu with entry `from`
// highlighted: Down or Up to it, then Return.
std::vector<std::string> keys_to_open(int entry, int from = 0);

}  // namespace testpat::e2e
