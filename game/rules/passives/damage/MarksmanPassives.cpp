/*
 * Reacts to battle events with aim bonuses, reflex shots, granted statuses, projectile catches and
 * bounces, and changed trap or tile damage. Several passives gather state in one hook and use it
 * in a later one: TowerDefense sums its aim at turn start and feeds it to the stats when they are
 * recomputed, and the kill counters pay out at turn or battle end. Those that grant statuses pass
 * their data through marksman_status_list to ApplyStatusList. AddPassivesToCharmed and
 * PassiveWhileCharmed work as a pair: the first attaches the second, which hands on the passives
 * and removes itself once the charm is gone.
 */
#include "game/rules/passives/damage/MarksmanPassives.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityTypes.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/abilities/LentAbilities.h"
#include "game/rules/passives/turns/ReloadStatuses.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The data's "statuses" when it has them, else the whole data.
const RukObject* marksman_status_list(const RukObject* data) {
    // In the fallback a passive's own settings lie among the statuses, so callers that have such
    // settings give ApplyStatusList a list of names to skip.
    return data->contains("statuses") ? &data->child("statuses") : data;
}

// One bit decides both when AddPassivesToCharmed grants and when PassiveWhileCharmed ends. If the
// two tests differed, the granted passive could vanish at its next update or outlast the charm.
constexpr unsigned kCharmFlag = 0x400;

bool marksman_charmed(Character* c) {
    for (Passive* p : c->get_passives())
        if (p && !p->removed && p->IsStatus() && (get_status_flags(p->type_name()) & kCharmFlag)) return true;
    return false;
}

}  // namespace

// --- Aim -----------------------------------------------------------------------------------

void TowerDefense::OnTurnBeginQueued() {
    ShowTextPopup("COMBAT_POPUP_TAKEAIM");
    range_bonus += data->child("range").get_int_or(1);
    damage_bonus += data->child("damage").get_int_or(0);
    // The recompute follows both sums because ModifyDerivedStats reads them. With "range" 1, three
    // turn starts without a move of its own leave range_bonus at 3.
    if (owner) owner->recompute_stats(nullptr, false);
    Passive::OnTurnBeginQueued();
}

void TowerDefense::OnMove() {
    if (!owner || !owner->grid_object) return;
    // A push moves the owner but is not its own move: the aim waits on the cell it was taken on.
    const auto* knockbacks = FindSceneComponent<KnockbackManager>();
    if (knockbacks && knockbacks->IsKnockedBack(owner->grid_object, true)) return;
    anchor = owner->grid_object->cell;
    anchored = true;
    // The anchor is set before this return, so a move with no bonus to lose still fixes the cell
    // on which the next aim will count.
    if (range_bonus == 0 && damage_bonus == 0) return;
    ShowTextPopup("COMBAT_POPUP_LOSEAIM");
    range_bonus = damage_bonus = 0;
    owner->recompute_stats(nullptr, false);
}

void TowerDefense::ModifyDerivedStats() {
    if (!owner || !owner->grid_object) return;
    // Off the anchor the sums are kept but not applied: a range bonus of 3 anchored at (2,2) adds
    // nothing at (2,3), and adds 3 again when stats are recomputed back on (2,2).
    if (anchored && !(owner->grid_object->cell == anchor)) return;
    hold_add(owner->bonus_range, range_bonus);
    hold_add(owner->bonus_ranged_damage, damage_bonus);
}

void TowerDefenseReflex::OnInit() {
    RegisterGlobal();
    const std::string name = data->get_string_or("attack");
    // For "attack" the pointer stays null, and shoot() looks up the owner's basic attack at the
    // moment of the shot.
    if (name != "attack") ability = lend_ability(owner, name);
}

