// What the status names without a status class do when they land, where it is built: (damage
// instance, target, source, amount after the redirect step, data; never null here). The names
// whose effect is still to come only run the redirect step (StatusRegistryTest lists them).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "util/diagnostics/Logger.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/spawns/CorpseCounter.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/passives/enemies/Flies.h"
#include "game/rules/passives/spawns/SpawnMeatOnMove.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/damage/MagicMissiles.h"
#include "game/rules/passives/forms/MonkStances.h"
#include "game/rules/passives/items/PickupPassives.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/hits/SpawnHitEffects.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/statuses/instant/TurnEffects.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace {

using characters::character_detail::saturate;
using abilities::Ability;
using battlefield::TacticsLayer;
using battlefield::TurnAction;
using battlefield::TurnActionKind;
using battlefield::TurnControl;

// The element bits that Stun, Sleep and Petrify set ("stunned") and that they, Immobile and Webbed
// set ("immobile").
constexpr int kStunnedElement = 21;
constexpr int kImmobileElement = 20;


void shield(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    // A reviving heal's shield reaches a dead target too.
    const bool reviving = damage && damage->can_revive && damage->amount < 0;
    target->GainShield(amount, reviving);
}

void divine_shield(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->GainDivineShield(amount, false);
}

void shield_to_applier_by_max_health(DamageInstance*, Character* target, Character* source, int amount,
                                     const RukObject&) {
    if (!source) return;
    const int64_t gained = static_cast<int64_t>(amount) * std::max(0, target->max_health);
    source->GainShield(static_cast<int>(std::clamp<int64_t>(gained, INT32_MIN, INT32_MAX)), false);
}

void apply_passives(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // One passive per element of an object or array; a single value names one passive itself.
    if (data.type == RukObject::Type::Object || data.type == RukObject::Type::Array) {
        for (const RukObject& element : data.children) attach_passive(element.name, target, element, false);
    } else if (data.type != RukObject::Type::Null) {
        attach_passive(data.get_string_or(""), target, data, false);
    }
}

// The target loses what mana it has up to the amount (all of it for a negative amount); half a
// second later the source gains it, as mana or, for the health kind, as health.
template <bool ToHealth> void mana_steal(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    if (!target->mana_matters) return;
    const int drained = amount < 0 ? target->mana : std::min(amount, target->mana);
    target->GainMana(-drained, true);
    Scene* scene = source && source->entity ? source->entity->scene : nullptr;
    if (scene == nullptr || scene->shutting_down) return;
    const PooledHandle<Character> to(source);
    schedule_callback(scene, 0.5, [to, drained] {
        Character* c = to.get();
        if (c == nullptr || c->destroyed) return;
        if (ToHealth)
            c->GainHealth(drained, nullptr, false, false, false, false);
        else
            c->GainMana(drained, true);
    });
    // The drained mana is seen leaving the target toward the source.
    if (source->director) source->director->presentation().play_particles_from("ManaDrain", source, target, drained);
}

void gain_coins(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->GainCoins(amount);
}

// A whole number of coins from "min" (0) to "max" (1), both included, drawn with the target's luck.
void gain_coins_range(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const double lo = data.child("min").get_number_or(0.0);
    const double hi = data.child("max").get_number_or(1.0);
    const double roll = random_luck_roll(target->luck_bonus, thread_random);
    target->GainCoins(saturate(static_cast<int64_t>(lo) + static_cast<int64_t>(std::trunc(roll * (hi + 1.0 - lo)))));
}

void health_gain(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    target->GainHealth(amount, source, false, false, false, false);
}

void heal_and_overheal_to_shield(DamageInstance*, Character* target, Character* source, int amount, const RukObject&) {
    target->GainHealth(amount, source, false, false, true, false);
}

// Heals up to a level, never down: the amount, or a share of the maximum health written as "50%".
void heal_to(DamageInstance*, Character* target, Character* source, int amount, const RukObject& data) {
    int64_t goal = amount;
    if (data.is_percent()) goal = static_cast<int64_t>(static_cast<double>(target->max_health) * data.get_percent());
    if (target->health < goal) target->GainHealth(static_cast<int>(goal - target->health), source, false, false, false, false);
}

// Rewrites the hit that carries it into a killing blow; a boss only takes a larger blow than the hit's.
void instakill(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    if (!damage) return;
    if (target->IsBoss()) {
        if (amount <= damage->amount) return;
        damage->crit_multiplier = 1.0;
        damage->amount = amount;
    } else {
        damage->amount = 999;
    }
    damage->piercing = true;
    damage->crit = true;
}

