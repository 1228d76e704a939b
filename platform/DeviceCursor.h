// The system's own mouse cursor: colour cursors made from the game's cursor art, showing and
// hiding, and the desktop pointer position. Main thread only (the sampling thread of the
// drawn cursor reads the pointer through PointerReader instead).
#pragma once
#include <cstdint>

namespace brennic {

// A colour cursor; null when none could be made (no video part, bad size).
using DeviceCursorHandle = void*;

// The pixels are 8-bit RGBA, top row first; the system keeps its own copy.
DeviceCursorHandle create_device_cursor(const uint8_t* rgba, int32_t width, int32_t height, int32_t hotspot_x,
                                        int32_t hotspot_y);
void destroy_device_cursor(DeviceCursorHandle cursor);
// Shows the system cursor with this image (null keeps the current image).
void show_device_cursor(DeviceCursorHandle cursor);
void hide_system_cursor();
// The pointer on the desktop; false when the system cannot tell.
bool global_mouse_position(int32_t& x, int32_t& y);

}  // namespace brennic