void TowerDefenseReflex::CharacterInAuraEndMove(Character* mover) {
    TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    if (!mover || !started || !control || !control->battle_began) return;
    if (std::find(reacted.begin(), reacted.end(), mover) != reacted.end() || !owner->IsEnemy(mover)) return;
    // Marked before the shot is queued, so a second move that ends before the shot runs does not
    // queue another. shoot() takes the mark back when no shot comes of it.
    reacted.push_back(mover);
    // The action runs later, when the passive or the mover may be gone, so it holds handles and
    // looks both up again.
    control->QueueAction(TurnAction::make_callback(
        [self = PooledHandle<TowerDefenseReflex>(this), who = PooledHandle<Character>(mover)]() {
            if (TowerDefenseReflex* p = self.get()) p->shoot(who);
        }));
}

void TowerDefenseReflex::shoot(PooledHandle<Character> at) {
    Character* target = at.get();
    if (!owner || !target || owner->has_flag(21)) return;
    Ability* with = ability ? ability : owner->basic_attack;
    if (!with) return;
    TurnAction cast = ai::find_action_hitting_target(owner->brain, with, target);
    if (cast.kind() == TurnActionKind::None) {
        // No cast reaches the target from here. Dropping the mark lets a later move of the same
        // enemy draw a shot after all.
        std::erase(reacted, target);
        return;
    }
    // One shot per aim: a second enemy standing where the first shot lands draws none.
    const auto aim = std::pair{std::pair{cast.plain.target.y, cast.plain.target.x}, std::pair{cast.plain.facing.y, cast.plain.facing.x}};
    // The insert is both test and record. If the first enemy drew a shot with a given target cell
    // and facing, a second enemy whose cast has the same pair finds it taken, and loses its mark
    // so that it may draw a shot from another cell.
    if (!shots.insert(aim).second) {
        std::erase(reacted, target);
        return;
    }
    cast.plain.source = PooledHandle<Character>(owner);
    cast.plain.extra = true;
    if (TurnControl* control = owner->FindSceneComponent<TurnControl>()) control->QueueActionFront(std::move(cast));
}

void TowerDefenseReflex::OnIdleUpkeep() {
    // Marks and aims are cleared together; an aim left behind would block the same shot after the
    // enemies were free to draw one again.
    reacted.clear();
    shots.clear();
}

void TowerDefenseReflex::OnRemove() { take_back_lent_ability(owner, ability); }

// --- The owner's body on the board -----------------------------------------------------------

void IgnoreTiles::ModifyDerivedStats() {
    if (owner && owner->grid_object) owner->grid_object->ignores_tiles = 1;
}

void Phasing::ModifyDerivedStats() {
    if (owner && owner->grid_object) owner->grid_object->phasing = 1;
}

void AlliesAvoidTraps::OnInit() {
    // Without this the owner would not be among the characters its own aura reaches.
    aura_affects_owner = true;
    RegisterGlobal();
}

void AlliesAvoidTraps::CharacterInAuraModifyDerivedStats(Character* in_aura) {
    if (owner && in_aura && in_aura->grid_object && owner->IsAlly(in_aura)) in_aura->grid_object->avoids_traps = 1;
}

// Whole division, so a higher stack count gives a smaller bonus: dexterity 7 gives 3 range at 2
// stacks and 2 at 3 stacks. Negative dexterity gives 0, not a penalty.
void BonusRangeBasedOnDex::ModifyDerivedStats() {
    // A stack count of 0 divides nothing.
    if (owner && stacks > 0) owner->bonus_range += std::max(0, owner->stats[Character::kDex] / stacks);
}

void BonusHealthRegenBasedOnDex::ModifyDerivedStats() {
    if (owner && stacks > 0) owner->health_regen += std::max(0, owner->stats[Character::kDex] / stacks);
}

// --- Minions and charms --------------------------------------------------------------------

void AddPassivesToMinions::OnSpawnCharacter(Character* spawned, Ability*) {
    if (!spawned || spawned->kind == CharacterKind::object) return;
    const RukObject& filter = data->child("tag_filter");
    if (filter.exists() && !spawned->has_tag(filter.get_string_or(""))) return;
    for (const RukObject& field : data->child("passives")) {
        // A filter written among the passives is a setting, not the name of a class to attach.
        if (field.name == "tag_filter") continue;
        attach_passive_of_class(field.name, spawned, field, false);
    }
}

