// The machine's end once testpat has ended: powered off (the default),
// restarted, or left on with the text console showing. After a failure
// the message stays on the screen until a key is pressed, or for two
// minutes, before the machine goes off.
#pragma once

#include <string>

#include "boot_options.h"

namespace testpat::image {

[[noreturn]] void end_machine(MachineEnd end, bool failed, const std::string& terminal);

}  // namespace testpat::image
