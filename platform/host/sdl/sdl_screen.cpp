#include "host/sdl/sdl_screen.h"

#include <algorithm>
#include <cstdlib>

#include "host/sdl/video_drivers.h"
#include "host/sdl/wayland_probe.h"

namespace platform::host::sdl {

namespace {

std::string sdl_error() {
    const char* error = SDL_GetError();
    std::string line = error != nullptr && *error != '\0' ? error : "no reason given";
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

}  // namespace

SdlScreen::Video::Video() {
    // Signals are the run time's business (SIGINT is Ctrl-Break, not quit).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Lines must stay one source pixel wide: never interpolate.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A test pattern must stay on the monitor while the user looks at it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");

    // A driver the user names is the one to use.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw DisplayUnavailable("cannot open a display: " + sdl_error());
        return;
    }
    std::vector<std::string> available;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        available.emplace_back(SDL_GetVideoDriver(i));
    const bool wayland_reachable =
        std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr;
    // SDL says only "<driver> not available": the drivers tried say more.
    std::string tried;
    for (const std::string& driver : video_drivers_to_try(available, wayland_reachable)) {
        // SDL's Wayland driver crashes or hangs on a compositor that lacks
        // what it needs: such a compositor is passed over.
        if (driver == "wayland") {
            const WaylandCompositor compositor = probe_wayland_compositor();
            if (!compositor.usable()) {
                tried += (tried.empty() ? "" : ", ") + compositor.describe();
                continue;
            }
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        tried += (tried.empty() ? "" : ", ") + driver;
        const char* display = std::getenv("DISPLAY");
        if (driver == "x11" && display != nullptr) tried += std::string(" on ") + display;
    }
    throw DisplayUnavailable("cannot open a display (tried " + (tried.empty() ? "none" : tried) +
                             ")");
}

SdlScreen::Video::~Video() {
    if (!quit_) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

SdlScreen::SdlScreen(const HostOptions& options, vga_modes::DesktopWatcher* watcher)
    : presentation_(options.presentation), full_screen_(!options.start_in_window) {
    const int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) throw DisplayUnavailable("cannot open a display: " + sdl_error());
    const int display = options.display;
    if (display >= displays)
        throw DisplayUnavailable("there is no display " + std::to_string(display + 1) + " (" +
                                 std::to_string(displays) +
                                 (displays == 1 ? " is connected)" : " are connected)"));
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0)
        throw DisplayUnavailable("cannot open a display: " + sdl_error());
    SDL_DisplayMode mode{};
    refresh_rate_ = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    // Made for OpenGL from the start where the accelerated renderer will be
    // used, so SDL does not put up a second window for it.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (refresh_rate_ > 0 ? SDL_WINDOW_OPENGL : 0);
    SDL_Rect at = bounds;
    if (full_screen_) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    } else {
        SDL_Rect usable = bounds;
        SDL_GetDisplayUsableBounds(display, &usable);
        const Size size = window_size_on({usable.w, usable.h}, std::nullopt);
        flags |= SDL_WINDOW_RESIZABLE;
        at = {static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
              static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), size.width, size.height};
    }
    window_ = SDL_CreateWindow("testpat", at.x, at.y, at.w, at.h, flags);
    if (window_ == nullptr && (flags & SDL_WINDOW_OPENGL))
        window_ = SDL_CreateWindow("testpat", at.x, at.y, at.w, at.h, flags & ~SDL_WINDOW_OPENGL);
    if (window_ == nullptr) throw DisplayUnavailable("cannot open a window: " + sdl_error());
    if (!create_renderer()) {
        const std::string reason = sdl_error();
        SDL_DestroyWindow(window_);
        throw DisplayUnavailable("cannot draw on the display: " + reason);
    }
    guard_.emplace(window_);
    if (options.vga_modes) vga_modes_ = vga_modes::make_vga_modes(window_, watcher);
    // The pointer would stand in the picture; a window keeps it.
    if (full_screen_) SDL_ShowCursor(SDL_DISABLE);
    // Keys are read by position; no input method may take them.
    SDL_StopTextInput();
}

