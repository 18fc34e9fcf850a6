/*
 * Checks an index built from the text of modules.dep and modules.alias, which answers what to load
 * for a module, in which order, and which modules suit a device. The two texts spell names
 * differently (virtio-gpu.ko in one, virtio_gpu in the other), so names are brought to one form
 * before they are compared. A device's modalias leads to module names through the alias patterns,
 * and a name leads to its load order through the dependencies. An unknown name or device gives an
 * empty answer.
 */
#include "module_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testpat::image {
namespace {

using Names = std::vector<std::string>;

// As depmod writes them for a few of the image's modules: each module's
// line lists everything it needs, in no order the loader may rely on.
constexpr const char* kModulesDep =
    "kernel/drivers/gpu/drm/tiny/bochs.ko: kernel/drivers/gpu/drm/drm_ttm_helper.ko "
    "kernel/drivers/gpu/drm/drm_vram_helper.ko kernel/drivers/gpu/drm/drm_kms_helper.ko "
    "kernel/drivers/gpu/drm/ttm/ttm.ko kernel/drivers/gpu/drm/drm.ko\n"
    "kernel/drivers/gpu/drm/drm_vram_helper.ko: kernel/drivers/gpu/drm/drm_kms_helper.ko "
    "kernel/drivers/gpu/drm/drm_ttm_helper.ko kernel/drivers/gpu/drm/ttm/ttm.ko "
    "kernel/drivers/gpu/drm/drm.ko\n"
    "kernel/drivers/gpu/drm/drm_ttm_helper.ko: kernel/drivers/gpu/drm/ttm/ttm.ko "
    "kernel/drivers/gpu/drm/drm.ko\n"
    "kernel/drivers/gpu/drm/ttm/ttm.ko: kernel/drivers/gpu/drm/drm.ko\n"
    "kernel/drivers/gpu/drm/drm_kms_helper.ko: kernel/drivers/gpu/drm/drm.ko\n"
    "kernel/drivers/gpu/drm/drm.ko:\n"
    "kernel/drivers/gpu/drm/virtio/virtio-gpu.ko: kernel/drivers/gpu/drm/drm_kms_helper.ko "
    "kernel/drivers/gpu/drm/drm.ko kernel/drivers/virtio/virtio.ko\n"
    "kernel/drivers/virtio/virtio.ko:\n"
    "kernel/drivers/input/evdev.ko:\n";

// The two bochs patterns differ only in the subclass, sc00 and sc80, so each of the two bochs
// devices tested below matches just one of them. The comment and the malformed line must be passed
// over without spoiling the aliases around them.
constexpr const char* kModulesAlias =
    "# Aliases extracted from modules themselves.\n"
    "alias pci:v00001234d00001111sv*sd*bc03sc00i00* bochs\n"
    "alias pci:v00001234d00001111sv*sd*bc03sc80i00* bochs\n"
    "alias virtio:d00000010v* virtio_gpu\n"
    "alias pci:v*d*sv*sd*bc03sc*i* fallback_display\n"
    "malformed line\n";

// The directory goes, then everything from ".ko" on, so a compressed xhci-pci.ko.xz loses both
// endings, and dashes become underscores. A name already in that form comes back unchanged.
TEST(ModuleIndex, NamesAsTheKernelKnowsThem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bochs", "bochs"},
        {"virtio-gpu", "virtio_gpu"},
        {"kernel/drivers/gpu/drm/virtio/virtio-gpu.ko", "virtio_gpu"},
        {"hid-generic.ko", "hid_generic"},
        {"kernel/drivers/usb/host/xhci-pci.ko.xz", "xhci_pci"},
    };
    for (const auto& [given, name] : cases)
        EXPECT_EQ(module_name(given), name) << given;
}

