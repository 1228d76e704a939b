/*
 * Handlers here turn events around an owner (pickups, hits, healing, death, turns) into statuses,
 * stat and ability changes, or extra casts. The simple ones act at once inside the event.
 * Reactions to a neighbour's move or wound queue a callback on TurnControl instead, which checks
 * the situation again and then puts a cast at the front of the queue. Those callbacks reach their
 * objects through pooled handles, because either may be gone by then. StealTurn rewrites entries
 * of TurnControl's turn list directly.
 */
#include "game/rules/passives/items/PickupPassives.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;

namespace {

// One more application of a "meat" or "pill" feeding per stack of the owner's consumable bonuses.
int feedings(const Character* o) {
    // The feeding itself counts as 1, even without an owner; live bonuses of 1 and 2 stacks make
    // it 4.
    int n = 1;
    if (!o || !o->entity) return n;
    for (Component* c : o->entity->components)
        if (c && !c->destroyed && c->has_type(class_id::ConsumableEffectsMultiplierBonus)) n += static_cast<Passive*>(c)->stacks;
    return n;
}

bool ability_tagged(const DamageReport& r, const char* tag) { return r.damage && r.damage->ability && r.damage->ability->HasTag(tag); }

}  // namespace

// --- Statuses for what was eaten, collected or healed ---------------------------------------

template <class Self, int32_t Id> void StatusOnEvent<Self, Id>::give(int times, int multiplier) {
    // Times asks for separate applications, while multiplier scales each one: meat with two bonus
    // stacks asks for 3 at multiplier 1, an overheal of 7 on the scaled class for 1 at multiplier
    // 7.
    for (int i = 0; i < repetitions(times); ++i) this->ApplyDataStatuses(this->owner, this->owner, multiplier, "statuses", 0);
}

template <class Self, int32_t Id> void StatusOnEvent<Self, Id>::OnCollectPickup(Character* pickup, bool) {
    // Self picks its branch at compile time; for the other classes this handler is empty.
    if constexpr (std::is_same_v<Self, StatusOnEatFood>) {
        if (pickup && pickup->has_tag("food")) give(1, 1);
    } else if constexpr (std::is_same_v<Self, StatusOnCollectPickup>) {
        give(1, 1);
    }
}

template <class Self, int32_t Id> void StatusOnEvent<Self, Id>::OnReceivedDamageReport(const DamageReport& r) {
    if constexpr (std::is_same_v<Self, StatusOnEatFood>) {
        if (ability_tagged(r, "meat")) give(feedings(this->owner), 1);
    } else if constexpr (std::is_same_v<Self, StatusOnEatPill>) {
        if (ability_tagged(r, "pill")) give(feedings(this->owner), 1);
    } else if constexpr (std::is_same_v<Self, StatusOnOverHealed>) {
        if (r.overheal > 0) give(1, 1);
    } else if constexpr (std::is_same_v<Self, ScaledStatusOnOverHealed>) {
        if (r.overheal > 0) give(1, r.overheal);
    }
}

template <class Self, int32_t Id> void StatusOnEvent<Self, Id>::OnDeathRattle(Character*, const KillerList*) {
    if constexpr (std::is_same_v<Self, StatusOnDie>) give(1, 1);
}

// The member bodies live in this file, so a new class built on StatusOnEvent needs its own line
// here or it will not link.
template class StatusOnEvent<StatusOnEatFood, class_id::StatusOnEatFood>;
template class StatusOnEvent<StatusOnEatPill, class_id::StatusOnEatPill>;
template class StatusOnEvent<StatusOnCollectPickup, class_id::StatusOnCollectPickup>;
template class StatusOnEvent<StatusOnDie, class_id::StatusOnDie>;
template class StatusOnEvent<StatusOnOverHealed, class_id::StatusOnOverHealed>;
template class StatusOnEvent<ScaledStatusOnOverHealed, class_id::ScaledStatusOnOverHealed>;

// --- Bigger pickups -------------------------------------------------------------------------

std::string upgraded_pickup(const std::string& name, int stacks) {
    struct Row {
        std::string_view name, one, two;
    };
    // Matching is by exact name, and the bigger names are not keys themselves: "BigFood" stays
    // "BigFood" at any stacks.
    static constexpr Row kRows[] = {
        {"Food", "BigFood", "BiggestFood"},
        {"CookedFood", "CookedBigFood", "CookedBiggestFood"},
        {"Scrap", "MedScrap", "BigScrap"},
        {"Catnip", "MedCatnip", "BigCatnip"},
        {"RandomPickup", "RandomBiggerPickup", "RandomBiggestPickup"},
        {"RandomFoodPickup", "RandomBiggerFoodPickup", "BiggestFood"},
        {"RandomArmorPickup", "RandomBiggerArmorPickup", "BigScrap"},
        {"RandomCatnipPickup", "RandomBiggerCatnipPickup", "BigCatnip"},
    };
    if (stacks != 1 && stacks != 2) return name;
    for (const Row& r : kRows)
        if (r.name == name) return std::string(stacks == 1 ? r.one : r.two);
    return name;
}

