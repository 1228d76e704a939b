/*
 * Switches a bundle of passives and statuses with a condition on the owner. OnInit builds the
 * wrapped passives disabled and decodes the statuses, then RefreshCondition compares the class's
 * CheckCondition with `active` and acts only on a change. It runs again at each update and
 * whenever the component is enabled or disabled. Subclasses that read settings from the data do so
 * before calling the base OnInit, because that call already evaluates their condition.
 */
#include "game/rules/passives/triggers/ConditionalPassives.h"

#include <climits>
#include <set>
#include <string_view>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatStats.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using items::Equipment;

namespace {

// "mode" as text: a number or a boolean gives its text, anything else the default.
std::string mode_of(const RukObject& data) {
    // An array, an object or a missing "mode" counts as "greater_or_equal".
    const RukObject& m = data.child("mode");
    const bool scalar = m.type == RukObject::Type::String || m.type == RukObject::Type::Number || m.type == RukObject::Type::Bool;
    return scalar ? m.get_string() : std::string("greater_or_equal");
}

// Any text not listed here also means "greater_or_equal". With v and t both 5, "equal",
// "less_or_equal" and the default hold, while "less" and "greater" do not.
bool compare(const std::string& mode, int64_t v, int64_t t) {
    if (mode == "equal") return v == t;
    if (mode == "less") return v < t;
    if (mode == "less_or_equal") return v <= t;
    if (mode == "greater") return v > t;
    return v >= t;
}

// Gives a pointer into the cat's own equipment, or null for a character without a cat; the slot
// number is not range-checked, so callers pass the Equipment constants.
const Equipment* slot_of(const Character* c, int slot) { return c && c->cat ? &c->cat->equipment[slot] : nullptr; }

bool slot_weightless(const Character* c, int slot) {
    const Equipment* e = slot_of(c, slot);
    return e && e->IsWeightless();
}

// A slot counts as filled only with both an id other than -1 and a name. This is a separate test
// from IsWeightless, not its opposite: without a cat both answer false.
bool slot_holds(const Character* c, int slot) {
    const Equipment* e = slot_of(c, slot);
    return e && e->id != -1 && !e->name.empty();
}

// The item this passive came with, among the five slots (head first).
const Equipment* linked_item(const Passive& p) {
    // The first slot whose id equals the passive's linked id wins. Null means no owner, no cat or
    // no match, for instance once the item has left the five slots, and the conditions built on it
    // then fail.
    if (!p.owner || !p.owner->cat) return nullptr;
    for (int slot : {Equipment::kHead, Equipment::kFace, Equipment::kNeck, Equipment::kWeapon, Equipment::kTrinket}) {
        const Equipment& e = p.owner->cat->equipment[slot];
        if (e.id == p.linked_item_id) return &e;
    }
    return nullptr;
}

// Searches by type name through everything in the owner's passive list, where statuses are found
// too.
bool owner_has_passive_named(const Passive& p, const std::string& name) {
    if (!p.owner) return false;
    for (Passive* q : p.owner->get_passives())
        if (q && q->IsA(name)) return true;
    return false;
}

// The tile classes a "tile" entry may name, in their order.
struct TileClass {
    std::string_view name;
    int32_t id;
};
// Name and id come from the same token, so a table entry cannot pair one tile's text with
// another's class.
#define QUILL_TILE(n) TileClass{#n, class_id::n}
constexpr TileClass kWatchedTiles[] = {
    QUILL_TILE(BearTrap),         QUILL_TILE(BlankTile),       QUILL_TILE(BrambleTile),      QUILL_TILE(CreepTile),
    QUILL_TILE(DamageTrap),       QUILL_TILE(DirtTile),        QUILL_TILE(FireTile),         QUILL_TILE(FloatingGlassTile),
    QUILL_TILE(FlowerTile),       QUILL_TILE(GlassTile),       QUILL_TILE(GlitchTile),       QUILL_TILE(GrassTile),
    QUILL_TILE(IceShardsBig),     QUILL_TILE(IceShardsSmall),  QUILL_TILE(IceTile),          QUILL_TILE(LandMine),
    QUILL_TILE(LavaTile),         QUILL_TILE(MetalTile),       QUILL_TILE(OilTile),          QUILL_TILE(PackedSnowTile),
    QUILL_TILE(RoadTile),         QUILL_TILE(RockTile),        QUILL_TILE(ShadowTile),       QUILL_TILE(SnareTrap),
    QUILL_TILE(SnowTile),         QUILL_TILE(StalagmiteTile),  QUILL_TILE(SupercooledWater), QUILL_TILE(TallBrambleTile),
    QUILL_TILE(TallFlowerTile),   QUILL_TILE(TallGrassTile),   QUILL_TILE(ToxicTile),        QUILL_TILE(Trap),
    QUILL_TILE(WaterKittenTrap),  QUILL_TILE(WaterTile),       QUILL_TILE(WaterTile_Current), QUILL_TILE(WebTrap),
};
#undef QUILL_TILE

// Walks nested arrays and objects down to their scalars, so a single name and a list of names read
// alike. Object keys are not collected, missing values add nothing, and the set drops duplicates.
void collect_texts(const RukObject& v, std::set<std::string>& out) {
    if (v.type == RukObject::Type::Array || v.type == RukObject::Type::Object) {
        for (const RukObject& c : v.children) collect_texts(c, out);
    } else if (v.exists()) {
        out.insert(v.get_string());
    }
}

}  // namespace

