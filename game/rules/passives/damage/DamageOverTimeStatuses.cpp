/*
 * Runs the statuses that hurt, count down or react on their owner's turn, round, element and death
 * hooks. The stack count is the main shared state: it serves as hit size, as countdown or as the
 * strength of what the status leaves behind. Ticks go through hurt_owner, and growth and decay
 * through grow_by_one and lose_one, which also removes a status that reaches 0. Because a status
 * can be removed in the middle of its own method, several methods copy the count or owner first or
 * test the removed flag afterwards.
 */
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/spawns/CorpseStatuses.h"
#include "util/core/HeldInt.h"
#include "game/rules/statuses/StatusApply.h"

namespace brennic::passives {

namespace {

// A hit of the status on its owner that no armour stops, credited to its applier, named for the
// damage numbers.
void hurt_owner(Status& s, int amount, const char* tag, bool with_construct, Element element = Element::none) {
    if (!s.owner) return;
    DamageInstance hit = s.MakeDamageInstance(amount, nullptr, !with_construct);
    // Piercing is also the flag that DiesToPiercingAndSpikes tests.
    hit.piercing = true;
    hit.hit_tag = tag;
    if (element != Element::none) hit.AddElement(element);
    s.owner->ReceiveDamage(hit);
}

// One stack more, kept with the applier while it lives.
void grow_by_one(Status& s) {
    // The sum saturates, so a status at its limit stays there instead of wrapping round.
    s.stacks = saturated_stacks(s.stacks, 1);
    s.set_source(s.get_source());
    s.OnStacksAdded(1);
}

// One stack less, and gone at 0; a negative count stays.
void lose_one(Status& s) {
    if (s.stacks > 0) {
        --s.stacks;
        s.OnStacksRemoved(1);
    }
    // Tested apart from the decrement, so a status that was already at 0 is removed as well: 1
    // drops to 0 and goes, while -1 stays.
    if (s.stacks == 0) s.Remove();
}

bool has_water(const ElementList& e) { return e.has(Element::water); }

// A cat the tick kills takes the injury of its cause, unless something had already named how it
// dies (a cat kept from injury stays kept); the cause lasts only for the tick.
template <class Hurt> void hurt_naming_the_cause(Passive& p, const char* cause, Hurt&& hurt) {
    Character* owner = p.owner;
    // Decided before the hit, because the hit itself may change the injury.
    const bool names_cause = owner && owner->death_injury.empty();
    if (names_cause) owner->death_injury = cause;
    hurt();
    // The owner is read again from the passive, since the tick may have detached it. The text is
    // cleared only if it is still this cause, so a name set during the hit survives.
    if (names_cause && p.owner && p.owner->death_injury == cause) p.owner->death_injury.clear();
}

}  // namespace

// --- Burn -----------------------------------------------------------------------------------

void Burn::OnTurnBeginQueued() {
    // A cat the fire kills is scarred by it, unless something had already named how it dies
    // (a cat kept from injury stays kept).
    hurt_naming_the_cause(*this, "burned", [&] { hurt_owner(*this, stacks, "damagesource_burn", false, Element::fire); });
    // A fire storm keeps every burn burning.
    if (!owner || !owner->get_affecting_elements().has(Element::unnamed_34)) lose_one(*this);
    // The hit comes before the loss of a stack, so an undisturbed burn of 3 asks for 3, 2 and 1
    // damage on successive turns. The tick plays even when the last stack has just gone.
    PlayTick("");
}

void Burn::OnElementInfluence(const ElementList& elements) {
    // Elements are ignored, water included, while the catching flag is set.
    if (catching) return;
    if (has_water(elements)) {
        if (director) {
            // The steam rises where the owner stands.
            director->presentation().play_particles("FireExtinguish", owner ? static_cast<Component*>(owner) : this);
            director->presentation().play_sound_event("FireExtinguish", this);
        }
        Remove();
    }
    if (elements.has(Element::wind)) grow_by_one(*this);
}

void Burn::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // The AI counts putting a burn out as help and fanning it as harm.
    if (!speculative || damage.missed) return;
    // The marker is as large as the burn: 4 stacks add GenericBuff 4. The HasEffect test keeps a
    // second status from adding the same marker to one hit.
    if (damage.elements.has(Element::water) && !damage.HasEffect("GenericBuff")) damage.AddEffect("GenericBuff", stacks, 1.0, false);
    if (damage.elements.has(Element::wind) && !damage.HasEffect("GenericDebuff")) damage.AddEffect("GenericDebuff", stacks, 1.0, false);
}

