/*
 * Passives that answer a hit, or health within a set range, with extra casts. A hook checks the
 * conditions and queues a callback instead of acting at once. The callback holds a pooled handle
 * to the passive, because the passive may be gone by the time it runs, and it checks again that
 * the owner is alive and on the grid before it picks an action. Flags such as pending, spent and
 * used stop further hits or updates from queueing the same reaction again.
 */
#include "game/rules/passives/reactions/SpecialReactions.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace special_reactions {

constexpr int kImmobileFlag = 20;
constexpr int kStunnedFlag = 21;

bool on_board(const Character* o) { return o && !o->dead && o->grid_object && !o->grid_object->removed; }

int sign(int v) { return (v > 0) - (v < 0); }

// The eight-way direction of an offset: an axis when one side is at least twice the other.
iVec2D eight_way(iVec2D d) {
    // For example {4, 2} gives {1, 0}, {3, 2} gives the diagonal {1, 1}, and {0, 0} stays {0, 0}.
    const int ax = std::abs(d.x), ay = std::abs(d.y);
    if (ax >= 2 * ay) return {sign(d.x), 0};
    if (ay >= 2 * ax) return {0, sign(d.y)};
    return {sign(d.x), sign(d.y)};
}

}  // namespace special_reactions

namespace sr = special_reactions;
namespace rr = reaction_rules;

void CherubimReaction::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = owner;
    if (removed || !o || damage.amount <= 0 || !rr::reactable(o, damage)) return;
    // The hit's source is preferred. The character behind the hit visual is the second choice, for
    // when the source is no enemy character. With neither, enemy stays null and the brain alone
    // chooses the return.
    Character* enemy = nullptr;
    if (Character* from = damage.source->character; from && o->IsEnemy(from)) enemy = from;
    if (!enemy && damage.hit_visual && damage.hit_visual->character && o->IsEnemy(damage.hit_visual->character))
        enemy = damage.hit_visual->character;
    if (o->has_flag(sr::kStunnedFlag) || o->has_flag(sr::kImmobileFlag)) return;
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (!control) return;
    // The leaving cast is queued before the callback, so the return is chosen afterwards, from the
    // state of the board at that time.
    QueueCastNoTargetAbility(rr::text_key(data, "Leave", ""), false, false);
    const PooledHandle<CherubimReaction> self(this);
    const PooledHandle<Character> back_to(enemy);
    control->QueueAction(TurnAction::make_callback([self, back_to] {
        if (CherubimReaction* p = self.get()) p->come_back(back_to.get());
    }));
}

void CherubimReaction::come_back(Character* enemy) {
    Character* o = owner;
    if (removed || !sr::on_board(o) || !o->brain) return;
    Ability* a = o->FindOrCreateAbility(rr::text_key(data, "Return", ""));
    if (!a || !a->CanCast(false)) return;
    TurnAction action = o->brain->ChooseBestActionForAbility(a, nullptr);
    action.plain.source = PooledHandle<Character>(o);
    action.plain.extra = true;
    action.plain.defer_extra = true;
    // The facing is needed for the target test below even when the brain found no action.
    if (action.plain.facing == iVec2D{0, 0}) action.plain.facing = o->facing;
    // If the attacker can be targeted, its cell replaces the one the brain chose.
    if (enemy && sr::on_board(enemy) && a->TargetIsValid(enemy->position(), action.plain.facing)) {
        if (action.kind() == TurnActionKind::None) action = TurnAction::use_ability(a, enemy->position(), action.plain.facing, o);
        action.plain.target = enemy->position();
        // Set again because use_ability may just have replaced the whole action, flags included.
        action.plain.extra = true;
        action.plain.defer_extra = true;
    }
    if (action.kind() == TurnActionKind::None || !action.plain.ability) return;
    if (TurnControl* control = o->FindSceneComponent<TurnControl>()) control->QueueActionFront(std::move(action));
}

