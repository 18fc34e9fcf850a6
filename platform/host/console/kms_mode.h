// Display modes in the kernel's terms (drmModeModeInfo): the VGA's own
// signals as modes testpat defines, whatever the connector lists, and how
// often a mode refreshes.
#pragma once

#include <xf86drmMode.h>

#include "vga/retrace.h"
#include "vga/video_mode.h"

namespace platform::host::console_host {

// The signal a VGA sends in `mode`: its pixel clock, blanking and sync as
// the VGA's CRTC made them, and the sync polarities that tell a monitor of
// the time which mode it is.
drmModeModeInfo vga_mode_info(vga::Mode mode);

// One frame of `mode`; a mode that says nothing of its clock counts as
// 60 Hz.
vga::Duration frame_period(const drmModeModeInfo& mode);

}  // namespace platform::host::console_host
