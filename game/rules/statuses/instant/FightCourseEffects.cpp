// Instant statuses that change the fight's course: extra turns taken back, an enemy rerolled, a
// newcomer with no cell, everyone's attack on one target, a hit choosing its dealer's aggro target.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/instant/CatRecordData.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace fight_course_rows {

using items::Equipment;

using cat_record_data::field;
using cat_record_data::field_or_self;
using cat_record_data::is_text;
using cat_record_data::shutting_down;
using cat_record_data::turn_control_of;

// --- The fight's course.

// The first of the character's dispersed extra turns (at least one, as many as the amount) leave
// the round; the turn now running stays.
void remove_extra_dispersed_turn(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    int left = std::max(amount, 1);
    for (auto it = control->turns.begin(); it != control->turns.end() && left > 0;) {
        if (it != control->position && it->kind == battlefield::TurnKind::Dispersed && battlefield::entry_of(*it, target)) {
            it = control->turns.erase(it);
            --control->extra_turns[int64_t{target->id}];
            --left;
        } else {
            ++it;
        }
    }
}

// An enemy of one cell becomes another of the map's enemies, keeping its turns; never a player's
// cat or a boss.
void reroll_enemy(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if ((target->is_player_cat && target->cat) || target->IsBoss()) return;
    const std::string map = target->director ? content::current_map(target->director->context) : "alley.ruk";
    const characters::CharacterContent& characters = characters::character_content();
    std::vector<std::string> candidates;
    const auto consider = [&](const RukObject& entry) {
        if (!is_text(entry)) return;
        const std::string name = entry.get_string_or("");
        if (name == target->name || !characters.has(name)) return;
        const RukObject& size = characters.definition(name).child("properties").child("size");
        if (is_text(size) && size.get_string_or("1x1") != "1x1") return;
        candidates.push_back(name);
    };
    for (const RukObject& pool : content::spawn_content().map_definition(map).child("enemy_pools")) {
        if (pool.is_container())
            for (const RukObject& name : pool) consider(name);
        else
            consider(pool);
    }
    if (candidates.empty()) return;
    const std::string& chosen = candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    characters::TransformCharacter(target, chosen, true, false, false);
}

// The first live passive of the hit's dealer that lets its hits choose its aggro target takes the
// character struck; nothing without a hit or a dealer.
void get_aggro_target(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    Character* dealer = damage ? apply_detail::character_of(damage->source) : nullptr;
    if (!dealer || !dealer->entity) return;
    for (Component* c : dealer->entity->get_components_by_type(class_id::AggroTargetIsGovernedByHitEffect))
        if (c && c->is_live()) {
            static_cast<AggroTargetIsGovernedByHitEffect*>(c)->marked = PooledHandle<Character>(target);
            return;
        }
}

// A newcomer of the data's name joins the turns by its initiative, with no cell of its own.
void global_spawn_character(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // No data names nobody; data that is not a name is reported by the reading.
    if (shutting_down(target) || !target->director || !data.exists()) return;
    TurnControl* control = turn_control_of(target);
    // Without turns to join it would stand in the scene doing nothing.
    if (!control) return;
    Scene* scene = target->entity->scene;
    Character* made =
        battlefield::battle_services(*target->director).create_character(scene->create_entity(), data.get_string(), false, false);
    if (made) control->AddCharacter(made, TurnControl::SpawnIn::initiative, nullptr);
}

// Every enemy of the target but the applier, neither stunned nor dead, takes a step at the back
// of the queue: its attack at the target, when it can reach it then, goes first.
void mass_attack_this(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    for (Character* c : battlefield::scene_characters(*target)) {
        if (c == source || c->dead || c->has_flag(21) || !c->IsEnemy(target)) continue;
        control->QueueCallback([attacker = PooledHandle<Character>(c), victim = PooledHandle<Character>(target),
                                turns = PooledHandle<TurnControl>(control)] {
            Character* a = attacker.get();
            Character* v = victim.get();
            TurnControl* t = turns.get();
            if (!a || !v || !t) return;
            Ability* attack = a->basic_attack ? a->basic_attack : a->FindAbility("weapon", true);
            if (!attack) return;
            TurnAction action = ai::find_action_hitting_target(a->brain, attack, v);
            if (action.kind() == TurnActionKind::None) return;
            action.plain.source = PooledHandle<Character>(a);
            // Forced: a primed attack strikes at once instead of priming and ending someone's turn.
            action.plain.extra = true;
            t->QueueActionFront(std::move(action));
        });
    }
}

constexpr InstantEffect kFightCourseEffects[] = {
    {"GetAggroTarget", &get_aggro_target},
    {"GlobalSpawnCharacter", &global_spawn_character},
    {"MassAttackThis", &mass_attack_this},
    {"RemoveExtraDispersedTurn", &remove_extra_dispersed_turn},
    {"RerollEnemy", &reroll_enemy},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kFightCourseEffects); ++i) {
        if (i > 0 && !(kFightCourseEffects[i - 1].name < kFightCourseEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kFightCourseEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace fight_course_rows

std::span<const InstantEffect> fight_course_effects() { return fight_course_rows::kFightCourseEffects; }

}  // namespace brennic::passives