void MiniVolcanoReaction::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = owner;
    // Between them the two flags cover the whole reaction: pending from the hit until the callback
    // runs, spent from the eruption until the next idle upkeep.
    if (removed || !o || damage.amount <= 0 || pending || spent) return;
    CombatAnimationQueue* queue = o->combat_animation_queue;
    if (!queue) return;
    pending = true;
    const PooledHandle<MiniVolcanoReaction> self(this);
    queue->QueueCallbackFront(
        [self, direction = damage.direction] {
            if (MiniVolcanoReaction* p = self.get()) p->erupt(direction);
        },
        true);
    // This also goes to the front, and so lands ahead of the callback queued just before it: the
    // running animation ends first, then the eruption comes.
    if (o->IsAnimationBusy()) queue->QueueWaitForAnimationFront(nullptr);
}

void MiniVolcanoReaction::erupt(iVec2D direction) {
    // Cleared before any return below, so that an eruption that comes to nothing does not block
    // later hits.
    pending = false;
    Character* o = owner;
    if (removed || !sr::on_board(o)) return;
    Ability* a = o->FindAbility(rr::text_key(data, "ability", "attack"), false);
    if (!a) return;
    const iVec2D home = o->position();
    const std::vector<iVec2D> candidates = a->TargetTiles();
    std::vector<iVec2D> cells;
    // Keeps the cells that lie from the owner in the direction the hit was travelling. The owner's
    // own cell has no direction and is used only when no other cell fits.
    for (iVec2D c : candidates)
        if (c != home && sr::eight_way({c.x - home.x, c.y - home.y}) == direction) cells.push_back(c);
    if (cells.empty())
        for (iVec2D c : candidates)
            if (c == home) cells.push_back(c);
    // Of the cells left, only the farthest stay in the choice, and one of those is picked.
    cells = rr::keep_by_owner_distance(o, cells, rr::Keep::farthest);
    if (cells.empty()) return;
    const iVec2D target = rr::pick(cells);
    // Set before the cast is tested, so an attempt that cannot be cast also uses up the reaction
    // until the next idle upkeep.
    spent = true;
    if (!a->CanCast(false) || o->casting) return;
    TurnAction cast = TurnAction::use_ability(a, target, o->facing, o);
    cast.plain.extra = true;
    o->DoAction(std::move(cast), true);
}

void MiniVolcanoReaction::OnIdleUpkeep() { spent = false; }

void FatsoBackstabReaction::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = owner;
    // A hit travelling the way the owner faces has come from behind.
    if (removed || !o || !o->can_be_backstabbed || damage.direction != o->facing) return;
    if ((damage.type != 1 && damage.type != 4) || damage.amount < 1 || damage.source == o->grid_object) return;
    if (!rr::can_move(o)) return;
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (!control) return;
    const PooledHandle<FatsoBackstabReaction> self(this);
    control->QueueAction(TurnAction::make_callback([self] {
        if (FatsoBackstabReaction* p = self.get()) p->vent();
    }));
}

void FatsoBackstabReaction::vent() {
    Character* o = owner;
    if (removed || !sr::on_board(o)) return;
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (Ability* spell = o->spells.empty() ? nullptr : o->spells.front(); spell && control) {
        TurnAction cast = TurnAction::use_ability(spell, o->position(), o->facing, o);
        cast.plain.extra = true;
        // This test holds back the spell alone; the gas below does not depend on it. The cast is
        // only queued here, so the gas is placed before it runs.
        if (rr::first_of_decision(last_decision, control)) control->QueueActionFront(std::move(cast));
    }
    TacticsGrid* grid = o->grid();
    if (!grid) return;
    const iVec2D back{-o->facing.x, -o->facing.y};
    // Goes one step back from each tile of the owner's rear edge: facing {1, 0}, an edge tile at
    // {3, 2} gives the cell {2, 2}. A wider owner covers several cells.
    for (iVec2D edge : o->grid_object->edge_tiles(o->grid_object->cell, back)) {
        const iVec2D cell{edge.x + back.x, edge.y + back.y};
        if (!grid->in_bounds(cell)) continue;
        // A character on the Gas layer or on Any already fills the cell, so clouds do not pile up
        // there.
        bool gassed = false;
        for (const TacticsObject* other : grid->occupants(cell))
            if (other->character && (other->layer == TacticsLayer::Gas || other->layer == TacticsLayer::Any)) gassed = true;
        if (!gassed) SpawnCharacterOnCell(o, nullptr, "GasCloud", cell);
    }
}

