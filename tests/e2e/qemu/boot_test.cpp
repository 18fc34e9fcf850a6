// testpat's boot image on a virtual PC, as a person with a spare PC meets
// it: the machine boots into the menu with no key pressed, every screen is
// what testpat-snapshot renders, placed as the hosts place it, the keys
// typed never reach the text console underneath, Esc powers the machine
// off with testpat's status on the serial console. Each test is one boot;
// the checks that do not disturb each other share it.
#include <gtest/gtest.h>

#include <stdlib.h>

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
using platform::host::Presentation;

// Limits for a broken image, never measures of a working one: TCG on a
// busy machine is slow.
constexpr auto kBootTimeout = 120s;
constexpr auto kScreenTimeout = 60s;
constexpr auto kPowerOffTimeout = 60s;

constexpr const char* kExitedWithZero = "testpat exited with status 0";

class OnQemu : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string missing = tools_.missing(); !missing.empty())
            GTEST_SKIP() << "QEMU tests cannot run here: " << missing;
        ASSERT_EQ(image_.missing(), "");
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/testpat-qemu-XXXXXX";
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

    QemuMachine& boot(const QemuMachine::Options& options) {
        started_ = std::chrono::steady_clock::now();
        machine_ = std::make_unique<QemuMachine>(tools_, image_, options, scratch_dir_);
        return *machine_;
    }

    // Types `keys` (the snapshot tool's names) and waits until the display
    // shows what testpat shows after every key typed so far.
    void type_and_expect(const std::vector<std::string>& keys, const std::string& screen,
                         std::chrono::milliseconds timeout = kScreenTimeout) {
        for (const std::string& key : keys) {
            machine_->sendkey({qemu_key(key)});
            typed_.push_back(key);
        }
        expect_screen(screen, timeout);
    }

    void expect_screen(const std::string& screen,
                       std::chrono::milliseconds timeout = kScreenTimeout) {
        Screenshot shot;
        const bool shown = eventually(
            [&] {
                shot = machine_->screendump();
                return match_screen(shot, typed_, presentation_).matched;
            },
            timeout, 250ms);
        ASSERT_TRUE(shown) << report_screen_mismatch(shot, typed_, screen, presentation_)
                           << "\nserial console:\n"
                           << machine_->serial();
    }

    void expect_power_off_with_status_zero() {
        const auto status = machine_->wait_for_power_off(kPowerOffTimeout);
        ASSERT_TRUE(status.has_value()) << "the machine stayed on; serial console:\n"
                                        << machine_->serial();
        EXPECT_TRUE(status->exited() && status->code() == 0) << status->describe();
        EXPECT_NE(machine_->serial().find(kExitedWithZero), std::string::npos)
            << machine_->serial();
    }

    double seconds_since_start() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }

    QemuTools tools_;
    BootImage image_ = BootImage::of_build();
    std::unique_ptr<QemuMachine> machine_;
    std::vector<std::string> typed_;
    Presentation presentation_ = Presentation::Fill;

  private:
    std::string scratch_dir_;
    std::chrono::steady_clock::time_point started_;
};

// Kernel and initramfs straight from QEMU, the bochs display (1280x800 as
// its EDID says), the newest processor TCG has (testpat's x86-64-v3 build).
QemuMachine::Options direct_boot(const std::string& arguments = "") {
    return {.kernel_arguments = arguments};
}

TEST_F(OnQemu, TheMenuHelpAndLissajousFiguresAndEscPowersOff) {
    boot(direct_boot());
    expect_screen("the menu, no key pressed", kBootTimeout);
    std::printf("The menu showed %.1f s after QEMU started\n", seconds_since_start());
    // TCG's newest processor has AVX2: the x86-64-v3 build runs.
    EXPECT_NE(machine_->serial().find("starting /usr/bin/testpat on a DRM device"),
              std::string::npos)
        << machine_->serial();
    type_and_expect({"F1"}, "the help page");
    type_and_expect({"Space"}, "the menu after the help page");
    type_and_expect({"Down", "Enter"}, "Lissajous pattern 1");
    type_and_expect({"PgUp", "Ctrl+PgUp"}, "Lissajous pattern 1 in other colours");
    type_and_expect({"Esc"}, "the menu after Lissajous pattern 1");
    type_and_expect({"Down", "Enter"}, "Lissajous pattern 2");
    type_and_expect({"Up", "PgDn", "Ctrl+PgUp"}, "Lissajous pattern 2, ratio and colours changed");
    type_and_expect({"Enter"}, "the menu after Lissajous pattern 2");
    machine_->sendkey({"esc"});
    expect_power_off_with_status_zero();
}

