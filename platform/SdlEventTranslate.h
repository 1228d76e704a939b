// Translation of SDL2 events into the engine's PlatformEvent. Only the platform layer and its
// tests include this header: it pulls in SDL.
#pragma once
#include <SDL.h>

#include "platform/PlatformEvent.h"

namespace brennic {

// Fills out from in; returns false for events the engine has no use for (they are dropped).
bool translate_sdl_event(const SDL_Event& in, PlatformEvent& out);

GamepadKind gamepad_kind_from_sdl(int sdl_controller_type);

}  // namespace brennic
