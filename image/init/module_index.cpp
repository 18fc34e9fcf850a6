/*
 * Parses depmod's two text files into a map of modules and a list of alias patterns, then answers
 * queries from them without touching the system. Names are brought to one spelling by module_name
 * both when stored and when looked up by path_of and load_order, so '-' and '_' in a name are
 * interchangeable. The load order comes from a depth-first walk over the stored needs, and device
 * matching is a scan of the patterns in file order.
 */
#include "module_index.h"

#include <fnmatch.h>

#include <algorithm>

namespace testpat::image {

namespace {

// The views point into `text`, which must outlive them; the constructor copies what it keeps into
// strings. A newline at the very end adds no empty line.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const size_t end = line.find_first_of(" \t", start);
        // For the last word `end` is npos; the count is then larger than what is left and substr
        // stops at the end of the line.
        words.push_back(line.substr(start, end - start));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return words;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string module_name(std::string_view name_or_path) {
    // Without a '/', rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    name_or_path = name_or_path.substr(name_or_path.rfind('/') + 1);
    // Cutting at ".ko" drops a compression suffix too: "kernel/a/virtio-gpu.ko.xz" becomes
    // "virtio-gpu" here and "virtio_gpu" below.
    if (const size_t ko = name_or_path.find(".ko"); ko != std::string_view::npos)
        name_or_path = name_or_path.substr(0, ko);
    std::string name(name_or_path);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

ModuleIndex::ModuleIndex(std::string_view modules_dep, std::string_view modules_alias) {
    // "kernel/drivers/gpu/drm/tiny/bochs.ko: kernel/drivers/gpu/drm/drm_vram_helper.ko ..."
    for (const std::string_view line : lines_of(modules_dep)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view path = line.substr(0, colon);
        // The path is kept exactly as written, suffix included, because it is used to open the
        // file; only the key and the needs are turned into names.
        Module module{std::string(path), {}};
        for (const std::string_view needed : words_of(line.substr(colon + 1)))
            module.needs.push_back(module_name(needed));
        modules_[module_name(path)] = std::move(module);
    }
    // "alias pci:v00001234d00001111sv*sd*bc03sc00i00* bochs"
    for (const std::string_view line : lines_of(modules_alias)) {
        const std::vector<std::string_view> words = words_of(line);
        // Comments, blank lines and lines of another shape are passed over.
        if (words.size() != 3 || words[0] != "alias") continue;
        aliases_.push_back({std::string(words[1]), module_name(words[2])});
    }
}

std::string ModuleIndex::path_of(const std::string& name) const {
    const auto found = modules_.find(module_name(name));
    return found == modules_.end() ? std::string{} : found->second.path;
}

std::vector<std::string> ModuleIndex::load_order(const std::string& name,
                                                 const std::vector<std::string>& loaded) const {
    if (!contains(name)) return {};
    std::vector<std::string> order;
    std::vector<std::string> visiting;
    add_dependencies(module_name(name), order, visiting);
    // Loaded modules are dropped after the walk, not during it, so their own needs are still
    // visited and appear if they are not in `loaded`.
    std::erase_if(order,
                  [&](const std::string& module) { return image::contains(loaded, module); });
    return order;
}

// Depth first, a module after everything it needs. A cycle (which depmod
// refuses to write) cannot recur for ever: a module met again while its own
// needs are being added is passed over.
void ModuleIndex::add_dependencies(const std::string& name, std::vector<std::string>& order,
                                   std::vector<std::string>& visiting) const {
    if (image::contains(order, name) || image::contains(visiting, name)) return;
    const auto found = modules_.find(name);
    // A needed module the index does not hold is left out without a sign to the caller.
    if (found == modules_.end()) return;
    visiting.push_back(name);
    for (const std::string& needed : found->second.needs)
        add_dependencies(needed, order, visiting);
    visiting.pop_back();
    // Added only once its needs are in. If a needs b and c, and b needs c, the walk for a gives c,
    // b, a; the second meeting with c finds it in `order`.
    order.push_back(name);
}

std::vector<std::string> ModuleIndex::modules_for_device(std::string_view modalias) const {
    const std::string device(modalias);
    std::vector<std::string> modules;
    for (const Alias& alias : aliases_) {
        // With no flags '*' also matches '/'. Several patterns of one module can fit the same
        // device, so a module already found is not added again.
        if (fnmatch(alias.pattern.c_str(), device.c_str(), 0) == 0 &&
            !image::contains(modules, alias.module))
            modules.push_back(alias.module);
    }
    return modules;
}

}  // namespace testpat::image
