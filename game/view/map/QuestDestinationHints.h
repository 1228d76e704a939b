// The quest items' destinations shown in map and menu art: a clip named "questdestination_" +
// a place holds places "i0", "i1", ... and shows the icons of the quest items the party carries
// for that place (worn ones first, then the backpack's); it is hidden when there are none.
#pragma once

#include <string>

#include "game/view/map/Uses.h"

namespace brennic {
class Renderer;
namespace swf {
class DisplayObject;
}  // namespace swf
}  // namespace brennic

namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::map {

// Every hint clip under the renderer's art, refreshed from scratch (a hint inside another is not
// visited).
void SetupQuestItemDestinationHints(director::QuilDirector& director, Renderer* art);
// One clip for a place that the caller names.
void SetupQuestDestinationHint(director::QuilDirector& director, swf::DisplayObject* clip, const std::string& place);

}  // namespace brennic::map
