/*
 * Builds picture clips and swaps them into the display tree in place of a placeholder. An item
 * icon is made from the item's name and, when there is one, its record, which then decides frame,
 * tint, wear and random pieces. The clip is dressed while still detached and replaceChild comes
 * near the end, so an early null return leaves the placeholder alone. The furniture path instead
 * measures its clip after the swap and then fits it to the asked size.
 */
#include "game/view/cats/ItemIcons.h"

#include <algorithm>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/view/cats/WornItemLooks.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"

namespace brennic::cats {
namespace {

// Strings, numbers and booleans give their text; a missing value or a container gives the
// fallback.
std::string text_or(const RukObject& v, const std::string& fallback) {
    if (v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool)
        return v.get_string();
    return fallback;
}

void hide(swf::DisplayObject& o) { o.display_flags &= static_cast<uint8_t>(~swf::kVisible); }

swf::MovieClip* clip_at(swf::DisplayObject* holder, const std::string& path) {
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(holder);
    return container ? dynamic_cast<swf::MovieClip*>(container->getChildByPath(path)) : nullptr;
}

swf::DisplayObject* descendant(swf::DisplayObject* holder, const std::string& name) {
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(holder);
    return container ? container->findChild(name) : nullptr;
}

// The rarity mark's label: a cursed item shows which kind of curse it carries.
std::string rarity_label(const RukObject& definition, const items::Equipment* item) {
    const bool cursed = item ? item->IsCursed() : definition.child("cursed").get_bool_or(false);
    if (!cursed) return text_or(definition.child("rarity"), "unknown");
    const bool quest = item ? item->IsQuestItem() : definition.child("quest_item").get_bool_or(false);
    const bool legacy = definition.child("legacy_quest").get_bool_or(false);
    // With a record, legacy_quest alone is enough for this label; without one the definition must
    // also say quest_item. A cursed quest record without legacy_quest falls through to
    // "sidequestcursed".
    if (item ? legacy : quest && legacy) return "questcursed";
    if (quest) return "sidequestcursed";
    return "cursed";
}

// A syringe shows the passive or ability its record carries: the class frame, then the icon of
// that name, else the unknown icon with the name written on it.
void dress_syringe(Shell& shell, swf::DisplayObject* icon, const RukObject& definition, const items::Equipment& item) {
    const std::string hint = text_or(definition.child("icon_hint"), "");
    const bool passive = hint == "passive_syringe";
    if (!passive && hint != "ability_syringe") return;
    const CatContent& content = cat_content();
    const RukObject& carried =
        passive ? content.passive_definitions.child(item.str_aux) : content.ability_definitions.child(item.str_aux);
    auto* syringe = dynamic_cast<swf::MovieClip*>(descendant(icon, "syringe"));
    if (syringe == nullptr) return;
    const std::string klass = text_or(carried.child("class"), "Colorless");
    if (syringe->hasLabel(klass)) syringe->gotoAndStopLabel(klass);
    // Looked up after the class jump, since moving a clip to another frame can replace its
    // children.
    swf::DisplayObject* slot = syringe->findChild("icon");
    if (slot == nullptr || slot->parent == nullptr) return;
    auto* shown = dynamic_cast<swf::MovieClip*>(shell.instantiate(passive ? "PassiveIcon" : "AbilityIcon"));
    if (shown == nullptr) return;
    std::string label;
    if (passive) {
        const RukObject& level = carried.child("1");
        // The icon of level 1 comes first, then the passive's own, then the key itself: a passive
        // with neither shows the label named like str_aux, if the clip has it.
        label = text_or(level.child("icon").exists() ? level.child("icon") : carried.child("icon"), item.str_aux);
    } else {
        label = text_or(definition.child("meta").child("ability_icon"), split_trailing_number(item.str_aux, 0).name);
    }
    if (shown->hasLabel(label)) {
        shown->gotoAndStopLabel(label);
    } else {
        shown->gotoAndStopLabel("unknown");
        if (auto* text = dynamic_cast<swf::DynamicTextBox*>(shown->findChild("label")))
            text->set_text(passive ? content::SpawnDatabase::PassiveName(item.str_aux, 1)
                                   : content::SpawnDatabase::AbilityName(item.str_aux),
                           true, false);
    }
    slot->parent->replaceChild(slot, shown);
    // Renamed after the swap, so a later search for "icon" does not find this clip by that name.
    shown->name = "iconx";
}

}  // namespace

swf::DisplayObject* BuildItemIcon(Shell& shell, const std::string& item_name, const items::Equipment* item,
                                  swf::DisplayObject* placeholder) {
    if (placeholder == nullptr) {
        swf::DisplayObject* holder = shell.instantiate("ItemIcon");
        if (holder == nullptr) return nullptr;
        // Entering its first frame gives the holder its "item".
        if (auto* clip = dynamic_cast<swf::MovieClip*>(holder)) clip->gotoAndStop(0);
        // The inner call takes the path below with the slot as its placeholder. Its result is not
        // used: the caller gets the holder even when no icon could be put in it.
        if (auto* container = dynamic_cast<swf::DisplayObjectContainer*>(holder))
            if (swf::DisplayObject* slot = container->getChildByPath("item")) BuildItemIcon(shell, item_name, item, slot);
        return holder;
    }
    if (placeholder->parent == nullptr) return nullptr;
    std::string clip_name = items::ItemIconClip(item_name);
    if (clip_name == "None") return nullptr;
    const int32_t frame = item ? items::ItemArtFrame(*item) : items::ItemIconFrameByName(item_name);
    const swf::ColorTransform tint = item ? item_tint(*item) : swf::ColorTransform{};
    // The record's wear state shows in its icon; art without that clip keeps the plain one rather
    // than showing nothing.
    if (item) {
        using content::SpawnDatabase;
        const int32_t wear = item->storage_state;
        const char* suffix = wear == SpawnDatabase::kWornState || wear == SpawnDatabase::kWornLateState ? "_Worn"
                             : wear == SpawnDatabase::kBrokenState                                     ? "_Broken"
                                                                                                        : "";
        if (*suffix != '\0' && shell.has_symbol(clip_name + suffix)) clip_name += suffix;
    }

    // One item always gets the same icon: whatever the clip draws as it is made comes from a
    // stream seeded by the record.
    Random seeded;
    // Without a record the seed is fixed, so an icon built from a name alone starts from the same
    // stream each time.
    random_seed(seeded, item ? static_cast<uint64_t>(item->id) : 1234567u);
    // From here the thread's stream is the seeded one and `seeded` keeps the real one; both the
    // making of the clip and its jump to the frame happen in between.
    std::swap(seeded, thread_visual_random.get());
    auto* icon = dynamic_cast<swf::MovieClip*>(shell.instantiate(clip_name));
    if (icon != nullptr) icon->gotoAndStop(frame >= 0 ? frame : 0);
    // Swapped back before the null check, so that a missing clip cannot leave the seeded stream in
    // place for the rest of the thread.
    std::swap(seeded, thread_visual_random.get());
    if (icon == nullptr) return nullptr;
    randomize_item_piece_frames(icon, item);

    const RukObject& definition = item_definition(item_name);
    const std::string kind = text_or(definition.child("kind"), "none");
    if (swf::MovieClip* slot_mark = clip_at(icon, "sloticon")) {
        slot_mark->gotoAndStopLabel(definition.child("consumable").get_bool_or(false) ? "consumable" : kind);
        hide(*slot_mark);
    }
    if (swf::MovieClip* rarity = clip_at(icon, "rarity")) {
        std::string label = rarity_label(definition, item);
        // A rarity or curse that the art has no label for shows as "unknown".
        if (!rarity->hasLabel(label)) label = "unknown";
        rarity->gotoAndStopLabel(label);
        hide(*rarity);
    }
    if (item && kind == "modifier") dress_syringe(shell, icon, definition, *item);

    placeholder->parent->replaceChild(placeholder, icon);
    icon->color_transform = tint;
    return icon;
}

swf::MovieClip* BuildFurnitureIcon(const std::string& piece, bool rare, float side, bool frozen,
                                   swf::DisplayObject* placeholder) {
    if (placeholder == nullptr || placeholder->parent == nullptr || !widget_hooks().instantiate_symbol) return nullptr;
    swf::DisplayObject* made = widget_hooks().instantiate_symbol("Furniture");
    auto* clip = dynamic_cast<swf::MovieClip*>(made);
    if (clip == nullptr) {
        // Nothing has taken the object yet, so it is freed here; it is either null or a symbol
        // that is not a MovieClip.
        delete made;
        return nullptr;
    }
    if (frozen) clip->clip_flags |= swf::kFrozen;
    if (clip->hasLabel(piece)) clip->gotoAndStopLabel(piece);
    // The first child is read after the label jump, because the jump can change which child that
    // is.
    if (rare)
        if (auto* first = dynamic_cast<swf::MovieClip*>(clip->first_child())) first->gotoAndStop(1);
    placeholder->parent->replaceChild(placeholder, clip);
    // The frame asked for is entered now, so that its bounds can be measured.
    clip->onParentFrame();
    const float at_x = clip->matrix.tx, at_y = clip->matrix.ty;
    const swf::Rect b = clip->localBounds();
    const float w = b.xmax - b.xmin, h = b.ymax - b.ymin;
    if (w > 0 && h > 0) {
        // The smaller ratio keeps the whole piece inside the square without distortion: 200 x 100
        // with side 50 gives min(0.25, 0.5) = 0.25, so 50 x 25.
        const float scale = std::min(side / w, side / h);
        clip->setScale(scale, scale);
        // Moves the centre of the bounds onto the old origin: bounds from 0 to 200 at scale 0.25
        // shift tx by -25, so the piece reaches from 25 left of at_x to 25 right of it.
        clip->matrix.tx = at_x - (b.xmin + b.xmax) * 0.5f * scale;
        clip->matrix.ty = at_y - (b.ymin + b.ymax) * 0.5f * scale;
    }
    return clip;
}

}  // namespace brennic::cats
