// The desktop pointer over a private X connection.
#include "platform/PointerReader.h"

#include <X11/Xlib.h>

namespace brennic {

// Keeps one X connection in display_, null while closed, and asks it for the pointer one screen
// after another. read fails until open has succeeded; close may be repeated.
PointerReader::~PointerReader() { close(); }

bool PointerReader::open() {
    if (display_)
        return true;
    display_ = XOpenDisplay(nullptr);
    return display_ != nullptr;
}

void PointerReader::close() {
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
    display_ = nullptr;
}

bool PointerReader::read(int& x, int& y) {
    auto* d = static_cast<Display*>(display_);
    if (!d)
        return false;
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned int mask = 0;
    // The pointer is on exactly one screen; the others answer false.
    for (int s = 0; s < ScreenCount(d); ++s) {
        if (XQueryPointer(d, RootWindow(d, s), &root, &child, &root_x, &root_y, &win_x, &win_y, &mask)) {
            // Coordinates are relative to this screen's root window. On failure the caller's x and
            // y keep their old values.
            x = root_x;
            y = root_y;
            return true;
        }
    }
    return false;
}

bool pointer_reader_available() {
    // The probe's connection closes again as the lambda returns; later calls reuse the first
    // answer.
    static const bool available = [] {
        PointerReader probe;
        return probe.open();
    }();
    return available;
}

}  // namespace brennic
