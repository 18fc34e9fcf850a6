// The configuration of a private Xorg on the dummy video driver: one
// monitor per head, each forced on at its place with a mode of its own
// size and refresh rate, and none of the system's configuration read.
#pragma once

#include <string>
#include <vector>

#include "testbed/x_server.h"

namespace testpat::testbed {

// A mode line named `name` for `head`: a blanking of a fifth of the picture
// across and a twentieth down, the pixel clock (in whole kilohertz, as Xorg
// keeps it) giving the refresh rate.
std::string mode_line(const std::string& name, const Head& head);

// The whole xorg.conf for `heads` left to right on a screen of `width` x
// `height`.
std::string xorg_dummy_configuration(const std::vector<Head>& heads, int width, int height);

}  // namespace testpat::testbed
