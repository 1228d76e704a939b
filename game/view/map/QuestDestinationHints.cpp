/*
 * Fills the hint clips in a piece of art with the icons of the quest items that belong to each
 * place. One entry point searches a renderer's whole art for hint clips by name, the other takes a
 * single clip and its place from the caller; both gather the carried items anew and end in the
 * same fill step. No state is kept between calls, so they must be called again after the items
 * change.
 */
#include "game/view/map/QuestDestinationHints.h"

#include <vector>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/map/QuestHints.h"
#include "game/view/cats/ItemIcons.h"

namespace brennic::map {

namespace {

constexpr int kMostSlots = 100;

std::vector<const items::Equipment*> carried(director::QuilDirector& d) {
    // The worn items come first, then the backpack's.
    return d.GetAdventureItems(items::Inventory::kBackpack);
}

void show(swf::DisplayObject& o, bool on) {
    if (on)
        o.display_flags |= swf::kVisible;
    else
        o.display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

void fill(director::QuilDirector& d, swf::DisplayObject& clip, const std::string& place,
          const std::vector<const items::Equipment*>& items) {
    // Hiding comes first, so a clip whose items are gone since the last call stays hidden.
    show(clip, false);
    const std::vector<const items::Equipment*> matching = quest_items_for_place(items, place);
    if (matching.empty()) return;
    if (auto* mc = dynamic_cast<swf::MovieClip*>(&clip)) mc->gotoAndStop(0);
    show(clip, true);
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(&clip);
    Shell* shell = d.director != nullptr ? d.director->context.shell : nullptr;
    if (container == nullptr) return;
    for (int j = 0; j < kMostSlots; ++j) {
        swf::DisplayObject* slot = container->findChild("i" + std::to_string(j));
        // Slots must be numbered without a gap, as the first missing one ends the search. Two
        // items in slots i0 to i3 show i0 and i1 and hide the rest; five items in three slots show
        // only the first three.
        if (slot == nullptr) break;
        const bool used = size_t(j) < matching.size();
        show(*slot, used);
        if (!used || shell == nullptr) continue;
        // The icon takes the place of "item" and its name, so a later refresh replaces it again.
        if (auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(slot))
            if (swf::DisplayObject* spot = holder->findChild("item"))
                cats::BuildItemIcon(*shell, matching[size_t(j)]->name, matching[size_t(j)], spot);
    }
}

void visit(director::QuilDirector& d, swf::DisplayObjectContainer& root, const std::vector<const items::Equipment*>& items) {
    root.iterateChildren(
        [&](swf::DisplayObject* child) {
            // A child whose name gives no place is searched further down, so hints may lie at any
            // depth.
            const std::optional<std::string> place = quest_hint_place(child->name);
            if (!place) return swf::IterateChildrenNext::Continue;
            fill(d, *child, *place, items);
            return swf::IterateChildrenNext::SkipChildren;
        },
        true);
}

}  // namespace

void SetupQuestItemDestinationHints(director::QuilDirector& d, Renderer* art) {
    swf::DisplayObjectContainer* root = art != nullptr ? art->get_container() : nullptr;
    if (root == nullptr) return;
    visit(d, *root, carried(d));
}

void SetupQuestDestinationHint(director::QuilDirector& d, swf::DisplayObject* clip, const std::string& place) {
    if (clip == nullptr) return;
    fill(d, *clip, place, carried(d));
}

}  // namespace brennic::map
