// An item's icon wherever the interface shows one (reward slots, shops, inventories): the clip of
// the item's kind at the item's frame, tinted by its "TintItem" passives, with its slot and
// rarity marks set and hidden (the holder shows them where wanted), a syringe showing what it
// carries, and the same pieces every time for the same record.
#pragma once

#include <string>

namespace brennic {
class Shell;
}  // namespace brennic
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items
namespace brennic::swf {
class DisplayObject;
class MovieClip;
}  // namespace brennic::swf

namespace brennic::cats {

// With a placeholder: the icon takes its place in its parent (the placeholder is released) and
// is returned; null, with the placeholder left as it is, when it has no parent, the item's kind
// has no icon or the shell lacks the clip. Without one: a new "ItemIcon" holder whose child
// "item" became the icon (null without that symbol). The record may be null.
swf::DisplayObject* BuildItemIcon(Shell& shell, const std::string& item_name, const items::Equipment* item,
                                  swf::DisplayObject* placeholder);

// A furniture piece's picture in a placeholder's place: the "Furniture" clip at the piece's label
// (its first child on its rare look when rare; `frozen` holds its animations), scaled to fill a
// square of `side` pixels centred where the placeholder stood. Null, the placeholder left as it
// is, when it has no parent or the symbol is not there.
swf::MovieClip* BuildFurnitureIcon(const std::string& piece, bool rare, float side, bool frozen,
                                   swf::DisplayObject* placeholder);

}  // namespace brennic::cats
