/*
 * Runs counterattacks, launches off the board and ability replacements, plus two small status
 * hooks. A counter is either queued after a blow by queue_counter or put at the front of the
 * action queue by preempt when an enemy's ability would hit the owner; both build it in
 * counter_at, where an empty action means no reply. A launch takes the character off the grid at
 * once and leaves the flight and the landing to its animation queue. A replacement is kept as a
 * slot, an old name and a new name, and each change asks for the item effects to be recomputed.
 */
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"

#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using abilities::Ability;
using battlefield::kOffMapCell;
using battlefield::TurnAction;
using battlefield::TurnActionKind;
using battlefield::TurnControl;
using characters::CombatAnimation;
using characters::CombatAnimationQueue;

namespace {

// Numbers of character flags, as has_flag takes them. The first silences both kinds of counter,
// the second is what Bloodzerked looks for on its target.
constexpr int kCounterStunnedBit = 21;
constexpr int kBleedingBit = 14;

// A launched or launching character stops what it was doing.
void interrupt_launched(Character& c) {
    // Both launches call this before they queue their flight, so that cancelling the old
    // animations cannot cancel the new one.
    if (c.combat_animation_queue) c.combat_animation_queue->CancelQueued(false);
    if (Ability* cast = c.casting) {
        cast->cast_done = true;
        c.FinishCast(true);
    }
    c.CancelQueuedMovement(true);
    c.CancelPrimed();
}

// The flight off the board, `direction` giving the way the picture leaves.
void queue_launch_step(Character& c, Vec3D direction) {
    if (!c.combat_animation_queue) return;
    CombatAnimation step;
    step.kind = CombatAnimation::FlyOff;
    step.rate = 1.0;
    // For this step the end position holds a direction, not a place on the board.
    step.end_position = direction;
    c.combat_animation_queue->Enqueue(step, false);
    if (c.director) characters::character_view(*c.director).play(c, "hit_jump", {});
}

// Gone for good: dead, corpse removed, off the board.
void vanish_off_board(Character& c) {
    // The instant kill has already called Die when it gets here, so death is run only for a
    // character that is still alive.
    if (!c.dead) c.Die(true, nullptr, false);
    c.OnCorpsePop(true);
    if (c.grid_object) c.grid_object->RemoveFromGrid(true);
}

}  // namespace

// --- Counters -------------------------------------------------------------------------------

namespace counter_detail {

// A hit must do damage and come from another character. queue_counter depends on this check, as it
// reads the damage source without testing it.
bool answers_hit(const Status& s, const DamageInstance& damage) {
    Character* owner = s.owner;
    if (!owner || damage.amount <= 0 || !damage.source || !damage.source->character) return false;
    // A counter answers attacks, abilities and collisions: the blows.
    if (!status_rules::is_blow(damage.type)) return false;
    if (damage.source->character == owner) return false;
    return !owner->has_flag(kCounterStunnedBit);
}

TurnAction counter_at(Character* owner, Character* target) {
    if (!owner || !target) return {};
    Ability* attack = owner->FindAbility("attack", true);
    if (!attack) return {};
    TurnAction cast = ai::find_action_hitting_target(owner->brain, attack, target);
    // Any result other than a cast is turned into the empty action, which both callers read as no
    // counter.
    if (cast.kind() != TurnActionKind::UseAbility) return {};
    cast.plain.source = PooledHandle<Character>(owner);
    // Not the owner's own decision: it spends nothing of its turn and triggers no "on cast" reward.
    cast.plain.extra = true;
    return cast;
}

void queue_counter(Status& s, LastTurnOf last_turn_of, const DamageInstance& damage, bool uses_stack) {
    TurnControl* control = s.entity ? s.entity->FindSceneComponent<TurnControl>() : nullptr;
    if (!control) return;
    PooledHandle<Status> self(&s);
    PooledHandle<Character> attacker(damage.source->character);
    // Whether and how to counter is settled when this callback runs, not when the blow lands. By
    // then the status may be removed, its owner dead or off the grid, or the attacker gone, so
    // both are held by handle and checked again.
    control->QueueAction(TurnAction::make_callback([self, attacker, last_turn_of, uses_stack] {
        Status* st = self.get();
        if (!st || st->removed || !st->owner) return;
        Character* owner = st->owner;
        if (owner->dead || !owner->grid_object || owner->off_grid()) return;
        TurnAction cast = counter_at(owner, attacker.get());
        if (cast.kind() == TurnActionKind::None) return;
        TurnControl* tc = st->entity->FindSceneComponent<TurnControl>();
        if (!tc) return;
        PooledHandle<Character>& last = last_turn_of(*st);
        Character* whose_turn = tc->current_character;
        // One counter per turn of whoever's turn it is, however many hits it lands.
        if (last.valid() && last.get() == whose_turn) return;
        // Recorded only once a cast has been found, so a blow that could not be answered does not
        // use up the turn's counter. If three blows land in one turn, three callbacks are queued:
        // the first that finds a cast stores the current character here, and those after it see
        // the same character and return.
        last = PooledHandle<Character>(whose_turn);
        tc->QueueActionFront(std::move(cast));
        if (uses_stack) st->RemoveStacks(1);
    }));
}

void preempt(Status& s, Character* decider, const TurnAction& action, bool uses_stack) {
    Character* owner = s.owner;
    if (!owner || s.removed || owner->has_flag(kCounterStunnedBit) || action.kind() != TurnActionKind::UseAbility) return;
    if (!decider || decider == owner || !owner->IsEnemy(decider)) return;
    // Only an enemy's ability that would hit the owner is pre-empted; moves, allies' casts and
    // abilities aimed elsewhere pass.
    if (!s.ActionHitsOwner(action)) return;
    TurnAction cast = counter_at(owner, decider);
    if (cast.kind() == TurnActionKind::None) return;
    TurnControl* control = s.entity->FindSceneComponent<TurnControl>();
    if (!control) return;
    control->QueueActionFront(std::move(cast));
    // The stack is paid after the counter is queued, so an attempt that finds no cast costs
    // nothing.
    if (uses_stack) s.RemoveStacks(1);
}

void tick(Status& s) {
    if (s.removed) return;
    s.RemoveStacks(1);
}

}  // namespace counter_detail

