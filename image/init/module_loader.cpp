/*
 * Loads kernel modules by name or for the devices present, using the index for what each one needs
 * and in which order. A request goes through load, which asks for the load order and passes each
 * module to insert; that opens the file and gives it to the kernel, unpacked first if it is an xz
 * file. tried_ holds the names asked for, loaded_ the modules the kernel accepted, dependencies
 * included. Failures are gathered as text for the caller and do not stop later requests.
 */
#include "module_loader.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "xz_stream.h"

namespace testpat::image {

namespace {

// A file that cannot be opened gives an empty text, so a missing index or list acts like an empty
// one.
std::string file_text(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every device's modalias on every bus, as sysfs has them now.
std::vector<std::string> device_modaliases() {
    namespace fs = std::filesystem;
    std::vector<std::string> aliases;
    std::error_code error;
    for (const fs::directory_entry& bus : fs::directory_iterator("/sys/bus", error)) {
        std::error_code device_error;
        for (const fs::directory_entry& device :
             fs::directory_iterator(bus.path() / "devices", device_error)) {
            std::ifstream file(device.path() / "modalias");
            std::string alias;
            // Devices without a modalias file, or with an empty one, have nothing to match and are
            // skipped.
            if (std::getline(file, alias) && !alias.empty()) aliases.push_back(alias);
        }
    }
    return aliases;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// EEXIST: built into the kernel, or loaded already.
bool kernel_took(long result, int error, std::string& why) {
    // `error` counts only when the call failed; after a success errno may still hold an older
    // value.
    if (result == 0 || error == EEXIST) return true;
    why = std::strerror(error);
    return false;
}

bool insert_file(int fd, std::string& why) {
    // The kernel reads the module through the descriptor itself; the empty string means no module
    // parameters.
    const long result = syscall(SYS_finit_module, fd, "", 0);
    return kernel_took(result, errno, why);
}

bool read_all(int fd, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // errno is left as read set it, for the caller to turn into a message.
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

// This kernel unpacks no module itself: init unpacks it and hands the
// kernel the module's bytes.
bool insert_unpacked(int fd, std::string& why) {
    std::string packed;
    if (!read_all(fd, packed)) {
        why = std::strerror(errno);
        return false;
    }
    const std::optional<std::string> module = unpack_xz(packed, why);
    if (!module) return false;
    const long result = syscall(SYS_init_module, module->data(), module->size(), "");
    return kernel_took(result, errno, why);
}

}  // namespace

bool has_usb_host_controller() {
    // Each controller's root hub is a USB device named usb<bus>, there as
    // soon as the controller's driver has it.
    std::error_code error;
    for (const std::filesystem::directory_entry& device :
         std::filesystem::directory_iterator("/sys/bus/usb/devices", error)) {
        // Tells root hubs such as "usb1" from attached devices and interfaces, whose names start
        // with the bus number, as in "1-2".
        if (device.path().filename().string().starts_with("usb")) return true;
    }
    return false;
}

std::vector<std::string> listed_modules(const std::string& path) {
    std::istringstream text(file_text(path));
    std::vector<std::string> names;
    std::string line;
    while (std::getline(text, line)) {
        // Drops a comment from '#' on; without one, find gives npos and the whole line stays. A
        // line may hold several names.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name;
        while (words >> name)
            names.push_back(name);
    }
    return names;
}

// Both index texts are read through folder_, so folder_ must be declared before index_ in the
// class: members are initialised in that order, whatever this list says.
ModuleLoader::ModuleLoader(std::string folder)
    : folder_(std::move(folder)),
      index_(file_text(folder_ + "/modules.dep"), file_text(folder_ + "/modules.alias")) {}

void ModuleLoader::load(const std::string& name) {
    const std::string wanted = module_name(name);
    // A name is taken up once, whether it loaded or failed. One that came in earlier as a
    // dependency is not in tried_, but its load order leaves out what is loaded, so it is not
    // inserted again.
    if (contains(tried_, wanted)) return;
    tried_.push_back(wanted);
    if (!index_.contains(wanted)) {
        failures_.push_back(wanted + ": not in the image");
        return;
    }
    for (const std::string& module : index_.load_order(wanted, loaded_)) {
        if (!insert(module)) return;  // what needs it cannot load either
    }
}

void ModuleLoader::load_for_devices() {
    // A loaded driver can bring up a bus with new devices on it, so the devices are read again
    // after each round. The loop ends when a round adds no name to tried_; modules that failed are
    // in it too, so they cannot keep it going.
    for (;;) {
        const size_t tried_before = tried_.size();
        for (const std::string& alias : device_modaliases()) {
            for (const std::string& module : index_.modules_for_device(alias))
                load(module);
        }
        if (tried_.size() == tried_before) return;
    }
}

bool ModuleLoader::insert(const std::string& name) {
    if (contains(loaded_, name)) return true;
    const std::string path = folder_ + "/" + index_.path_of(name);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failures_.push_back(name + ": " + std::strerror(errno));
        return false;
    }
    std::string why;
    // The path's form decides: an xz file is unpacked in memory and passed as bytes, any other is
    // passed as the open descriptor.
    const bool inserted = is_xz_file(path) ? insert_unpacked(fd, why) : insert_file(fd, why);
    close(fd);
    if (!inserted) {
        failures_.push_back(name + ": " + why);
        return false;
    }
    // Recorded only after the kernel took it, since load_order leaves out whatever is listed here.
    loaded_.push_back(name);
    return true;
}

}  // namespace testpat::image
