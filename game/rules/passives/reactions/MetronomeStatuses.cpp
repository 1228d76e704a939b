// Random casts: statuses that make a character cast an ability it does not have, drawn from a pool,
// and the team cast that makes every eligible ally cast one ability at once. Each only queues a
// callback at the front of the battle's queue; the callback draws and aims when the queue reaches
// it. By then the hit is over and any character it named may be gone, so the callbacks hold
// characters by handle and do nothing for one that went. Every draw is from the rules stream.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/reactions/MetronomeStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, so that the helpers never meet a namesake of a file compiled in the same batch.
namespace random_casts {

using abilities::Ability;
using battlefield::TurnAction;
using battlefield::TurnActionKind;
using battlefield::TurnControl;

constexpr int kStunnedFlag = 21;
constexpr double kNoScore = -std::numeric_limits<double>::infinity();

TurnControl* turn_control_of(const Character* c) {
    return c && c->entity && c->entity->scene && !c->entity->scene->shutting_down
               ? c->FindSceneComponent<TurnControl>()
               : nullptr;
}

// The character a queued draw acts on, while it is still in the battle.
Character* live(const PooledHandle<Character>& handle) {
    Character* c = handle.get();
    return c && !c->destroyed ? c : nullptr;
}

bool is_text(const RukObject& node) {
    return node.type == RukObject::Type::String || node.type == RukObject::Type::Number ||
           node.type == RukObject::Type::Bool;
}
std::string text_of(const RukObject& node) { return is_text(node) ? node.get_string_or("") : std::string(); }

// An object's key when the data is an object holding it, else the data itself.
const RukObject& key_or_data(const RukObject& data, const char* key) {
    if (data.type == RukObject::Type::Object && data.contains(key)) return data.child(key);
    return data;
}

bool upgraded_flag(const RukObject& data) {
    const RukObject& up = data.type == RukObject::Type::Object ? data.child("upgraded") : RukObject::shared_null;
    return up.type == RukObject::Type::Bool && up.get_bool_or(false);
}

// The entries of a list as text; a single value is one entry.
std::vector<std::string> names_of(const RukObject& list) {
    std::vector<std::string> names;
    if (list.type == RukObject::Type::Array || list.type == RukObject::Type::Object) {
        for (const RukObject& e : list.children)
            if (is_text(e)) names.push_back(e.get_string_or(""));
    } else if (is_text(list)) {
        names.push_back(list.get_string_or(""));
    }
    return names;
}

std::vector<std::string> shuffled(std::vector<std::string> names) {
    random_shuffle(names, thread_random);
    return names;
}

std::vector<std::string> pool(const std::string& name) {
    return names_of(cats::cat_content().GetAbilityPool(name));
}

// The next level's name, or "None" when that level is not defined (which creates nothing).
std::string candidate_name(const std::string& name, bool upgrade) {
    return upgrade ? cats::cat_content().NextLevelAbilityName(name, false) : name;
}

// A new ability on the caster, kept with the abilities it owns for the rest of the battle.
Ability* create_on(Character* caster, const std::string& name) {
    static constexpr std::string_view kSlotWords[] = {"", "none", "None", "attack", "weapon", "move", "bonus", "trinket"};
    if (name.starts_with("spell") || std::find(std::begin(kSlotWords), std::end(kSlotWords), name) != std::end(kSlotWords))
        return nullptr;
    Ability* made = CreateAbility(caster, name);
    if (!made) return nullptr;
    caster->abilities.emplace_back(made);
    return made;
}

// Creates the candidate on the caster and asks its brain for the best use; kind 0 when it fails.
TurnAction try_candidate(Character* caster, const std::string& name, double* score = nullptr) {
    if (!caster->brain) return {};
    Ability* ability = create_on(caster, name);
    if (!ability) return {};
    return caster->brain->ChooseBestActionForAbility(ability, score);
}

// An extra action of the caster that does not use up its turn, played next.
void queue_front(Character* caster, TurnAction action) {
    if (action.kind() == TurnActionKind::None) return;
    action.plain.source = PooledHandle<Character>(caster);
    action.plain.extra = true;
    // A cast the caster does not normally have: its name is shown as it is cast.
    action.plain.show_name = true;
    if (TurnControl* control = turn_control_of(caster)) control->QueueActionFront(std::move(action));
}

template <class F> void queue_callback_front(const Character* target, F&& work) {
    if (TurnControl* control = turn_control_of(target)) control->QueueCallbackFront(std::forward<F>(work));
}

// The first candidate that works and passes `accept`, cast by the caster.
template <class Accept>
void cast_first(Character* caster, const std::vector<std::string>& names, bool upgrade, Accept accept) {
    for (const std::string& name : names) {
        TurnAction action = try_candidate(caster, candidate_name(name, upgrade));
        if (action.kind() == TurnActionKind::None || !accept(action.plain.ability)) continue;
        queue_front(caster, std::move(action));
        return;
    }
}
bool any(const Ability*) { return true; }

void metronome(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    queue_callback_front(target, [who = PooledHandle<Character>(target), amount] {
        if (Character* t = live(who)) cast_first(t, shuffled(pool("AnyUnlocked")), amount == 2, any);
    });
}

void pool_metronome(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    queue_callback_front(target, [names = names_of(key_or_data(data, "pool")), amount, who = PooledHandle<Character>(target)] {
        if (Character* t = live(who)) cast_first(t, shuffled(names), amount == 2, any);
    });
}

// Every ability of a class's pool whose definition lists the tag, once per pool entry.
std::vector<std::string> tagged_candidates(const std::string& tag) {
    std::vector<std::string> names;
    const RukObject& defs = abilities::ability_definitions();
    for (const RukObject& cls : cats::cat_content().classes.children)
        for (const std::string& name : names_of(cls.child("ability_pool"))) {
            const RukObject& tags = defs.child(name).child("tags");
            for (const std::string& t : names_of(tags))
                if (t == tag) {
                    names.push_back(name);
                    break;
                }
        }
    return names;
}

void tag_metronome(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    queue_callback_front(target, [tag = text_of(key_or_data(data, "tag")), amount, who = PooledHandle<Character>(target)] {
        Character* t = live(who);
        if (!t) return;
        cast_first(t, shuffled(tagged_candidates(tag)), amount == 2,
                   [&tag](const Ability* a) { return std::find(a->tags.begin(), a->tags.end(), tag) != a->tags.end(); });
    });
}

void repressed_memories_metronome(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    const RukObject& named = key_or_data(data, "pool");
    queue_callback_front(target, [name = is_text(named) ? text_of(named) : std::string("AnyUnlocked"), amount,
                                  who = PooledHandle<Character>(target)] {
        if (Character* t = live(who))
            cast_first(t, shuffled(pool(name)), false, [amount](const Ability* a) { return a->cost_info.mana < amount; });
    });
}

void smart_metronome(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    queue_callback_front(target, [upgrade = upgraded_flag(data), amount, who = PooledHandle<Character>(target)] {
        Character* t = live(who);
        if (!t) return;
        TurnAction best;
        double best_score = kNoScore;
        int worked = 0;
        for (const std::string& name : shuffled(pool("AnyUnlocked"))) {
            if (worked >= amount) break;
            double score = kNoScore;
            TurnAction action = try_candidate(t, candidate_name(name, upgrade), &score);
            if (action.kind() == TurnActionKind::None) continue;
            ++worked;
            if (score > best_score) {
                best_score = score;
                best = std::move(action);
            }
        }
        queue_front(t, std::move(best));
    });
}

// The struck cat answers through its striker: one of the cat's other spells, else its basic attack.
void mimic_metronome(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    Character* striker = damage ? apply_detail::character_of(damage->source) : nullptr;
    if (!striker || !target->IsPlayerCatWithData()) return;
    const std::string struck_by = damage->ability ? damage->ability->definition_name() : std::string("None");
    queue_callback_front(target, [who = PooledHandle<Character>(target), by = PooledHandle<Character>(striker),
                                  struck_by, amount] {
        Character* t = live(who);
        Character* caster = live(by);
        if (!t || !caster) return;
        std::vector<std::string> names;
        for (Ability* a : t->get_abilities(false))
            if (a && a->IsSpell() && !cats::same_base_ability(a->definition_name(), struck_by))
                names.push_back(a->definition_name());
        names = shuffled(std::move(names));
        if (t->basic_attack) names.push_back(t->basic_attack->definition_name());
        cast_first(caster, names, amount == 2, any);
    });
}

// The cardinal or diagonal step from one cell toward another ({1, 0} on the cell itself).
iVec2D step_toward(iVec2D from, iVec2D to) {
    const iVec2D d{(to.x > from.x) - (to.x < from.x), (to.y > from.y) - (to.y < from.y)};
    if (d.x == 0 && d.y == 0) return {1, 0};
    if (d.x != 0 && d.y != 0) return std::abs(to.x - from.x) >= std::abs(to.y - from.y) ? iVec2D{d.x, 0} : iVec2D{0, d.y};
    return d;
}

}  // namespace random_casts