// The seven permanent stat gains: the character's current stat, and a cat's permanent bonus.
template <int Stat> void permanent_stat(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    target->stats[Stat] = saturate(static_cast<int64_t>(target->stats[Stat]) + amount);
    if (target->cat) {
        int32_t& bonus = target->cat->permanent_stats[Stat];
        bonus = saturate(static_cast<int64_t>(bonus) + amount);
    }
}

// Removes the passives of the owner's list that pass the test, in list order; answers how many.
template <class F> int remove_passives(Character* target, F&& test) {
    int removed = 0;
    target->for_each_passive([&](Passive* p) {
        if (test(p)) {
            p->Remove();
            ++removed;
        }
    });
    return removed;
}

// Purges the target's buffs; each one purged adds the amount to the hit that carries it.
void purge(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    const int count = remove_passives(target, [](Passive* p) { return IsBuffStatus(p) && IsPurgeableStatus(p); });
    if (amount > 0 && count > 0 && damage)
        damage->amount = saturate(static_cast<int64_t>(damage->amount) + static_cast<int64_t>(amount) * count);
}

void purge_all(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    remove_passives(target, [](Passive* p) { return IsPurgeableStatus(p); });
}

// Removes every passive that is, or derives from, the class the data names.
void remove_status(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    if (name.empty()) return;
    remove_passives(target, [&](Passive* p) { return p->IsA(name); });
}

// Brings a corpse still on the grid back with the amount of health, or a share of its maximum
// written as "50%", rounded up.
void revive(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    if (!target->dead || !target->grid_object || target->grid_object->removed) return;
    int64_t health = amount;
    if (data.is_percent()) health = static_cast<int64_t>(round_up(static_cast<double>(target->max_health) * data.get_percent()));
    target->Revive(saturate(health));
}

// Dies as slain by the source; a cat that dies so takes no injury.
void safe_die(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    target->last_damage_source = PooledHandle<TacticsObject>(source ? source->grid_object : nullptr);
    target->Die(true, nullptr, false);
}

void self_mana_gain(DamageInstance*, Character*, Character* source, int amount, const RukObject&) {
    if (source) source->GainMana(amount, true);
}

// The applier stuns itself.
void self_stun(DamageInstance* damage, Character*, Character* source, int amount, const RukObject& data) {
    if (source) apply_status("Stun", source, amount, &data, source, damage, false, true);
}

void set_faction(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const auto faction = static_cast<int16_t>(Faction::StrToFaction(data.get_string_or("")));
    target->faction = target->native_faction = target->base_faction = faction;
    target->inherit_faction = false;
}

// Sets health outright: the amount, or a share of the maximum written as "50%", rounded toward
// zero. Nothing else follows, not even death at 0.
void set_health(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    target->health = data.is_percent() ? static_cast<int32_t>(static_cast<double>(target->max_health) * data.get_percent())
                                       : amount;
}

// Every live character of the scene with exactly the data's tag dies an ordinary death, the
// target too when it bears it. Tags are kept lower-case, so a tag written with capitals matches none.
void special_boss_multipart_instakill(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string tag = data.get_string_or("");
    for (Character* c : battlefield::scene_characters(*target))
        if (std::find(c->tags.begin(), c->tags.end(), tag) != c->tags.end()) c->Die(false, nullptr, false);
}

// A speculative hit of the target's own that finds it dead takes its corpse off the board, quietly
// and without moving its picture, so the prediction sees the cell free.
void speculative_move_self_corpse_off_map(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (!damage || !damage->source || damage->source != target->grid_object || !target->dead) return;
    target->grid_object->Move({-4000, -4000}, true, false);
}

// --- Forced ability uses. The use waits at the back of the battle's action queue for everything
// already queued; when the turn controller reaches it, the target's brain aims the ability and the
// use goes to the front, so it is played next. What the callback needs is held by handle and by
// copy: by then the hit that applied the status is over and any of its characters may be gone.

TurnControl* turn_control_of(Character* c) {
    return c && c->entity && c->entity->scene ? c->FindSceneComponent<TurnControl>() : nullptr;
}

bool stunned(const Character* c) { return c->has_flag(kStunnedElement); }
bool immobile(const Character* c) { return c->has_flag(kImmobileElement); }

// The data node that names the ability: "ability" of an object, else the data itself.
const RukObject& ability_node(const RukObject& data) {
    if (data.type == RukObject::Type::Object) {
        const RukObject& named = data.child("ability");
        if (named.type != RukObject::Type::Null) return named;
    }
    return data;
}

