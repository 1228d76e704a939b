// A character: the default hooks, the tiles it stands on, its leaving the turn order, and its
// passive list with the auras that reach it.
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/CharacterContent.h"

#include <algorithm>
#include <utility>

#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/statuses/PlainStatuses.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

Character::Character() = default;
Character::~Character() { release_owned(); }

// The turn controller's action and the turn order may still name this character, so both are dealt
// with before its abilities are released.
void Character::end() {
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (casting) {
        // The pointer, not the handle: the handle stops resolving as the character goes.
        if (control) {
            // Cancelled only when the running action is this character's own cast: a UseAbility
            // whose source is this object, naming either no ability or the one in casting. Another
            // character's action is left to run.
            TurnAction& running = control->current_action;
            if (running.kind() == TurnActionKind::UseAbility && running.plain.source.pointer == this &&
                (!running.plain.ability || running.plain.ability == casting))
                running.plain.kind = TurnActionKind::None;
        }
        casting = nullptr;
        releasing_primed = false;
    }
    portrait_clip.reset();
    // The mask and the water clip stand on entities of their own.
    for (ComponentHandle* own : {&overlay_renderer, &water_renderer})
        if (Component* r = own->get()) r->destroy_entity();
    if (control && !(scene && scene->shutting_down)) {
        control->RemoveCharacter(this);
        control->tiebreaks.erase(tiebreak);
    }
    // Comes after the casting checks because it deletes abilities that casting may have named. The
    // destructor calls it again.
    release_owned();
}

std::vector<SpeculativeDamageResult> Character::SpeculativeDamage(const DamageInstance& damage, bool option, bool) {
    std::vector<SpeculativeDamageResult> out;
    // Flips the sign and truncates toward zero: a health_change of -3.7 becomes an amount of 3,
    // one of 2.0 becomes -2. The unrounded prediction travels along in detail.
    for (const SpeculatedHit& h : SpeculateDamage(damage, option, false))
        out.push_back({h.target, static_cast<int32_t>(-h.health_change), h});
    return out;
}

// Without a queue an empty callback is dropped, since calling an empty std::function throws.
void Character::QueueCallback(std::function<void()> callback, bool cancelable) {
    if (combat_animation_queue)
        combat_animation_queue->QueueCallback(std::move(callback), cancelable);
    else if (callback)
        callback();
}

void Character::QueueDelayFront(double seconds) {
    if (combat_animation_queue) combat_animation_queue->QueueDelayFront(seconds, nullptr);
}

bool Character::IsAnimationBusy() const { return combat_animation_queue && combat_animation_queue->IsBusy(); }

namespace {
// The statuses of an entity that still count: live and not removed.
template <class F> void for_each_live_status(const Entity* e, std::string_view name, F&& fn) {
    if (!e) return;
    for (Component* c : e->components) {
        // The type test must come before the cast to Status; a disabled status counts as absent.
        if (!c || c->destroyed || !c->enabled || !c->has_type(Status::kTypeId)) continue;
        const auto* s = static_cast<const Status*>(c);
        if (!s->removed && s->type_name() == name) fn(s);
    }
}
}  // namespace

bool Character::HasStatus(std::string_view status_name) const {
    bool found = false;
    for_each_live_status(entity, status_name, [&](const Status*) { found = true; });
    return found;
}

bool Character::HasTrample() const {
    if (trample) return true;
    if (!entity) return false;
    for (Component* c : entity->components) {
        if (!c || c->destroyed || !c->enabled || !c->has_type(passives::Trample::kTypeId)) continue;
        if (!static_cast<const Status*>(c)->removed) return true;
    }
    return false;
}

int32_t Character::status_stacks(std::string_view status_name) const {
    int32_t total = 0;
    // Two statuses of the same name with 2 and 3 stacks give 5; without a match the total stays 0.
    for_each_live_status(entity, status_name, [&](const Status* s) { total += s->stacks; });
    return total;
}

namespace {
// The low 64 bits of the flags; the shifts below move whole words instead of single bits.
const std::bitset<256> kLow64Bits{~uint64_t{0}};
}  // namespace

ElementList Character::bits_as_elements(size_t first) const {
    // The mask keeps to_ullong from throwing on flags above the window. With first at 128, flag
    // 163 lands on bit 35, which is bit 3 of words[1].
    const uint64_t bits = ((flags >> first) & kLow64Bits).to_ullong();
    ElementList e;
    e.words[0] = static_cast<uint32_t>(bits);
    e.words[1] = static_cast<uint32_t>(bits >> 32);
    return e;
}

void Character::set_bits_from(size_t first, const ElementList& e) {
    const uint64_t bits = uint64_t{e.words[0]} | uint64_t{e.words[1]} << 32;
    // The 64-bit window is emptied first, so elements missing from the new list are switched off;
    // flags outside it keep their values.
    flags &= ~(kLow64Bits << first);
    flags |= std::bitset<256>(bits) << first;
}

std::vector<TacticsTile*> Character::standing_tiles() const {
    // Reading the tiles only refreshes their cache.
    return const_cast<Character*>(this)->get_standing_tiles();
}

