// Who fights for the party: units and familiars for the next fights, new cats, clones, copied
// items, a cat away for some fights, a mirrored enemy copy, and fixed content for the next nodes.
#include <algorithm>
#include <climits>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"

namespace brennic::events::outcomes {

namespace {

// Starting health for units and familiars; in this group of handlers only gain_familiar lets an
// entry replace it.
constexpr int32_t kFullUnitHealth = INT32_MAX;
// Items bound to their wearer are never copied or moved.
constexpr int32_t kBoundFlag = items::Equipment::kInnate;

// Quest items are refused along with bound ones, so duplicating a cat's gear cannot yield a second
// quest item. clone_self_to_party tests the bound flag alone, because it moves items instead of
// copying them.
bool copyable(const items::Equipment& item) {
    return !item.empty() && !item.IsQuestItem() && (item.flags & kBoundFlag) == 0;
}

// A non-null result also proves that context.director is set, which is why callers that test only
// the database go on to use the director directly.
cats::CatDatabase* cat_db(const OutcomeContext& context) {
    return context.director ? context.director->cat_database : nullptr;
}

// An empty `cat_uid` leaves the companion without that entry, so only a familiar backed by a cat
// record carries one.
void add_familiar(OutcomeContext& context, const std::string& name, int32_t health, int32_t flags,
                  const std::string& cat_uid = {}) {
    if (context.director == nullptr) return;
    director::Companion c;
    c.name = name;
    c.health = health;
    c.created = 1;
    c.flags = flags;
    if (!cat_uid.empty()) c.values["cat_uid"] = cat_uid;
    context.director->companions.push_back(std::move(c));
}

}  // namespace

// The count is drawn before any unit name, and both draws use the same random stream, so swapping
// the steps would change what a given stream produces.
void spawn_unit_next_fight(OutcomeContext& context, const RukObject& value) {
    if (context.director == nullptr) return;
    const RukObject& count_value = value.child("count");
    int32_t count = 1;
    if (count_value.is_container()) {
        // A list is a range: [2, 4] draws 2, 3 or 4. The upper bound defaults to the lower one, so
        // [3] gives 3, and a reversed range such as [4, 2] gives its first number, 4, without a
        // draw.
        const int32_t lo = context.number("count", count_value.item(0), 1);
        const int32_t hi = context.number("count", count_value.item(1), lo);
        count = hi < lo ? lo : random_int_inclusive(lo, hi, thread_random);
    } else {
        count = context.number("count", count_value, 1);
    }
    // The entry may be an object with an "object" child or directly the unit name or list of
    // names; both forms end up in `object`.
    const RukObject& object = value.type == RukObject::Type::Object && value.contains("object") ? value.child("object") : value;
    const int32_t fights = context.number("fights", value.child("fights"), 1);
    const std::string side = context.text("spawn_side", value.child("spawn_side"), "anywhere");
    // 0 is anywhere and -1 the enemies' side; every other text, misspelled ones included, gives 1.
    const int32_t spawn_side = side == "anywhere" ? 0 : side == "enemies" ? -1 : 1;
    for (int32_t i = 0; i < repetitions(count); ++i) {
        // The draw sits inside the loop, so with a list of names each unit picks its own: a count
        // of 3 can bring three different units or the same one repeatedly.
        const std::string name = object.is_container() ? context.text("object", object.random_item(thread_random), "")
                                                       : context.text("object", object, "");
        context.director->pending_spawns.push_back(director::PendingSpawn{name, kFullUnitHealth, fights, spawn_side, -1});
    }
}

// The value is either the name itself or an object with "object" and an optional "initial_health".
// The default of -1 marks a health that was not given, so 0 is accepted as a real value while a
// negative one keeps full health.
void gain_familiar(OutcomeContext& context, const RukObject& value) {
    const std::string name = name_of(context, "gain_familiar", value, "object");
    int32_t health = kFullUnitHealth;
    if (value.type == RukObject::Type::Object) {
        const int32_t h = context.number("initial_health", value.child("initial_health"), -1);
        if (h >= 0) health = h;
    }
    add_familiar(context, name, health, 0);
}

// Takes the name as plain text, without the object form of gain_familiar; the flag value 1 is what
// sets this companion apart from the others added here.
void gain_immortal_familiar(OutcomeContext& context, const RukObject& value) {
    add_familiar(context, context.text("gain_immortal_familiar", value, ""), kFullUnitHealth, 1);
}

// The clone is made before the companion, because the companion refers to it by its database id,
// stored as text under "cat_uid". If cloning fails, no familiar is added.
void gain_clone_familiar(OutcomeContext& context, const RukObject& value) {
    cats::CatDatabase* db = cat_db(context);
    if (context.subject == nullptr || db == nullptr) return;
    const cats::CatData* clone = db->CloneCat(context.subject->id, false);
    if (clone == nullptr) return;
    add_familiar(context, name_of(context, "gain_clone_familiar", value, "object"), kFullUnitHealth, 0,
                 std::to_string(clone->id));
}

// The placeholders must name the new cat before the text is appended and go back to the subject
// afterwards, or later texts of the event would speak of the wrong cat.
void gain_cat_familiar(OutcomeContext& context, const RukObject&) {
    cats::CatDatabase* db = cat_db(context);
    if (db == nullptr) return;
    cats::CatData* cat = db->CreateCat(3);
    if (cat == nullptr) return;
    context.new_line_if_text();
    name_cat_in_texts(*cat);
    // The party takes a new cat while it has at most three, so the new one can become the fourth;
    // with four already there it joins the reserve.
    if (context.party().size() > 3) {
        context.director->reserve.push_back(cat->id);
        context.append_text("WORLDEVENT_NEW_FOLLOWER");
    } else {
        context.director->party.push_back(cat->id);
        context.append_text("WORLDEVENT_NEW_PARTY_MEMBER");
    }
    name_subject_in_texts(context);
    if (context.director->troll_engine) context.director->troll_engine->extra_life_given = true;
}

// Replaces every party member except the subject with a clone of the subject. Each slot of the
// party list is overwritten in place, so order and size stay the same. Members whose id has no cat
// record are left alone, and a failed clone ends the walk with the earlier replacements kept.
void clone_self_to_party(OutcomeContext& context, const RukObject&) {
    cats::CatDatabase* db = cat_db(context);
    if (context.subject == nullptr || db == nullptr) return;
    for (int64_t& id : context.director->party) {
        cats::CatData* old = db->GetCat(id);
        if (old == nullptr || old == context.subject) continue;
        cats::CatData* clone = db->CloneCat(context.subject->id, false);
        if (clone == nullptr) return;
        for (int k = 0; k < 5; ++k) {
            // Held by value, since taking the item off changes the slot it was read from.
            const items::Equipment item = old->equipment[k];
            if (item.empty() || (item.flags & kBoundFlag) != 0) continue;
            old->UnequipItem(item, items::Inventory::kNowhere, true);
            const int kind = item.GetKind();
            // The clone wears the old cat's item only where its own slot of that kind is free. An
            // item that finds the slot taken has already been taken off with the destination
            // kNowhere.
            if (kind >= 0 && kind <= 4 && clone->equipment[kind].empty()) clone->EquipItem(item, true);
        }
        id = clone->id;
    }
}

// Wearers keep their originals; only the copies go to the backpack.
void copy_party_items(OutcomeContext& context, const RukObject&) {
    items::Inventory* inventory = context.director && context.director->inventory ? &context.director->inventory->items : nullptr;
    if (inventory == nullptr) return;
    for (cats::CatData* cat : context.party())
        for (const items::Equipment& item : cat->equipment.slots) {
            if (!copyable(item)) continue;
            items::Equipment copy = item;
            // The copy needs an id of its own, because items are told apart by id and it would
            // otherwise share the original's.
            copy.id = items::next_equipment_id();
            inventory->insert_item(copy, items::Inventory::kBackpack, -1);
        }
}

// The subject's items are gathered first, then every other party member is offered a separate copy
// of each one. An inventory is not required: without one the copies are still equipped.
void copy_items_to_party(OutcomeContext& context, const RukObject&) {
    if (context.subject == nullptr) return;
    std::vector<items::Equipment> gathered;
    for (const items::Equipment& item : context.subject->equipment.slots)
        if (copyable(item)) gathered.push_back(item);
    items::Inventory* inventory = context.director && context.director->inventory ? &context.director->inventory->items : nullptr;
    for (cats::CatData* cat : context.party()) {
        if (cat == context.subject) continue;
        for (const items::Equipment& item : gathered) {
            items::Equipment copy = item;
            copy.id = items::next_equipment_id();
            const items::Equipment back = cat->EquipItem(copy, false);
            // Getting the copy itself back ends the work on it. In any other case its id is taken
            // out of the inventory, so that the copy now worn is not listed there too.
            if (back.id == copy.id) continue;
            if (inventory) inventory->remove(copy.id);
        }
    }
}

void hide_cat(OutcomeContext& context, const RukObject&) {
    if (context.host) context.host->hide_cat(context);
}

// Records the cat's return before removing it from the party, so its id is not lost. A subject
// that is not in the party list still gets the record, and only the removal is skipped.
void leave_party_temporarily(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr || context.director == nullptr) return;
    director::PendingRecruit away;
    away.cat_id = cat->id;
    away.battles_to_wait = context.number("fights_skipped", value.child("fights_skipped"), 1);
    away.mode = context.text("return_during", value.child("return_during"), "fight") == "boss" ? 1 : 0;
    away.hostile = context.text("return_as", value.child("return_as"), "ally") == "enemy";
    // The cat leaves at full health, and with at least 1 even if its computed maximum is lower.
    cat->carried_state.health = std::max(1, cat->GetMaxHealth());
    context.director->pending_recruits.push_back(away);
    auto& party = context.director->party;
    if (auto it = std::find(party.begin(), party.end(), cat->id); it != party.end()) party.erase(it);
}