// Health above the maximum still counts as full, and a null character never does.
bool owner_at_full_health(const Character* c) { return c && c->health >= c->max_health; }
bool owner_at_full_mana(const Character* c) { return c && c->mana >= c->max_mana; }

// --- The switching.

void ConditionalPassive::on_enable() {
    component_enabled = true;
    RefreshCondition();
}

// Clearing the flag first makes the refresh come out false, so a bundle that is on gets switched
// off along with this passive.
void ConditionalPassive::on_disable() {
    component_enabled = false;
    RefreshCondition();
}

void ConditionalPassive::OnInit() {
    if (wrap_while_dead) active_while_dead = true;
    // The member starts out true, but the bundle is built switched off. Setting false here lets
    // the refresh at the end see a change when the condition already holds.
    active = false;
    if (owner) {
        // Numbers in a status entry are evaluated by the owner's own evaluator; the third argument
        // is ignored.
        const auto ieval = [o = owner](const RukObject& v, int fallback, bool) { return o->deval_int(v, fallback); };
        const auto deval = [o = owner](const RukObject& v, double fallback, bool) { return o->deval(v, fallback); };
        for (const RukObject& entry : data->child("passives").children) {
            // A status is only decoded here, to be applied at each switch on, while a passive is
            // created once and then just enabled and disabled.
            if (is_status(entry.name)) {
                status_entries.push_back(DamageInstance::DecodeStatusApplication(entry, owner->grid_object, ieval, deval));
                continue;
            }
            Passive* made = attach_passive_of_class(entry.name, owner, entry, false);
            if (!made) continue;
            if (wrap_while_dead) made->active_while_dead = true;
            // Matches `active` being false: a refresh that finds no change touches nothing, so a
            // passive left enabled here would work without its condition.
            made->disable();
            wrapped_passives.emplace_back(made);
        }
        owner->mark_passives_dirty();
    }
    RefreshCondition();
}