SdlScreen::~SdlScreen() {
    if (guard_ && guard_->window_destroyed()) {
        video_.leave_to_process_exit();
        return;
    }
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

// A display that says how often it refreshes gets the accelerated renderer,
// with vsync. One that does not (a virtual X server) cannot pace presents
// anyway: there SDL's own pixel copy to the window is the cheapest.
bool SdlScreen::create_renderer() {
    if (refresh_rate_ <= 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    renderer_display_ = current_display();
    SDL_RendererInfo info{};
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    vsync_on_ = vsync_;
    return true;
}

void SdlScreen::set_vsync(bool on) {
    if (!vsync_ || on == vsync_on_) return;
    if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsync_on_ = on;
}

bool SdlScreen::reset_renderer() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    holds_picture_ = false;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    const bool created = create_renderer();
    if (guard_) guard_->watch(window_);
    return created;
}

bool SdlScreen::make_texture(int width, int height) {
    if (texture_ != nullptr && texture_width_ == width && texture_height_ == height) return true;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    holds_picture_ = false;
    // vga::Rgb is 0x00RRGGBB in a 32-bit word: SDL's RGB888.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (texture_ == nullptr) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    texture_width_ = width;
    texture_height_ = height;
    return true;
}

// The texture holds the picture already scaled to its place, so the
// renderer copies it pixel for pixel: how it is sampled is the scaler's,
// the same on every renderer.
bool SdlScreen::draw(const PresentRequest& frame) {
    const vga::Mode mode = frame.shape.mode;
    // A new mode, full screen or not, or another display: the display's
    // signal follows, and the window with it.
    if (vga_modes_ && vga_modes_->show(full_screen_ ? std::optional(mode) : std::nullopt) &&
        !window_moved())
        return false;
    Size output;
    if (SDL_GetRendererOutputSize(renderer_, &output.width, &output.height) != 0) return false;
    const Placement placement = place(output, frame.shape);
    const Rect to = placement.destination;
    if (to.width > 0 && to.height > 0) {
        if (!make_texture(to.width, to.height)) return false;
        if (frame.changed || !holds_picture_ || held_shape_ != frame.shape ||
            held_placement_ != placement) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
            scaler_.draw(frame, placement, static_cast<Rgb*>(pixels),
                         pitch / static_cast<int>(sizeof(Rgb)));
            SDL_UnlockTexture(texture_);
            held_shape_ = frame.shape;
            held_placement_ = placement;
            holds_picture_ = true;
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    if (SDL_RenderClear(renderer_) != 0) return false;
    if (to.width <= 0 || to.height <= 0) return true;  // minimised: nothing to show
    const SDL_Rect destination{to.x, to.y, to.width, to.height};
    return SDL_RenderCopy(renderer_, texture_, nullptr, &destination) == 0;
}

// A display running the mode's own signal shows it as the monitor does:
// the whole display, pixel for pixel.
Placement SdlScreen::place(Size output, const PictureShape& shape) const {
    if (vga_modes_ && vga_modes_->carries(shape.mode))
        return {TextCellWidth::Nine, {shape.width, shape.height}, {0, 0, output.width, output.height}};
    return place_picture(output, shape, presentation_);
}

void SdlScreen::next_presentation() {
    switch (presentation_) {
        case Presentation::Fill:
            presentation_ = Presentation::Integer;
            break;
        case Presentation::Integer:
            presentation_ = Presentation::Stretch;
            break;
        case Presentation::Stretch:
            presentation_ = Presentation::Fill;
            break;
    }
}

int SdlScreen::current_display() const {
    return std::max(SDL_GetWindowDisplayIndex(window_), 0);
}

vga::Duration SdlScreen::refresh_period(vga::Duration fallback) const {
    if (refresh_rate_ <= 0) return fallback;
    return std::chrono::duration_cast<vga::Duration>(std::chrono::seconds{1}) / refresh_rate_;
}

bool SdlScreen::window_moved() {
    const int display = current_display();
    SDL_DisplayMode mode{};
    refresh_rate_ = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    // SDL knows only the desktop's mode.
    if (vga_modes_) refresh_rate_ = vga_modes_->refresh_hz().value_or(refresh_rate_);
    if (display == renderer_display_) return true;
    return reset_renderer();
}

bool SdlScreen::displays_changed() {
    if (full_screen_) {
        SDL_Rect bounds{};
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (SDL_GetDisplayBounds(current_display(), &bounds) == 0 &&
            (bounds.w != width || bounds.h != height))
            enter_full_screen(current_display());
    }
    return window_moved();
}

void SdlScreen::enter_full_screen(int display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowMinimumSize(window_, 1, 1);  // a display smaller than a window may be
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
    full_screen_ = true;
    if (vga_modes_) vga_modes_->window_refitted();
}

void SdlScreen::enter_window(int display) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const Size desktop{usable.w, usable.h};
    const Size size = window_size_on(desktop, windowed_size_);
    const Size smallest = minimum_window_size(desktop);
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_ShowCursor(SDL_ENABLE);
    full_screen_ = false;
}

void SdlScreen::remember_window_size() {
    Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    windowed_size_ = size;
}

bool SdlScreen::toggle_full_screen() {
    if (full_screen_) {
        enter_window(current_display());
    } else {
        remember_window_size();
        enter_full_screen(current_display());
    }
    return window_moved();
}

bool SdlScreen::move_to_next_display() {
    const int displays = SDL_GetNumVideoDisplays();
    const int from = current_display();
    if (!full_screen_) remember_window_size();
    const auto go_to = [this](int display) {
        if (full_screen_) {
            enter_full_screen(display);
        } else {
            enter_window(display);
        }
    };
    // X screens of their own (one X display run as several) are displays
    // no window can move to: those are passed over, and where there is
    // none other the picture stays where it was.
    bool moved = false;
    for (int step = 1; step < displays && !moved; ++step) {
        const int next = (from + step) % displays;
        go_to(next);
        moved = current_display() == next;
    }
    if (!moved && displays > 1) go_to(from);
    return window_moved();
}

}  // namespace platform::host::sdl

#if defined(__SANITIZE_ADDRESS__)
// SDL's video subsystem opens a D-Bus connection whose library keeps a
// little memory until the process ends; the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
