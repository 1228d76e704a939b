// The events the application shell sends, each declared once with its argument types. They live
// beside the input components that listen for them, so those need nothing of the shell itself.
#pragma once

#include <string>

#include "engine/ComponentSystem/Events.h"
#include "platform/PlatformEvent.h"

namespace brennic::events {

// Every window-system event the pump takes from the queue.
inline constexpr EventType<PlatformEvent&> OnSystemEvent{"OnSystemEvent"};
// The user asked to close the window; a listener may set the running flag again to object.
inline constexpr EventType<> OnApplicationRequestQuit{"OnApplicationRequestQuit"};
// A text for the debug display, passed on from the logger.
inline constexpr EventType<std::string> OnDebugDisplayEvent{"OnDebugDisplayEvent"};

}  // namespace brennic::events
