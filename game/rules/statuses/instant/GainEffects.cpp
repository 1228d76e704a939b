// Instant statuses that give health, mana or coins: a leech that heals the applier, mana drawn in a
// range, a coin pile thrown onto the board.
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

namespace gain_rows {

using characters::character_detail::saturate;

// Mana from "min" (0) to "max" (1), both included, drawn with the target's luck, shown as it comes.
void mana_gain_range(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const double lo = data.child("min").get_number_or(0.0);
    const double hi = data.child("max").get_number_or(1.0);
    const double roll = random_luck_roll(target->luck_bonus, thread_random);
    target->GainMana(saturate(static_cast<int64_t>(lo) + static_cast<int64_t>(std::trunc(roll * (hi + 1.0 - lo)))), true);
}

// The applier, not the target, is healed by the amount.
void flat_leech(DamageInstance*, Character*, Character* source, int amount, const RukObject&) {
    if (source) source->GainHealth(amount, nullptr, false, false, false, false);
}

// A pile of the amount in coins, thrown onto a random free cell from just above it for the
// applier; the carrying hit cannot strike it.
void spawn_coin_anywhere(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    TacticsGrid* grid = target->entity ? target->FindSceneComponent<TacticsGrid>() : nullptr;
    if (!grid) return;
    const iVec2D cell = grid->random_open_tile(nullptr);
    if (!grid->in_bounds(cell)) return;
    Vec3D from{cell.x + 0.5, 0.0, cell.y + 0.5};
    Character* coin = characters::SpawnAndLobCharacter(source, damage ? damage->ability : nullptr, "Coin", cell, from,
                                                       battlefield::TurnControl::SpawnIn::initiative);
    if (!coin) return;
    if (damage && damage->id >= 0 && coin->grid_object) coin->grid_object->received_damage_ids.push_back(damage->id);
    coin->for_each_passive([amount](Passive* p) {
        if (p->has_type(CoinPickup::kTypeId)) p->stacks = amount;
    });
}

constexpr InstantEffect kGainEffects[] = {
    {"FlatLeech", &flat_leech},
    {"ManaGainRange", &mana_gain_range},
    {"SpawnCoinAnywhere", &spawn_coin_anywhere},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kGainEffects); ++i) {
        if (i > 0 && !(kGainEffects[i - 1].name < kGainEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kGainEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace gain_rows

std::span<const InstantEffect> gain_effects() { return gain_rows::kGainEffects; }

}  // namespace brennic::passives
