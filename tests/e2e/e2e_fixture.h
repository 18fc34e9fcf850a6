// What every end-to-end test starts from: a scratch folder and a private X
// server of 640x480, skipped (with the reason) where the tools are missing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "child_process.h"
#include "x_server.h"

namespace testpat::e2e {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGreen = 0x00aa00;
constexpr uint32_t kLightGrey = 0xaaaaaa;

class OnXvfb : public ::testing::Test {
  protected:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;

    void SetUp() override;
    void TearDown() override;

    std::string scratch(const std::string& name) const { return scratch_dir_ + "/" + name; }

    XTools tools;
    std::unique_ptr<XServer> x;

  private:
    std::string scratch_dir_;
};

}  // namespace testpat::e2e
