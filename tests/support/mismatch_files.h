// Where a failed comparison leaves what it compared: a folder of that kind
// (picture-mismatches/, byte-mismatches/) under the test's working
// directory (under ctest, its binary's folder in the build tree), and in it
// files named after the running test.
#pragma once

#include <string>

namespace testpat::testing {

struct MismatchStem {
    std::string stem;   // the folder and the start of the file names
    std::string error;  // why nothing may be saved, when stem is empty
};

// The stem for the next pair of files the running test saves in `folder`,
// made if need be. A test saves a few pairs of a kind at most, so that a
// loop of mismatches does not fill the disk.
MismatchStem next_mismatch_stem(const std::string& folder);

}  // namespace testpat::testing
