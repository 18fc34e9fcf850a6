// What the tests of several displays share: a private Xorg with two
// monitors side by side and no window manager, the documented place of the
// picture on a display, and the real testpat started on the server.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "e2e_fixture.h"

namespace testpat::e2e {

// The 16 colours of the palette as the screen shows them.
const std::set<uint32_t>& palette_colours();

// Every colour on the screen.
std::set<uint32_t> colours_of(const Screenshot& shot);
// The lines of `text` (a standard error) that testpat wrote: SDL's X
// library may add lines of its own, about a missing extension.
std::vector<std::string> testpat_lines(const std::string& text);

// How many pixels of each colour there are within `g`.
std::map<uint32_t, int> colours_in(const Screenshot& shot, Geometry g);

// The 4:3 area every mode fills on a display of `display` by default: the
// largest that fits, centred.
Geometry picture_area(Geometry display);

// A `width` x `height` area in the middle of `display`.
Geometry centred_on(Geometry display, int width, int height);
// The window Alt+Enter opens on `display`: nine tenths of it, 4:3, in its
// middle.
Geometry window_on(Geometry display);

// Of `to` screen pixels showing `from` source pixels enlarged, sampled at
// pixel centres, the first that shows source pixel `at`.
int first_showing(int at, int from, int to);

// The whole menu, entry `entry` (0 to 7) highlighted, over `area`.
bool shows_menu_of(const Screenshot& shot, int entry, Geometry area);

// Whether every pixel of `g` on the screen in `shot` is `colour`.
bool all_of_colour(const Screenshot& shot, Geometry g, uint32_t colour);

// Black everywhere on the screen around `g`.
bool black_around(const Screenshot& shot, Geometry g);

// How the picture of `source_width` x `source_height` pixels in `a` within
// `in_a` differs from the one in `b` within `in_b`, each enlarged to its
// area by sampling at pixel centres: every source pixel is compared where it
// shows. Empty when they are the same; otherwise where, with both pictures
// saved.
std::string picture_difference(const Screenshot& a, Geometry in_a, const Screenshot& b,
                               Geometry in_b, int source_width, int source_height);
// The same, quietly, for waiting until it holds.
bool same_picture(const Screenshot& a, Geometry in_a, const Screenshot& b, Geometry in_b,
                  int source_width, int source_height);

// 1024x768 at 50 Hz on the left and 800x600 at 100 Hz to its right, rates
// that neither mode has (60 and 70 Hz), and whose periods are whole
// milliseconds: the dummy driver counts its blanks in those.
class OnTwoDisplays : public OnXvfb {
  protected:
    static constexpr Head kLeft{1024, 768, 50};
    static constexpr Head kRight{800, 600, 100};

    std::string missing_tools() const override;
    std::unique_ptr<XServer> start_server() override;

    Geometry left() const { return x->heads().at(0); }
    Geometry right() const { return x->heads().at(1); }
};

// A server whose RandR monitors are made with xrandr --setmonitor once it
// is up: outputs joined into one, or one output split into several.
class OnMonitors : public OnXvfb {
  protected:
    void SetUp() override;
    std::string missing_tools() const override;
    // xrandr `option` `arguments` on the server.
    void xrandr(const std::string& option, const std::vector<std::string>& arguments);
    // The arguments of each --setmonitor: name, geometry, outputs.
    virtual std::vector<std::vector<std::string>> monitors() const = 0;
};

// The real testpat on the fixture's server, its standard error kept.
class TestpatRun {
  public:
    // `arguments` follow the program's name on its command line.
    TestpatRun(XServer& x, const std::string& stderr_path,
               const std::vector<std::string>& arguments = {});

    Process& process() { return *process_; }
    std::string stderr_text() const { return read_file(stderr_path_); }

    // Screenshots until `shows` holds, or `timeout` passes; the last one
    // taken stays in `last`.
    bool wait_for_screen(const std::function<bool(const Screenshot&)>& shows,
                         std::chrono::milliseconds timeout = kStartDeadline);
    // Screenshots until the menu, with `entry` highlighted, fills the
    // picture area of the window at `window` with black around it; empty
    // then, or what the last one got wrong.
    std::string await_menu(int entry, Geometry window,
                           std::chrono::milliseconds timeout = kStartDeadline);
    // The process's mapped window, once it has one.
    Window window();
    // Waits until the window stands at `g`.
    bool wait_for_geometry(Geometry g, std::chrono::milliseconds timeout = kShowDeadline);

    Screenshot last;

  private:
    XServer& x_;
    std::string stderr_path_;
    std::unique_ptr<Process> process_;
};

}  // namespace testpat::e2e