std::string text_or(const RukObject& node, const char* fallback) {
    return node.type == RukObject::Type::String || node.type == RukObject::Type::Number ||
                   node.type == RukObject::Type::Bool
               ? node.get_string_or(fallback)
               : std::string(fallback);
}

bool bool_child_or(const RukObject& data, const char* key, bool fallback) {
    return data.type == RukObject::Type::Object ? data.child(key).get_bool_or(fallback) : fallback;
}

// Queues `work` at the back of the target's battle's action queue; outside a battle nothing.
template <class F> void queue_forced(Character* target, F&& work) {
    if (TurnControl* control = turn_control_of(target)) control->QueueCallback(std::forward<F>(work));
}

// The chosen use goes next: at the front of the queue, as a free action of the character.
void play_next(Character* actor, TurnAction action) {
    if (action.kind() == TurnActionKind::None) return;
    action.plain.source = PooledHandle<Character>(actor);
    action.plain.extra = true;
    if (TurnControl* control = turn_control_of(actor)) control->QueueActionFront(std::move(action));
}


// The temporary madness under which a maddened use is chosen: applied before the choice, removed
// whole after it.
struct TempMadnessScope {
    Character* target;
    PooledHandle<Passive> madness;
    TempMadnessScope(Character* t, const RukObject& data, Character* source) : target(t) {
        madness = PooledHandle<Passive>(apply_status("TempMadness", t, 1, &data, source, nullptr, false, true));
        t->recompute_stats(nullptr, true);
    }
    ~TempMadnessScope() {
        if (Passive* p = madness.get()) {
            p->Remove();
            target->recompute_stats(nullptr, true);
        }
    }
};

void use_ability(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) || target->dead) return;
    queue_forced(target, [who = PooledHandle<Character>(target), data = std::make_shared<const RukObject>(data)] {
        Character* t = who.get();
        if (!t || !t->brain) return;
        Ability* ability = t->FindOrCreateAbility(text_or(ability_node(*data), "None"));
        if (!ability) return;
        TurnAction action = t->brain->ChooseBestActionForAbility(ability, nullptr);
        if (action.kind() != TurnActionKind::None && bool_child_or(*data, "respect_prime", false)) {
            action.plain.defer_extra = true;
            t->Face(action.plain.facing, false, false);
        }
        play_next(t, std::move(action));
    });
}

void use_ability_madness(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (stunned(target) || target->dead) return;
    queue_forced(target, [who = PooledHandle<Character>(target), by = PooledHandle<Character>(source),
                          data = std::make_shared<const RukObject>(data)] {
        Character* t = who.get();
        if (!t || !t->brain) return;
        Ability* ability = t->FindOrCreateAbility(text_or(*data, "None"));
        if (!ability) return;
        TurnAction action;
        {
            TempMadnessScope madness(t, *data, by.get());
            action = t->brain->ChooseBestActionForAbility(ability, nullptr);
        }
        play_next(t, std::move(action));
    });
}

// The characters with a non-stacking use still waiting, for the scene they were made to act in: a
// second application before the first use comes is dropped. One record per thread, as the
// automatic play's workers fight their battles side by side; the two statuses keep one each.
//
// The scene is told by a handle as well as by its serial: a director counts its scenes from 1, so
// the next battle run in the same thread has the ended one's serials again, and its scene may take
// the ended scene's pooled place. A handle made before that scene ended never resolves to a later
// one, so the uses that never came there hold nobody back in the next.
struct PendingUses {
    PooledHandle<Scene> scene;
    uint64_t scene_serial = 0;
    std::vector<PooledHandle<Character>> waiting;

    // Forgets every waiting use unless `c` belongs to the scene seen last.
    void seen_in(const Character* c) {
        Scene* s = c->entity ? c->entity->scene : nullptr;
        const uint64_t serial = s ? s->serial : 0;
        if (s && scene.get() == s && scene_serial == serial) return;
        scene = PooledHandle<Scene>(s);
        scene_serial = serial;
        waiting.clear();
    }
    bool holds(const Character* c) const {
        return std::any_of(waiting.begin(), waiting.end(), [c](const PooledHandle<Character>& h) { return h.get() == c; });
    }
    void drop(const Character* c) {
        std::erase_if(waiting, [c](const PooledHandle<Character>& h) { return !h.get() || h.get() == c; });
    }
};

PendingUses& pending_non_stack_uses() {
    thread_local PendingUses pending;
    return pending;
}

