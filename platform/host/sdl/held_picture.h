// What a buffer that keeps the picture between presents holds: a picture of
// this shape, laid so. A frame is scanned into it again only when it
// changed, is laid otherwise, or the buffer lost what it held; an expose
// shows the buffer as it is, without asking the machine.
#pragma once

#include "host/host.h"
#include "host/placement.h"

namespace platform::host::sdl {

class HeldPicture {
  public:
    bool holds_picture() const { return holds_; }
    // Whether `frame`, laid as `placement` says, must be scanned afresh.
    bool needs_scan(const PresentRequest& frame, const Placement& placement) const {
        return frame.changed || !holds_ || shape_ != frame.shape || placement_ != placement;
    }
    // Whether the buffer holds a picture laid as `placement` says, of
    // whatever shape: what lies around it is drawn already.
    bool laid_as(const Placement& placement) const { return holds_ && placement_ == placement; }
    void hold(const PresentRequest& frame, const Placement& placement) {
        shape_ = frame.shape;
        placement_ = placement;
        holds_ = true;
    }
    void forget() { holds_ = false; }

  private:
    PictureShape shape_;
    Placement placement_;
    bool holds_ = false;
};

}  // namespace platform::host::sdl
