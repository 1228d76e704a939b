// Reads the desktop mouse position from a thread that does not own the window. SDL's own
// queries share the window's display connection and SDL's unlocked state with the main thread,
// so they are not safe there: this reader opens a display connection of its own, used by one
// thread only. Where there is no X display (Wayland, the dummy video driver) it is unavailable.
#pragma once

namespace brennic {

class PointerReader {
public:
    PointerReader() = default;
    PointerReader(const PointerReader&) = delete;
    PointerReader& operator=(const PointerReader&) = delete;
    ~PointerReader();

    // Connects to the display named by the environment; false when there is none.
    bool open();
    void close();
    bool is_open() const { return display_ != nullptr; }
    // The pointer in desktop coordinates; false when it cannot be read.
    bool read(int& x, int& y);

private:
    void* display_ = nullptr;
};

// Whether a display connection can be made at all (checked once per run).
bool pointer_reader_available();

}  // namespace brennic
