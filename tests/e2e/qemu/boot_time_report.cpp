// testpat-boot-time-report: how long testpat's boot image takes from
// QEMU's start to the menu on the screen, booted from its ISO as a CD under
// TCG: under SeaBIOS with a PS/2 keyboard, and under OVMF with a USB
// keyboard on xHCI, as a PC has. Each image is a folder that
// `scripts/image --out` filled; several are booted one after another,
// round after round, so that a busy machine slows them alike.
//
//   testpat-boot-time-report [--rounds N] [--firmware bios|uefi|both] DIR...
//
// For each boot: the time to testpat's first line on the serial console,
// the time to the first screendump that is the menu pixel for pixel (the
// picture the QEMU tests expect of it), and the processor time QEMU had used by then,
// which a busy machine changes far less than the time. Then, for each image
// and firmware, minimum / median / maximum. It reports; it fails only
// where an image does not reach its menu.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qemu_machine.h"
#include "screen_match.h"

namespace {

using namespace testpat::e2e;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kMenuTimeout = 180s;
constexpr auto kLookInterval = 100ms;

struct Boot {
    double started = -1;  // s, testpat's first line; -1 where it was not seen
    double menu = 0;      // s
    double cpu = 0;       // s of QEMU's processor time at the menu
};

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

std::string scratch_folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/testpat-boot-time-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::optional<Boot> boot_to_menu(const QemuTools& tools, const BootImage& image,
                                 QemuMachine::Firmware firmware, const std::string& scratch) {
    QemuMachine::Options options;
    options.boot = QemuMachine::Boot::Cdrom;
    options.firmware = firmware;
    options.usb_keyboard = firmware == QemuMachine::Firmware::Ovmf;
    const Clock::time_point start = Clock::now();
    QemuMachine machine(tools, image, options, scratch);
    Boot boot;
    // The menu's picture for each size the display takes on the way (the
    // firmware's, grub's, the console's), made once: a look must be quick
    // for the times to be.
    std::map<std::pair<int, int>, std::vector<uint32_t>> menus;
    const bool shown = eventually(
        [&] {
            if (boot.started < 0 &&
                machine.serial().find("testpat-boot: starting") != std::string::npos)
                boot.started = seconds(Clock::now() - start);
            const Screenshot shot = machine.screendump();
            auto menu = menus.find({shot.width, shot.height});
            if (menu == menus.end())
                menu = menus
                           .emplace(std::pair{shot.width, shot.height},
                                    screen_at(shot.width, shot.height, {}, 1))
                           .first;
            return shot.pixels == menu->second;
        },
        kMenuTimeout, kLookInterval);
    if (!shown) return std::nullopt;
    boot.menu = seconds(Clock::now() - start);
    boot.cpu = std::chrono::duration<double>(machine.cpu_time()).count();
    return boot;
}

std::string spread(std::vector<double> values) {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f / %5.2f / %5.2f", values.front(), median,
                  values.back());
    return text;
}

const char* name_of(QemuMachine::Firmware firmware) {
    return firmware == QemuMachine::Firmware::Ovmf ? "OVMF" : "SeaBIOS";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::vector<QemuMachine::Firmware> firmwares = {QemuMachine::Firmware::SeaBios,
                                                    QemuMachine::Firmware::Ovmf};
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (arg == "--firmware" && i + 1 < argc) {
            const std::string which = argv[++i];
            if (which == "bios")
                firmwares = {QemuMachine::Firmware::SeaBios};
            else if (which == "uefi")
                firmwares = {QemuMachine::Firmware::Ovmf};
            else if (which != "both")
                rounds = 0;
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.empty() || rounds < 1) {
        std::fprintf(stderr,
                     "usage: testpat-boot-time-report [--rounds N] [--firmware bios|uefi|both] "
                     "DIR...\n");
        return 2;
    }
    const QemuTools tools;
    if (const std::string missing = tools.missing(); !missing.empty()) {
        std::fprintf(stderr, "testpat-boot-time-report: %s\n", missing.c_str());
        return 1;
    }
    // Only the ISO is booted: an image of an older tree will do.
    for (const std::string& folder : folders) {
        if (const std::string iso = BootImage::in(folder).iso; !std::filesystem::exists(iso)) {
            std::fprintf(stderr, "testpat-boot-time-report: no %s (scripts/image --out %s)\n",
                         iso.c_str(), folder.c_str());
            return 1;
        }
    }
    const std::string scratch = scratch_folder();
    if (scratch.empty()) {
        std::perror("testpat-boot-time-report: a scratch folder");
        return 1;
    }
    std::map<std::pair<std::string, QemuMachine::Firmware>, std::vector<Boot>> boots;
    for (int round = 1; round <= rounds; ++round) {
        for (const std::string& folder : folders) {
            for (const QemuMachine::Firmware firmware : firmwares) {
                const std::optional<Boot> boot =
                    boot_to_menu(tools, BootImage::in(folder), firmware, scratch);
                if (!boot) {
                    std::fprintf(stderr, "testpat-boot-time-report: %s under %s showed no menu\n",
                                 folder.c_str(), name_of(firmware));
                    std::filesystem::remove_all(scratch);
                    return 1;
                }
                std::printf(
                    "round %d, %s, %s: testpat started at %.2f s, the menu at %.2f s, "
                    "QEMU's processor time %.2f s\n",
                    round, folder.c_str(), name_of(firmware), boot->started, boot->menu, boot->cpu);
                std::fflush(stdout);
                boots[{folder, firmware}].push_back(*boot);
            }
        }
    }
    std::filesystem::remove_all(scratch);
    std::printf("\n%d rounds; seconds from QEMU's start, minimum / median / maximum\n\n", rounds);
    std::printf("%-40s %-8s %-22s %-22s %s\n", "image", "firmware", "testpat started", "the menu",
                "QEMU's processor time");
    for (const std::string& folder : folders) {
        for (const QemuMachine::Firmware firmware : firmwares) {
            std::vector<double> started, menu, cpu;
            for (const Boot& boot : boots[{folder, firmware}]) {
                if (boot.started >= 0) started.push_back(boot.started);
                menu.push_back(boot.menu);
                cpu.push_back(boot.cpu);
            }
            std::printf("%-40s %-8s %-22s %-22s %s\n", folder.c_str(), name_of(firmware),
                        spread(started).c_str(), spread(menu).c_str(), spread(cpu).c_str());
        }
    }
    return 0;
}
