// Reads arbitrary bytes as a file of ability definitions, as a mod may replace one, and casts
// each of its first abilities at its nearest target cell on a small board of the rules alone,
// beside a foe and a friend, then plays every animation queue and delayed hit to its end: the
// hits apply the statuses and passives the data names, by name and with their data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "fuzz/RulesFuzzSupport.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/PassiveByName.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace {

Character* cast_fuzz_fighter(Scene* scene, const char* name, iVec2D cell, int16_t faction) {
    Entity* e = scene->create_entity();
    Character* c = scene->AddComponent<Character>(e);
    c->name = name;
    c->faction = c->native_faction = c->base_faction = faction;
    c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
    c->grid_object = scene->AddComponent<TacticsObject>(e);
    c->grid_object->init();
    c->grid_object->solid = 1;
    c->grid_object->Move(cell, true, false);
    c->facing = {1, 0};
    c->health = c->max_health = 10;
    c->act_points = c->move_points = 1;
    return c;
}

// Every queue and delayed hit of the scene of `anyone` played out, within a bound: a cast that keeps queueing forever is
// the game's own step limit's to stop, not this target's to wait for.
void cast_fuzz_play_out(Component* anyone) {
    for (int step = 0; step < 600; ++step) {
        bool busy = false;
        ComponentListRef<SpellParticle> spells = anyone->GetSceneComponents<SpellParticle>();
        for (uint32_t k = 0; k < spells.size(); ++k)
            if (SpellParticle* p = spells[k]; p && !p->destroyed && p->is_live() && p->on_complete) {
                p->update();
                busy = true;
            }
        ComponentListRef<CombatAnimationQueue> queues = anyone->GetSceneComponents<CombatAnimationQueue>();
        for (uint32_t k = 0; k < queues.size(); ++k)
            if (queues[k] && !queues[k]->destroyed && queues[k]->IsBusy()) {
                queues[k]->advance(0.25);
                busy = true;
            }
        if (!busy) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    static const bool installed = [] {
        rules_fuzz::install_fatal_filter(rules_fuzz::kDataFatalMessages);
        ruk_fatal_callback() = [](const std::string&) {};
        passives::install_passive_makers();
        character_makers().ability = [](Character* owner, const std::string& name) -> Ability* {
            return create_ability(owner, name, nullptr).release();
        };
        return true;
    }();
    (void)installed;
    const RukObject definitions = RukObject::load_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    set_ability_definitions(&definitions);
    try {
        auto director = std::make_unique<Director>();
        director->seed_random(size);
        TacticsGrid* field_component = rules_fuzz::bare_battle_board(*director, 8);
        Scene* scene = field_component->entity->scene;
        auto streams = director->use_streams();
        Character* caster = cast_fuzz_fighter(scene, "Caster", {3, 3}, 1);
        cast_fuzz_fighter(scene, "Foe", {5, 3}, 2);
        cast_fuzz_fighter(scene, "Friend", {3, 5}, 1);
        int cast = 0;
        for (const RukObject& definition : definitions) {
            if (cast >= 4) break;
            std::unique_ptr<Ability> made = create_ability(caster, definition.name, nullptr);
            if (!made) continue;
            Ability* ability = made.get();
            caster->abilities.push_back(std::move(made));
            ability->RefreshIfStale();
            if (!ability->CanCast(false)) continue;
            const std::vector<iVec2D> targets = ability->TargetTiles();
            if (targets.empty()) continue;
            // The nearest target cell, the first of the nearest.
            iVec2D target = targets.front();
            for (iVec2D t : targets)
                if (manhattan(t, caster->position()) < manhattan(target, caster->position())) target = t;
            ++cast;
            caster->DoAction(TurnAction::use_ability(ability, target, caster->GetFacingTowards(target), caster));
            cast_fuzz_play_out(field_component);
            caster->FinishCast(true);
            cast_fuzz_play_out(field_component);
            if (caster->destroyed || caster->dead) break;
            caster->act_points = caster->move_points = 1;
        }
    } catch (const rules_fuzz::ExpectedFatal&) {
    }
    set_ability_definitions(nullptr);
    return 0;
}
