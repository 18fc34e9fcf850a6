// A tap or click on the menu's screen, as the keys a person would type for
// it: on an entry that is not highlighted, the Up or Down presses that
// bring the highlight there (the shorter way round, as the menu wraps); on
// the highlighted entry, Enter if the tap before was on it too. So a first
// tap selects and a second runs, and the program sees nothing but its own
// keys; a first tap on the entry highlighted already (EXIT, as the menu
// starts) only selects it, so no stray tap ends the program.
//
// The menu is recognised on the text screen as a person sees it: its eight
// entries at column 3 of rows 6 and 8 to 14, each in green on black but
// one, the highlight, in black on green. Anywhere else, and on any other
// screen, a tap types nothing.
#pragma once

#include <vector>

#include "console/bios_keys.h"
#include "vga/text_memory.h"

namespace platform::host {

class MenuTaps {
  public:
    // The keys for a tap on the text cell at `column`, `row` (from 0, as
    // text memory counts them).
    std::vector<console::BiosKey> tap(const vga::TextMemory& text, int column, int row);

  private:
    int selected_ = -1;  // the entry the last tap selected, until it runs
};

}  // namespace platform::host
