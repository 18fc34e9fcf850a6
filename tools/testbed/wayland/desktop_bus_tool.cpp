// What the tests do to kwin and gnome-shell over their session bus, where
// wlroots' compositors take Wayland protocols: screenshots, and on GNOME
// the keyboard of a remote-desktop session of mutter's, plugged in for the
// whole test as a person's keyboard is.
//
//   wayland_desktop_bus      (DBUS_SESSION_BUS_ADDRESS as usual; run as
//                            the compositor's own account, whose bus it is)
//
// Answers "ready" on descriptor 3 once on the bus (or "error: <why>"), then
// reads commands from it, one a line, and answers each with "ok" or
// "error: <why>":
//   kwin-shot <file> <x> <y> <w> <h>    that area of kwin's layout, at the
//                                       outputs' own pixels, as binary PPM
//   gnome-shot <file> <x> <y> <w> <h>   the same of gnome-shell's
//   gnome-keyboard                      a remote-desktop session's keyboard
//   gnome-no-overview                   the overview closed, as it opens at
//                                       start
//   gnome-scale <monitor> <scale>       monitor <monitor> (from 0) shown at
//                                       <scale>, every monitor in its own
//                                       place left to right, until the end
//   key <chord>                         a key in xdotool's notation, typed
//                                       on the session's keyboard
// Ends at the end of its input.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testbed/wayland/key_chords.h"
#include "testbed/wayland/tool_commands.h"

namespace {

using testpat::testbed::answer;
using testpat::testbed::KeyEvent;
using testpat::testbed::read_command;
using testpat::testbed::UsKeyboard;
using namespace std::chrono_literals;

// A deadline for a compositor that does not answer at all: a busy one may
// take seconds.
constexpr int kCallTimeoutMs = 25000;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

std::string write_ppm(const std::string& path, const Picture& picture) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(picture.rgb.data()),
               static_cast<std::streamsize>(picture.rgb.size()));
    return file ? "" : "cannot write " + path;
}

std::string message_of(GError* error) {
    std::string text = error != nullptr ? error->message : "failed";
    if (error != nullptr) g_error_free(error);
    return text;
}

class Bus {
  public:
    Bus() {
        GError* error = nullptr;
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (bus_ == nullptr) problem_ = "no session bus: " + message_of(error);
    }
    ~Bus() {
        if (session_ != nullptr) g_free(session_);
        if (bus_ != nullptr) g_object_unref(bus_);
    }
    const std::string& problem() const { return problem_; }

    std::string kwin_shot(const std::string& path, int x, int y, int width, int height);
    std::string gnome_shot(const std::string& path, int x, int y, int width, int height);
    std::string gnome_keyboard();
    std::string gnome_no_overview();
    std::string gnome_scale(int monitor, int scale);
    std::string key(const std::string& chord);

  private:
    // A call's reply, or nullptr with `problem` saying why.
    GVariant* call(const char* name, const char* path, const char* interface, const char* method,
                   GVariant* parameters, const char* reply_type, std::string& problem) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, name, path, interface, method, parameters,
            reply_type != nullptr ? G_VARIANT_TYPE(reply_type) : nullptr, G_DBUS_CALL_FLAGS_NONE,
            kCallTimeoutMs, nullptr, &error);
        if (reply == nullptr) problem = std::string(method) + ": " + message_of(error);
        return reply;
    }

    GDBusConnection* bus_ = nullptr;
    std::string problem_;
    gchar* session_ = nullptr;  // the remote-desktop session's object
    bool screenshot_name_ = false;
    UsKeyboard keyboard_;
};

