// Standard input, output and error as a process may be started without
// them (`testpat >&-`, some service managers). The next file opened would
// take the closed number, and what the program writes to standard output
// would go into it: the display's connection, say. Each one that is closed
// is opened on /dev/null first, before anything else is opened; standard
// output there is then the console device.
#pragma once

#include <array>

namespace platform::runtime {

// Which of the three were closed, by number.
using ClosedDescriptors = std::array<bool, 3>;

ClosedDescriptors open_closed_standard_descriptors();

}  // namespace platform::runtime
