// Attacks from a distance with projectiles. The ranged attack plays one shooting animation whose
// castpoints each fire a volley at the cells of its area (staggered volleys share the cells out);
// the multi-target attack plays one shooting animation per cell, one projectile each. The hits
// land when the projectiles arrive, and the cast waits for the last of them.
#pragma once

#include <functional>
#include <string>

#include "game/rules/abilities/Ability.h"

namespace brennic::battlefield {
class Projectile;
}  // namespace brennic::battlefield

namespace brennic::abilities {

class RangedAttackAbility : public Ability {
public:
    RangedAttackAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    std::function<void(int64_t)> construct_on_projectile_hit_callback(iVec2D origin, iVec2D target,
                                                                      iVec2D facing) override;
    // The shooting animation OnTrigger chooses.
    std::string shooting_animation();
};

class MultiTargetRangedAttackAbility : public Ability {
public:
    MultiTargetRangedAttackAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    std::function<void(int64_t)> construct_on_projectile_hit_callback(iVec2D origin, iVec2D target,
                                                                      iVec2D facing) override;
};

// The projectile an ability names ("Default": its owner's default projectile).
std::string ability_projectile_name(const Ability& ability);
// Fires one projectile of the ability from its owner at the cell, from `offset` cells beside the
// owner's own start; `on_hit` lands its hit. Null when no projectile could fly (the hit then
// landed at once).
Projectile* shoot_ability_projectile(Ability& ability, const std::string& projectile, iVec2D cell,
                                     std::function<void(int64_t)> on_hit, Vec2D offset = {0.0, 0.0});
// Whether a projectile fired by the owner is still flying.
bool owner_projectiles_in_flight(const Character* owner);
// Sorts cells by their distance to the owner's footprint, nearest first, ties in their order.
void sort_by_owner_distance(const Ability& ability, std::vector<iVec2D>& cells);

}  // namespace brennic::abilities
