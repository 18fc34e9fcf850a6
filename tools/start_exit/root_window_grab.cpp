/*
 * Copies the whole root window into one shared memory segment over and over and searches each copy
 * for a colour. The constructor makes the image header first, because its line length gives the
 * segment's size, then maps the segment here and attaches the server to it. Each search overwrites
 * the previous picture and adds one duration to the list whose median is reported later.
 */
#include "root_window_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <stdexcept>

namespace start_exit {

struct RootWindowGrab::Segment {
    XShmSegmentInfo info{};
};

RootWindowGrab::RootWindowGrab(_XDisplay* display)
    : display_(display), segment_(std::make_unique<Segment>()) {
    if (!XShmQueryExtension(display_)) throw std::runtime_error("the X server has no MIT-SHM");
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    // The search compares raw pixel values with 0xRRGGBB, so another channel order would make it
    // miss colours or match wrong ones.
    if (visual->red_mask != 0xff0000 || visual->green_mask != 0x00ff00 ||
        visual->blue_mask != 0x0000ff)
        throw std::runtime_error("the screen's pixels are not 0xRRGGBB");
    image_ = XShmCreateImage(display_, visual, DefaultDepth(display_, screen), ZPixmap, nullptr,
                             &segment_->info, DisplayWidth(display_, screen),
                             DisplayHeight(display_, screen));
    if (image_ == nullptr) throw std::runtime_error("cannot make a shared image");
    if (image_->bits_per_pixel != 32) throw std::runtime_error("the screen is not 32 bits a pixel");
    const int id = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                          IPC_CREAT | 0600);
    if (id < 0) throw std::runtime_error("no shared memory for the grabs");
    void* address = shmat(id, nullptr, 0);
    // Marked for removal at once: it goes when the last process detaches.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) throw std::runtime_error("cannot map the grabs");
    shm_address_ = address;
    segment_->info.shmid = id;
    segment_->info.shmaddr = image_->data = static_cast<char*>(address);
    segment_->info.readOnly = False;
    attached_ = XShmAttach(display_, &segment_->info) != 0;
    XSync(display_, False);
    if (!attached_) throw std::runtime_error("the X server cannot attach the grabs' memory");
}

RootWindowGrab::~RootWindowGrab() {
    if (attached_) XShmDetach(display_, &segment_->info);
    // Waits until the server has handled the detach before this side unmaps the memory.
    XSync(display_, False);
    if (image_ != nullptr) {
        image_->data = nullptr;  // not Xlib's to free
        XDestroyImage(image_);
    }
    if (shm_address_ != nullptr) shmdt(shm_address_);
}

bool RootWindowGrab::shows(uint32_t rgb) {
    const Clock::time_point start = Clock::now();
    XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes);
    // Only the round trip is timed; the search below is left out of the figure.
    grab_times_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    for (int y = 0; y < image_->height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            image_->data + static_cast<size_t>(y) * image_->bytes_per_line);
        // The top byte carries no colour and is masked off: 0xff00aa00 still matches 0x00aa00.
        for (int x = 0; x < image_->width; ++x)
            if ((row[x] & 0xffffff) == rgb) return true;
    }
    return false;
}

double RootWindowGrab::grab_microseconds() const {
    if (grab_times_.empty()) return 0;
    std::vector<double> sorted = grab_times_;
    // Partial ordering of the copy is enough for one element; of 8 grabs it picks index 4, the
    // fifth shortest.
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

}  // namespace start_exit
