// Items given, equipped, cursed, rolled for show, lost and renamed.
#include <array>
#include <vector>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

namespace {

// A quest item gained without being worn: the inventory's warning about unworn quest items
// passes it over.
constexpr int32_t kQuestKeptFlag = 0x1000;

// Moves items in and out of the run's backpack and the subject's five worn slots. The handlers
// that give an item end in give_item, which stores it in the backpack, equips it from there if
// asked, and then sets animation and text. Random losses go through pick_losable, and their
// helpers return whether something was lost, so that lose_item can fall back from one place to the
// other. lose_specific_item and transform_item instead match worn items by name. The backpack
// belongs to the director, so it is absent without one.
items::Inventory* run_items(const OutcomeContext& context) {
    return context.director && context.director->inventory ? &context.director->inventory->items : nullptr;
}

// Keeps quest items and innate ones out of the random losses and of lose_all_equipped_items;
// lose_specific_item does not ask it.
bool losable(const items::Equipment& item) { return !item.IsQuestItem() && (item.flags & items::Equipment::kInnate) == 0; }

bool is_weapon(const std::string& name) {
    const RukObject& kind = cats::item_definition(name).child("kind");
    // The type is checked first because a definition may lack a kind or hold something other than
    // a string.
    return kind.type == RukObject::Type::String && kind.string_value == "weapon";
}

StringReplacements item_text(const items::Equipment& item) {
    return StringReplacements{{"{itemname}", content::SpawnDatabase::ItemName(&item)}};
}

void item_line(OutcomeContext& context, const char* key, const items::Equipment& item) {
    const StringReplacements r = item_text(item);
    context.append_line(key, &r);
}

// The subject's luck goes into the roll, so the subject has to be set before a pool key runs.
std::string roll_item(const OutcomeContext& context, const RukObject& draw) {
    return cats::cat_content().RollItemFromDraw(draw, subject_luck(context));
}

void give_item(OutcomeContext& context, const std::string& name, bool equip, bool cursed) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    context.new_line_if_text();
    items::Equipment item(name);
    // Set before the insert, so that the item already carries the flag when it is handed to the
    // inventory.
    if (!equip && item.IsQuestItem()) item.flags |= kQuestKeptFlag;
    items::Inventory* inventory = run_items(context);
    // The insert comes before equipping because both equip calls below name the backpack as the
    // item's source.
    if (inventory) inventory->insert_item(item, items::Inventory::kBackpack, -1);
    const int32_t kind = item.GetKind();
    // A cursed item never pushes out a quest item.
    if (cursed && kind >= 0 && kind <= 4) {
        const items::Equipment& worn = cat->equipment[kind];
        // Clearing the flag turns the item into an ordinary one for the rest of the call: only an
        // empty slot is tried, and the plain animation is chosen.
        if (!worn.empty() && worn.IsQuestItem()) cursed = false;
    }
    if (equip) {
        if (!cursed) {
            // The result is not looked at: an item that finds no empty slot has still been gained.
            cat->TryEquipToEmptySlot(item, items::Inventory::kBackpack);
        } else if (!cat->EquipFromInventory(item, items::Inventory::kBackpack, true)) {
            // A cursed item that cannot be worn is not kept either, so the insert above is undone
            // and no animation is requested.
            if (inventory) inventory->remove(item.id);
            context.append_text("WORLDEVENT_GET_ITEM_FAIL");
            return;
        }
    }
    const bool weapon = is_weapon(name);
    // Cursed items ask with priority 5 and deferred, others with 4 and at once, so a cursed gain
    // outranks a plain one.
    if (weapon && cursed) context.set_outcome_animation("get_cursed_weapon", 5, true, item);
    else if (weapon) context.set_outcome_animation("get_weapon", 4, false, item);
    else if (cursed) context.set_outcome_animation("get_cursed_item", 5, true, item);
    else context.set_outcome_animation("get_item", 4, false, item);
    const StringReplacements r = item_text(item);
    context.append_text("WORLDEVENT_GET_ITEM_SUCCESS", &r);
}