// Brings the bundle in line with the condition. Wrapped passives are toggled first, then the
// statuses are applied or removed, and the owner's derived state is renewed last, once the whole
// bundle has switched.
void ConditionalPassive::RefreshCondition() {
    const bool was = active;
    // CheckCondition comes first so that it runs even while the component is disabled; a condition
    // that keeps state, such as the latch of PassiveWhenDead, stays current.
    const bool now = CheckCondition() && component_enabled;
    active = now;
    // This runs at every update. Without the early return the statuses would be applied again each
    // time the condition still held.
    if (now == was) return;
    bool item_effects = false;
    for (PooledHandle<Passive>& h : wrapped_passives) {
        Passive* p = h.get();
        if (!p) continue;
        if (now) p->enable();
        else p->disable();
        // Gathered over the whole bundle, so that item effects are recomputed at most once per
        // switch and only if some member asks for it.
        item_effects |= p->refreshes_item_effects;
    }
    if (now) {
        for (const DamageInstance::StatusApplication& e : status_entries) {
            // The owner is the target and is also passed as the source. A null result is not
            // recorded, so there is nothing to remove for it later.
            Status* s = owner ? apply_status(e.name, owner, e.stacks, e.data, owner, nullptr, true, true) : nullptr;
            if (!s) continue;
            if (wrap_while_dead) s->active_while_dead = true;
            applied_statuses.emplace_back(s);
            item_effects |= s->refreshes_item_effects;
        }
    } else {
        // Only the statuses recorded at the last switch on are removed. One that ended by itself
        // in the meantime has no passive behind its handle and is skipped.
        for (PooledHandle<Passive>& h : applied_statuses)
            if (Passive* p = h.get()) {
                item_effects |= p->refreshes_item_effects;
                p->Remove();
            }
        // Emptied so that the next switch on records a fresh set instead of adding to handles
        // already dealt with.
        applied_statuses.clear();
    }
    if (owner) owner->mark_passives_dirty();
    if (item_effects && owner) owner->recompute_item_effects();
}

// The wrapped passives are attached to the owner rather than held inside this one, so they have to
// be removed along with it.
void ConditionalPassive::OnRemove() {
    for (PooledHandle<Passive>& h : wrapped_passives)
        if (Passive* p = h.get(); p && !p->removed) p->Remove();
}

// --- The conditions.

bool PassiveAtFullHealth::CheckCondition() { return owner_at_full_health(owner); }
bool PassiveWhenAtFullMana::CheckCondition() { return owner_at_full_mana(owner); }
// Movement may fall below zero, hence `<=`; flag 20 satisfies the condition whatever the movement
// is.
bool PassiveAtZeroMovement::CheckCondition() { return owner && (owner->movement <= 0 || owner->has_flag(20)); }
bool PassiveWhenTheAlpha::CheckCondition() { return owner && owner->ability_state.is_alpha; }
// The "Empty" conditions hold for a slot whose equipment is weightless. An owner without a cat has
// no slots, so none of them holds for it.
bool PassiveIfEmptyWeapon::CheckCondition() { return slot_weightless(owner, Equipment::kWeapon); }
bool PassiveIfEmptyHead::CheckCondition() { return slot_weightless(owner, Equipment::kHead); }
bool PassiveIfEmptyNeck::CheckCondition() { return slot_weightless(owner, Equipment::kNeck); }
bool PassiveIfEmptyFace::CheckCondition() { return slot_weightless(owner, Equipment::kFace); }
bool PassiveIfEmptyTrinket::CheckCondition() { return slot_weightless(owner, Equipment::kTrinket); }
bool PassiveIfAllArmorEmpty::CheckCondition() {
    return slot_weightless(owner, Equipment::kHead) && slot_weightless(owner, Equipment::kFace) &&
           slot_weightless(owner, Equipment::kNeck);
}
// The "Has" conditions need an item with an id and a name, so they also fail for an owner without
// a cat.
bool PassiveIfHasWeapon::CheckCondition() { return slot_holds(owner, Equipment::kWeapon); }
bool PassiveIfHasHead::CheckCondition() { return slot_holds(owner, Equipment::kHead); }
bool PassiveIfHasNeck::CheckCondition() { return slot_holds(owner, Equipment::kNeck); }
bool PassiveIfHasFace::CheckCondition() { return slot_holds(owner, Equipment::kFace); }
bool PassiveIfHasTrinket::CheckCondition() { return slot_holds(owner, Equipment::kTrinket); }
bool PassiveIfAllArmorFull::CheckCondition() {
    return slot_holds(owner, Equipment::kHead) && slot_holds(owner, Equipment::kFace) && slot_holds(owner, Equipment::kNeck);
}

