// A folder of one's own under TMPDIR (or /tmp) for a server's logs and
// configuration, a screenshot, a trace; removed with everything in it.
#pragma once

#include <string>

namespace testpat::testbed {

class ScratchDir {
  public:
    // `prefix` starts the folder's name. Throws std::runtime_error.
    explicit ScratchDir(const std::string& prefix = "testpat");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace testpat::testbed
