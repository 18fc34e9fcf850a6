// Waits for the device testpat shows its picture on. A GPU's driver makes
// its DRM device while it loads, mostly, but may finish later (a probe put
// off until something it needs is there); the firmware's framebuffer is
// there from the start. So: a DRM device as soon as there is one; the
// framebuffer at once where no display adapter has a driver that could
// make one; and no wait longer than `limit`.
#pragma once

#include <chrono>
#include <string>

namespace testpat::image {

enum class DisplayDevice { Drm, Framebuffer, None };

DisplayDevice wait_for_display(std::chrono::milliseconds limit);

std::string describe(DisplayDevice device);

}  // namespace testpat::image
