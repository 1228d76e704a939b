// The mask that cuts a battle character's picture, and the water drawn around a character that
// stands in water: the mask is shown only then, and cuts the sunken picture at the waterline.
#pragma once

#include <cstdint>

#include "game/view/characters/Uses.h"

namespace brennic {
class MaskedRendererIso;
class RendererIso;
}  // namespace brennic
namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf

namespace brennic::characters {

class Character;

// The mask's render layer, which no battle camera draws: it only ever limits the picture.
inline constexpr int32_t kCharacterMaskLayer = 29;
// The water clips' render layer, under the shadows (10) and the characters (25).
inline constexpr int32_t kCharacterWaterLayer = 8;
inline constexpr const char* kCharacterMaskClip = "CharacterMask";

// The character's mask: a RendererIso of "CharacterMask" on an entity of its own, on the mask
// layer, hidden, stopped at the frame label overlay_clip, and the picture's mask link. Art without
// that clip gets a warning, and the picture stays unmasked.
void set_up_character_mask(Character& c, MaskedRendererIso& picture);

// What the late update decided about water, shown: in water the water clip of
// water_overlay_name stands under the character and the mask cuts its sunken picture, its shadow
// hidden; out of water the mask and the water clip are hidden and the shadow follows the picture.
void show_character_water(Character& c, bool in_water);

// The water clip's first child, the clip whose frame shows the water's state; null when the first
// child is no clip.
swf::MovieClip* water_first_child_clip(RendererIso& r);

}  // namespace brennic::characters