// kwin writes the area into a pipe, raw, and says in its reply how.
std::string Bus::kwin_shot(const std::string& path, int x, int y, int width, int height) {
    int ends[2];
    if (pipe(ends) != 0) return "no pipe";
    GUnixFDList* fds = g_unix_fd_list_new();
    const int index = g_unix_fd_list_append(fds, ends[1], nullptr);
    close(ends[1]);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus_, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        "CaptureArea",
        g_variant_new("(iiuua{sv}h)", x, y, static_cast<guint32>(width),
                      static_cast<guint32>(height), &options, index),
        G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, fds, nullptr, nullptr,
        &error);
    g_object_unref(fds);
    if (reply == nullptr) {
        close(ends[0]);
        return "CaptureArea: " + message_of(error);
    }
    GVariant* results = g_variant_get_child_value(reply, 0);
    guint32 w = 0, h = 0, stride = 0, format = 0;
    g_variant_lookup(results, "width", "u", &w);
    g_variant_lookup(results, "height", "u", &h);
    g_variant_lookup(results, "stride", "u", &stride);
    g_variant_lookup(results, "format", "u", &format);
    g_variant_unref(results);
    g_variant_unref(reply);
    std::vector<uint8_t> raw;
    uint8_t buffer[65536];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        raw.insert(raw.end(), buffer, buffer + got);
    close(ends[0]);
    // QImage's RGB32, ARGB32 and premultiplied ARGB32: 0xAARRGGBB words.
    if (format < 4 || format > 6) return "kwin sent format " + std::to_string(format);
    if (w == 0 || h == 0 || stride < w * 4 || raw.size() < static_cast<size_t>(stride) * h)
        return "kwin sent " + std::to_string(raw.size()) + " bytes for " + std::to_string(w) + "x" +
               std::to_string(h);
    Picture picture{static_cast<int>(w), static_cast<int>(h), {}};
    picture.rgb.reserve(static_cast<size_t>(w) * h * 3);
    for (guint32 row = 0; row < h; ++row)
        for (guint32 column = 0; column < w; ++column) {
            uint32_t word = 0;
            std::memcpy(&word, &raw[static_cast<size_t>(row) * stride + column * 4], 4);
            picture.rgb.push_back(static_cast<uint8_t>(word >> 16));
            picture.rgb.push_back(static_cast<uint8_t>(word >> 8));
            picture.rgb.push_back(static_cast<uint8_t>(word));
        }
    return write_ppm(path, picture);
}

// gnome-shell writes a PNG file itself, and only for the screenshot tool:
// its bus name is taken first.
std::string Bus::gnome_shot(const std::string& path, int x, int y, int width, int height) {
    std::string problem;
    if (!screenshot_name_) {
        GVariant* owned =
            call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "RequestName", g_variant_new("(su)", "org.gnome.Screenshot", 4u), "(u)", problem);
        if (owned == nullptr) return problem;
        g_variant_unref(owned);
        screenshot_name_ = true;
    }
    const std::string png = path + ".png";
    GVariant* reply =
        call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
             "org.gnome.Shell.Screenshot", "ScreenshotArea",
             g_variant_new("(iiiibs)", x, y, width, height, FALSE, png.c_str()), "(bs)", problem);
    if (reply == nullptr) return problem;
    gboolean success = FALSE;
    g_variant_get(reply, "(bs)", &success, nullptr);
    g_variant_unref(reply);
    if (!success) return "gnome-shell took no screenshot";
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, png.c_str()) == 0)
        return "cannot read " + png + ": " + image.message;
    image.format = PNG_FORMAT_RGB;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    unlink(png.c_str());
    if (!read) return "cannot read " + png;
    return write_ppm(path, picture);
}

std::string Bus::gnome_keyboard() {
    if (session_ != nullptr) g_free(session_);
    session_ = nullptr;
    std::string problem;
    GVariant* created =
        call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
             "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr, "(o)", problem);
    if (created == nullptr) return problem;
    g_variant_get(created, "(o)", &session_);
    g_variant_unref(created);
    GVariant* started =
        call("org.gnome.Mutter.RemoteDesktop", session_, "org.gnome.Mutter.RemoteDesktop.Session",
             "Start", nullptr, nullptr, problem);
    if (started == nullptr) return problem;
    g_variant_unref(started);
    // The session's first key is lost while its keyboard appears: a Shift
    // goes first, and the keyboard is there once it has.
    return key("Shift_L");
}

std::string Bus::key(const std::string& chord) {
    if (session_ == nullptr) return "no keyboard: gnome-keyboard first";
    std::string problem;
    const std::vector<KeyEvent> events = keyboard_.chord(chord, problem);
    for (const KeyEvent& event : events) {
        GVariant* reply =
            call("org.gnome.Mutter.RemoteDesktop", session_,
                 "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeycode",
                 g_variant_new("(ub)", event.evdev_code, event.pressed), nullptr, problem);
        if (reply == nullptr) return problem;
        g_variant_unref(reply);
    }
    return problem;
}

// gnome-shell opens the overview once its start is over: it is waited for
// (as long as it may take: a busy machine's shell opens it tens of seconds
// after it first answers), then closed.
std::string Bus::gnome_no_overview() {
    const auto start = std::chrono::steady_clock::now();
    bool opened = false;
    for (;;) {
        std::string problem;
        GVariant* reply =
            call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                 g_variant_new("(ss)", "org.gnome.Shell", "OverviewActive"), "(v)", problem);
        if (reply == nullptr) return problem;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        const bool active = g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        opened = opened || active;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!active && (opened || waited > 45s)) return "";
        if (waited > 90s) return "the overview stays open";
        if (active) {
            GVariant* set = call("org.gnome.Shell", "/org/gnome/Shell",
                                 "org.freedesktop.DBus.Properties", "Set",
                                 g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive",
                                               g_variant_new_boolean(FALSE)),
                                 nullptr, problem);
            if (set != nullptr) g_variant_unref(set);
        }
        std::this_thread::sleep_for(50ms);
    }
}

