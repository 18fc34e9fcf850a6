/*
 * Sorts copies of the samples to take their order statistics, and finds companion programs through
 * the running executable's path.
 */
#include "testbed/figures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace testpat::testbed {

std::string spread(std::vector<double> values, int decimals) {
    if (values.empty()) return "–";
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.*f / %.*f / %.*f", decimals, values.front(), decimals,
                  values[values.size() / 2], decimals, values.back());
    return text;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // An even count gives the upper of the two middle values: 3 for 1, 2, 3, 4.
    return values[values.size() / 2];
}

std::string beside_this_tool(const char* argv0, const std::string& name) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable /proc, the folder part of argv[0] is used.
    if (error) return std::filesystem::path(argv0).parent_path() / name;
    return self.parent_path() / name;
}

}  // namespace testpat::testbed
