// What the map's rules read of a chapter's map art, taken from the art itself: the root clip's
// named children (the node spots), the pure red lines of its drawn shapes (the guide lines), the
// "oneway" markers on them and the "camera_bounds" child. The guides and markers only tell the
// map how its nodes link; the player never sees them.
#pragma once

#include "game/rules/map/MapArt.h"

namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf

namespace brennic::map {

// The layout of the art as its root clip stands at the frame it shows; guide points and marker
// positions are in the root's coordinates.
MapArt read_map_art_clip(swf::MovieClip& root);

// Hides the guide shapes and the "oneway" markers among the root's children.
void hide_map_art_guides(swf::MovieClip& root);

}  // namespace brennic::map
