// SDL's video subsystem, open for the life of the screen: SDL told how this
// program wants its picture treated, and the video drivers that can show it
// tried in turn (video_drivers.h says which), so that a failure names what
// was tried.
#pragma once

namespace platform::host::sdl {

class VideoSubsystem {
  public:
    // Throws DisplayUnavailable.
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;

    // SDL is not shut down: the process's exit ends it.
    void leave_to_process_exit() { quit_ = false; }

  private:
    bool quit_ = true;
};

}  // namespace platform::host::sdl
