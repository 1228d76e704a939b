/*
 * Passives that each wait for one event, such as coins gained, a pickup, the battle's start or
 * end, or a turn's or round's end, and then apply statuses from their data, change coin piles or
 * let the owner die. They find their targets by walking the scene's characters, and the helpers at
 * the top decide what counts as a coin pile and as being on the board. Only the split basic attack
 * carries state from one callback to the next.
 */
#include "game/rules/passives/turns/CoinsAndExpiry.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

CoinPickup* coin_pile(const Character* c) { return c && c->entity ? c->entity->GetComponent<CoinPickup>() : nullptr; }

// On the board: a grid object inside it, not taken off.
bool on_the_board(const Character* c) {
    const TacticsGrid* g = c ? c->grid() : nullptr;
    return g && c->grid_object && !c->grid_object->removed && g->in_bounds(c->grid_object->cell);
}

// The owner goes without a killer: a summoned thing that has had its time.
void expire(Character& c) {
    if (c.dead) return;
    // The last damage source is cleared first, so an earlier attacker is not taken for the killer.
    c.last_damage_source = {};
    c.Die(false, nullptr, false);
}

}  // namespace

// --- Coins -----------------------------------------------------------------------------------

void CoinsAddDamage::OnGainCoins(int amount) {
    // Gaining 3 coins with 2 stacks gives 6 DamageUp; a product of 0 applies nothing.
    if (owner && amount * stacks != 0) apply_status("DamageUp", owner, amount * stacks, nullptr, owner, nullptr, false, true);
}

void StatusOnGainCoins::OnGainCoins(int amount) { ApplyDataStatuses(owner, owner, 1, "statuses", amount); }

void StatusOnPickupCoins::OnCollectPickup(Character* pickup_character, bool) {
    // Pickups without a coin pile are passed over, and the pile's size is handed on as the amount.
    if (CoinPickup* pile = coin_pile(pickup_character)) ApplyDataStatuses(owner, owner, 1, "statuses", pile->stacks);
}

void MultiplyCoinsOnBattleStart::OnBattleStart() {
    if (!owner) return;
    // Every pile in the scene is changed in place, so owners compound: a pile of 5 becomes 10 with
    // one owner at 2 stacks, and 30 with another at 3.
    for (Character* c : battlefield::scene_characters(*owner))
        if (CoinPickup* pile = coin_pile(c)) pile->stacks *= stacks;
}

void CollectPickupsOnBattleEnd::OnBattleEnd() {
    if (!owner) return;
    const std::vector<Character*> everyone = battlefield::scene_characters(*owner);
    if (data && data->child("pop_corpses").get_bool_or(false))
        for (Character* c : everyone) {
            if (!c || !c->dead || !on_the_board(c) || owner->IsAlly(c)) continue;
            // The owner is set as the source before the pop, so whatever reads it during the pop
            // finds the owner.
            c->last_damage_source = PooledHandle<TacticsObject>(owner->grid_object);
            if (c->indestructible_corpse) continue;
            c->OnCorpsePop(false);
            // The body leaves the grid only if the pop took effect and did not already take it
            // off.
            if (c->corpse_popped && c->grid_object && !c->grid_object->removed) c->grid_object->RemoveFromGrid(!c->keep_corpse_offset);
        }
    for (Character* c : everyone) {
        if (!on_the_board(c) || !c->entity) continue;
        for (Component* k : c->entity->components)
            if (k && !k->destroyed && k->has_type(Pickup::kTypeId) && !static_cast<Pickup*>(k)->removed) {
                static_cast<Pickup*>(k)->CollectBy(owner, 1, false);
                // One pickup is taken per character. Leaving the loop here also avoids walking the
                // component list on after CollectBy, which may have changed it.
                break;
            }
    }
}

// --- Statuses spread each turn ------------------------------------------------------------------

void ApplyStatusesToRandomEnemiesEachTurn::OnTurnBegin() {
    if (!owner || !data) return;
    std::vector<Character*> enemies;
    for (Character* c : battlefield::scene_characters(*owner))
        if (c && !c->dead && owner->IsEnemy(c)) enemies.push_back(c);
    if (enemies.empty()) return;
    random_shuffle(enemies, thread_random);
    // Taking the first entries of the shuffled list means no enemy is picked twice: a count of 3
    // with two enemies reaches both once.
    const int count = data->contains("count") ? data->child("count").get_int_or(1) : 1;
    const std::vector<std::string> skipped{"count"};
    const RukObject* list = data->contains("statuses") ? &data->child("statuses") : data;
    // When the data itself is the list, "count" must be skipped or it would be read as a status.
    for (int i = 0; i < count && i < static_cast<int>(enemies.size()); ++i)
        ApplyStatusList(list, enemies[static_cast<size_t>(i)], list == data ? &skipped : nullptr, 1, owner, 0);
}

// --- The summoned that go --------------------------------------------------------------------

void ExpireOnRoundEnd::OnRoundEnd() {
    if (owner) expire(*owner);
}

void ExpireOnSpawnerTurnEnd::OnAnyCharacterEndTurn(Character* whose_turn) {
    if (!owner) return;
    Character* spawner = owner->spawner.get();
    // This runs at the end of any character's turn, so an owner whose spawner is missing or dead
    // goes at the first one that ends.
    if (!spawner || spawner->dead || whose_turn == spawner) expire(*owner);
}

// --- The split basic attack -------------------------------------------------------------------

void BasicAttackMultiplicity::OnAbilityComplete(Ability*, int repeat_pending) {
    // While repeats are pending the flag stays set, which keeps OnRefreshAbility from taking the
    // already reduced damage as a new base.
    if (!repeat_pending) in_cast = false;
}

void BasicAttackMultiplicity::OnRefreshAbility(Ability* ability) {
    if (!ability || !ability->IsBasicAttack(false)) return;
    // The repeats of one cast keep the damage the first one had.
    if (!in_cast) base_damage = ability->damage_instance.amount;
    // Damage of 1 or 0 cannot be split any further, so the ability is left as it is.
    if (std::abs(base_damage) < 2) return;
    // The size of each hit comes from the stacks and only its sign from the base: 4 damage with 2
    // stacks becomes a hit of 2 cast again 3 times, and -3 with 1 stack a heal of 1 cast again
    // twice.
    ability->damage_instance.amount = (base_damage < 0 ? -1 : 1) * stacks;
    DamageInstance::StatusApplication again;
    again.name = "CastAgain";
    // A healing attack repeats as often as a harmful one of the same size.
    again.stacks = std::abs(base_damage) - 1;
    again.chance = 1.0;
    again.data = &RukObject::shared_null;
    ability->temporary_statuses.push_back(again);
}

}  // namespace brennic::passives
