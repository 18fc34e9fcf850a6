#include "host/menu_taps.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::host {

namespace {

// The entries: the row each stands on (from 0) and the start of its text.
struct Entry {
    int row;
    std::string_view text;
};
constexpr std::array<Entry, 8> kEntries{{
    {5, "EXIT"},
    {7, "Lissajous Pattern 1"},
    {8, "Lissajous Pattern 2"},
    {9, "Color Bar Test Pattern #1"},
    {10, "Color Bar Test Pattern #2"},
    {11, "Cross Hatch Pattern"},
    {12, "Dot Pattern"},
    {13, "HV Regulation Test"},
}};
constexpr int kColumn = 2;
constexpr uint8_t kHighlight = 0x20;  // black on green

// Green letters; the first menu takes the background the screen had.
bool normal(uint8_t attribute) {
    return (attribute & 0x0f) == 0x02 && attribute != 0x22;
}

// Whether the entry's text stands at its place, all highlighted or all not.
bool shows(const vga::TextMemory& text, const Entry& entry, bool highlight) {
    for (size_t i = 0; i < entry.text.size(); ++i) {
        const vga::Cell cell = text.cell(kColumn + static_cast<int>(i), entry.row);
        if (cell.character != static_cast<uint8_t>(entry.text[i])) return false;
        if (highlight ? cell.attribute != kHighlight : !normal(cell.attribute)) return false;
    }
    return true;
}

}  // namespace

std::vector<console::BiosKey> MenuTaps::tap(const vga::TextMemory& text, int column, int row) {
    const int selected = selected_;
    selected_ = -1;
    int highlighted = -1;
    int tapped = -1;
    for (int i = 0; i < static_cast<int>(kEntries.size()); ++i) {
        const Entry& entry = kEntries[i];
        if (shows(text, entry, true)) {
            if (highlighted >= 0) return {};
            highlighted = i;
        } else if (!shows(text, entry, false)) {
            return {};  // not the menu
        }
        // The whole line of the entry counts, not only its letters: a finger
        // is wider than a character.
        if (row == entry.row && column >= kColumn && column < 80) tapped = i;
    }
    if (highlighted < 0 || tapped < 0) return {};
    if (tapped == highlighted) {
        if (selected == tapped) return {console::keys::kEnter};
        selected_ = tapped;
        return {};
    }
    selected_ = tapped;
    const int count = static_cast<int>(kEntries.size());
    const int down = (tapped - highlighted + count) % count;
    const int up = count - down;
    return std::vector<console::BiosKey>(static_cast<size_t>(down <= up ? down : up),
                                         down <= up ? console::keys::kDown : console::keys::kUp);
}

}  // namespace platform::host
