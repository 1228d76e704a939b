// SDL2 colour cursors and the global pointer.
#include "platform/DeviceCursor.h"

#include <SDL.h>

namespace brennic {

// Rows must be packed without padding, since the stride is width * 4: a 32 by 32 image has 128
// bytes a row and 4096 in all. The caller owns the handle and gives it back through
// destroy_device_cursor.
DeviceCursorHandle create_device_cursor(const uint8_t* rgba, int32_t width, int32_t height, int32_t hotspot_x,
                                        int32_t hotspot_y) {
    if (!rgba || width <= 0 || height <= 0)
        return nullptr;
    // The surface only wraps the pixels for the call: SDL copies them into the cursor.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotspot_x, hotspot_y);
    // Freed whether or not the cursor was made; a failed cursor goes back as null.
    SDL_FreeSurface(surface);
    return cursor;
}

void destroy_device_cursor(DeviceCursorHandle cursor) {
    if (cursor)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

void show_device_cursor(DeviceCursorHandle cursor) {
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

void hide_system_cursor() { SDL_ShowCursor(SDL_DISABLE); }

// Both outputs are written even when the result is false, so check it before using them.
bool global_mouse_position(int32_t& x, int32_t& y) {
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    x = gx;
    y = gy;
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace brennic