// The result points into the container the caller listed, so it has to be copied before that item
// is removed. Null means that nothing in the list may be lost.
const items::Equipment* pick_losable(const std::vector<const items::Equipment*>& list) {
    std::vector<const items::Equipment*> candidates;
    for (const items::Equipment* item : list)
        if (losable(*item)) candidates.push_back(item);
    if (candidates.empty()) return nullptr;
    return candidates[size_t(random_index(int(candidates.size()), thread_random))];
}

bool lose_from_backpack(OutcomeContext& context) {
    items::Inventory* inventory = run_items(context);
    if (inventory == nullptr) return false;
    std::vector<const items::Equipment*> list;
    // Bound by reference, since the list keeps addresses: a copy made by the loop would be gone
    // before the draw.
    for (const auto& [id, item] : inventory->backpack) list.push_back(&item);
    const items::Equipment* chosen = pick_losable(list);
    if (chosen == nullptr) return false;
    // Copied because remove takes away the entry that chosen points to.
    const items::Equipment lost = *chosen;
    item_line(context, "WORLDEVENT_LOSE_ITEM", lost);
    inventory->remove(lost.id);
    return true;
}

constexpr std::array<std::string_view, 5> kSlotKinds = {"head", "face", "neck", "weapon", "trinket"};

bool lose_worn(OutcomeContext& context, const std::vector<int>& slots) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return false;
    std::vector<const items::Equipment*> list;
    for (int k : slots) list.push_back(&cat->equipment[k]);
    const items::Equipment* chosen = pick_losable(list);
    // A slot asked for by name is listed even when empty, so an empty item can come back from the
    // draw.
    if (chosen == nullptr || chosen->empty()) return false;
    const items::Equipment lost = *chosen;
    if (!cat->UnequipItem(lost, items::Inventory::kNowhere, true)) return false;
    item_line(context, "WORLDEVENT_LOSE_ITEM", lost);
    return true;
}

// "any" lists the filled slots, while a name gives its index in kSlotKinds, "neck" being 2. An
// unknown name leaves the list empty, and the loss fails.
bool lose_worn_slot(OutcomeContext& context, const std::string& slot) {
    std::vector<int> slots;
    if (slot == "any") {
        if (context.subject)
            for (int k = 0; k < 5; ++k)
                if (!context.subject->equipment[k].empty()) slots.push_back(k);
    } else {
        for (int k = 0; k < 5; ++k)
            if (kSlotKinds[size_t(k)] == slot) slots.push_back(k);
    }
    return lose_worn(context, slots);
}

// Loses one worn parasite at random, not all of them. The usual filter still applies, so an innate
// or quest parasite stays.
bool lose_parasite(OutcomeContext& context) {
    std::vector<int> slots;
    if (context.subject)
        for (int k = 0; k < 5; ++k) {
            const items::Equipment& item = context.subject->equipment[k];
            if (!item.empty() && cats::item_definition(item.name).child("parasite").get_bool_or(false)) slots.push_back(k);
        }
    return lose_worn(context, slots);
}

}  // namespace

// The two flags are equip and cursed, in that order; the parasite keys below set both.
void get_item(OutcomeContext& c, const RukObject& v) { give_item(c, c.text("get_item", v, ""), false, false); }
void get_and_equip_item(OutcomeContext& c, const RukObject& v) {
    give_item(c, c.text("get_and_equip_item", v, ""), true, false);
}
void get_item_from_pool(OutcomeContext& c, const RukObject& v) { give_item(c, roll_item(c, v), false, false); }
void get_and_equip_item_from_pool(OutcomeContext& c, const RukObject& v) { give_item(c, roll_item(c, v), true, false); }
void get_parasite(OutcomeContext& c, const RukObject& v) { give_item(c, c.text("get_parasite", v, ""), true, true); }
void get_parasite_from_pool(OutcomeContext& c, const RukObject& v) { give_item(c, roll_item(c, v), true, true); }

