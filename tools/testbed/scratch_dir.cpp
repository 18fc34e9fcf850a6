/*
 * Makes a uniquely named folder and removes it when its owner goes.
 */
#include "testbed/scratch_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace testpat::testbed {

ScratchDir::ScratchDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be writable and holds the real path
    // only afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error_code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testpat::testbed
