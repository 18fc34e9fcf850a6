// A virtual PC for a test: QEMU under TCG, booting testpat's image straight
// from its kernel and initramfs (PVH under SeaBIOS, the EFI stub under
// OVMF) or from the ISO as a CD, with a display adapter, a keyboard that is
// plugged in for the whole run, and its first serial port written to a
// file. The test drives it through the QEMU monitor: sendkey types, as a
// person would, and screendump shows what the display shows.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testbed/x_server.h"
#include "testbed_names.h"

namespace testpat::e2e {

// What the tests boot: the files scripts/image leaves.
struct BootImage {
    std::string vmlinux;  // the kernel unpacked, for PVH
    std::string vmlinuz;  // the kernel as the package has it, for the EFI stub
    std::string initrd;
    std::string iso;
    std::string kernel_options;  // a file: the command line grub gives the kernel
    // The image built for this tree's tests.
    static BootImage of_build();
    // The image scripts/image --out left in `folder`.
    static BootImage in(const std::string& folder);
    // Why it cannot be booted, or empty.
    std::string missing() const;
};

struct QemuTools {
    std::string qemu = find_on_path("qemu-system-x86_64");
    std::string ovmf = "/usr/share/ovmf/OVMF.fd";
    // Why the tests cannot run here, or empty.
    std::string missing() const;
};

class QemuMachine {
  public:
    enum class Firmware { SeaBios, Ovmf };
    enum class Boot { Kernel, Cdrom };

    struct Options {
        Firmware firmware = Firmware::SeaBios;
        Boot boot = Boot::Kernel;
        // The kernel's command line after the image's own, when booted from
        // the kernel.
        std::string kernel_arguments = "";
        // QEMU's -device for the display adapter.
        std::string display_device = "VGA";
        std::string cpu = "max";
        // A USB keyboard on an xHCI controller instead of the PS/2 one.
        bool usb_keyboard = false;
    };

    // Starts the machine; throws std::runtime_error when QEMU does not
    // come up with its monitor.
    QemuMachine(const QemuTools& tools, const BootImage& image, const Options& options,
                const std::string& scratch_dir);
    ~QemuMachine();
    QemuMachine(const QemuMachine&) = delete;
    QemuMachine& operator=(const QemuMachine&) = delete;

    // What the machine has written to its serial port so far.
    std::string serial() const;
    bool wait_for_serial(const std::string& text, std::chrono::milliseconds timeout) const;

    // QEMU's key names ("down", "ret", "ctrl-pgup"), pressed one after
    // another.
    void sendkey(const std::vector<std::string>& keys);
    Screenshot screendump();

    // A command of the human monitor; its output.
    std::string monitor(const std::string& command);

    // Waits for QEMU to end (the machine powered off); its status.
    std::optional<ExitStatus> wait_for_power_off(std::chrono::milliseconds timeout);
    bool running() { return qemu_->running(); }
    // The processor time QEMU has used so far.
    std::chrono::milliseconds cpu_time() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(qemu_->cpu_time());
    }

  private:
    std::string qmp(const std::string& command_json);
    std::string read_reply();

    std::string scratch_dir_;
    std::string serial_path_;
    std::unique_ptr<Process> qemu_;
    int monitor_ = -1;
    std::string pending_;
    int shots_ = 0;
};

// A key of the snapshot tool's scripts ("Down", "Ctrl+PgUp") as QEMU names
// it for sendkey.
std::string qemu_key(const std::string& script_key);

}  // namespace testpat::e2e