// --- Launches -------------------------------------------------------------------------------

void LaunchOffScreen::OnInit() {
    if (!owner || !owner->grid_object || owner->dead || owner->off_grid()) {
        Remove();
        return;
    }
    // Must be read before the move below, which replaces the position with the off-map cell. The
    // landing search starts from here.
    launch_cell = owner->position();
    owner->grid_object->Move(kOffMapCell, false, false);
    interrupt_launched(*owner);
    queue_launch_step(*owner, {0.0, 1.0, 0.0});
}

void LaunchOffScreen::OnTurnBegin() {
    if (removed || !owner || !owner->grid_object) return;
    Character* c = owner;
    TacticsGrid* g = grid();
    const iVec2D landing = g ? g->closest_open_tile_for_object(launch_cell, c->grid_object) : kOffMapCell;
    // With no grid or no open tile on the board there is nowhere to land, and the character is
    // lost for good.
    if (!g || !g->in_bounds(landing)) {
        Remove();
        vanish_off_board(*c);
        return;
    }
    CombatAnimation step;
    step.kind = CombatAnimation::DropIn;
    step.target_cell = landing;
    step.rate = 1.0;
    // Copied now because the callback may run after this status has been removed. With zero stacks
    // no callback is set and the landing does not hurt.
    const int hurt = stacks;
    PooledHandle<Character> who(c);
    PooledHandle<Character> from(get_source());
    PooledHandle<Status> self(this);
    if (hurt > 0)
        step.callback = [who, from, self, hurt] {
            Character* landed = who.get();
            if (!landed) return;
            Status* st = self.get();
            // If the status still resolves, it builds the damage itself. Otherwise a plain
            // instance gets the same amount and the status type, and in both cases a surviving
            // source is credited and may adjust it.
            DamageInstance d = st ? st->MakeDamageInstance(hurt, nullptr, false) : DamageInstance{};
            if (!st) {
                d.amount = hurt;
                d.type = damage_type::status;
            }
            if (Character* by = from.get()) {
                d.source = by->grid_object;
                by->OnConstructDamage(d);
            }
            landed->ReceiveDamage(d);
        };
    if (c->combat_animation_queue) c->combat_animation_queue->Enqueue(step, false);
    else if (step.callback) step.callback();
    Remove();
}

void launch_off_screen_instakill(DamageInstance* damage, Character* target, Character* source, int, const RukObject&) {
    if (!target || !target->grid_object || target->dead || target->off_grid()) return;
    target->grid_object->Move(kOffMapCell, false, false);
    interrupt_launched(*target);
    PooledHandle<Character> who(target);
    PooledHandle<TacticsObject> killer(source ? source->grid_object : nullptr);
    if (target->combat_animation_queue)
        target->combat_animation_queue->QueueCallbackFront(
            [who, killer] {
                Character* c = who.get();
                if (!c) return;
                // The killer is stored before Die, so it is already in place while the death is
                // handled.
                if (killer.valid()) c->last_damage_source = killer;
                c->Die(true, nullptr, false);
                vanish_off_board(*c);
            },
            false);
    const iVec2D dir = damage ? damage->direction : iVec2D{0, 0};
    // The board's x and y become the sideways parts of the flight, with a constant 1 upwards: a
    // hit with direction (1, 0) sends the picture along (1, 1, 0). Without damage it goes straight
    // up, as in LaunchOffScreen.
    queue_launch_step(*target, {static_cast<double>(dir.x), 1.0, static_cast<double>(dir.y)});
}

