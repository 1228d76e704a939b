/*
 * Gives the owner movement for the sprouts it has spawned: the spawn hook collects handles,
 * late_update drops those that are dead, gone or off the grid, and the stat and icon hooks
 * multiply the number left by stacks.
 */
#include "game/rules/passives/spawns/SproutMovement.h"

#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::passives {

// --- Sprouts -------------------------------------------------------------------------------------

void SproutsGrantMovement::OnSpawnCharacter(Character* spawned, Ability*) {
    if (spawned && spawned->has_tag("sprout")) sprouts.emplace_back(spawned);
}

void SproutsGrantMovement::late_update() {
    std::erase_if(sprouts, [](const PooledHandle<Character>& h) {
        const Character* c = h.get();
        return !c || c->dead || !c->grid_object || c->grid_object->removed;
    });
}

void SproutsGrantMovement::ModifyDerivedStats() {
    // Three sprouts at two stacks add 6 movement; a sprout that dies still counts until the next
    // late_update.
    if (owner) owner->movement += static_cast<int32_t>(sprouts.size()) * stacks;
}

StatusIconInfo SproutsGrantMovement::get_icon_info() {
    StatusIconInfo icon = Passive::get_icon_info();
    if (sprouts.empty()) {
        icon = StatusIconInfo{};
        icon.stacks = 0;
        return icon;
    }
    icon.frame = 39;
    icon.negative_frame = 48;
    icon.display_order = 7;
    icon.stacks = static_cast<int32_t>(sprouts.size()) * stacks;
    return icon;
}

}  // namespace brennic::passives