void AddPassivesToCharmed::OnApplyStatus(Character* target, std::string& status_name, int&, const RukObject*,
                                         DamageInstance*) {
    if (!target || status_name == "None" || !(get_status_flags(status_name) & kCharmFlag)) return;
    // A target that still carries a live grant from this passive gets no second one when charmed
    // again. Once that grant has been removed, a new charm attaches a fresh one.
    for (const PooledHandle<Passive>& h : granted)
        if (Passive* p = h.get(); p && !p->removed && p->owner == target) return;
    if (Passive* p = attach_passive_of_class("PassiveWhileCharmed", target, *data, false))
        granted.push_back(PooledHandle<Passive>(p));
}

void PassiveWhileCharmed::OnInit() {
    if (!owner) return;
    for (const RukObject& field : *data) {
        // The stack count of the passive itself, not a passive to hand on.
        if (field.name == "stacks") continue;
        // Handles are kept so that OnRemove can take back exactly what was given here, and skip
        // what has gone in the meantime.
        if (Passive* p = attach_passive_of_class(field.name, owner, field, true)) granted.push_back(PooledHandle<Passive>(p));
    }
}

void PassiveWhileCharmed::late_update() {
    // The end of the charm is found by looking at the owner's statuses at each update, so it does
    // not matter how the charm ended.
    if (!removed && owner && !marksman_charmed(owner)) Remove();
}

void PassiveWhileCharmed::OnRemove() {
    for (const PooledHandle<Passive>& h : granted)
        if (Passive* p = h.get(); p && !p->removed) p->Remove();
    granted.clear();
}

// --- Turns, kills and battle ends ----------------------------------------------------------

void Quiver::OnAbilityComplete(Ability* ability, int) {
    const TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    if (ability && ability == owner->basic_attack && control && control->current_character == owner)
        attacked_on_own_turn = true;
}

void Quiver::OnTurnEndQueued() {
    if (owner) {
        // Each armed Quivered takes one off the points left. With 3 act points, one armed Quivered
        // and a stack count of 2, 2 points remain: they give 2 stacks after an attack on the own
        // turn, 4 without one.
        int32_t left = owner->act_points;
        for (Passive* p : owner->get_passives())
            if (p && !p->removed && p->type_id() == Quivered::kTypeId && static_cast<Quivered*>(p)->armed) --left;
        if (left > 0) {
            apply_status("Quivered", owner, held_product(left, attacked_on_own_turn ? 1 : stacks), nullptr, nullptr, nullptr, false,
                         true);
            ShowTextPopup("COMBAT_POPUP_HOLSTER");
        }
    }
    Passive::OnTurnEndQueued();
}

void StatusEachTurnEndPerEnemyKill::OnKill(Character* victim) {
    if (owner && victim && owner->IsEnemy(victim)) ++enemy_kills;
}

void StatusEachTurnEndPerEnemyKill::OnTurnEnd() {
    // The kills are not used up: after 2 kills the statuses come twofold at this turn end and
    // twofold again at the next.
    if (enemy_kills > 0) ApplyStatusList(marksman_status_list(data), owner, nullptr, enemy_kills, owner, 0);
}

void StatusOnBattleEndIfKillThresholdMet::OnInit() {
    // Lets the passive go on working after the owner has fallen, so the battle end can still pay
    // out.
    active_while_dead = true;
    threshold = data->child("kills").get_int_or(3);
}

void StatusOnBattleEndIfKillThresholdMet::OnKill(Character* victim) {
    if (owner && victim && owner->IsEnemy(victim)) ++enemy_kills;
}

bool StatusOnBattleEndIfKillThresholdMet::IsActive() { return enemy_kills >= threshold; }