bool PassiveWhileNotTakingTurn::CheckCondition() {
    // The scene or its TurnControl may be absent, and both cases end as no current character.
    const auto* control = static_cast<battlefield::TurnControl*>(
        owning_scene() ? owning_scene()->first_of_type(battlefield::TurnControl::kTypeId) : nullptr);
    const Character* current = control ? control->current_character : nullptr;
    // A condition on the turn needs a turn: with none running it does not hold.
    if (!current || !owner) return false;
    if (current == owner) return false;
    // A mount shares its rider's turn: while the rider is the current character, the mount does
    // not count as waiting either.
    const Mount* mount = owner->entity ? owner->entity->GetComponent<Mount>() : nullptr;
    const Character* rider = mount ? mount->rider.get() : nullptr;
    return !rider || rider != current;
}

// Asked afresh at each refresh, so the bundle follows the weapon as it becomes usable or stops
// being so; an owner with no such ability fails.
bool PassiveIfWeaponIsUsable::CheckCondition() {
    Ability* weapon = owner ? owner->FindAbility("weapon", true) : nullptr;
    return weapon && weapon->CanUse(false);
}

bool PassiveIfFirstWithStackKey::CheckCondition() { return IsFirstWithStackKey(""); }
bool PassiveWhileHasStatus::CheckCondition() { return owner_has_passive_named(*this, data->child("status").get_string_or("")); }
// The exact negation of the search above, so a passive without an owner satisfies it.
bool PassiveWhileNotHasStatus::CheckCondition() { return !owner_has_passive_named(*this, data->child("status").get_string_or("")); }
// Either kind of shield is enough, and the bundle goes off once both are used up.
bool PassiveWhileShielded::CheckCondition() { return owner && (owner->shield > 0 || owner->divine_shield > 0); }

bool PassiveIfStrAuxEquals::CheckCondition() {
    const Equipment* e = linked_item(*this);
    return e && e->str_aux == data->child("value").get_string_or("");
}

// Follows the linked item, not a fixed slot: the condition ends when its durability reaches 0 or
// the item is no longer worn.
bool PassiveWhileHasDurability::CheckCondition() {
    const Equipment* e = linked_item(*this);
    return e && e->durability > 0;
}

bool PassiveAtInjuryThreshold::CheckCondition() {
    if (!owner || !owner->cat) return false;
    const RukObject& t = data->child("threshold");
    // Only a real number is taken as the threshold; text or a missing key gives 0.
    const int32_t threshold = t.type == RukObject::Type::Number ? t.get_int() : 0;
    const int32_t count = owner->cat->GetInjuryCount(data->child("injury").get_string_or(""));
    // Two modes exist here: "less_or_equal", and everything else as at least. With a threshold of
    // 2, a count of 2 meets both, and a count of 3 only the second.
    return mode_of(*data) == "less_or_equal" ? count <= threshold : count >= threshold;
}

// Compares health points, not a share of the maximum, and a missing threshold is 0.
bool PassiveAtHealthThreshold::CheckCondition() {
    return owner && compare(mode_of(*data), owner->health, data->child("threshold").get_int_or(0));
}

bool PassiveAtManaThreshold::CheckCondition() {
    return owner && compare(mode_of(*data), owner->mana, data->child("threshold").get_int_or(0));
}

// Names are matched against the table once, so later checks compare only ids. A name the table
// lacks adds nothing, and with no match at all the condition never holds.
void PassiveWhenOnTile::OnInit() {
    std::set<std::string> names;
    collect_texts(data->child("tile"), names);
    for (const TileClass& t : kWatchedTiles)
        if (names.count(std::string(t.name))) tile_classes.push_back(t.id);
    // Must come after the classes are gathered, since the base evaluates the condition before it
    // returns.
    ConditionalPassive::OnInit();
}

