// The named events through which the game's screens tell the tutorial what the player did.
#pragma once

#include "engine/ComponentSystem/Events.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::dialogue::events {
// A screen reached a point the tutorial may wait for ("hovered_passive", "try_box_kitten", ...).
inline constexpr EventType<const char*> TutorialNotify{"TutorialNotify"};
// The same, about a cat.
inline constexpr EventType<const char*, cats::CatData*> TutorialNotifyCat{"TutorialNotifyCat"};
}  // namespace brennic::dialogue::events