void StatusOnBattleEndIfKillThresholdMet::OnBattleEnd() {
    if (enemy_kills < threshold) return;
    // When "statuses" is absent the whole data is the list, and "kills" must not be taken for a
    // status.
    static const std::vector<std::string> kSkipped{"kills"};
    ApplyStatusList(marksman_status_list(data), owner, &kSkipped, 1, owner, 0);
}

void BonusFoodEachBattle::OnBattleEnd() {
    if (owner && owner->access_to_player_inventory && owner->director && stacks != 0)
        battle_services(*owner->director).grant_party_food(stacks);
}

// --- Traps ---------------------------------------------------------------------------------

void StatusOnTriggerTrap::OnTriggerTrap(Trap*, Character*, DamageInstance&) {
    ApplyStatusList(marksman_status_list(data), owner, nullptr, 1, owner, 0);
}

void TrapEffectsMultiplier::OnTriggerTrap(Trap*, Character*, DamageInstance& trap_hit) {
    trap_hit.amount *= stacks;
    trap_hit.knockback *= stacks;
    if (stacks < 2) return;
    // A copy, because the loop appends to the list it would otherwise be reading. Two effects at 3
    // stacks become 2 + 2 * 2 = 6; a count below 2 leaves the effects as they are.
    const DamageInstance::EffectList before = trap_hit.effects;
    for (int32_t n = 1; n < stacks; ++n)
        for (uint32_t i = 0; i < before.size(); ++i) trap_hit.effects.push_back(before[i]);
}

void TileDamageMultiplier::OnInit() {
    other_factor = data->child("multiplier").get_int_or(1);
    // Read after "multiplier", which is its default: with "multiplier" 2 alone, allies take double
    // as well.
    ally_factor = data->child("ally_multiplier").get_int_or(other_factor);
    aura_affects_owner = true;
    active_while_dead = true;
    RegisterGlobal();
}

void TileDamageMultiplier::CharacterInAuraReceiveDamage(Character* target, DamageInstance& hit, bool speculative) {
    if (speculative || !target) return;
    // A hit counts when its source is a tile that is not a trap, or when it is conducted, whatever
    // its source.
    const bool from_tile = hit.source && hit.source->tile && !hit.source->tile->has_type(class_id::Trap);
    if (!from_tile && !hit.elements.has(Element::conducted)) return;
    const int32_t m = owner && owner->IsAlly(target) ? ally_factor : other_factor;
    hit.amount *= m;
    hit.knockback *= m;
    // A factor of 0 must leave nothing of the hit: type, elements and effects go too, since an
    // effect could otherwise still land with an amount of 0.
    if (m == 0) {
        hit.type = damage_type::none;
        hit.elements.clear();
        hit.effects.resize(0);
        return;
    }
    // The stacks of the effects are scaled here, while TrapEffectsMultiplier repeats the effects
    // themselves.
    for (uint32_t i = 0; i < hit.effects.size(); ++i) hit.effects[i].stacks *= m;
}

// --- Ranges --------------------------------------------------------------------------------

void AddAllyNeighborsToAttackRange::OnRefreshAbility(Ability* ability) {
    if (ability && ability->IsBasicAttack(false)) ability->target_info.range_bonuses |= rb::include_adjacent_to_allies;
}

void AddAllyNeighborsToAbilityRange::OnRefreshAbility(Ability* ability) {
    if (!ability || !owner || ability->is_move) return;
    const Ability* root = ability->root();
    // Moves are ruled out twice: here when the ability is its own root, and below when its root is
    // a basic move.
    if (root == ability && (ability == owner->basic_move || ability->slot_code == -2)) return;
    if (root != ability && root && root->IsBasicMove()) return;
    ability->target_info.range_bonuses |= rb::include_adjacent_to_allies;
}

// --- Projectiles ---------------------------------------------------------------------------

