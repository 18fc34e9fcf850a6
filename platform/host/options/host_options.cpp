/*
 * Gives the display's number for messages, widening before adding 1 so INT_MAX cannot overflow.
 */
#include "host/options/host_options.h"

namespace platform::host {

std::string display_number(const HostOptions& options) {
    if (!options.display_beyond_int.empty()) return options.display_beyond_int;
    return std::to_string(static_cast<long long>(options.display) + 1);
}

}  // namespace platform::host
