// The image's kernel modules as depmod describes them: modules.dep (each
// module's file and every module it needs) and modules.alias (the devices
// each module drives, as patterns of the devices' modalias strings).
//
// Pure: the files' text in, the order to load modules in out, so that the
// rules are tested without a kernel.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testpat::image {

// A module's name as the kernel knows it: the file's name without its
// folder and ".ko", '-' written '_' (virtio-gpu.ko is virtio_gpu).
std::string module_name(std::string_view name_or_path);

class ModuleIndex {
  public:
    ModuleIndex(std::string_view modules_dep, std::string_view modules_alias);

    bool contains(const std::string& name) const { return modules_.contains(module_name(name)); }
    // The file of a module, relative to the modules' folder.
    std::string path_of(const std::string& name) const;

    // What loading `name` loads, in order: every module it needs before
    // it, each once, and `name` last. Modules in `loaded` are left out.
    // Empty for a module the index does not hold.
    std::vector<std::string> load_order(const std::string& name,
                                        const std::vector<std::string>& loaded = {}) const;

    // The modules that drive a device of this modalias, in the order the
    // alias file names them.
    std::vector<std::string> modules_for_device(std::string_view modalias) const;

  private:
    struct Module {
        std::string path;
        std::vector<std::string> needs;  // names
    };
    struct Alias {
        std::string pattern;
        std::string module;
    };
    void add_dependencies(const std::string& name, std::vector<std::string>& order,
                          std::vector<std::string>& visiting) const;

    std::map<std::string, Module> modules_;
    std::vector<Alias> aliases_;
};

}  // namespace testpat::image