namespace {

// The catch plays on the catcher's own animator at once, over whatever it shows: the shot it
// stops is already gone.
void play_catch(Character& catcher) {
    if (catcher.director) characters::character_look(catcher.director).play_once(catcher, "catch", {});
}

}  // namespace

void CatchProjectiles::OnHitByProjectile(Projectile* p) {
    if (!p || !owner || (owner->grid_object && p->source == owner->grid_object)) return;
    if (p->params && p->params->child("uncatchable").get_bool_or(false)) return;
    double chance = data->child("chance").get_number_or(1.0);
    const Character* launcher = p->source ? p->source->character : nullptr;
    if (launcher && owner->IsAlly(launcher)) chance = data->child("ally_chance").get_number_or(chance);
    // Cancel is reached only after a won roll, so a failed roll leaves the projectile flying. If
    // Cancel refuses, there is no popup, status or animation.
    if (!random_chance_luck(chance, owner->luck_bonus, thread_random) || !p->Cancel()) return;
    ShowTextPopup("COMBAT_POPUP_CATCH");
    static const std::vector<std::string> kSkipped{"chance", "ally_chance"};
    ApplyStatusList(marksman_status_list(data), owner, &kSkipped, 1, owner, 0);
    play_catch(*owner);
}

void CatchBoomerang::OnInit() { priority = -1; }

void BouncyProjectiles::OnInit() {
    if (!data->child("max_bounces").exists() && data != &RukObject::shared_null)
        Logger::warning("BouncyProjectiles of " + (owner ? owner->name : std::string("no one")) +
                            " has no \"max_bounces\": it adds no bounces",
                        "passives");
}

void CatchBoomerang::OnHitByProjectile(Projectile* p) {
    // Its way back: the outward leg clears the boomerang mark as it turns.
    if (!p || !owner || p->boomerang || !p->ability || linked_item_id < 0) return;
    // Cancel stands last because it acts on the projectile: only a boomerang of the linked item,
    // thrown by the owner, may be stopped.
    if (p->ability->source_item_id != linked_item_id || p->source != owner->grid_object || !p->Cancel()) return;
    ShowTextPopup("COMBAT_POPUP_CATCH");
    play_catch(*owner);
}

void BouncyProjectiles::OnHitOtherWithProjectile(Character* hit, Projectile* p) {
    // A first without a count of its own still decides for the group, with what the others add.
    if (!p || !owner || !IsFirstWithStackKey("same_type")) return;
    int32_t total = data->child("max_bounces").get_int_or(0);
    int32_t range = data->child("max_range").get_int_or(3);
    for (Passive* other : GetAllWithStackKey("same_type", true)) {
        total += other->data->child("max_bounces").get_int_or(0);
        range = std::max(range, other->data->child("max_range").get_int_or(3));
    }
    TacticsGrid* g = grid();
    // Only the first passive of the group gets here, with the sums of all. Bounces of 2 and 1 with
    // ranges 3 and 5 allow 3 bounces of up to 5 cells.
    if (!g || p->bounce_count >= total) return;
    const iVec2D from = p->hit_cell;
    const int64_t damage_id = p->damage_id;
    // Distance is counted in steps along the grid: with range 3 from (2,2), (4,3) is in reach and
    // (4,4) is not. Characters that already received this projectile's damage id are passed over,
    // so it does not hop back and forth between two enemies.
    const iVec2D next = g->closest_condition_from_cell(from, [&](iVec2D c) {
        if (!g->in_bounds(c) || manhattan(c, from) > range) return false;
        Character* first = g->character_at(c, TacticsLayer::Characters);
        if (!first) first = g->character_at(c, TacticsLayer::Any);
        if (!first || first == hit || first->inanimate || !owner->IsEnemy(first) || !first->grid_object) return false;
        const std::vector<int64_t>& taken = first->grid_object->received_damage_ids;
        return std::find(taken.begin(), taken.end(), damage_id) == taken.end();
    });
    if (!(next == kNotFound)) p->Bounce(next);
}

}  // namespace brennic::passives
