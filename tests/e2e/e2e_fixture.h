// What every end-to-end test starts from: a scratch folder and a private X
// server (Xvfb of 640x480 unless a fixture starts another), skipped (with
// the reason) where the tools are missing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testbed/x_server.h"
#include "testbed_names.h"

namespace testpat::e2e {

class OnXvfb : public ::testing::Test {
  protected:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;

    void SetUp() override;
    void TearDown() override;

    // Why the server cannot run here, or empty.
    virtual std::string missing_tools() const;
    // The server SetUp starts.
    virtual std::unique_ptr<XServer> start_server();

    std::string scratch(const std::string& name) const { return *scratch_dir_ / name; }
    const std::string& scratch_dir() const { return scratch_dir_->path(); }

    XTools tools;
    std::unique_ptr<XServer> x;

  private:
    std::unique_ptr<ScratchDir> scratch_dir_;
};

}  // namespace testpat::e2e
