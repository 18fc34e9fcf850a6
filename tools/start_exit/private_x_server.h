// A private Xvfb of one screen, on a display number the server picks
// itself, with or without a window manager (openbox) on it; a connection to
// it; and what a person does there: press a key, close a window.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "child.h"

struct _XDisplay;

namespace start_exit {

class PrivateXServer {
  public:
    // Throws std::runtime_error when the server or the window manager does
    // not come up.
    PrivateXServer(int width, int height, bool with_window_manager);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& name() const { return name_; }  // ":N"
    _XDisplay* connection() const { return connection_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool has_window_manager() const { return window_manager_ != nullptr; }

    // The top-level window of process `pid` (the client's own window, also
    // where a window manager has framed it), once it has one.
    std::optional<unsigned long> window_of(pid_t pid);
    // Presses and releases the key of `keysym` as a keyboard would
    // (XTest); returns once the server has taken it.
    void press(unsigned long keysym);
    void press_escape();
    // What a window manager sends when the user closes `window`.
    void ask_to_close(unsigned long window);

  private:
    int width_;
    int height_;
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> window_manager_;
    std::string name_;
    _XDisplay* connection_ = nullptr;
};

}  // namespace start_exit