// The ability the data itself names, aimed by the character's brain. A name that makes no ability
// gives an empty use, which the queue never takes: the queue goes straight on with what follows,
// and the character's turn goes on as before.
void use_ability_non_stack(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    PendingUses& pending = pending_non_stack_uses();
    pending.seen_in(target);
    if (stunned(target) || target->dead || pending.holds(target)) return;
    if (!turn_control_of(target)) return;
    pending.waiting.emplace_back(target);
    queue_forced(target, [who = PooledHandle<Character>(target), data = std::make_shared<const RukObject>(data)] {
        Character* t = who.get();
        pending_non_stack_uses().drop(t);
        if (!t || !t->brain) return;
        Ability* ability = t->FindOrCreateAbility(text_or(*data, "None"));
        play_next(t, ability ? t->brain->ChooseBestActionForAbility(ability, nullptr) : TurnAction());
    });
}

void use_move_ability_with_ai(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) || immobile(target)) return;
    queue_forced(target, [who = PooledHandle<Character>(target), data = std::make_shared<const RukObject>(data)] {
        Character* t = who.get();
        if (!t || !t->brain) return;
        // Only the "ability" key names the move: a bare value is the entry's stack count.
        const RukObject& named = data->type == RukObject::Type::Object ? data->child("ability") : RukObject::shared_null;
        Ability* move = t->FindAbility(text_or(named, "Move"), true);
        ai::SpeculativeAbilityMetric weights;
        const ai::SpeculativeAbilityMetric* metric = nullptr;
        if (data->type == RukObject::Type::Object && data->child("move_weights").type != RukObject::Type::Null) {
            // A misspelt preset leaves the weights as they were, with a word to the modder.
            try {
                ai::LoadMoveWeights(t, data->child("move_weights").get_string_or(""), weights);
            } catch (const ai::AIPresetError& error) {
                Logger::warning(error.what(), "content");
            }
            metric = &weights;
        }
        TurnAction action = t->brain->RandomActionForAbility(move, metric);
        if (action.kind() == TurnActionKind::None) return;
        const bool free = bool_child_or(*data, "free", true);
        action.plain.source = PooledHandle<Character>(t);
        action.plain.extra = free;
        if (TurnControl* control = turn_control_of(t)) control->QueueActionFront(std::move(action));
    });
}

// The target's spells (its abilities without the move), in a random order.
std::vector<Ability*> shuffled_spells(Character* t) {
    std::vector<Ability*> spells;
    for (Ability* a : t->get_abilities(false))
        if (a && a->IsSpell()) spells.push_back(a);
    for (size_t i = spells.size(); i > 1; --i)
        std::swap(spells[i - 1], spells[static_cast<size_t>(random_index(static_cast<int>(i), thread_random))]);
    return spells;
}

void use_random_spell(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (stunned(target) || target->dead) return;
    queue_forced(target, [who = PooledHandle<Character>(target)] {
        Character* t = who.get();
        if (!t || !t->brain) return;
        const std::vector<Ability*> spells = shuffled_spells(t);
        if (spells.empty()) return;
        play_next(t, t->brain->ChooseBestActionForAbilities(spells, true, nullptr));
    });
}

void use_random_spell_madness(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (stunned(target) || target->dead) return;
    queue_forced(target, [who = PooledHandle<Character>(target), by = PooledHandle<Character>(source),
                          data = std::make_shared<const RukObject>(data)] {
        Character* t = who.get();
        if (!t || !t->brain) return;
        const std::vector<Ability*> spells = shuffled_spells(t);
        if (spells.empty()) return;
        TurnAction action;
        {
            TempMadnessScope madness(t, *data, by.get());
            action = t->brain->ChooseBestActionForAbilities(spells, true, nullptr);
        }
        play_next(t, std::move(action));
    });
}

// --- Vaporizing and undoing a hit.

// Kills the target without an injury where it still lives, pops its corpse unless it is
// indestructible, and takes a popped corpse off the grid; the pop splatters whatever the data says.
void clear_corpse(Character* t) {
    const bool kept = t->no_splatter;
    t->no_splatter = false;
    t->PopCorpse(false);
    t->no_splatter = kept;
}

// Gives back the health of the target's last hit, or on a corpse one more hit it can take.
void undo_damage(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    const int32_t lost = target->last_damage_taken;
    if (lost <= 0) return;
    if (target->dead) {
        if (CorpseCounter* counter = target->entity->GetComponent<CorpseCounter>()) {
            counter->stacks = saturate(static_cast<int64_t>(counter->stacks) + 1);
            if (target->corpse_health <= 1 && counter->stacks > target->corpse_health) counter->stacks = target->corpse_health;
        }
    } else {
        DamageInstance heal;
        heal.amount = -lost;
        heal.type = damage_type::heal;
        heal.source = target->grid_object;
        if (target->grid_object) heal.target_cell = target->grid_object->cell;
        heal.cant_miss = true;
        heal.can_revive = false;
        target->ReceiveDamage(heal);
    }
    target->last_damage_taken = 0;
}