// The listed mutations go on the clone, so the subject keeps its own parts. An entry that cannot
// be decoded is skipped and the rest still apply.
void spawn_reflection_next_fight(OutcomeContext& context, const RukObject& value) {
    cats::CatDatabase* db = cat_db(context);
    if (context.subject == nullptr || db == nullptr) return;
    cats::CatData* clone = db->CloneCat(context.subject->id, true);
    if (clone == nullptr) return;
    for (const RukObject& entry : value.child("mutation")) {
        cats::MutationKey m;
        if (decode_outcome_mutation(context, "spawn_reflection_next_fight", entry, "none", m)) clone->SetPart(m);
    }
    // Side -1 is the enemies' side, as in spawn_unit_next_fight. The last field carries the
    // clone's id, where ordinary units pass -1.
    context.director->pending_spawns.push_back(director::PendingSpawn{"CustomEnemyCat", kFullUnitHealth, 1, -1, clone->id});
}

// Queued for a single use and for both battle and hard nodes, with -1 as the cat because the fight
// is not tied to one.
void next_fight_from_set(OutcomeContext& context, const RukObject& value) {
    if (context.director == nullptr) return;
    context.director->queued_node_sets.push_back(
        map::ScheduledContent{{map::MapNodeType::battle, map::MapNodeType::hard}, context.text("next_fight_from_set", value, ""), 1, -1});
}

// Plain text queues that event once for any cat. An object can raise the uses and tie them to the
// subject: "count" 2 with "same_cat" true queues two uses that carry the subject's id.
void next_event_from_set(OutcomeContext& context, const RukObject& value) {
    if (context.director == nullptr) return;
    const std::string name = name_of(context, "next_event_from_set", value, "event");
    int32_t uses = 1;
    int64_t cat_id = -1;
    if (value.type == RukObject::Type::Object) {
        uses = context.number("count", value.child("count"), 1);
        // Without a subject there is no cat to hold the event to: any cat may meet it.
        if (context.flag("same_cat", value.child("same_cat"), false) && context.subject) cat_id = context.subject->id;
    }
    context.director->queued_node_sets.push_back(map::ScheduledContent{{map::MapNodeType::event}, name, uses, cat_id});
}

}  // namespace brennic::events::outcomes