// One standing tile of one watched class is enough.
bool PassiveWhenOnTile::CheckCondition() {
    if (!owner || tile_classes.empty()) return false;
    for (const battlefield::TacticsTile* tile : owner->get_standing_tiles())
        for (int32_t tile_class : tile_classes)
            if (tile && tile->has_type(tile_class)) return true;
    return false;
}

void PassiveWhenAffectedByElement::OnInit() {
    std::set<std::string> names;
    collect_texts(data->child("element"), names);
    // Each name becomes an element once, before the base OnInit makes its first check. The type
    // name goes along with the lookup.
    for (const std::string& n : names) elements.add(battlefield::passive_element(n, type_name()));
    ConditionalPassive::OnInit();
}

// Holds as soon as the two lists have one element in common.
bool PassiveWhenAffectedByElement::CheckCondition() { return owner && owner->get_affecting_elements().shares(elements); }

void PassiveWhenDead::OnInit() {
    // Set before the base OnInit, which copies it to this passive and to each wrapped one; set
    // afterwards, they would be built without staying active in death.
    wrap_while_dead = true;
    ConditionalPassive::OnInit();
}

// Turns on once the owner is dead and its animations have finished, then stays on until it is
// alive again, which also resets the latch for a later death.
bool PassiveWhenDead::CheckCondition() {
    if (!owner || !owner->dead) {
        latched = false;
        return false;
    }
    // The latch keeps animations that start after the switch from turning the bundle off again.
    if (wait_for_animations && !latched && owner->combat_animation_queue && owner->combat_animation_queue->IsBusy()) return false;
    latched = true;
    return true;
}

// The fill is the threshold for stats the data does not name, chosen so that they cannot decide
// the result. An "all" mode gets a bound that each stat meets, an "any" mode one that ordinary
// stats miss. With "less_or_equal_any" and one stat set to 3, the other six get INT32_MIN, so only
// that stat can satisfy it.
void PassiveAtStatThreshold::OnInit() {
    const std::string mode = mode_of(*data);
    // A mode not listed below keeps this 0 and tests that all seven stats are at least their
    // thresholds.
    int32_t fill = 0;
    kind = Kind::AllAtLeast;
    if (mode == "less_or_equal" || mode == "less_or_equal_all") {
        fill = INT32_MAX;
        kind = Kind::AllAtMost;
    } else if (mode == "greater_or_equal" || mode == "greater_or_equal_all") {
        fill = INT32_MIN;
    } else if (mode == "less_or_equal_any") {
        fill = INT32_MIN;
        kind = Kind::AnyAtMost;
    } else if (mode == "greater_or_equal_any") {
        fill = INT32_MAX;
        kind = Kind::AnyAtLeast;
    }
    const cats::CatStats read = cats::CatStats::load(data->child("threshold"), cats::CatStats::all(fill));
    for (int i = 0; i < 7; ++i) thresholds[i] = read[i];
    ConditionalPassive::OnInit();
}

bool PassiveAtStatThreshold::CheckCondition() {
    if (!owner) return false;
    const bool all = kind == Kind::AllAtLeast || kind == Kind::AllAtMost;
    const bool at_least = kind == Kind::AllAtLeast || kind == Kind::AnyAtLeast;
    // Starting values for the two running results: one passing stat turns `any` on, one failing
    // stat turns `every` off.
    bool any = false, every = true;
    for (int i = 0; i < 7; ++i) {
        const bool ok = at_least ? owner->stats[static_cast<size_t>(i)] >= thresholds[i]
                                 : owner->stats[static_cast<size_t>(i)] <= thresholds[i];
        any |= ok;
        every &= ok;
    }
    return all ? every : any;
}

// Only a spell cast as a normal action ends the condition; casts marked extra, as the autocast and
// battle-start passives mark theirs, do not count. The flag is never reset, and the bundle goes
// off at the next refresh rather than here.
void PassiveUntilCastSpell::OnCastAbility(Ability* ability) {
    if (ability && ability->IsSpell() && !ability->current_action.plain.extra) done = true;
}

}  // namespace brennic::passives