void get_full_item_set_from_pool(OutcomeContext& context, const RukObject& value) {
    if (context.subject == nullptr) return;
    std::string set = "None";
    // Rolls again until an item belongs to a set. After 100 rolls without one, nothing is given.
    for (int roll = 0; roll < 100 && set == "None"; ++roll)
        set = cats::item_definition(roll_item(context, value)).child("set").get_string_or("None");
    if (set == "None") return;
    std::array<std::vector<std::string>, 3> by_kind;
    for (const RukObject& def : cats::cat_content().items.children) {
        // Members come from all item definitions, not just the pool; the pool only decides which
        // set it is.
        if (def.child("set").get_string_or("None") != set) continue;
        const std::string kind = def.child("kind").get_string_or("none");
        // Only the first three kinds count: head, face and neck. Weapons and trinkets of the set
        // are passed over.
        for (size_t k = 0; k < 3; ++k)
            if (kind == kSlotKinds[k]) by_kind[k].push_back(def.name);
    }
    // One item per kind: a set with two head items and one neck item gives two items, one of the
    // heads and the neck.
    for (const std::vector<std::string>& names : by_kind)
        if (!names.empty()) give_item(context, names[size_t(random_index(int(names.size()), thread_random))], false, false);
}

// Only records the rolled item in the context; neither the backpack nor the cat receives it.
void select_item_from_pool_for_cutscene_only(OutcomeContext& context, const RukObject& value) {
    context.outcome_item = items::Equipment(roll_item(context, value));
}

void lose_item(OutcomeContext& context, const RukObject& value) {
    const std::string slot = context.text("lose_item", value, "inventory");
    bool lost = false;
    // The second place is tried only if the first lost nothing, so at most one item goes.
    // "equipped" does the same in reverse order.
    if (slot == "inventory") lost = lose_from_backpack(context) || lose_worn_slot(context, "any");
    else if (slot == "equipped") lost = lose_worn_slot(context, "any") || lose_from_backpack(context);
    else if (slot == "parasite") lost = lose_parasite(context);
    else lost = lose_worn_slot(context, slot);
    if (lost) context.cat_visuals_dirty = true;
    else context.append_line("WORLDEVENT_LOSE_NOTHING");
}

void lose_all_equipped_items(OutcomeContext& context, const RukObject&) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    for (int k = 0; k < 5; ++k) {
        // A copy, because the slot is emptied before the line that names the item is written.
        const items::Equipment item = cat->equipment[k];
        if (item.empty() || !losable(item)) continue;
        if (cat->UnequipItem(item, items::Inventory::kNowhere, true)) item_line(context, "WORLDEVENT_LOSE_ITEM", item);
    }
}

// Unlike lose_item, adds no line when the backpack has nothing to lose.
void lose_item_from_inventory(OutcomeContext& context, const RukObject&) { lose_from_backpack(context); }

void lose_specific_item(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const std::string name = context.text("lose_specific_item", value, "");
    for (int k = 0; k < 5; ++k) {
        const items::Equipment item = cat->equipment[k];
        // All five slots are checked, so worn duplicates of the name all go.
        if (item.empty() || item.name != name) continue;
        cat->UnequipItem(item, items::Inventory::kNowhere, true);
        context.cat_visuals_dirty = true;
    }
}

void transform_item(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    std::string from, to;
    if (value.is_container()) {
        from = context.text("transform_item", value.item(0), "");
        to = context.text("transform_item", value.item(1), "");
    } else {
        // With a single name the item keeps its name, and the key only requests the animation.
        from = to = context.text("transform_item", value, "");
    }
    for (int k = 0; k < 5; ++k) {
        // A reference, unlike the loops above, because the new name has to reach the worn item
        // itself. Its slot, id and flags stay as they are.
        items::Equipment& item = cat->equipment[k];
        if (item.empty() || item.name != from) continue;
        item.name = to;
        context.set_outcome_animation(is_weapon(to) ? "get_weapon" : "get_item", 4, false, item);
    }
}

}  // namespace brennic::events::outcomes
