/*
 * Keeps a fixed table of screens, each with the key presses that reach it from the freshly started
 * menu, and answers both name lookups and the list for messages from it, so a new row shows up in
 * both.
 */
#include "host/start_screens.h"

#include <array>
#include <string>

namespace platform::host {

namespace {

namespace keys = console::keys;

// The menu wraps round, so the last entries are nearest going up from EXIT.
const std::array<StartScreen, 8> kScreens{{
    {"lissajous1", "Lissajous pattern 1", {keys::kDown, keys::kEnter}},
    {"lissajous2", "Lissajous pattern 2", {keys::kDown, keys::kDown, keys::kEnter}},
    {"bars1", "colour bars #1", {keys::kDown, keys::kDown, keys::kDown, keys::kEnter}},
    {"bars2", "colour bars #2", {keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter}},
    {"crosshatch", "the crosshatch", {keys::kUp, keys::kUp, keys::kUp, keys::kEnter}},
    {"dots", "the dot grid", {keys::kUp, keys::kUp, keys::kEnter}},
    {"hv", "the HV regulation test", {keys::kUp, keys::kEnter}},
    {"help", "the help page", {keys::kF1}},
}};

}  // namespace

std::span<const StartScreen> start_screens() {
    return kScreens;
}

// Names match exactly, case included; the keys are returned as a copy, so the caller may change
// them.
std::optional<std::vector<console::BiosKey>> start_screen_keys(std::string_view name) {
    for (const StartScreen& screen : kScreens)
        if (screen.name == name) return screen.keys;
    return std::nullopt;
}

const std::string& start_screen_names() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::string names = [] {
        std::string joined;
        for (const StartScreen& screen : kScreens)
            joined += (joined.empty() ? "" : ", ") + std::string(screen.name);
        return joined;
    }();
    return names;
}

}  // namespace platform::host