// The text console under testpat after it ends: what init wrote there,
// its two lines at the top in the kernel's 8x16 font, and nothing else.
// A key that reached the terminal would stand before them or push them
// down (Enter).
void expect_only_the_end_lines(const Screenshot& shot) {
    constexpr int kCell = 8;
    constexpr int kLine = 16;
    const std::vector<int> line_lengths = {
        static_cast<int>(std::string("testpat-boot: ").size() +
                         std::string(kExitedWithZero).size()),
        static_cast<int>(
            std::string("testpat-boot: the machine stays on; switch it off when done").size())};
    int leftmost = shot.width;
    for (int y = 0; y < shot.height; ++y) {
        const int line = y / kLine;
        const int allowed =
            line < static_cast<int>(line_lengths.size()) ? line_lengths[line] * kCell : 0;
        for (int x = 0; x < shot.width; ++x) {
            if (shot.at(x, y) == 0) continue;
            ASSERT_LT(x, allowed) << "the text console shows more than the end lines, at (" << x
                                  << ", " << y << ")";
            if (line == 0) leftmost = std::min(leftmost, x);
        }
    }
    EXPECT_LT(leftmost, kCell) << "the first line does not start in the first column";
}

TEST_F(OnQemu, TheChartsAndGridsAndNoKeyReachesTheConsole) {
    boot(direct_boot("testpat.end=stay"));
    expect_screen("the menu, no key pressed", kBootTimeout);
    type_and_expect({"Down", "Down", "Down", "Enter"}, "colour bars 1");
    type_and_expect({"Space"}, "the menu after colour bars 1");
    type_and_expect({"Down", "Enter"}, "colour bars 2");
    type_and_expect({"Enter"}, "the menu after colour bars 2");
    type_and_expect({"Down", "Enter"}, "the crosshatch");
    type_and_expect({"Up", "PgUp", "PgUp"}, "the crosshatch in other colours");
    type_and_expect({"Esc"}, "the menu after the crosshatch");
    type_and_expect({"Down", "Enter"}, "the dot grid");
    type_and_expect({"Down", "PgDn"}, "the dot grid in other colours");
    type_and_expect({"Enter"}, "the menu after the dot grid");
    type_and_expect({"Down", "Enter"}, "the HV regulation test");
    type_and_expect({"Down", "PgUp"}, "the HV regulation test in other colours");
    type_and_expect({"Esc"}, "the menu after the HV regulation test");
    machine_->sendkey({"esc"});
    ASSERT_TRUE(machine_->wait_for_serial("the machine stays on", kPowerOffTimeout))
        << machine_->serial();
    EXPECT_NE(machine_->serial().find(kExitedWithZero), std::string::npos) << machine_->serial();
    // The console drawn again once testpat has given it back.
    Screenshot shot;
    eventually(
        [&] {
            shot = machine_->screendump();
            return shot.pixels[0] == 0;
        },
        10s, 250ms);
    expect_only_the_end_lines(shot);
}