// A living target bursts into blood thrown the hit's way; it dies as slain by the source, dies
// again should a death reaction bring it back, and its corpse pops with force and leaves the grid,
// indestructible or not. The pop always splatters: a creature whose data pops it silently still
// vanishes visibly here, and keeps its own choice for any later pop.
void vaporize(DamageInstance* damage, Character* target, Character* source, int stacks, const RukObject&) {
    if (stacks > 0 && !target->dead && burst_particles && target->entity && target->entity->scene &&
        !target->entity->scene->shutting_down) {
        const iVec2D way = damage ? damage->direction : iVec2D{0, 0};
        const double bias = 0.05 * stacks;
        burst_particles(*target, "BloodCrit", stacks, Vec3D{bias * way.x, 0.0, bias * way.y});
    }
    if (source) target->last_damage_source = PooledHandle<TacticsObject>(source->grid_object);
    target->Die(false, nullptr, false);
    const bool kept_no_splatter = target->no_splatter;
    target->no_splatter = false;
    target->PopCorpse(true);
    target->no_splatter = kept_no_splatter;
}

void vaporize_corpse(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->dead && !abilities::owner_counts_as_corpse(target)) return;
    clear_corpse(target);
}

void vaporize_dice(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->definition || target->definition->name != "Dice") return;
    target->no_splatter = true;
    target->Die(false, nullptr, false);
    if (!target->dead) target->Die(true, nullptr, false);
    target->PopCorpse(true);
}

// An object dies in the ordinary way and keeps its corpse; an object already dead pops on its next
// update.
void vaporize_inanimate(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (target->kind != CharacterKind::object && !target->inanimate && !target->is_static) return;
    if (target->dead && !target->indestructible_corpse) target->pop_corpse_now = true;
    target->Die(false, nullptr, false);
}

// Only the character the carrying cast was aimed at; applied without a hit, nothing.
void vaporize_target(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    if (!damage || !damage->ability) return;
    if (damage->ability->current_action.plain.target != damage->target_cell) return;
    if (!target->grid_object || target->grid_object->layer != TacticsLayer::Characters) return;
    clear_corpse(target);
}

// --- Forced actions of a status's data.

// The ability the data's "ability" names, found or made; "None" names none.
Ability* named_ability(Character* c, const RukObject& data) {
    const RukObject& node = data.type == RukObject::Type::Object ? data.child("ability") : RukObject::shared_null;
    return c->FindOrCreateAbility(text_or(node, "None"));
}

// The weights of the data's list "weights"; a missing number counts as 0.
void set_crazy_eye_background_weights(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (target == nullptr || !set_eye_weight_targets) return;
    const RukObject& weights = data.child("weights");
    // A weight left out counts as 0; one that is there but no number is a fault of the data.
    for (int i = 0; i < 3; ++i) {
        const RukObject& w = weights.item(i);
        if (w.exists() && w.type != RukObject::Type::Number)
            Logger::warning("SetCrazyEyeBackgroundWeights on " + target->name + ": weight " + std::to_string(i + 1) +
                                " of \"weights\" is \"" + w.get_string_or("") + "\", not a number; it counts as 0",
                            "content");
    }
    set_eye_weight_targets(*target, weights.item(0).get_number_or(0.0), weights.item(1).get_number_or(0.0),
                           weights.item(2).get_number_or(0.0));
}

void force_use_ability(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) || target->dead) return;
    queue_forced(target, [who = PooledHandle<Character>(target), data = std::make_shared<const RukObject>(data)] {
        Character* t = who.get();
        if (!t) return;
        Ability* ability = named_ability(t, *data);
        if (!ability) return;
        TurnAction use = TurnAction::use_ability(ability, t->position(), t->facing, t);
        use.plain.show_name = bool_child_or(*data, "show_name", false);
        play_next(t, std::move(use));
    });
}

// The source uses the ability on the target's cell; without a source nothing.
void force_use_ability_on_target(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (!source || stunned(source) || source->dead) return;
    queue_forced(source, [by = PooledHandle<Character>(source), at = PooledHandle<Character>(target),
                          data = std::make_shared<const RukObject>(data)] {
        Character* s = by.get();
        Character* t = at.get();
        if (!s || !t) return;
        if (Ability* ability = named_ability(s, *data))
            play_next(s, TurnAction::use_ability(ability, t->position(), t->facing, s));
    });
}