// Refills the list only when its key differs: grid stamps, cell, dead state, or being above the
// tiles. The returned reference is to one shared list that a later call may refill, so code that
// runs callbacks over it should go through for_each_standing_tile, which holds it still.
const std::vector<TacticsTile*>& Character::get_standing_tiles() {
    TacticsObject* o = grid_object;
    TacticsGrid* g = o ? o->grid : nullptr;
    // A walk in progress indexes this list, so it is handed back even when outdated.
    if (tile_iteration_depth > 0) return tile_list_;
    const bool above = !dead && o && (o->flying || o->ignores_tiles);
    const TileListKey key{g ? g->tile_stamp : 0, g ? g->occupancy_stamp : 0, o ? o->cell : iVec2D{}, dead, above};
    if (key == tiles_key_) return tile_list_;
    // Stored before the early return below, so the empty result for a missing or removed object is
    // cached as well.
    tiles_key_ = key;
    tile_list_.clear();
    if (!o || !g || o->removed) return tile_list_;
    // Asked once for the object's cell, so liquid tiles under a large footprint are taken or
    // skipped together.
    const bool wet = o->is_in_water(o->cell);
    o->for_each_occupied_tile(o->cell, [&](iVec2D c) {
        if (!g->in_bounds(c)) return;
        for (const TacticsObject* occupant : g->occupants(c)) {
            TacticsTile* t = occupant->tile;
            if (!t || occupant->removed) continue;
            if (above) {
                if (t->tall || (o->always_triggers_traps && t->has_type(class_id::Trap))) tile_list_.push_back(t);
                continue;
            }
            if (t->liquid && !wet) continue;
            tile_list_.push_back(t);
        }
    });
    return tile_list_;
}

void Character::for_each_standing_tile(const std::function<void(TacticsTile*)>& fn) const {
    auto* self = const_cast<Character*>(this);
    const std::vector<TacticsTile*>& list = self->get_standing_tiles();
    const size_t count = list.size();
    // The depth is a counter, not a flag, so a callback may start a walk of its own without
    // releasing the list for the outer one.
    ++self->tile_iteration_depth;
    for (size_t i = 0; i < count; ++i) fn(list[i]);
    --self->tile_iteration_depth;
}

ElementList Character::get_standing_tile_elements() const {
    ElementList e;
    // A living flyer takes nothing from its tiles, not even from the tall ones its list may hold;
    // a character that merely ignores tiles still takes theirs.
    if (!dead && grid_object && grid_object->flying) return e;
    for (TacticsTile* t : standing_tiles()) e |= t->elements;
    return e;
}

// Searched through the entity's scene, so it does not depend on the character having a grid
// object.
TacticsGrid* Character::grid() const { return entity ? entity->FindSceneComponent<TacticsGrid>() : nullptr; }

// Without a grid object this is a default iVec2D, not an error; get_affecting_auras checks
// off_grid() before relying on it.
iVec2D Character::position() const { return grid_object ? grid_object->cell : iVec2D{}; }

bool Character::off_grid() const { return !grid_object || !grid_object->is_on_grid(); }

bool Character::has_tag(std::string_view tag) const {
    return holds_text(tags, tag);
}

const std::vector<Passive*>& Character::get_passives() {
    // A walk in progress keeps the list as it is; the list is rebuilt by the first call after it.
    if (passive_iteration > 0 || !entity) return passive_list_;
    // Comparing the dead state catches a death or revival that marked nothing dirty.
    if (!passives_dirty && passive_list_dead_ == dead) return passive_list_;
    passive_list_.clear();
    // Both counters restart with the list, or each rebuild would add the same passives again.
    received_status_filters_ = applied_status_filters_ = 0;
    for (Component* c : entity->components) {
        if (!c || c->destroyed || !c->has_type(Passive::kTypeId)) continue;
        Passive* p = static_cast<Passive*>(c);
        if (p->removed || (dead && !p->active_while_dead)) continue;
        passive_list_.push_back(p);
        received_status_filters_ += p->filters_incoming_statuses;
        applied_status_filters_ += p->filters_outgoing_statuses;
    }
    sort_passives(passive_list_);
    passives_dirty = false;
    passive_list_dead_ = dead;
    ++passive_list_version;
    return passive_list_;
}

void Character::get_all_passives(std::vector<Passive*>& out) const {
    out = all_components<CharacterLookup::AllPassives>(entity);
    sort_passives(out);
}

// Unlike for_each_passive, this walk does not test enabled, so a sleeping passive counts too.
bool Character::HasPassiveOfType(int32_t type_id) {
    const std::vector<Passive*>& list = get_passives();
    ++passive_iteration;
    bool found = false;
    for (Passive* p : list)
        if (p->type_id() == type_id) found = true;
    --passive_iteration;
    return found;
}