// --- Poison, bleeding -------------------------------------------------------------------------

void Poison::OnTurnBeginQueued() {
    // The tick leaves the count alone, so the poison hits equally hard each turn until something
    // else changes it.
    hurt_naming_the_cause(*this, "poisoned", [&] { hurt_owner(*this, stacks, "damagesource_poison", false); });
    PlayTick("");
}

void Poison::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Regeneration is exempt: it heals in full and removes no poison.
    if (damage.missed || damage.amount >= 0 || damage.type == damage_type::regeneration) return;
    // Each heal loses one point and takes one stack with it: -5 becomes -4, and -1 becomes 0.
    damage.amount += 1;
    if (!speculative)
        RemoveStacks(1);
    else if (!damage.HasEffect("GenericBuff"))
        damage.AddEffect("GenericBuff", 1, 1.0, false);
}

void Bleed::OnRoundEndQueued() {
    hurt_naming_the_cause(*this, "bleeding", [&] { hurt_owner(*this, stacks, "damagesource_bleed", false); });
    // Growth follows the hit, so a bleed of 2 asks for 2, 3 and 4 damage over three rounds.
    grow_by_one(*this);
    PlayTick("");
}

// --- Tar, water -----------------------------------------------------------------------------

void Tarred::ModifyBaseStats() {
    // Widened to 64 bits before the negation, because negating the lowest 32-bit value would
    // overflow.
    if (owner) hold_add(owner->stats[Character::kSpd], -int64_t{stacks});
}

void Tarred::OnElementInfluence(const ElementList& elements) {
    if (stacks <= 0 || removed || !elements.has(Element::fire) || !owner) return;
    const int n = stacks;
    // The count and owner are copied before Remove, and the count is zeroed so that another fire
    // call arriving meanwhile stops at the first test. A tar of 5 becomes a burn of 5.
    stacks = 0;
    Character* self = owner;
    Remove();
    apply_status("Burn", self, n, nullptr, self, nullptr, false, true);
}

void Wet::OnElementInfluence(const ElementList& elements) {
    // Only sets a flag; late_update decides whether the status goes, once it can gather everything
    // that reaches the owner.
    if (elements.has(Element::fire) || elements.has(Element::ice)) recheck = true;
}

ElementList Wet::get_elements() {
    ElementList e;
    // This is not the element has_water looks for, so Wet does not count as a water source for
    // others that use that test.
    e.add(Element::lesser_water);
    return e;
}

void Wet::late_update() {
    if (!recheck || removed || !owner) return;
    // Fire or ice dries the owner unless full water still reaches it from its innate elements,
    // another live passive, the tile it stands on or a global passive.
    ElementList reaching = owner->innate_elements();
    owner->for_each_passive([&](Passive* p) {
        if (p != this && !p->removed) reaching |= p->get_elements();
    });
    reaching |= owner->get_standing_tile_elements();
    if (TacticsGrid* g = owner->grid())
        for (Passive* p : g->global_passives)
            if (p && !p->removed && !p->destroyed) reaching |= p->get_elements();
    if (has_water(reaching))
        recheck = false;
    else
        Remove();
}

// --- Doom, delayed pain -----------------------------------------------------------------------

template <class Self, int Id, DoomKind Kind> void DoomStatus<Self, Id, Kind>::OnTurnEndQueued() {
    // The two turn-end hooks split the kinds between them, so each status counts once per turn:
    // HiddenDoomed in OnTurnEnd without a tick effect, the others here with one.
    if constexpr (Kind == DoomKind::HiddenDoomed)
        Status::OnTurnEndQueued();
    else
        doom_tick(true);
}

template <class Self, int Id, DoomKind Kind> void DoomStatus<Self, Id, Kind>::OnTurnEnd() {
    if constexpr (Kind == DoomKind::HiddenDoomed) doom_tick(false);
}

template <class Self, int Id, DoomKind Kind> void DoomStatus<Self, Id, Kind>::doom_tick(bool effect) {
    lose_one(*this);
    if (effect) this->PlayTick("");
    Character* victim = this->owner;
    // The removed flag shows that the countdown ran out: from 3 stacks the third turn end kills. A
    // negative count is not removed by lose_one, so it does not kill.
    if (!this->removed || !victim) return;
    Character* by = this->get_source();
    // The applier is recorded before Die so that the death can be traced to it; without one the
    // handle is empty.
    victim->last_damage_source = PooledHandle<TacticsObject>(by ? by->grid_object : nullptr);
    victim->Die(Kind == DoomKind::SafeDoomed, nullptr, false);
}

