// SDL's video subsystem, open for the life of the screen: SDL told how this
// program wants its picture treated, and the video drivers that can show it
// tried in turn (video_drivers.h says which), so that a failure names what
// was tried.
#pragma once

#include <string>

namespace platform::host::sdl {

class VideoSubsystem {
  public:
    // With `driver` ("x11", "wayland") only that one, else the one
    // SDL_VIDEODRIVER names, else those that can show the picture. Throws
    // DisplayUnavailable.
    explicit VideoSubsystem(const std::string& driver);
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;

    // SDL is not shut down: the process's exit ends it.
    void leave_to_process_exit() { quit_ = false; }

  private:
    bool quit_ = true;
};

}  // namespace platform::host::sdl