// Collects candidates from the cells and the grid, lets admit filter them, sorts them, thins out
// auras that do not stack, and finally refreshes the ability slots if an aura touches them.
const std::vector<Passive*>& Character::get_affecting_auras() {
    TacticsGrid* g = grid();
    if (aura_iteration_ > 0) return auras_;
    const uint64_t stamp = g ? g->aura_stamp : 0;
    if (stamp == auras_stamp_) return auras_;
    auras_.clear();
    // Recorded before the work, because recompute_item_effects at the end consults the auras
    // again: with the stamp already matching, that nested call gets the finished list instead of
    // starting over.
    auras_stamp_ = stamp;
    if (!g) return auras_;
    // The auras of the cells under the character, then the global ones, taken in that order as
    // they are read: a brain's every weighed stand cell moves the character and asks again.
    auto admit = [this](Passive* p) {
        if (!p->enabled || p->destroyed || !p->entity || !p->entity->active || p->entity->being_destroyed) return;
        if (p->owner == this && !p->aura_affects_owner) return;
        if (p->owner && p->owner->dead && !p->active_while_dead) return;
        if (p->owner && !p->aura_affects_enemies && p->owner->IsEnemy(this)) return;
        if (p->owner && !p->aura_affects_allies && p->owner->IsAlly(this)) return;
        if (!p->aura_required_tag.empty() && !has_tag(p->aura_required_tag)) return;
        // A large character meets the same aura once per covered cell, up to four times for a 2 x
        // 2 footprint, but it may act only once.
        if (std::find(auras_.begin(), auras_.end(), p) == auras_.end()) auras_.push_back(p);
    };
    if (grid_object && !off_grid())
        grid_object->for_each_occupied_tile(position(), [&](iVec2D cell) {
            if (g->in_bounds(cell))
                for (Passive* p : g->auras_at(cell)) admit(p);
        });
    for (Passive* p : g->global_passives) admit(p);
    // The order ends in class id and serial, so auras of one class with equal priorities become
    // neighbours, which the thinning below relies on.
    sort_passives(auras_);
    // Of two neighbouring auras of one class that do not stack, the one with more stacks goes
    // (the earlier on a tie).
    for (size_t i = 1; i < auras_.size();) {
        Passive* a = auras_[i - 1];
        Passive* b = auras_[i];
        if (a->type_id() == b->type_id() && !b->aura_stacks) {
            auras_.erase(auras_.begin() + static_cast<ptrdiff_t>(b->stacks > a->stacks ? i : i - 1));
            // The index stays put, so the survivor is compared with its next neighbour and a run
            // of three shrinks to one.
            continue;
        }
        ++i;
    }
    // The old answer matters too: when the last aura that edits abilities goes away, the slots
    // must be recomputed once more to drop its changes.
    const bool changed_before = auras_change_abilities;
    auras_change_abilities = false;
    for (Passive* p : auras_)
        if (p->refreshes_item_effects) auras_change_abilities = true;
    if (auras_change_abilities || changed_before) recompute_item_effects();
    return auras_;
}

bool Character::has_flag(int n) const {
    if (n < 0 || n >= 256) return false;
    if (flags.test(static_cast<size_t>(n))) return true;
    // Passives contribute element bits, which has_flag maps to flags 0 to 63, so higher flags are
    // answered from the character's own bits alone.
    if (n >= 64) return false;
    // The innate elements are the flags' low bits, tested above: only a passive can add one.
    return passive_elements().has(static_cast<Element>(n));
}

ElementList Character::get_elements() const {
    ElementList elements = innate_elements();
    elements |= passive_elements();
    return elements;
}

ElementList Character::passive_elements() const {
    ElementList elements;
    // Building the passive list only refreshes its cache.
    const_cast<Character*>(this)->for_each_passive([&](Passive* p) { elements |= p->get_elements(); });
    return elements;
}

ElementList Character::get_affecting_elements() {
    ElementList elements = get_elements();
    elements |= get_standing_tile_elements();
    // The elements of battle-wide passives are merged directly, without the owner, allegiance and
    // tag tests that get_affecting_auras applies.
    if (TacticsGrid* g = grid())
        for (Passive* p : g->global_passives)
            if (!p->removed && !p->destroyed) elements |= p->get_elements();
    return elements;
}

Ability* Character::FindOrCreateAbility(const std::string& ability_name) {
    if (Ability* found = FindAbility(ability_name, true)) return found;
    // Slot words name a place, not a definition: an empty slot stays empty, and "none" names nothing.
    static constexpr std::string_view kSlotWords[] = {"", "none", "None", "attack", "weapon", "move", "bonus", "trinket"};
    // The prefix test covers "spell0", "spell1" and so on, and equally refuses a definition whose
    // name merely begins with "spell".
    if (ability_name.starts_with("spell") || std::find(std::begin(kSlotWords), std::end(kSlotWords), ability_name) != std::end(kSlotWords))
        return nullptr;
    if (!character_makers().ability) return nullptr;
    // The maker's raw pointer is owned from here on, so it is freed even if growing the list
    // throws.
    std::unique_ptr<Ability> made(character_makers().ability(this, ability_name));
    if (!made) return nullptr;
    abilities.push_back(std::move(made));
    // The returned pointer survives later growth of the list, since only the unique_ptr entries
    // move; the character remains the owner.
    return abilities.back().get();
}

// The explicit second argument selects the other overload, with no_wait off.
void Character::DoAction(TurnAction action) { DoAction(std::move(action), false); }

}  // namespace brennic::characters