// The target's attack: its basic attack, else its ability "weapon".
Ability* attack_of(Character* t) {
    Ability* attack = t->FindAbility("attack", true);
    return attack ? attack : t->FindAbility("weapon", true);
}

// The target attacks as well as its brain can aim it, next; at the front of the queue when the
// data says "immediate", else at the back.
void force_attack(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) || target->dead) return;
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    auto work = [who = PooledHandle<Character>(target)] {
        Character* t = who.get();
        if (!t || !t->brain) return;
        if (Ability* attack = attack_of(t)) play_next(t, t->brain->ChooseBestActionForAbility(attack, nullptr));
    };
    if (bool_child_or(data, "immediate", false))
        control->QueueCallbackFront(std::move(work));
    else
        control->QueueCallback(std::move(work));
}

// The ability the data's "ability" names ("attack" when it names none), else the target's "weapon".
Ability* named_attack(Character* t, const std::string& name) {
    Ability* attack = t->FindAbility(name, true);
    return attack ? attack : t->FindAbility("weapon", true);
}

// When the queue reaches it, the target walks to where its attack reaches best and then attacks:
// the attack is put at the front first, the walk before it.
void force_move_and_attack(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) || target->dead) return;
    queue_forced(target, [who = PooledHandle<Character>(target), name = text_or(data.child("ability"), "attack"),
                          even_if_cant_reach = bool_child_or(data, "even_if_cant_reach", false)] {
        Character* t = who.get();
        TurnControl* control = t ? turn_control_of(t) : nullptr;
        if (!control) return;
        control->QueueCallbackFront([who, name] {
            Character* c = who.get();
            if (!c || stunned(c) || c->dead || !c->brain) return;
            if (Ability* attack = named_attack(c, name)) play_next(c, c->brain->ChooseBestActionForAbility(attack, nullptr));
        });
        if (immobile(t) || t->dead || !t->basic_move || !t->brain) return;
        Ability* attack = named_attack(t, name);
        if (!attack) return;
        ai::PatternOption option;
        option.ability = attack;
        TurnAction move = t->brain->ChooseBestActionWithMove({option}, false);
        if (move.kind() == TurnActionKind::None && even_if_cant_reach)
            move = t->brain->RandomActionForAbility(t->basic_move, nullptr);
        play_next(t, std::move(move));
    });
}

// When its turn in the queue comes, the target turns round and attacks at once whatever stands
// nearest on that side.
void flipped_facing_force_attack(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (stunned(target) || target->dead) return;
    queue_forced(target, [who = PooledHandle<Character>(target)] {
        Character* t = who.get();
        if (!t) return;
        t->recompute_stats(nullptr, false);
        Ability* attack = t->basic_attack ? t->basic_attack : t->FindAbility("weapon", true);
        if (!attack) return;
        attack->refresh_data();
        t->Face({-t->facing.x, -t->facing.y}, false, false);
        TurnAction action = ai::auto_target_action(t, attack);
        if (action.kind() == TurnActionKind::None) return;
        action.plain.source = PooledHandle<Character>(t);
        action.plain.extra = true;
        t->DoAction(std::move(action));
    });
}

PendingUses& pending_forced_uses() {
    thread_local PendingUses pending;
    return pending;
}

// The ability the data itself names, used on the target's own cell along its facing; never twice
// pending for one character.
void force_use_ability_non_stack(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    PendingUses& pending = pending_forced_uses();
    pending.seen_in(target);
    if (stunned(target) || target->dead || pending.holds(target)) return;
    if (!turn_control_of(target)) return;
    pending.waiting.emplace_back(target);
    queue_forced(target, [who = PooledHandle<Character>(target), name = text_or(data, "None")] {
        Character* t = who.get();
        pending_forced_uses().drop(t);
        if (!t) return;
        if (Ability* ability = t->FindOrCreateAbility(name))
            play_next(t, TurnAction::use_ability(ability, t->position(), t->facing, t));
    });
}

// The source's weapon goes over to the target, whose own weapon breaks; the source's passives hear
// of it, with the weapon the target now holds and the handed weapon's id (what was bound to that
// weapon follows it).
void force_transfer_weapon(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (!target->cat || !source || !source->cat) return;
    const items::Equipment weapon = source->cat->equipment[items::Equipment::kWeapon];
    if (weapon.id == -1 || weapon.name.empty()) return;
    const bool unequipped = source->cat->UnequipItem(weapon, 4, true);
    source->recompute_item_effects();
    if (!unequipped) return;
    items::Equipment& own = target->cat->equipment[items::Equipment::kWeapon];
    target->BreakEquipment(own.id == -1 ? nullptr : &own, true);
    target->cat->EquipFromInventory(weapon, 4, false);
    target->recompute_item_effects();
    items::Equipment& held = target->cat->equipment[items::Equipment::kWeapon];
    items::Equipment* now = held.id == -1 ? nullptr : &held;
    source->for_each_passive([&](Passive* p) { p->OnWeaponTransferred(target, now, weapon.id); });
}

