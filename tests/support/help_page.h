// The help page as a user is meant to see it: where each of its eighteen
// lines stands, in which colour, saying what. Expected data for the tests
// of the page in process and on the real display alike.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace testpat::testing {

struct HelpLine {
    int column, row;  // from 1
    uint8_t colour;
    std::string_view text;
};

inline constexpr std::array<HelpLine, 18> kHelpLines = {{
    {3, 1, 5, "Directions:"},
    {3, 3, 15, "Lissajous Patterns"},
    {5, 4, 14, "<Rt Arrow> increases the phase rotation by a small amount."},
    {5, 5, 14, "<Lft Arrow> decreases the phase rotation by a small amount."},
    {5, 6, 14, "<Up Arrow> increases the phase rotation by an integer amount."},
    {5, 7, 14, "<Dn Arrow> decreases the phase rotation by an integer amount."},
    {5, 8, 14, "PgUp and PgDn change the color of the figure."},
    {5, 9, 14, "Ctl<PgUp> and Ctl<PgDn> change the color of the background."},
    {5, 11, 6, "Lissajous Pattern 1 uses floating point and connects the points."},
    {5, 12, 6, "Lissajous Pattern 2 does not use floating point and just puts out points."},
    {3, 14, 15, "Color Bars #1 shows the combinations of Red, Green, and Blue."},
    {3, 15, 15, "Color Bars #2 shows the standard 4 bit VGA color pallette."},
    {3, 17, 15, "Crosshatch and Dot Patterns show how well the monitor is converged."},
    {5, 18, 14, "<Up Arrow> and <Dn Arrow> change the color of grid lines or dots."},
    {5, 19, 14, "PgUp and PgDn change the color of the background."},
    {3, 21, 15, "HV Test challenges the HV Regulation by changing the beam current."},
    {5, 22, 14, "<Up Arrow> and <Dn Arrow> change the color of the grid lines."},
    {5, 23, 14, "PgUp and PgDn change the color of the background."},
}};

}  // namespace testpat::testing
