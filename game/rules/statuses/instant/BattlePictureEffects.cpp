// Instant statuses that change only the battle's picture: the background, the ambient light, a
// burst of particles.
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

namespace battle_picture_rows {

using items::Equipment;

using cat_record_data::field;
using cat_record_data::field_or_self;
using cat_record_data::is_text;
using cat_record_data::shutting_down;
using cat_record_data::turn_control_of;

// --- The battle's picture.

// The systems of "particle_system" (or the data's own text) burst from the character, "amount"
// particles of them, along the hit's direction when there is a hit.
void particle_burst(DamageInstance* damage, Character* target, Character*, int, const RukObject& data) {
    // The scene test comes first, and the burst hook is checked because it may be unset; in either
    // case the status does nothing.
    if (shutting_down(target) || !burst_particles) return;
    const RukObject& system = field_or_self(data, "particle_system");
    const RukObject& count = field(data, "amount");
    // The board's flat direction becomes a direction in space: its y goes to z and the height
    // stays 0. A hit along {0, -1} gives {0, 0, -1}; with no hit the particles get no velocity.
    const Vec3D velocity = damage ? Vec3D{double(damage->direction.x), 0.0, double(damage->direction.y)} : Vec3D{0.0, 0.0, 0.0};
    // The hook is called even when the data is incomplete: a system that is not text is passed as
    // an empty name, and an amount that is not a number as -1.
    burst_particles(*target, is_text(system) ? system.get_string_or("") : std::string(),
                    count.type == RukObject::Type::Number ? count.get_int_or(-1) : -1, velocity);
}

// One status serves both ways through the sign of its amount: 1 passes true to the hook, while 0
// or -1 passes false. The data is not read.
void play_background(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    if (!shutting_down(target) && play_battle_background) play_battle_background(*target, amount > 0);
}

// Over the data's seconds (a data that is no number is reported, and its reading used).
void remove_ambient_light_effects(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // The data is read only after both tests pass, so nothing is reported for a bad number while
    // the scene shuts down or when no hook is set.
    if (!shutting_down(target) && fade_ambient_light_back) fade_ambient_light_back(*target, data.get_number());
}

// Handlers share one signature, so those that ignore the hit, the source or the data leave these
// parameters unnamed.
constexpr InstantEffect kBattlePictureEffects[] = {
    {"ParticleBurst", &particle_burst},
    {"PlayBackground", &play_background},
    {"RemoveAmbientLightEffects", &remove_ambient_light_effects},
};

// Evaluated by the compiler alone, through the static_assert below, so the table costs no check at
// run time.
constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kBattlePictureEffects); ++i) {
        // The first row has no neighbour to compare with, hence i > 0. Equal names fail the strict
        // comparison, which rules out duplicates.
        if (i > 0 && !(kBattlePictureEffects[i - 1].name < kBattlePictureEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kBattlePictureEffects[i].name);
        // A name with no status row must be caught by the first half, before the second half
        // indexes the table with it. The stack mode then has to be NoInstance, as these effects
        // are plain functions and leave no status object behind.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
// A misspelt, repeated or misplaced name therefore stops the build instead of surfacing in a
// battle.
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace battle_picture_rows

// Only this accessor sits outside the inner namespace; the handlers are reached through the rows
// it returns.
std::span<const InstantEffect> battle_picture_effects() { return battle_picture_rows::kBattlePictureEffects; }

}  // namespace brennic::passives