// A move its brain draws, carried out before the application returns.
void force_immediate_move(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (stunned(target) || target->dead || immobile(target) || !target->basic_move || !target->brain) return;
    TurnAction move = target->brain->RandomActionForAbility(target->basic_move, nullptr);
    if (move.kind() == TurnActionKind::None) return;
    move.plain.source = PooledHandle<Character>(target);
    move.plain.extra = true;
    target->DoAction(std::move(move));
}

// A move of the target's basic move to the cell of its range farthest from (or nearest to) the
// cells the source covers, counted in steps along the grid; a random one among equals. Without a
// source, a move, or a cell in range, nothing.
TurnAction move_by_distance(Character* t, Character* source, bool away) {
    Ability* move = t->basic_move;
    if (!move || !source || !source->grid_object) return {};
    const std::vector<iVec2D> covered = source->grid_object->occupied_tiles();
    if (covered.empty()) return {};
    auto distance = [&](iVec2D c) {
        int best = INT32_MAX;
        for (iVec2D o : covered) best = std::min(best, std::abs(c.x - o.x) + std::abs(c.y - o.y));
        return best;
    };
    std::vector<iVec2D> best;
    int best_distance = 0;
    for (iVec2D c : move->TargetTiles()) {
        const int d = distance(c);
        if (best.empty() || (away ? d > best_distance : d < best_distance)) {
            best.assign(1, c);
            best_distance = d;
        } else if (d == best_distance) {
            best.push_back(c);
        }
    }
    if (best.empty()) return {};
    const iVec2D cell = best[static_cast<size_t>(random_index(static_cast<int>(best.size()), thread_random))];
    return TurnAction::use_ability(move, cell, t->GetFacingTowards(cell), t);
}

template <bool Away> void force_move(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (stunned(target) || immobile(target)) return;
    queue_forced(target, [who = PooledHandle<Character>(target), from = PooledHandle<Character>(source),
                          free = !Away || bool_child_or(data, "free", true)] {
        Character* t = who.get();
        if (!t) return;
        TurnAction move = move_by_distance(t, from.get(), Away);
        if (move.kind() == TurnActionKind::None) return;
        move.plain.source = PooledHandle<Character>(t);
        move.plain.extra = free;
        if (TurnControl* control = turn_control_of(t)) control->QueueActionFront(std::move(move));
    });
}