void UpgradeSpawnedPickups::OnPreSpawnCharacter(std::string& name) { name = upgraded_pickup(name, stacks); }

// --- Health above the maximum ---------------------------------------------------------------

void UncappedHP::ModifyDerivedStats() {
    if (owner) owner->overheal_allowed = true;
}

void UncappedHPBonusStr::ModifyBaseStats() {
    // The base pass runs before this recompute sets the maximum: the numbers are the last ones.
    if (!owner || stacks <= 0) return;
    const int32_t over = owner->health - owner->max_health;
    if (over <= 0) return;
    // Integer division rounded up: with 3 stacks, 7 points over give (7 + 2) / 3 = 3 strength and
    // 1 point gives 1. The stacks test above also keeps the divisor from being zero.
    owner->stats[0] += (over + stacks - 1) / stacks;
}

// --- Weapons -------------------------------------------------------------------------------

void RefreshMoveOnWeaponConnect::OnDealtDamage(DamageInstance& damage, Character* target, bool speculative) {
    // Speculative damage leaves before the roll, so a preview neither draws from the rules' random
    // stream nor gives moves back.
    if (speculative || !owner || !damage.ability || !damage.ability->IsWeaponAbility()) return;
    // The miss is settled now, by the roll the hit would make, and the hit keeps it: its accuracy
    // is certain from here on. Only a blow that lands gives the move back.
    if (!damage.missed && target != owner) {
        // The target's luck counts against the owner's: 3 against 1 leaves 2, and no target counts
        // as 0.
        const double luck = -(target ? target->luck_bonus : 0.0) + owner->luck_bonus;
        if (!random_chance_luck(damage.accuracy, luck, thread_random)) damage.missed = true;
        damage.accuracy = 1.0;
    }
    // Comes after the roll, so a blow that cannot miss lands even when the roll failed.
    if (damage.cant_miss) damage.missed = false;
    if (damage.missed) return;
    // Raised to stacks, not added: with 3 stacks, 1 point becomes 3 and 5 stay 5, so several hits
    // do not pile up.
    owner->move_points = std::max(owner->move_points, stacks);
    if (owner->basic_move) owner->basic_move->refresh_data();
}

void LobbedHook::OnRefreshAbility(Ability* a) {
    if (!a || (a->name != "wp_MeatHook" && a->name != "wp_MeatHookB")) return;
    abilities::TargetInfo& t = a->target_info;
    // Read before target_mode is overwritten below; afterwards an eight-way hook could no longer
    // be told from a four-way one.
    const bool eight = stacks == 2 || t.target_mode == abilities::TargetMode::direction8;
    t.upgrade_straight_shot_to_targeted = true;
    t.max_aoe = 0;
    t.max_range = 10;
    t.range_mode = eight ? abilities::RangeMode::cross8 : abilities::RangeMode::cross;
    t.target_mode = abilities::TargetMode::tile;
    // An ability can be refreshed repeatedly; the test keeps the trample from being added twice.
    // Two stacks add it with 6.
    if (!a->damage_instance.HasEffect("TempTrampleUntilSettled"))
        a->damage_instance.AddEffect("TempTrampleUntilSettled", 3 * stacks, 1.0, false);
}

void DisableWeapon::OnRefreshAbility(Ability* a) {
    if (!a || !owner) return;
    bool weapon = false;
    // A sub-ability is judged by its root, so the parts of a weapon attack are blocked along with
    // it.
    if (const Ability* root = a->root(); root != a) {
        weapon = root->IsWeaponAbility();
    } else {
        // The -1 test keeps an ability that comes from no item from matching an empty weapon slot.
        const bool from_weapon_slot = owner->cat && a->source_item_id != -1 && owner->cat->equipment[3].id == a->source_item_id;
        weapon = from_weapon_slot || a->is_weapon;
    }
    if (weapon) a->cost_info.cant_cast = true;
}

void regurge(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target || !target->cat || !target->cat->IsItemSlotOpen("trinket")) return;
    items::Equipment& stored = target->held_item;
    if (stored.id == -1 || stored.name.empty() || stored.name == "None") return;
    // The stored item is cleared only once it has been equipped, so a refused equip does not lose
    // it.
    if (target->cat->EquipFromInventory(stored, 5, false)) stored = items::Equipment{};
    TurnControl* control = target->FindSceneComponent<TurnControl>();
    // Only a player-controlled character whose turn it is gets its buttons rebuilt.
    if (control && control->current_character == target && target->brain && target->brain->has_type(ai::PlayerBrain::kTypeId))
        static_cast<ai::PlayerBrain*>(target->brain)->RefreshButtons();
}

// --- Characters nearby ---------------------------------------------------------------------

void AbilityWhenTaggedCharacterMovesNear::OnInit() {
    AuraBase::OnInit();
    tag = data->child("tag").get_string_or("");
}