void TargetedMetronome::OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data) {
    using namespace random_casts;
    Character* caster = apply_detail::character_of(damage.source);
    if (!caster) return;
    const bool upgrade = data && upgraded_flag(*data);
    queue_callback_front(caster, [by = PooledHandle<Character>(caster), cell, stacks, upgrade] {
        Character* c = live(by);
        if (!c || !c->brain) return;
        ai::TargetOptimizer* optimizer = ai::scene_target_optimizer(*c);
        if (!optimizer) return;
        TurnAction best;
        double best_score = kNoScore;
        int reached = 0;
        for (const std::string& name : shuffled(pool("AnyUnlocked"))) {
            if (reached >= stacks) break;
            Ability* a = create_on(c, candidate_name(name, upgrade));
            if (!a) continue;
            a->RefreshIfStale();
            if (a->target_info.aoe_mode == abilities::AOEMode::all) continue;
            // Any cell is in reach.
            Ability* aim = a->ai_ability ? a->ai_ability : a;
            aim->target_info.min_range = 0;
            aim->target_info.max_range = 999;
            aim->range_pattern_valid = false;
            const iVec2D facing = a->IsDirectional() ? step_toward(c->position(), cell) : c->facing;
            const iVec2D target = a->IsDirectional() ? c->position() : cell;
            if (!a->CanCast(false) || !a->TargetIsValid(target, facing)) continue;
            ++reached;
            ai::AbilityCandidate candidate;
            candidate.ability = a;
            candidate.stand = c->position();
            candidate.facing = facing;
            candidate.target = target;
            const double score = optimizer->evaluate_action(c, candidate, c->brain->metric).score;
            if (score > best_score) {
                best_score = score;
                best = TurnAction::use_ability(a, target, facing, c);
            }
        }
        queue_front(c, std::move(best));
    });
}