// The methods are defined in this source file, so a new kind of doom needs its own instantiation
// here.
template class DoomStatus<Doomed, class_id::Doomed, DoomKind::Doomed>;
template class DoomStatus<SafeDoomed, class_id::SafeDoomed, DoomKind::SafeDoomed>;
template class DoomStatus<HiddenDoomed, class_id::HiddenDoomed, DoomKind::HiddenDoomed>;

void DelayedPain::OnTurnEnd() {
    if (owner && !owner->dead) {
        DamageInstance pain = MakeDamageInstance(stacks, nullptr, false);
        // Accuracy cuts do not apply, since dodge skips such a hit. Unlike the ticks of burn,
        // poison and bleed, it is not marked piercing here.
        pain.cant_miss = true;
        owner->ReceiveDamage(pain);
    }
    // Runs even when the owner is missing or dead, so the pain is spent after one turn end.
    Remove();
}

// --- Kinetic spikes -------------------------------------------------------------------------

void KineticSpikes::OnAppliedStatuses(DamageInstance& damage) {
    static const RukObject kAnswer = RukObject::load_from_text("from_kinetic_spikes true");
    // The from_kinetic_spikes test stops two owners of this status from answering each other's
    // missiles without end.
    if (!owner || damage.amount <= 0 || damage.type == kUnansweredKind || damage.from_kinetic_spikes) return;
    // The count is read once: a missile's own hit could change it while the answer is sent.
    const int answers = stacks;
    for (int i = 0; i < repetitions(answers); ++i) apply_status("RandomMagicMissile", owner, 1, &kAnswer, owner, nullptr, false, true);
}

// --- Meat ----------------------------------------------------------------------------------

void Meaty::OnInit() {
    // Both flags are needed for OnOwnCorpsePop: the status has to outlast the death and keep
    // receiving hooks while the owner is a corpse.
    active_while_dead = true;
    removed_on_death = false;
}

void Meaty::OnDeath(Character*, const KillerList*) { corpse_detail::pop_with_corpse(*this); }

// Counts of 1 or less give "Food", 2 gives "BigFood" and 3 or more "BiggestFood".
const char* Meaty::food_for(int32_t stacks) { return stacks > 2 ? "BiggestFood" : stacks == 2 ? "BigFood" : "Food"; }

void Meaty::OnOwnCorpsePop() {
    TacticsGrid* grid = owner ? owner->grid() : nullptr;
    if (!grid || !owner->grid_object || !grid->in_bounds(owner->grid_object->cell)) return;
    Scene* own_scene = owner->owning_scene();
    // One piece is made for each tile the corpse covers, so an owner on four tiles leaves four.
    for (iVec2D tile : owner->grid_object->occupied_tiles()) {
        // The name is built afresh for each tile, so a change made by OnPreSpawnCharacter cannot
        // carry over to the next.
        std::string food = food_for(stacks);
        owner->OnPreSpawnCharacter(food);
        Character* made = SpawnCharacter(food, own_scene);
        // A failed spawn costs only this tile's piece.
        if (!made) continue;
        if (made->grid_object) made->grid_object->Move(grid->closest_open_tile({tile}, made->grid_object, false), false, false);
        owner->OnSpawnCharacter(made, nullptr);
    }
}

// --- Thorns ---------------------------------------------------------------------------------

template <class Self, int Id, ThornKind Kind> void ThornStatus<Self, Id, Kind>::ModifyDerivedStats() {
    Character* c = this->owner;
    if (!c) return;
    // A reference into the owner, added to and not overwritten, so different thorn statuses add
    // up.
    DamageInstance& thorns = c->contact_damage;
    // Poison thorns add only their status. Plain and bleed thorns also hurt: 3 stacks of
    // BleedThorns add 3 damage, the spikes element and 3 Bleed.
    if constexpr (Kind != ThornKind::Poison) {
        thorns.amount = saturated_stacks(thorns.amount, this->stacks);
        thorns.AddElement(Element::spikes);
    }
    if constexpr (Kind == ThornKind::Bleed) thorns.AddEffectStacks("Bleed", this->stacks);
    if constexpr (Kind == ThornKind::Poison) thorns.AddEffectStacks("Poison", this->stacks);
    thorns.from_data = true;
}

template class ThornStatus<Thorns, class_id::Thorns, ThornKind::Plain>;
template class ThornStatus<BleedThorns, class_id::BleedThorns, ThornKind::Bleed>;
template class ThornStatus<PoisonThorns, class_id::PoisonThorns, ThornKind::Poison>;

}  // namespace brennic::passives