// With --vga-modes the display runs each mode's own signal, so every screen
// is the mode's own size, pixel for pixel. A processor without AVX2 gets
// testpat16.
TEST_F(OnQemu, VgaModesGiveEachModeItsOwnSignal) {
    QemuMachine::Options options = direct_boot("testpat.options=\"--vga-modes\"");
    options.cpu = "Nehalem";
    boot(options);
    presentation_ = Presentation::Stretch;
    expect_screen("the menu at 720x400", kBootTimeout);
    EXPECT_EQ(machine_->screendump().width, 720);
    type_and_expect({"Down", "Enter"}, "Lissajous pattern 1 at 640x350");
    const Screenshot figure = machine_->screendump();
    EXPECT_EQ(figure.width, 640);
    EXPECT_EQ(figure.height, 350);
    type_and_expect({"Esc", "Down", "Down", "Enter"}, "colour bars 1 at 640x480");
    const Screenshot bars = machine_->screendump();
    EXPECT_EQ(bars.width, 640);
    EXPECT_EQ(bars.height, 480);
    type_and_expect({"Space"}, "the menu at 720x400 again");
    machine_->sendkey({"esc"});
    expect_power_off_with_status_zero();
    EXPECT_NE(machine_->serial().find("starting testpat16"), std::string::npos)
        << machine_->serial();
}

// A display adapter the image has no driver for (Cirrus Logic's): the
// picture goes onto the framebuffer OVMF set up, which grub hands on to the
// kernel (efifb).
TEST_F(OnQemu, TheFirmwaresFramebufferUnderUefi) {
    QemuMachine::Options options;
    options.boot = QemuMachine::Boot::Cdrom;
    options.firmware = QemuMachine::Firmware::Ovmf;
    options.display_device = "cirrus-vga";
    boot(options);
    expect_screen("the menu on the framebuffer", kBootTimeout);
    EXPECT_NE(machine_->serial().find("starting /usr/bin/testpat on the firmware's framebuffer"),
              std::string::npos)
        << machine_->serial();
    type_and_expect({"Up", "Up", "Enter"}, "the dot grid on the framebuffer");
    type_and_expect({"Esc"}, "the menu on the framebuffer after the dot grid");
    machine_->sendkey({"esc"});
    expect_power_off_with_status_zero();
}

// Neither a GPU driver nor the firmware's framebuffer (SeaBIOS leaves text
// mode): the reason is said, and stays until a key is pressed.
TEST_F(OnQemu, WithoutADisplayTheReasonStaysUntilAKey) {
    boot(direct_boot("module_blacklist=bochs"));
    ASSERT_TRUE(machine_->wait_for_serial("press a key to power off", kBootTimeout))
        << machine_->serial();
    EXPECT_NE(machine_->serial().find("no display device"), std::string::npos)
        << machine_->serial();
    EXPECT_TRUE(machine_->running());
    machine_->sendkey({"ret"});
    const auto status = machine_->wait_for_power_off(kPowerOffTimeout);
    ASSERT_TRUE(status.has_value()) << "the machine stayed on; serial console:\n"
                                    << machine_->serial();
    EXPECT_EQ(machine_->serial().find("starting"), std::string::npos) << machine_->serial();
}

TEST_F(OnQemu, TheIsoBootsUnderBios) {
    QemuMachine::Options options;
    options.boot = QemuMachine::Boot::Cdrom;
    boot(options);
    expect_screen("the menu, booted from the ISO", kBootTimeout);
    RecordProperty("seconds_to_menu", std::to_string(seconds_since_start()));
    std::printf("The menu showed %.1f s after QEMU started\n", seconds_since_start());
    machine_->sendkey({"esc"});
    expect_power_off_with_status_zero();
}

// Typed on a USB keyboard, the only keyboard of this machine's input.
TEST_F(OnQemu, TheIsoBootsUnderUefiWithAUsbKeyboard) {
    QemuMachine::Options options;
    options.boot = QemuMachine::Boot::Cdrom;
    options.firmware = QemuMachine::Firmware::Ovmf;
    options.usb_keyboard = true;
    boot(options);
    expect_screen("the menu, booted from the ISO", kBootTimeout);
    RecordProperty("seconds_to_menu", std::to_string(seconds_since_start()));
    std::printf("The menu showed %.1f s after QEMU started\n", seconds_since_start());
    type_and_expect({"Down"}, "the menu, its highlight moved by the USB keyboard");
    machine_->sendkey({"esc"});
    expect_power_off_with_status_zero();
}

}  // namespace
}  // namespace testpat::e2e