void AbilityHealthThreshold::late_update() {
    Character* o = owner;
    if (removed || cast_running || pending || used || !sr::on_board(o)) return;
    const bool even_if_stunned = rr::bool_key(data, "even_if_stunned", false);
    if (o->has_flag(sr::kStunnedFlag) && !even_if_stunned) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    // A missing key yields the fallback, and a present one is rounded down, so a bound of 12.5
    // becomes 12.
    auto bound = [&](const char* key, double fallback) {
        const RukObject& v = d.child(key);
        if (!v.exists()) return fallback;
        return std::floor(o->deval(v, fallback, 1, 0, 0, o->max_health, true));
    };
    const double threshold = bound("threshold", static_cast<double>(INT_MAX));
    const double low = bound("threshold_min", static_cast<double>(INT_MIN));
    // The upper bound is "threshold" unless "threshold_max" replaces it. With only a threshold of
    // 10, any health up to 10 fires; with no keys at all, any health does.
    const double high = bound("threshold_max", threshold);
    // With the shield counted, 8 health and 5 shield make 13, which a threshold of 10 does not
    // catch.
    const double health = o->health + (rr::bool_key(data, "count_shield", false) ? o->shield : 0);
    bool fire = low <= health && health <= high;
    if (!fire && rr::bool_key(data, "also_use_if_buddy_is_dead", false)) {
        const auto* b = o->entity ? o->entity->GetComponent<Buddy>() : nullptr;
        const Character* partner = b ? b->buddy.get() : nullptr;
        // Having no partner at all counts the same as a dead one.
        fire = !partner || partner->dead;
    }
    if (!fire) return;
    // Set before queueing, since another update can come before the callback runs and would queue
    // a second cast.
    pending = true;
    const PooledHandle<AbilityHealthThreshold> self(this);
    auto work = [self] {
        if (AbilityHealthThreshold* p = self.get()) p->cast();
    };
    if (rr::bool_key(data, "immediate", false) && o->combat_animation_queue) {
        o->combat_animation_queue->QueueCallback(work, true);
    } else if (TurnControl* control = o->FindSceneComponent<TurnControl>()) {
        control->QueueCallbackFront(work);
    } else {
        // Nothing could take the callback, so the flag is released and a later update can try
        // again.
        pending = false;
    }
}

void AbilityHealthThreshold::cast() {
    pending = false;
    cast_running = true;
    Character* o = owner;
    if (removed || !sr::on_board(o)) return;
    if (o->has_flag(sr::kStunnedFlag) && !rr::bool_key(data, "even_if_stunned", false)) return;
    Ability* a = o->FindOrCreateAbility(rr::text_key(data, "ability", "attack"));
    if (a && a->CanCast(false)) {
        TurnAction action = rr::bool_key(data, "use_ai", false) && o->brain ? o->brain->ChooseBestActionForAbility(a, nullptr)
                                                                           : TurnAction::use_ability(a, o->position(), o->facing, o);
        if (action.kind() != TurnActionKind::None) {
            action.plain.source = PooledHandle<Character>(o);
            action.plain.extra = true;
            // Set only once there is an action to perform. If the ability cannot be cast or the
            // brain finds nothing, used stays unset and a later update may try again.
            used = true;
            o->DoAction(std::move(action), false);
        }
    }
    cast_running = false;
}

}  // namespace brennic::passives
