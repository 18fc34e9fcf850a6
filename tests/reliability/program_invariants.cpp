/*
 * Checks the program's globals, the palette and the menu's highlight at one frame, and records
 * what does not hold as text instead of failing at once. The range and palette checks run on every
 * call, while the highlight is looked at only when the menu is recognised on the screen. check()
 * reads the globals directly, so it has to run while they belong to the same moment as the
 * adapter's picture.
 */
#include "program_invariants.h"

#include <algorithm>

#include "support/palette_colours.h"
#include "support/shown_colours.h"

// Program state the invariants read.
extern int16_t main_sel;
extern int16_t scolor;
extern int16_t bkcolor;

namespace testpat::testing {

namespace {

using platform::vga::Adapter;

constexpr int kEntryRows[8] = {6, 8, 9, 10, 11, 12, 13, 14};
constexpr uint8_t kHighlight = 0x20;  // black on green
constexpr uint8_t kNormal = 0x02;     // green on black

// The help page uses the same text mode, so the mode alone does not tell the menu; the word EXIT
// in its place does, whatever its attributes.
bool showing_menu(const Adapter& adapter) {
    const auto& text = adapter.text;
    return text.cell(2, 5).character == 'E' && text.cell(3, 5).character == 'X' &&
           text.cell(4, 5).character == 'I' && text.cell(5, 5).character == 'T';
}

}  // namespace

void ProgramInvariants::violated(uint64_t frame, const std::string& what) {
    // One lasting fault would add a line at every frame; the first 20 are kept, as the earliest
    // say most.
    if (violations_.size() < 20)
        violations_.push_back("frame " + std::to_string(frame) + ": " + what);
}

void ProgramInvariants::check(uint64_t frame, const Adapter& adapter) {
    if (main_sel < 0 || main_sel > 7) violated(frame, "main_sel " + std::to_string(main_sel));
    if (scolor < 0 || scolor > 15) violated(frame, "scolor " + std::to_string(scolor));
    if (bkcolor < 0 || bkcolor > 15) violated(frame, "bkcolor " + std::to_string(bkcolor));

    // Colour 0 shows one of the sixteen colours, every other its own.
    const ShownColours shown = shown_colours(adapter.palette);
    // The position found in the table is the background number the other colours are compared
    // with; a colour 0 found nowhere in it is passed as 0.
    const auto background = std::find(kPaletteRgb.begin(), kPaletteRgb.end(), shown[0]);
    const std::string others = shown_colours_difference(
        shown,
        background == kPaletteRgb.end() ? 0 : static_cast<int>(background - kPaletteRgb.begin()));
    if (!others.empty()) violated(frame, others);

    // At the menu exactly one entry is highlighted, over exactly its own text,
    // and it is entry main_sel.
    if (adapter.mode() != platform::vga::Mode::Text80x25 || !showing_menu(adapter)) return;
    int highlighted = 0;
    for (int entry = 0; entry < 8; ++entry) {
        // The table counts rows from 1, text memory from 0: entry 1, on row 8, is read at row 7.
        const int row = kEntryRows[entry] - 1;
        const uint8_t first = adapter.text.cell(2, row).attribute;
        if (first == kHighlight) {
            ++highlighted;
            if (entry != main_sel)
                violated(frame, "entry " + std::to_string(entry) + " highlighted, main_sel " +
                                    std::to_string(main_sel));
        } else if (first != kNormal) {
            violated(frame,
                     "entry " + std::to_string(entry) + " in attribute " + std::to_string(first));
        }
    }
    // The loop reports a highlight on the wrong entry, but a menu with none highlighted is caught
    // only here.
    if (highlighted != 1) violated(frame, std::to_string(highlighted) + " entries highlighted");
}

}  // namespace testpat::testing