TEST(ModuleIndex, EveryModuleComesAfterWhatItNeeds) {
    const ModuleIndex index(kModulesDep, kModulesAlias);
    const Names order = index.load_order("bochs");
    // The five modules bochs needs and bochs itself. drm is needed by all the other five and must
    // still come only once.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.back(), "bochs");
    // A name that is missing from the order gets position 6, one past the last, so a needed module
    // that was left out fails the comparison below.
    const auto at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    // Each pair: the first is needed by the second.
    const std::vector<std::pair<std::string, std::string>> needs = {
        {"drm", "ttm"},
        {"drm", "drm_kms_helper"},
        {"ttm", "drm_ttm_helper"},
        {"drm_kms_helper", "drm_vram_helper"},
        {"drm_ttm_helper", "drm_vram_helper"},
        {"drm_vram_helper", "bochs"}};
    // Only the pairs are checked, not one exact order: ttm and drm_kms_helper, for example, do not
    // need each other and may come either way round.
    for (const auto& [needed, by] : needs)
        EXPECT_LT(at(needed), at(by)) << needed << " before " << by;
}

TEST(ModuleIndex, WhatIsLoadedAlreadyIsLeftOut) {
    const ModuleIndex index(kModulesDep, kModulesAlias);
    // virtio-gpu needs drm_kms_helper, drm and virtio. The first two are loaded, which leaves
    // virtio and then the module itself. The loaded names have underscores although the module is
    // asked for with a dash.
    EXPECT_EQ(index.load_order("virtio-gpu", {"drm", "drm_kms_helper"}),
              (Names{"virtio", "virtio_gpu"}));
    // When the module itself is loaded already there is nothing left to do, so the order is empty.
    EXPECT_EQ(index.load_order("virtio_gpu", {"drm", "drm_kms_helper", "virtio", "virtio_gpu"}),
              Names{});
    EXPECT_EQ(index.load_order("evdev"), Names{"evdev"});
}

// An empty order also comes back for a module that is loaded already, so only contains() or an
// empty path tells a caller that the image does not have it.
TEST(ModuleIndex, AModuleNotInTheImageLoadsNothing) {
    const ModuleIndex index(kModulesDep, kModulesAlias);
    EXPECT_FALSE(index.contains("amdgpu"));
    EXPECT_EQ(index.load_order("amdgpu"), Names{});
    EXPECT_EQ(index.path_of("amdgpu"), "");
    EXPECT_EQ(index.path_of("virtio-gpu"), "kernel/drivers/gpu/drm/virtio/virtio-gpu.ko");
}

// Each of the two needs the other, so no order can satisfy both. When b asks for a, the module
// that started it all, a must count as taken: b goes in first, and a, the one asked for, still
// comes last.
TEST(ModuleIndex, ACycleEnds) {
    const ModuleIndex index("a.ko: b.ko\nb.ko: a.ko\n", "");
    EXPECT_EQ(index.load_order("a"), (Names{"b", "a"}));
}

// The alias is the pattern and the modalias the plain text. For the first device, sv* takes in
// sv00001AF4 and the closing * may match nothing at all. The network card fails the catch-all
// pattern because its class is bc02, not bc03.
TEST(ModuleIndex, DevicesFindTheirDriversByModalias) {
    const ModuleIndex index(kModulesDep, kModulesAlias);
    struct Case {
        std::string modalias;
        Names modules;
    };
    const std::vector<Case> cases = {
        // QEMU's standard VGA: its own driver first, the catch-all after.
        {"pci:v00001234d00001111sv00001AF4sd00001100bc03sc00i00", {"bochs", "fallback_display"}},
        {"pci:v00001234d00001111sv00000000sd00000000bc03sc80i00", {"bochs", "fallback_display"}},
        {"virtio:d00000010v00001AF4", {"virtio_gpu"}},
        {"virtio:d00000001v00001AF4", {}},
        // An Intel display adapter: no driver of its own in this index.
        {"pci:v00008086d00003E92sv00001028sd0000085Abc03sc00i00", {"fallback_display"}},
        // A network card, a keyboard's input device: nothing.
        {"pci:v00008086d0000100Esv00008086sd0000001Ebc02sc00i00", {}},
        {"input:b0011v0001p0001eAB41-e0,1,4,11,14,k71,72,ramlsfw", {}},
    };
    // The lists are compared in order, so a device's own driver must stand before the catch-all,
    // not merely be among the answers.
    for (const Case& c : cases)
        EXPECT_EQ(index.modules_for_device(c.modalias), c.modules) << c.modalias;
}

}  // namespace
}  // namespace testpat::image