// --- Transformed abilities ------------------------------------------------------------------

void TransformedAbility::take_over() {
    if (owner && entity)
        for (Component* other : entity->components) {
            if (other == this || !other || other->destroyed || !other->has_type(kTypeId)) continue;
            auto* t = static_cast<TransformedAbility*>(other);
            // Only a status for the same slot and the same old name gives way. One that replaces a
            // different name in that slot stays, so replacements can chain: A to B, then B to C.
            if (!t->removed && t->replaced_name == replaced_name && t->slot == slot) t->Remove();
        }
    refreshes_item_effects = true;
    active_while_dead = true;
    removed_on_death = false;
    if (owner) owner->recompute_item_effects();
}

void TransformedAbility::SetTransform(Ability* ability, std::string new_replacement, bool as_override) {
    if (!ability) {
        Remove();
        return;
    }
    replacement = std::move(new_replacement);
    // An empty name falls back to the data's "Dump" entry, and to the literal "Dump" when there is
    // no data or no such entry.
    if (replacement.empty()) replacement = data ? data->get_string_or("Dump") : "Dump";
    const abilities::AbilitySlotInfo info = ability->GetSlotInfo();
    // The name "override" matches whatever is in the slot, while a real name matches only as long
    // as that ability is there.
    replaced_name = as_override ? "override" : info.name;
    slot = info.slot;
    if (slot < 0) {
        Remove();
        return;
    }
    take_over();
}

void TransformedAbility::SetTransformBySlot(std::string new_replaced_name, int new_slot, std::string new_replacement) {
    replaced_name = std::move(new_replaced_name);
    slot = new_slot;
    replacement = std::move(new_replacement);
    take_over();
}

void TransformedAbility::start() {
    Status::start();
    if (owner) owner->recompute_item_effects();
}

void TransformedAbility::OverrideSpells(std::vector<std::string>& spells) {
    // Slots 0 to 3 index the spell list, which may be shorter than four. Slot 4 is the bonus
    // ability, handled in OverrideBonusAbility.
    if (slot < 0 || slot > 3 || static_cast<size_t>(slot) >= spells.size()) return;
    std::string& spell = spells[static_cast<size_t>(slot)];
    if (spell == replaced_name || replaced_name == "override") spell = replacement;
}

void TransformedAbility::OverrideBonusAbility(std::string& bonus_ability) {
    if (slot == 4 && (bonus_ability == replaced_name || replaced_name == "override")) bonus_ability = replacement;
}

void upgrade_random_ability(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data) {
    struct Choice {
        std::string name;
        int32_t slot;
        std::string next;
    };
    std::vector<Choice> choices;
    for (Ability* a : target->get_abilities(true)) {
        if (!a || !a->IsSpell()) continue;
        const abilities::AbilitySlotInfo info = a->GetSlotInfo();
        std::string next = cat_content().NextLevelAbilityName(info.name);
        // "None" marks a spell without a next level, so it is kept out of the draw and cannot
        // waste the upgrade.
        if (next == "None") continue;
        choices.push_back({info.name, info.slot, std::move(next)});
    }
    if (choices.empty()) return;
    const Choice& picked = choices[static_cast<size_t>(random_index(static_cast<int>(choices.size()), thread_random))];
    Status* s = apply_status_as<TransformedAbility>(target, amount, &data, source, damage, false, true);
    // The result may be null or another kind of status, so its type is checked before the cast.
    // The chosen slot and names are filled in only after the status has been applied.
    if (s && s->has_type(TransformedAbility::kTypeId))
        static_cast<TransformedAbility*>(s)->SetTransformBySlot(picked.name, picked.slot, picked.next);
}

// --- The two small ones ---------------------------------------------------------------------

void Bloodzerked::OnDealDamage(DamageInstance& damage, Character* target, bool) {
    // Adds one stack to the hit itself, however many stacks this status has, and never for damage
    // the owner does to itself.
    if (target && target != owner && target->has_flag(kBleedingBit)) damage.AddEffectStacks("Leech", 1);
}

void EquipmentSetBonusBonus::OnInit() {
    if (owner) owner->recompute_item_effects();
}

}  // namespace brennic::passives
