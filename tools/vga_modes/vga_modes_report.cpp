// testpat-vga-modes-report: what --vga-modes costs at start and at exit,
// side by side with a run without it, under a private Xorg with the dummy
// driver and one 1024x768 monitor at 60 Hz:
//
//   start-up   exec to the menu's first picture on the display, ms
//   to 720x400 exec to the monitor running the text mode's signal, ms
//   exit       SIGTERM to the process gone (reaped), ms
//   desktop    the process gone to the monitor back in the desktop's mode,
//              ms (the watcher gives it back)
//
// Runs alternate without and with the option; every figure is minimum /
// median / maximum, and as a share of a 70 Hz frame.
//
//   testpat-vga-modes-report [--runs N] <testpat binary>
//
// Needs Xorg, its dummy driver and root (Xorg reads a configuration of
// the caller's own only then). The monitor's changes are seen as RandR
// events on a connection of this program's, timed on arrival; testpat's
// side comes through TESTPAT_TRACE. Both clocks are CLOCK_MONOTONIC.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testbed/eventually.h"
#include "testbed/process.h"
#include "testbed/scratch_dir.h"
#include "testbed/x_server.h"

namespace {

using namespace std::chrono_literals;
using testpat::testbed::Clock;
using testpat::testbed::Process;
using testpat::testbed::XServer;

constexpr double kFrameMs = 1000.0 / 70.086;

double ms_since(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The monitor's CRTC as RandR events tell it, timed as they arrive.
class Monitor {
  public:
    explicit Monitor(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        if (display_ == nullptr) std::exit(1);
        int error_base = 0;
        XRRQueryExtension(display_, &event_base_, &error_base);
        XRRSelectInput(display_, DefaultRootWindow(display_), RRCrtcChangeNotifyMask);
        desktop_width_ = current_width();
    }
    ~Monitor() { XCloseDisplay(display_); }

    int desktop_width() const { return desktop_width_; }

    // Waits for a CRTC to become `width` wide; when it did, or nullopt.
    std::optional<Clock::time_point> wait_for_width(int width, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                const auto arrived = Clock::now();
                if (event.type != event_base_ + RRNotify) continue;
                const auto& notify = reinterpret_cast<const XRRCrtcChangeNotifyEvent&>(event);
                if (notify.subtype == RRNotify_CrtcChange && notify.mode != 0 &&
                    static_cast<int>(notify.width) == width)
                    return arrived;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd readable{ConnectionNumber(display_), POLLIN, 0};
            poll(&readable, 1, static_cast<int>(left.count()));
        }
    }

  private:
    int current_width() {
        XRRScreenResources* res =
            XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
        int width = 0;
        for (int i = 0; res != nullptr && i < res->ncrtc && width == 0; ++i) {
            XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, res, res->crtcs[i]);
            if (crtc != nullptr && crtc->mode != 0) width = static_cast<int>(crtc->width);
            if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
        }
        if (res != nullptr) XRRFreeScreenResources(res);
        return width;
    }

    Display* display_;
    int event_base_ = 0;
    int desktop_width_ = 0;
};

std::optional<int64_t> first_trace_ns(const std::string& path) {
    std::ifstream in(path);
    std::string kind;
    int64_t ns = 0;
    if (in >> kind >> ns) return ns;
    return std::nullopt;
}

int64_t ns_of(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

using Figures = std::map<std::string, std::vector<double>>;

bool one_run(const std::string& binary, bool vga_modes, const XServer& x,
             const testpat::testbed::ScratchDir& scratch, Monitor& monitor, Figures& figures) {
    const std::string trace = scratch / "trace.txt";
    unlink(trace.c_str());
    std::vector<std::string> argv = {binary};
    if (vga_modes) argv.push_back("--vga-modes");
    const std::string kind = vga_modes ? " --vga-modes" : "";
    const auto exec = Clock::now();
    Process testpat({argv,
                     testpat::testbed::environment_with(
                         {"DISPLAY=" + x.display(), "TESTPAT_TRACE=" + trace}, {"WAYLAND_DISPLAY"}),
                     "/dev/null", "/dev/null"});
    if (vga_modes) {
        const auto switched = monitor.wait_for_width(720, 10s);
        if (!switched) return false;
        figures["exec to 720x400 on the monitor" + kind].push_back(ms_since(exec, *switched));
    }
    std::optional<int64_t> shown;
    testpat::testbed::eventually([&] { return (shown = first_trace_ns(trace)).has_value(); }, 10s,
                                 1ms);
    if (!shown) return false;
    figures["start-up, exec to the menu's first picture" + kind].push_back((*shown - ns_of(exec)) /
                                                                           1e6);
    std::this_thread::sleep_for(300ms);

    const auto asked = Clock::now();
    testpat.send(SIGTERM);
    if (!testpat.wait_for(10s)) return false;
    const auto gone = Clock::now();
    figures["exit, SIGTERM to the process gone" + kind].push_back(ms_since(asked, gone));
    if (vga_modes) {
        const auto back = monitor.wait_for_width(monitor.desktop_width(), 5s);
        if (!back) return false;
        figures["the process gone to the desktop's mode back" + kind].push_back(
            ms_since(gone, *back));
    }
    std::this_thread::sleep_for(200ms);
    return true;
}

std::string spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    char text[160];
    const double median = v[v.size() / 2];
    std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f ms (median %.2f frames)", v.front(),
                  median, v.back(), median / kFrameMs);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::string binary;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            binary = arg;
        }
    }
    if (binary.empty() || runs < 1) {
        std::fprintf(stderr, "usage: testpat-vga-modes-report [--runs N] <testpat binary>\n");
        return 2;
    }
    if (binary.find('/') == std::string::npos) binary = testpat::testbed::find_on_path(binary);
    if (binary.empty()) {
        std::fprintf(stderr, "testpat-vga-modes-report: no such program\n");
        return 2;
    }
    if (geteuid() != 0) {
        std::fprintf(stderr,
                     "testpat-vga-modes-report: Xorg with its own configuration needs root\n");
        return 1;
    }
    const testpat::testbed::ScratchDir scratch("testpat-vga-modes-report");
    std::unique_ptr<XServer> x;
    try {
        x = std::make_unique<XServer>(testpat::testbed::XTools{},
                                      std::vector<testpat::testbed::Head>{{1024, 768, 60}},
                                      scratch.path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "testpat-vga-modes-report: %s\n", e.what());
        return 1;
    }
    Monitor monitor(x->display());
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        for (const bool vga_modes : {false, true}) {
            if (!one_run(binary, vga_modes, *x, scratch, monitor, figures)) {
                std::fprintf(stderr, "testpat-vga-modes-report: run %d%s failed\n", run + 1,
                             vga_modes ? " with --vga-modes" : "");
                return 1;
            }
        }
    }
    std::printf("%s, %d runs each, Xorg dummy 1024x768 at 60 Hz; min / median / max\n\n",
                binary.c_str(), runs);
    for (const auto& [what, values] : figures)
        std::printf("%-62s %s\n", what.c_str(), spread(values).c_str());
    return 0;
}