// In byte order of the names.
constexpr InstantEffect kInstantEffects[] = {
    {"ApplyPassives", &apply_passives},
    {"ApplyShieldToApplierBasedOnMaxHealth", &shield_to_applier_by_max_health},
    {"BreakIntoRocks", &spawn_effects::break_into_rocks},
    {"CoinTossBounce", &spawn_effects::coin_toss_bounce},
    {"CureDisease", &cure_disease},
    {"DivineShield", &divine_shield},
    {"FlippedFacingForceAttack", &flipped_facing_force_attack},
    {"ForceAttack", &force_attack},
    {"ForceImmediateMove", &force_immediate_move},
    {"ForceMoveAndAttack", &force_move_and_attack},
    {"ForceMoveAway", &force_move<true>},
    {"ForceMoveTowards", &force_move<false>},
    {"ForceTransferWeapon", &force_transfer_weapon},
    {"ForceUseAbility", &force_use_ability},
    {"ForceUseAbilityOnTarget", &force_use_ability_on_target},
    {"ForceUseAbility_NonStack", &force_use_ability_non_stack},
    {"FormChange", &apply_form_change},
    {"GainCoins", &gain_coins},
    {"GainCoinsRange", &gain_coins_range},
    {"GainDisorder", &gain_disorder},
    {"GainDisorderFromPool", &gain_disorder_from_pool},
    {"HealAndOverhealToShield", &heal_and_overheal_to_shield},
    {"HealTo", &heal_to},
    {"HealthGain", &health_gain},
    {"Imprison", &spawn_effects::imprison},
    {"Instakill", &instakill},
    {"KnockOutClone", &spawn_effects::knock_out_clone},
    {"KnockOutCoin", &spawn_effects::knock_out_coin},
    {"KnockOutPickups", &spawn_effects::knock_out_pickups},
    {"LaunchOffScreenInstakill", &launch_off_screen_instakill},
    {"ManaSteal", &mana_steal<false>},
    {"ManaStealToHealth", &mana_steal<true>},
    {"MonkStanceSwitch", &monk_stance_switch},
    {"ObjectOnHitCharacter", &spawn_effects::object_on_hit_character},
    {"PermanentCharisma", &permanent_stat<5>},
    {"PermanentConstitution", &permanent_stat<2>},
    {"PermanentDexterity", &permanent_stat<1>},
    {"PermanentIntelligence", &permanent_stat<3>},
    {"PermanentLuck", &permanent_stat<6>},
    {"PermanentSpeed", &permanent_stat<4>},
    {"PermanentStrength", &permanent_stat<0>},
    {"PopAndSpawn", &spawn_effects::pop_and_spawn},
    {"Purge", &purge},
    {"PurgeAll", &purge_all},
    {"QueueUseAbility", &turn_effects::queue_use_ability},
    {"RandomMagicMissile", &random_magic_missile},
    {"RandomMutation", &turn_effects::random_mutation},
    {"Reanimate", &turn_effects::reanimate},
    {"RefreshActPoints", &turn_effects::refresh_act_points},
    {"RefreshItemAbilities", &turn_effects::refresh_item_abilities},
    {"RefreshMovePoints", &turn_effects::refresh_move_points},
    {"RefreshMovePointsIfHit", &turn_effects::refresh_move_points_if_hit},
    {"RefreshOncePerFightAbilities", &turn_effects::refresh_once_per_fight_abilities},
    {"RefreshTurns", &turn_effects::refresh_turns},
    {"RefreshWeaponAbility", &turn_effects::refresh_weapon_ability},
    {"Regurge", &regurge},
    {"ReloadAssociatedAbility", &turn_effects::reload_associated_ability},
    {"RemoveActPoints", &turn_effects::remove_act_points},
    {"RemoveItem", &turn_effects::remove_item},
    {"RemoveMovePoints", &turn_effects::remove_move_points},
    {"RemoveStatus", &remove_status},
    {"RemoveTurnsThisRound", &turn_effects::remove_turns_this_round},
    {"Revive", &revive},
    {"SafeDie", &safe_die},
    {"ScatterCoins", &spawn_effects::scatter_coins},
    {"ScatterHeldCoin", &spawn_effects::scatter_held_coin},
    {"ScatterRandomPickups", &spawn_effects::scatter_random_pickups},
    {"SelfManaGain", &self_mana_gain},
    {"SelfStun", &self_stun},
    {"SetCrazyEyeBackgroundWeights", &set_crazy_eye_background_weights},
    {"SetFaction", &set_faction},
    {"SetHealth", &set_health},
    {"Shield", &shield},
    {"SpawnScaledRotFly", &spawn_scaled_rot_fly},
    {"SpecialBossMultipartInstakill", &special_boss_multipart_instakill},
    {"SpeculativeMoveSelfCorpseOffMap", &speculative_move_self_corpse_off_map},
    {"SpreadDisease", &spread_disease},
    {"StanceSwitchToMelee", &stance_switch_to_melee},
    {"StanceSwitchToMeleeOnConnect", &stance_switch_to_melee_on_connect},
    {"StanceSwitchToRanged", &stance_switch_to_ranged},
    {"StanceSwitchToRangedOnConnect", &stance_switch_to_ranged_on_connect},
    {"UndoDamage", &undo_damage},
    {"UpgradeRandomAbility", &upgrade_random_ability},
    {"UseAbility", &use_ability},
    {"UseAbility_Madness", &use_ability_madness},
    {"UseAbility_NonStack", &use_ability_non_stack},
    {"UseMoveAbilityWithAI", &use_move_ability_with_ai},
    {"UseRandomSpell", &use_random_spell},
    {"UseRandomSpell_Madness", &use_random_spell_madness},
    {"Vaporize", &vaporize},
    {"VaporizeCorpse", &vaporize_corpse},
    {"VaporizeCorpseFlipAdvantage", &vaporize_corpse},
    {"VaporizeDice", &vaporize_dice},
    {"VaporizeInanimate", &vaporize_inanimate},
    {"VaporizeTarget", &vaporize_target},
    {"WaggleClone", &spawn_effects::waggle_clone},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kInstantEffects); ++i) {
        if (i > 0 && !(kInstantEffects[i - 1].name < kInstantEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kInstantEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each instant effect names a status without a class, once, in byte order");

}  // namespace

std::span<const InstantEffect> instant_effects() { return kInstantEffects; }

}  // namespace brennic::passives
