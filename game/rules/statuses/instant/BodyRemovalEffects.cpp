// Instant statuses that keep a body from staying on the field or from turning into something else:
// one taken off without a trace, and the passives that would make a death a transformation or a
// spawn stripped.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace body_removal_rows {

// Gone without a trace: nobody is credited, nothing splatters, an indestructible body goes too.
void delete_object(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->last_damage_source = PooledHandle<TacticsObject>();
    target->no_splatter = true;
    if (!target->dead) target->Die(true, nullptr, false);
    target->PopCorpse(true);
}

// The passives that would make a death into a transformation or a spawn go, and with them the
// silence a transformation put on the death: the body splatters as any other.
void prevent_death_transforms(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    static constexpr std::array<const char*, 5> kKinds = {"TransformOnDeath", "TransformOnDeathImmediately",
                                                          "SpawnOnDeath", "MultiSpawnOnDeath", "Divide4OnDeath"};
    const std::vector<Passive*> list = target->get_passives();
    for (Passive* p : list) {
        if (p->removed) continue;
        for (const char* kind : kKinds)
            if (p->IsA(kind)) {
                p->Remove();
                break;
            }
    }
    target->no_splatter = false;
}

constexpr InstantEffect kBodyRemovalEffects[] = {
    {"DeleteObject", &delete_object},
    {"PreventDeathTransforms", &prevent_death_transforms},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kBodyRemovalEffects); ++i) {
        if (i > 0 && !(kBodyRemovalEffects[i - 1].name < kBodyRemovalEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kBodyRemovalEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace body_removal_rows

std::span<const InstantEffect> body_removal_effects() { return body_removal_rows::kBodyRemovalEffects; }

}  // namespace brennic::passives
