// How a worn item looks on a cat and on its icon: the pieces of an item made of named parts take
// frames of their own from the item record, and an item's "TintItem" passives colour it.
#pragma once

#include "brennicswf/util/ColorTransform.h"
#include "game/view/cats/Uses.h"

namespace brennic::items {
struct Equipment;
}  // namespace brennic::items
namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

namespace brennic::cats {

// For an item whose definition sets "randomize_piece_frames": every named clip below the art
// stops at a frame chosen by the record's str_aux and the clip's name, so one record always
// shows the same pieces. Nothing happens without a record.
void randomize_item_piece_frames(swf::DisplayObject* art, const Equipment* item);

// The colour of the record's "TintItem" passives (the last that applies wins): the multipliers
// of "mul" and the offsets of "add", each a list of red, green, blue and alpha or one number for
// all four. A passive whose "ignore_if_str_aux_equals" names the record's str_aux is skipped.
// None: the identity.
swf::ColorTransform item_tint(const Equipment& item);

}  // namespace brennic::cats
