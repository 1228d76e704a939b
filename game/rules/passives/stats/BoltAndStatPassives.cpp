/*
 * Gathers independent passives that change damage, stats or statuses through the hooks they
 * override. The bolt and revenge families are templates whose variants are picked at compile time
 * and instantiated here, so a new variant needs its own instantiation line. Some passives work in
 * two steps: the revenge damage is decoded at the start and merged in later stat passes, bleeding
 * targets are noted first and triggered in the late update, and a meal is chosen at the turn's end
 * but takes effect from an animation's callback.
 */
#include "game/rules/passives/stats/BoltAndStatPassives.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Turns a hit into nothing for a living owner and into a heal for a dead one. Damage that fails
// the ally check, or lacks the electric element where the variant asks for it, passes unchanged.
template <class Derived, int32_t Id, bool ElectricOnly>
void BoltPassive<Derived, Id, ElectricOnly>::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    Character* o = this->owner;
    if (!o || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    if constexpr (ElectricOnly) {
        if (!damage.elements.has(Element::electric)) return;
    }
    // On a dead owner a hit of 8 becomes -8, and a heal of -5 stays.
    if (damage.amount > 0) damage.amount = o->dead ? -damage.amount : 0;
    // A hit of 0 still heals a dead owner by 1, so there is something to revive it with.
    if (o->dead && damage.amount > -1) damage.amount = -1;
    if constexpr (ElectricOnly) damage.RemoveEffect("Stun");
    damage.can_revive = true;
}
template class BoltPassive<FrankBolts, class_id::FrankBolts, true>;
template class BoltPassive<StevenBolts, class_id::StevenBolts, false>;

void AddEndOfCombatRegen::ModifyDerivedStats() {
    if (owner) owner->victory_heal += stacks;
}

// Adds up the stacks of every bleed still in force on the entity, so bleeds of 2 and 3 give 5. The
// type test has to come before the cast to Passive.
int VeinyBonus::bleeding() const {
    int total = 0;
    if (!entity) return 0;
    for (Component* c : entity->components)
        if (c && !c->destroyed && c->has_type(Bleed::kTypeId) && !static_cast<const Passive*>(c)->removed)
            total += static_cast<const Passive*>(c)->stacks;
    return total;
}

void VeinyBonus::ModifyBaseStats() {
    if (owner) owner->stats[Character::kStr] += bleeding();
}

// Only damage dealt by a bleed is cut, by integer division: 8 becomes 2, and 2 becomes 0.
void VeinyBonus::OnReceiveDamage(DamageInstance& damage, bool) {
    if (damage.passive && damage.passive->has_type(Bleed::kTypeId)) damage.amount /= 3;
}

StatusIconInfo VeinyBonus::get_icon_info() {
    const int n = bleeding();
    StatusIconInfo icon;
    // Without bleeding the icon goes back with its defaults, none of the values below set.
    if (n < 1) return icon;
    icon.frame = 35;
    icon.negative_frame = 44;
    icon.display_order = 7;
    icon.number_threshold = 2;
    icon.stacks = n;
    return icon;
}

void BalanceStats::ModifyBaseStats() {
    if (!owner) return;
    std::array<int32_t, Character::kStatCount>& s = owner->stats;
    int64_t sum = 0;
    for (int32_t v : s) sum += v;
    const int64_t share = sum >= 0 ? sum / 7 : -((-sum + 6) / 7);
    const int64_t rest = sum - share * 7;
    // The remainder goes to the highest stats before the change; ties by this order.
    constexpr std::array<int, Character::kStatCount> kTieOrder{Character::kLck, Character::kCon, Character::kInt,
                                                               Character::kSpd, Character::kCha, Character::kStr,
                                                               Character::kDex};
    std::array<int, Character::kStatCount> order = kTieOrder;
    const std::array<int32_t, Character::kStatCount> before = s;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before[a] > before[b]; });
    for (int32_t& v : s) v = static_cast<int32_t>(share);
    for (int64_t i = 0; i < rest; ++i) ++s[order[static_cast<size_t>(i)]];
}

// Only notes the target, once however many bleeds it receives before the next late update.
void TriggerBleedOnBleed::OnApplyStatus(Character* target, std::string& status_name, int&, const RukObject*, DamageInstance*) {
    if (!target || status_name != "Bleed") return;
    for (const PooledHandle<Character>& h : targets)
        if (h.get() == target) return;
    targets.emplace_back(target);
}

// Each callback holds its own copy of the handle, because the list is cleared below before the
// delay runs out. A target gone by then is skipped.
void TriggerBleedOnBleed::late_update() {
    if (targets.empty()) return;
    for (const PooledHandle<Character>& held : targets) {
        schedule_callback(scene, 0.25, [held] {
            Character* t = held.get();
            if (!t) return;
            // Every bleed on the target when the moment comes, the list held still meanwhile.
            std::vector<PooledHandle<Passive>> bleeds;
            // Gathered first as handles, since a tick may remove bleeds, including ones still
            // waiting their turn; each is checked again before it ticks.
            for (Passive* p : t->get_passives())
                if (!p->removed && p->has_type(Bleed::kTypeId)) bleeds.emplace_back(p);
            // Raised for the length of the loop and lowered after it; the two must stay paired.
            ++t->passive_iteration;
            for (const PooledHandle<Passive>& h : bleeds)
                if (Passive* p = h.get(); p && !p->removed) p->OnRoundEndQueued();
            --t->passive_iteration;
        });
    }
    targets.clear();
}