void AbilityWhenTaggedCharacterMovesNear::CharacterInAuraEndMove(Character* mover) {
    TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    if (!mover || !started || !control || !control->battle_began || !mover->has_tag(tag)) return;
    // One reaction per mover waits at a time; further moves before it runs add none.
    if (std::find(pending.begin(), pending.end(), mover) != pending.end()) return;
    pending.push_back(mover);
    control->QueueAction(TurnAction::make_callback(
        [self = PooledHandle<AbilityWhenTaggedCharacterMovesNear>(this), who = PooledHandle<Character>(mover), mover]() {
            AbilityWhenTaggedCharacterMovesNear* p = self.get();
            if (!p) return;
            // Erased before reacting, and even if the mover is gone, so a later move can queue
            // again.
            std::erase(p->pending, mover);
            p->react(who);
        }));
}

void AbilityWhenTaggedCharacterMovesNear::react(PooledHandle<Character> who) {
    Character* mover = who.get();
    if (!mover || !owner) return;
    // The mover may have left the aura while the callback waited, so this passive must still be
    // among the auras affecting it.
    bool still_reached = false;
    mover->for_each_affecting_aura([&](Passive* p) { still_reached = still_reached || p == this; });
    if (!still_reached) return;
    const std::string name = data->child("ability").get_string_or("");
    Ability* a = owner->FindAbility(name, true);
    if (!a) a = owner->FindOrCreateAbility(name);
    // Flag 21 on the owner stops any reaction; flag 20 stops only an ability that is a move.
    if (!a || owner->has_flag(21) || (a->is_move && owner->has_flag(20))) return;
    TurnAction cast = ai::find_action_hitting_target(owner->brain, a, mover);
    if (cast.kind() == battlefield::TurnActionKind::None) return;
    cast.plain.source = PooledHandle<Character>(owner);
    cast.plain.extra = true;
    // Queued at the front, so the reaction comes before actions already waiting.
    if (TurnControl* control = owner->FindSceneComponent<TurnControl>()) control->QueueActionFront(std::move(cast));
}

void SmellBlood::OnInit() { RegisterGlobal(); }

void SmellBlood::OnTurnBegin() {
    // With 1 stack left, the owner's next turn takes it and removes the status at once.
    if (stacks > 0) {
        --stacks;
        OnStacksRemoved(1);
    }
    if (stacks <= 0) Remove();
}

void SmellBlood::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) {
    if (speculative || !owner || !target || removed) return;
    switch (damage.type) {
        case 1: case 4: case 9: case 10: case 11: case 12: break;
        // Damage types not listed above draw no reaction, so a new type must be added there to
        // count.
        default: return;
    }
    if (damage.amount < 1 || damage.missed) return;
    // The owner's own hits are left out, so its attacks do not set off further attacks.
    if (damage.source && damage.source->character == owner) return;
    if (owner->casting) return;
    if (target->inanimate || target->kind == characters::CharacterKind::object) return;
    if (std::find(reacted.begin(), reacted.end(), target) != reacted.end()) return;
    // Noted when queued, so a target for which the callback finds no possible cast is still not
    // tried again until OnIdleUpkeep clears the list.
    reacted.push_back(target);
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    control->QueueAction(TurnAction::make_callback(
        [self = PooledHandle<SmellBlood>(this), who = PooledHandle<Character>(target)]() {
            SmellBlood* s = self.get();
            Character* t = who.get();
            // Flags, owner and basic attack are read when the callback runs, since they may have
            // changed since the blow.
            if (!s || !t || !s->owner || s->owner->has_flag(21) || !s->owner->basic_attack) return;
            TurnAction cast = ai::find_action_hitting_target(s->owner->brain, s->owner->basic_attack, t);
            if (cast.kind() == battlefield::TurnActionKind::None) return;
            cast.plain.source = PooledHandle<Character>(s->owner);
            cast.plain.extra = true;
            if (TurnControl* tc = s->owner->FindSceneComponent<TurnControl>()) tc->QueueActionFront(std::move(cast));
        }));
}

void StealTurn::steal() {
    if (removed || !owner) return;
    Character* thief = get_source();
    // Without a living thief on the grid the whole status goes, unused stacks included.
    if (!thief || thief->off_grid() || thief->dead) {
        Remove();
        return;
    }
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    for (int n = stacks; n > 0 && stacks > 0; --n) {
        // The search starts after the current turn, so the turn being played is not taken. At the
        // end of the list it starts from the beginning, as nothing follows the end.
        auto it = control->position == control->turns.end() ? control->turns.begin() : std::next(control->position);
        while (it != control->turns.end() && it->character.get() != owner) ++it;
        // Stacks without a turn to take are kept for the next call: with turns A (current), B, C,
        // B and 3 stacks on B, both B turns go to the thief and 1 stack waits for the next round
        // or upkeep.
        if (it == control->turns.end()) return;
        it->character = PooledHandle<Character>(thief);
        --stacks;
        OnStacksRemoved(1);
        if (stacks <= 0) {
            Remove();
            return;
        }
    }
}

}  // namespace brennic::passives
