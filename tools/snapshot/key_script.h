// Key scripts of the snapshot tool: what a person would type, one key a
// frame, with pauses.
//
//   "Down Down Enter +30 PgUp Esc"
//
// A token is a key name (Enter, Esc, F1, Up, Down, Left, Right, PgUp, PgDn,
// Ctrl+PgUp, Ctrl+PgDn, Space) or one printable character, typed in the
// next frame; "+N" lets N frames pass first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace testpat::tools {

struct ScriptedKey {
    uint64_t frame;
    platform::console::BiosKey key;
};

// The keys with their frames, the first key in `first_frame`; nothing when
// a token is not understood (`error` then names it).
std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view script,
                                                         uint64_t first_frame, std::string& error);

}  // namespace testpat::tools