namespace random_casts {

bool on_the_board(const Character* c) {
    const TacticsObject* o = c->grid_object;
    return o && !o->removed && o->is_on_grid();
}

// Every eligible ally of the target, the target too, casts the named ability on its own cell at once.
void team_cast_ability(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string name = data.type == RukObject::Type::Object ? text_of(data.child("ability")) : text_of(data);
    const std::string tag = data.type == RukObject::Type::Object && is_text(data.child("tag_restriction"))
                                ? text_of(data.child("tag_restriction"))
                                : std::string("any");
    const bool same_orientation = data.type == RukObject::Type::Object && data.child("same_orientation").get_bool_or(false);
    queue_callback_front(target, [who = PooledHandle<Character>(target), name, tag, same_orientation] {
        Character* t = live(who);
        if (!t) return;
        std::vector<PooledHandle<Character>> casters;
        for (Character* c : battlefield::scene_characters(*t)) {
            if (!c || !t->IsAlly(c, false) || !c->FindAbility(name, true)) continue;
            if (tag != "any" && !c->has_tag(tag)) continue;
            if (c->has_flag(kStunnedFlag) || c->dead || !on_the_board(c)) continue;
            casters.emplace_back(c);
        }
        // A cast may end another ally's part (a death, a push off the board): each is checked again.
        for (const PooledHandle<Character>& handle : casters) {
            Character* c = live(handle);
            if (!c || c->dead || !on_the_board(c)) continue;
            Ability* ability = c->FindOrCreateAbility(name);
            if (!ability) continue;
            TurnAction action = TurnAction::use_ability(ability, c->position(), same_orientation ? t->facing : c->facing, c);
            action.plain.extra = true;
            c->DoAction(std::move(action), false);
        }
    });
}

constexpr InstantEffect kRandomCasts[] = {
    {"Metronome", &metronome},
    {"MimicMetronome", &mimic_metronome},
    {"PoolMetronome", &pool_metronome},
    {"RepressedMemoriesMetronome", &repressed_memories_metronome},
    {"SmartMetronome", &smart_metronome},
    {"TagMetronome", &tag_metronome},
    {"TeamCastAbility", &team_cast_ability},
};

}  // namespace random_casts

std::span<const InstantEffect> random_cast_effects() { return random_casts::kRandomCasts; }

}  // namespace brennic::passives
