// The screens testpat can be started on: a name for each of the menu's
// patterns and the help page, and the menu's own keys that lead there from
// the menu as it starts (EXIT highlighted). A host types them into the
// keyboard buffer before the program reads its first key, so the program
// runs exactly as if a person had typed them; Esc or Enter in the pattern
// leads back to the menu as ever.
//
//   lissajous1  lissajous2  bars1  bars2  crosshatch  dots  hv  help
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/bios_keys.h"

namespace platform::host {

struct StartScreen {
    std::string_view name;
    std::string_view what;  // for --help, one short phrase
    std::vector<console::BiosKey> keys;
};

// Every screen, in the menu's order, the help page last.
std::span<const StartScreen> start_screens();

// The keys for screen `name`, or nothing for a name that is none of them.
std::optional<std::vector<console::BiosKey>> start_screen_keys(std::string_view name);

// The names, as "lissajous1, lissajous2, ..., help", for messages.
const std::string& start_screen_names();

}  // namespace platform::host