// Mutter's display configuration: each monitor's connector and current
// mode, then the same monitors laid out again, each a logical monitor of its
// own, with one of them at another scale.
std::string Bus::gnome_scale(int monitor, int scale) {
    std::string problem;
    GVariant* state = call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                           "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr,
                           "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})", problem);
    if (state == nullptr) return problem;
    guint32 serial = 0;
    GVariant* monitors = nullptr;
    g_variant_get(state, "(u@a((ssss)a(siiddada{sv})a{sv})@a(iiduba(ssss)a{sv})@a{sv})", &serial,
                  &monitors, nullptr, nullptr);
    GVariantBuilder logical;
    g_variant_builder_init(&logical, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
    int x = 0;
    const gsize count = g_variant_n_children(monitors);
    for (gsize i = 0; i < count; ++i) {
        GVariant* entry = g_variant_get_child_value(monitors, i);
        const gchar* connector = nullptr;
        GVariant* modes = nullptr;
        g_variant_get(entry, "((&ssss)@a(siiddada{sv})@a{sv})", &connector, nullptr, nullptr,
                      nullptr, &modes, nullptr);
        std::string mode_id;
        int width = 0;
        for (gsize m = 0; m < g_variant_n_children(modes); ++m) {
            GVariant* mode = g_variant_get_child_value(modes, m);
            const gchar* id = nullptr;
            gint32 w = 0, h = 0;
            GVariant* properties = nullptr;
            g_variant_get(mode, "(&siiddad@a{sv})", &id, &w, &h, nullptr, nullptr, nullptr,
                          &properties);
            gboolean current = FALSE;
            if (g_variant_lookup(properties, "is-current", "b", &current) && current) {
                mode_id = id;
                width = w;
            }
            g_variant_unref(properties);
            g_variant_unref(mode);
        }
        g_variant_unref(modes);
        const double at = static_cast<int>(i) == monitor ? scale : 1.0;
        GVariantBuilder physical;
        g_variant_builder_init(&physical, G_VARIANT_TYPE("a(ssa{sv})"));
        g_variant_builder_add(&physical, "(ss@a{sv})", connector, mode_id.c_str(),
                              g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        g_variant_builder_add(&logical, "(iidub@a(ssa{sv}))", x, 0, at, 0u, i == 0,
                              g_variant_builder_end(&physical));
        x += static_cast<int>(width / at);
        g_variant_unref(entry);
    }
    g_variant_unref(monitors);
    g_variant_unref(state);
    GVariant* applied = call(
        "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
        "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig",
        g_variant_new("(uu@a(iiduba(ssa{sv}))@a{sv})", serial, 1u, g_variant_builder_end(&logical),
                      g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
        nullptr, problem);
    if (applied != nullptr) g_variant_unref(applied);
    return problem;
}

}  // namespace

int main() {
    Bus bus;
    if (!answer(bus.problem().empty() ? "ready" : "error: " + bus.problem())) return 1;
    while (const std::optional<std::string> line = read_command()) {
        std::istringstream words(*line);
        std::string command;
        words >> command;
        std::string problem = bus.problem();
        if (!problem.empty()) {
        } else if (command == "kwin-shot" || command == "gnome-shot") {
            std::string path;
            int x = 0, y = 0, width = 0, height = 0;
            if (!(words >> path >> x >> y >> width >> height) || width <= 0 || height <= 0)
                problem = "no file and area in \"" + *line + "\"";
            else if (command == "kwin-shot")
                problem = bus.kwin_shot(path, x, y, width, height);
            else
                problem = bus.gnome_shot(path, x, y, width, height);
        } else if (command == "gnome-keyboard") {
            problem = bus.gnome_keyboard();
        } else if (command == "gnome-scale") {
            int monitor = 0, scale = 0;
            if (!(words >> monitor >> scale) || monitor < 0 || scale < 1)
                problem = "no monitor and scale in \"" + *line + "\"";
            else
                problem = bus.gnome_scale(monitor, scale);
        } else if (command == "gnome-no-overview") {
            problem = bus.gnome_no_overview();
        } else if (command == "key") {
            std::string chord;
            words >> chord;
            problem = bus.key(chord);
        } else if (command.empty()) {
            continue;
        } else {
            problem = "unknown command \"" + command + "\"";
        }
        if (!answer(problem.empty() ? "ok" : "error: " + problem)) break;
    }
    return 0;
}
