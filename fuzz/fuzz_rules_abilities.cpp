// Reads arbitrary bytes as a file of ability definitions ("data/abilities/*.ruk"), as a mod may
// replace it, and builds each of its first abilities for a character in a battle scene of the
// rules alone, with their companions, costs, targets and texts.
#include <cstddef>
#include <cstdint>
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
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const bool quiet = [] {
        // Only the rules' deliberate fatal errors end an input; any other is a finding.
        rules_fuzz::install_fatal_filter(rules_fuzz::kDataFatalMessages);
        return true;
    }();
    (void)quiet;
    ruk_error_callback() = [](const std::string&) {};
    ruk_fatal_callback() = [](const std::string&) {};
    const RukObject definitions =
        RukObject::load_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    set_ability_definitions(&definitions);
    try {
        auto director = std::make_unique<Director>();
        director->seed_random(size);
        Scene* scene = rules_fuzz::bare_battle_board(*director, 8)->entity->scene;
        auto streams = director->use_streams();
        Entity* e = scene->create_entity();
        Character* c = scene->AddComponent<Character>(e);
        c->name = "Caster";
        c->health = c->max_health = 10;
        c->act_points = c->move_points = 1;
        c->grid_object = scene->AddComponent<TacticsObject>(e);
        c->grid_object->init();
        c->grid_object->solid = 1;
        c->grid_object->Move({3, 3}, true, false);
        int made = 0;
        for (const RukObject& definition : definitions) {
            if (++made > 16) break;
            std::unique_ptr<Ability> ability = create_ability(c, definition.name, nullptr);
            if (!ability) continue;
            ability->RefreshIfStale();
            ability->CanCast(false);
            const std::vector<iVec2D> targets = ability->TargetTiles();
            // The areas of the first targets: a hostile range may offer the whole board.
            for (size_t i = 0; i < targets.size() && i < 4; ++i) {
                ability->TargetIsValid(targets[i], {1, 0});
                ability->AOETiles(targets[i], {1, 0});
            }
            c->abilities.push_back(std::move(ability));
        }
    } catch (const rules_fuzz::ExpectedFatal&) {
    }
    set_ability_definitions(nullptr);
    return 0;
}
