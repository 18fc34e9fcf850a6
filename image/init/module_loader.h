// Loads the image's kernel modules: by name, or those whose devices the
// machine has, found as udev finds them at boot: every device's modalias
// matched against the modules' aliases, again and again while a module
// just loaded brings new devices (virtio_pci the virtio GPU, a USB host
// controller its hubs). A module packed with xz is unpacked first.
#pragma once

#include <string>
#include <vector>

#include "module_index.h"

namespace testpat::image {

class ModuleLoader {
  public:
    // `folder` holds modules.dep, modules.alias and the files they name.
    explicit ModuleLoader(std::string folder);

    void load(const std::string& name);
    void load_for_devices();

    // What did not load, one line each ("bochs: Operation not permitted").
    const std::vector<std::string>& failures() const { return failures_; }

  private:
    bool insert(const std::string& name);

    std::string folder_;
    ModuleIndex index_;
    std::vector<std::string> tried_;
    std::vector<std::string> loaded_;
    std::vector<std::string> failures_;
};

// Whether the machine has a USB host controller that a driver drives.
bool has_usb_host_controller();

// The names listed in a file of the folder (modules.always), one or more a
// line, '#' starting a comment.
std::vector<std::string> listed_modules(const std::string& path);

}  // namespace testpat::image
