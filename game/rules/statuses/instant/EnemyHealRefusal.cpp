// The instant status that makes a heal from a dealer who counts the target as an enemy heal nothing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace enemy_heal_rows {

// A heal from a dealer that counts the target as an enemy heals nothing.
void dont_heal_enemies(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    // Without a damage instance there is no amount to change, and without a source there is nobody
    // whose side could be asked.
    if (!damage || !damage->source) return;
    bool enemy = false;
    if (Character* dealer = damage->source->character)
        enemy = dealer->IsEnemy(target, false);
    else if (battlefield::TacticsTile* tile = damage->source->tile)
        enemy = tile->IsEnemyOf(target, false);
    else
        return;
    // A heal is a negative amount. From an enemy, -5 becomes 0 while 5 stays 5; from a friend, -5
    // stays -5. The dealer's character decides if there is one, its tile only otherwise, and a
    // source with neither has left above with the amount as it was. The change is made in the
    // caller's own instance, so whoever reads it afterwards sees the zero.
    if (enemy && damage->amount < 0) damage->amount = 0;
}

// The name must match a NoInstance entry of the status table, and further rows must follow in
// ascending byte order.
constexpr InstantEffect kEnemyHealEffects[] = {
    {"DontHealEnemies", &dont_heal_enemies},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kEnemyHealEffects); ++i) {
        if (i > 0 && !(kEnemyHealEffects[i - 1].name < kEnemyHealEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kEnemyHealEffects[i].name);
        // Short-circuiting keeps an out-of-range row from being used as an index.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace enemy_heal_rows

// Hands out a view of the static table, not a copy.
std::span<const InstantEffect> enemy_heal_refusal_effects() { return enemy_heal_rows::kEnemyHealEffects; }

}  // namespace brennic::passives
