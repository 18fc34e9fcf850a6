// The boot image on virtual PCs whose displays come and go: a card taken
// out of the machine while a pattern animates (QEMU's device_del, which the
// kernel sees as a PCI hot-unplug), and one card with two monitors, the
// picture started on the second and moved between them with
// Alt+Shift+Enter. Each test is one boot.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "qemu_machine.h"
#include "screen_match.h"
#include "testbed_names.h"

namespace testpat::e2e {
namespace {

using namespace std::chrono_literals;

// Limits for a broken image, never measures of a working one: TCG on a
// busy machine is slow.
constexpr auto kBootTimeout = 120s;
constexpr auto kScreenTimeout = 60s;
constexpr auto kEndTimeout = 60s;

// A boot of the image, its keys typed so far, and its display's heads.
class DisplaysOnQemu : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = tools_.missing(); !missing.empty())
            GTEST_SKIP() << "QEMU tests cannot run here: " << missing;
        ASSERT_EQ(image_.missing(), "");
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/testpat-qemu-displays-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_dir_ = pattern;
    }
    void TearDown() override {
        machine_.reset();
        if (!scratch_dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(scratch_dir_, ignored);
        }
    }

    QemuMachine& boot(const std::string& display_device, const std::string& kernel_arguments) {
        QemuMachine::Options options;
        options.display_device = display_device;
        options.kernel_arguments = kernel_arguments;
        machine_ = std::make_unique<QemuMachine>(tools_, image_, options, scratch_dir_);
        return *machine_;
    }

    // What head `head` of the display device `gpu` shows.
    Screenshot head(int head) {
        const std::string path = scratch_dir_ + "/head-" + std::to_string(head) + ".ppm";
        unlink(path.c_str());
        const std::string said =
            machine_->monitor("screendump " + path + " gpu " + std::to_string(head));
        if (access(path.c_str(), F_OK) != 0)
            throw std::runtime_error("screendump wrote nothing: " + said);
        return read_ppm(path);
    }

    void type(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            machine_->sendkey({qemu_key(key)});
            typed_.push_back(key);
        }
    }

    // Waits until head `shown` shows what testpat shows after the keys so
    // far, at `width` x `height`, and every other head of `heads` nothing.
    void expect_on_head(int shown, int width, int height, const std::string& screen, int heads = 1,
                        std::chrono::milliseconds timeout = kScreenTimeout) {
        Screenshot shot;
        const bool matched = eventually(
            [&] {
                shot = head(shown);
                return shot.width == width && shot.height == height &&
                       match_screen(shot, typed_).matched;
            },
            timeout, 250ms);
        ASSERT_TRUE(matched) << width << "x" << height << " wanted, " << shot.width << "x"
                             << shot.height << " shown\n"
                             << report_screen_mismatch(shot, typed_, screen)
                             << "\nserial console:\n"
                             << machine_->serial();
        for (int other = 0; other < heads; ++other) {
            if (other == shown) continue;
            const Screenshot left = head(other);
            EXPECT_TRUE(std::all_of(left.pixels.begin(), left.pixels.end(),
                                    [](uint32_t pixel) { return pixel == 0; }))
                << "head " << other << " still shows a picture beside " << screen;
        }
    }

    QemuTools tools_;
    BootImage image_ = BootImage::of_build();
    std::unique_ptr<QemuMachine> machine_;
    std::vector<std::string> typed_;

  private:
    std::string scratch_dir_;
};

// The card goes while Lissajous pattern 1 animates: testpat ends with status
// 1 and one line, as when an X server goes, and the terminal is given back
// (the init's prompt is answered by a key, which a muted keyboard would
// never give it).
TEST_F(DisplaysOnQemu, ACardTakenOutMidPatternEndsWithOneLine) {
    boot("bochs-display,id=gpu", "");
    ASSERT_NO_FATAL_FAILURE(
        expect_on_head(0, 1280, 800, "the menu, no key pressed", 1, kBootTimeout));
    type({"Down", "Enter"});
    ASSERT_NO_FATAL_FAILURE(expect_on_head(0, 1280, 800, "Lissajous pattern 1"));

    machine_->monitor("device_del gpu");
    ASSERT_TRUE(machine_->wait_for_serial("press a key to power off", kEndTimeout))
        << machine_->serial();
    const std::string serial = machine_->serial();
    EXPECT_NE(serial.find("testpat exited with status 1"), std::string::npos) << serial;
    // The init passes on testpat's standard error line by line.
    constexpr const char* kLine = "testpat-boot: testpat: ";
    const size_t first = serial.find(kLine);
    ASSERT_NE(first, std::string::npos) << serial;
    EXPECT_EQ(serial.find(kLine, first + 1), std::string::npos) << "more than one line\n" << serial;
    EXPECT_TRUE(
        serial.substr(first + std::string(kLine).size()).starts_with("the display was lost: "))
        << serial;

    machine_->sendkey({"ret"});
    EXPECT_TRUE(machine_->wait_for_power_off(kEndTimeout).has_value())
        << "the key did not reach the terminal; serial console:\n"
        << machine_->serial();
}

// One virtio-gpu card with two heads; the kernel is told a monitor is on the
// second (QEMU reports only the first connected when nothing shows it).
// testpat starts on display 2 with --display 2, Alt+Shift+Enter moves the
// picture to display 1 and round again, the display left showing the
// console's picture (nothing, the console being hidden); keys go on working
// wherever the picture is, and Esc ends the run with status 0.
TEST_F(DisplaysOnQemu, TwoMonitorsOnOneCard) {
    boot("virtio-gpu-pci,max_outputs=2,id=gpu",
         "video=Virtual-2:1024x768e testpat.options=\"--display 2\"");
    ASSERT_NO_FATAL_FAILURE(expect_on_head(1, 1024, 768, "the menu on display 2", 2, kBootTimeout));
    machine_->sendkey({"alt-shift-ret"});
    ASSERT_NO_FATAL_FAILURE(expect_on_head(0, 1280, 800, "the menu moved to display 1", 2));
    type({"Down"});
    ASSERT_NO_FATAL_FAILURE(
        expect_on_head(0, 1280, 800, "the menu on display 1, its highlight moved", 2));
    machine_->sendkey({"alt-shift-ret"});
    ASSERT_NO_FATAL_FAILURE(expect_on_head(1, 1024, 768, "the menu moved back to display 2", 2));
    type({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expect_on_head(1, 1024, 768, "Lissajous pattern 1 on display 2", 2));
    type({"Esc"});
    ASSERT_NO_FATAL_FAILURE(expect_on_head(1, 1024, 768, "the menu after Lissajous pattern 1", 2));
    machine_->sendkey({"esc"});
    const auto status = machine_->wait_for_power_off(kEndTimeout);
    ASSERT_TRUE(status.has_value()) << "the machine stayed on; serial console:\n"
                                    << machine_->serial();
    EXPECT_NE(machine_->serial().find("testpat exited with status 0"), std::string::npos)
        << machine_->serial();
}

}  // namespace
}  // namespace testpat::e2e
