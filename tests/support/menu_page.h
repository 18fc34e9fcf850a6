// The menu as a user is meant to see it: the header and instruction lines
// and the eight entries, where they stand. Expected data for the tests of
// the menu in process and on the real display alike.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace testpat::testing {

// The menu's texts, where the menu puts them.
inline constexpr std::string_view kTitle = "Tavelinth      V1.1              Orbenske Systems";
inline constexpr std::string_view kNotice =
    "(C) Copyright 1995 Orbenske Systems - Monitor Test Pattern Suite";
inline constexpr std::string_view kNavigate = "Press UP Arrow and DOWN Arrow to navigate the menu.";
inline constexpr std::string_view kSelect = "Press Enter to make a selection.";
inline constexpr std::string_view kHelp = "Press F1 for Help.";

// What the menu writes to a redirected standard output: the cursor save,
// then the header and instruction lines each time it is drawn.
inline std::string menu_output(int drawings) {
    std::string one;
    for (const std::string_view line : {kTitle, kNotice, kNavigate, kSelect, kHelp})
        one += line;
    std::string all = "\033[s";
    for (int i = 0; i < drawings; ++i)
        all += one;
    return all;
}

struct MenuEntry {
    int row;
    std::string_view text;
};
inline constexpr std::array<MenuEntry, 8> kEntries = {{
    {6, "EXIT"},
    {8, "Lissajous Pattern 1: VGA 640x350x4"},
    {9, "Lissajous Pattern 2: VGA 640x350x4 (For Slow CPUs)"},
    {10, "Color Bar Test Pattern #1: VGA 640x480x4"},
    {11, "Color Bar Test Pattern #2: VGA 640x480x4"},
    {12, "Cross Hatch Pattern: VGA 640x480x4"},
    {13, "Dot Pattern: VGA 640x480x4"},
    {14, "HV Regulation Test"},
}};

}  // namespace testpat::testing
