/*
 * Builds the text of an xorg.conf in memory, one section after another, and returns it without
 * touching a file. Each head yields a Monitor section around its computed mode line; the single
 * Device section then ties those monitors to the driver's outputs by index, and one Screen spans
 * them all.
 */
#include "testbed/xorg_dummy_config.h"

#include <iomanip>
#include <sstream>

namespace testpat::testbed {

std::string mode_line(const std::string& name, const Head& head) {
    // Rounded up to a multiple of 8: a width of 1024 gives 1235, then 1232.
    const int h_total = (head.width + head.width / 5 + 7) / 8 * 8;
    const int v_total = head.height + head.height / 20 + 3;
    // Widened to long before multiplying, since large modes at high rates exceed an int. 1232 x
    // 809 x 60 Hz rounds to 59801 kHz.
    const long clock_khz = (static_cast<long>(h_total) * v_total * head.refresh_hz + 500) / 1000;
    const int h_sync = head.width + (h_total - head.width) / 4;
    const int v_sync = head.height + 1;
    std::ostringstream line;
    // The kilohertz remainder is padded to three digits, so 45 prints as .045, not .45.
    line << "Modeline \"" << name << "\" " << clock_khz / 1000 << "." << std::setw(3)
         << std::setfill('0') << clock_khz % 1000 << " " << head.width << " " << h_sync << " "
         << h_sync + 8 * ((h_total - head.width) / 32 + 1) << " " << h_total << " " << head.height
         << " " << v_sync << " " << v_sync + 3 << " " << v_total;
    return line.str();
}

// The dummy driver's outputs DUMMY0, DUMMY1, ... each get a monitor of
// their own; no input devices beyond the core ones (keys come through
// XTEST).
std::string xorg_dummy_configuration(const std::vector<Head>& heads, int width, int height) {
    std::ostringstream conf;
    conf << "Section \"ServerFlags\"\n"
            "  Option \"AutoAddDevices\" \"false\"\n"
            "  Option \"AutoEnableDevices\" \"false\"\n"
            "  Option \"DontVTSwitch\" \"true\"\n"
            "EndSection\n";
    int x = 0;
    for (size_t i = 0; i < heads.size(); ++i) {
        const std::string name = "head" + std::to_string(i);
        // The wide sync ranges keep Xorg from rejecting the mode; PreferredMode must repeat the
        // mode line's name.
        conf << "Section \"Monitor\"\n"
             << "  Identifier \"" << name << "\"\n"
             << "  HorizSync 1-1000\n  VertRefresh 1-1000\n"
             << "  " << mode_line(name, heads[i]) << "\n"
             << "  Option \"PreferredMode\" \"" << name << "\"\n"
             << "  Option \"Position\" \"" << x << " 0\"\n"
             << "  Option \"Enable\" \"true\"\n"
             << "EndSection\n";
        // The next head starts at this one's right edge.
        x += heads[i].width;
    }
    // VideoRam is in KiB: four bytes a pixel plus 1024 spare, so 1024x768 gives 4096.
    conf << "Section \"Device\"\n"
            "  Identifier \"dummy\"\n"
            "  Driver \"dummy\"\n"
         << "  VideoRam " << static_cast<long>(width) * height * 4 / 1024 + 1024 << "\n";
    // These names must match the Monitor identifiers written above.
    for (size_t i = 0; i < heads.size(); ++i)
        conf << "  Option \"Monitor-DUMMY" << i << "\" \"head" << i << "\"\n";
    conf << "EndSection\n"
            "Section \"Screen\"\n"
            "  Identifier \"screen\"\n"
            "  Device \"dummy\"\n"
            "  DefaultDepth 24\n"
            "  SubSection \"Display\"\n"
            "    Depth 24\n"
         << "    Virtual " << width << " " << height << "\n"
         << "  EndSubSection\n"
            "EndSection\n";
    return conf.str();
}

}  // namespace testpat::testbed
