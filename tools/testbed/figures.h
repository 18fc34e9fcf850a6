// What the report tools share in printing their figures and finding their
// companions.
#pragma once

#include <string>
#include <vector>

namespace testpat::testbed {

// "min / median / max" of `values`, with `decimals` places; "–" for none.
std::string spread(std::vector<double> values, int decimals);
double median(std::vector<double> values);
// The program `name` in the folder this tool runs from.
std::string beside_this_tool(const char* argv0, const std::string& name);

}  // namespace testpat::testbed