void RandomMutationOnBattleStart::OnBattleStart() {
    // Passives of one stack key act as one: the first adds up all their chances and rolls once.
    // Two without a chance in their data make a single roll at 0.02.
    if (!owner || !owner->cat || !IsFirstWithStackKey("")) return;
    double chance = 0.0;
    for (Passive* p : GetAllWithStackKey("", false)) chance += p->data->child("chance").get_percent_or(0.01);
    if (!random_chance_luck(chance, owner->luck_bonus, thread_random)) return;
    ShowTextPopup("COMBAT_POPUP_MUTATED");
    owner->cat->MutateRandomPiece(false, "none", {});
}

template <class Derived, int32_t Id, RevengeKind Kind>
void RevengePassive<Derived, Id, Kind>::OnInit() {
    Character* o = this->owner;
    // The global kind registers before the owner is checked, so it does so even without one.
    if constexpr (Kind == RevengeKind::Global) {
        this->aura_affects_owner = true;
        this->active_while_dead = true;
        this->RegisterGlobal();
    }
    if (!o) return;
    // Decoded once, through the owner's own evaluation; without an owner the revenge keeps its
    // default values.
    revenge.Decode(this->data->child("damage_instance"), o->grid_object,
                   [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
                   [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); });
}

template <class Derived, int32_t Id, RevengeKind Kind>
void RevengePassive<Derived, Id, Kind>::ModifyDerivedStats() {
    if constexpr (Kind != RevengeKind::Global) {
        Character* o = this->owner;
        if (!o) return;
        // The melee kind goes into the contact damage and the plain kind into the second one. The
        // global kind does nothing here and works through the aura hook below.
        DamageInstance& back = Kind == RevengeKind::Melee ? o->contact_damage : o->contact_damage_second;
        back.Merge(revenge);
        back.from_data = true;
    }
}

template <class Derived, int32_t Id, RevengeKind Kind>
void RevengePassive<Derived, Id, Kind>::CharacterInAuraModifyDerivedStats(Character* in_aura) {
    if constexpr (Kind == RevengeKind::Global) {
        if (!in_aura) return;
        in_aura->contact_damage.Merge(revenge);
        in_aura->contact_damage.from_data = true;
    }
}
template class RevengePassive<RevengeDamage, class_id::RevengeDamage, RevengeKind::Revenge>;
template class RevengePassive<MeleeRevengeDamage, class_id::MeleeRevengeDamage, RevengeKind::Melee>;
template class RevengePassive<GlobalMeleeRevengeDamage, class_id::GlobalMeleeRevengeDamage, RevengeKind::Global>;

void StripKnockback::OnDealtDamage(DamageInstance& damage, Character*, bool) {
    const int32_t t = damage.type;
    // The ranges rely on the order of the damage type constants, so a type added between their
    // ends is included too.
    const bool kind = (t >= damage_type::physical && t <= damage_type::physical_spell) ||
                      (t >= damage_type::trap && t <= damage_type::trample);
    if (damage.knockback == 0 || !damage.ability || !kind) return;
    // The direction is dropped and the distance capped at 10, read before the knockback is
    // cleared.
    const int32_t cells = std::min(std::abs(damage.knockback), 10);
    damage.knockback = 0;
    const int32_t more = cells * stacks;
    // The bonus follows the sign: 3 cells at 2 stacks turn 5 into 11 and a heal of -5 into -11. An
    // amount of 0 becomes a hit.
    damage.amount += damage.amount < 0 ? -more : more;
}

void AlluringDoodieEater::OnTurnEnd() {
    if (!owner || !owner->director) return;
    const double chance = data->child("chance").get_percent_or(1.0);
    if (!random_chance_luck(chance, owner->luck_bonus, thread_random)) return;
    CharacterLook& look = characters::character_look(owner->director);
    // A refused animation would call back at once: without the gulp there is no meal.
    if (!look.has_animation(*owner, "gulp")) return;
    // The callback may outlast the passive, so it goes through a handle and not through this.
    PooledHandle<Passive> self(this);
    if (!look.play_once(*owner, "gulp", [self] {
            if (auto* p = static_cast<AlluringDoodieEater*>(self.get())) p->swallow();
        }))
        return;
    // Reached only once the gulp has started, so the combat queue waits for it.
    if (owner->combat_animation_queue) owner->combat_animation_queue->QueueWaitForAnimationFront(nullptr);
}

// Called when the animation is done, by which time the passive may have lost its owner or been
// removed.
void AlluringDoodieEater::swallow() {
    Character* o = owner;
    if (!o || removed) return;
    DamageInstance d;
    d.Decode(data->child("damage_instance"), o->grid_object,
             [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
             [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); });
    // The owner is both source and target of the damage, which carries this passive and a fresh
    // id.
    d.source = o->grid_object;
    d.passive = this;
    if (o->grid_object) d.target_cell = o->grid_object->cell;
    d.id = DamageInstance::NextID();
    o->ReceiveDamage(d);
    // Each meal costs durability, whatever the damage came to.
    LoseDurability();
}

void GrassOnEndTurn::OnTurnEnd() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    // A body of several cells brings grass to every tile under it, not just to the one at its
    // position.
    for (iVec2D cell : owner->grid_object->occupied_tiles())
        for (TacticsTile* t : g->tiles_at(cell, TacticsLayer::Tiles))
            if (t) t->OnElements(ElementList(Element::grass));
}

}  // namespace brennic::passives
