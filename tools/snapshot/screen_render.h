// One screen of the real program, rendered headlessly: the program runs on
// the headless host, the key script is typed, and the picture presented at
// a given vertical blank is kept, at the mode's own resolution.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "key_script.h"
#include "vga/frame.h"

namespace testpat::tools {

// The picture at vertical blank `frame` (from 1) with `keys` typed; nothing,
// with `error` set, when the program ends before that frame.
std::optional<platform::vga::Frame> render_screen(const std::vector<ScriptedKey>& keys,
                                                  uint64_t frame, std::string& error);

// Every frame on the display up to vertical blank `last` with `keys`
// typed, handed to `visit` with its number; a visit that returns true ends
// the run after that frame.
using FrameVisit = std::function<bool(uint64_t frame, const platform::host::PresentRequest&)>;
void render_screens(const std::vector<ScriptedKey>& keys, uint64_t last, const FrameVisit& visit);

}  // namespace testpat::tools
