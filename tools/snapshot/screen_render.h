// One screen of the real program, rendered headlessly: the program runs on
// the headless host, the key script is typed, and the picture presented at
// a given vertical blank is kept, at the mode's own resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "key_script.h"
#include "vga/frame.h"

namespace testpat::tools {

// The picture at vertical blank `frame` (from 1) with `keys` typed; nothing,
// with `error` set, when the program ends before that frame.
std::optional<platform::vga::Frame> render_screen(const std::vector<ScriptedKey>& keys,
                                                  uint64_t frame, std::string& error);

}  // namespace testpat::tools
