// Takes hold of a character next to the thrower and tosses it to the target cell. Who is taken
// follows a score (enemies before allies; passives may change it); the battle's displacement
// manager flies and lands it; on landing the thrown character, then the target cell, are hit.
#pragma once

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "util/ComponentHandle.h"

namespace brennic {

class ThrowAbility : public Ability {
public:
    ThrowAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    bool TargetIsValid(iVec2D target, iVec2D orientation) override;
    // The characters the throw would take hold of.
    std::vector<Character*> SecondaryTargets(iVec2D target, iVec2D facing) override { return ThrowTargets(facing); }

    // The characters of the best score that a throw in `direction` could take, in cell order; a
    // character next to several of the owner's cells is listed once per cell.
    std::vector<Character*> ThrowTargets(iVec2D direction);

    // The held character, by handle: one destroyed before the toss reads as nobody.
    PooledHandle<Character> toss_target;
    std::string throw_animation;
    std::string grab_animation;

private:
    void grab();
    void toss();
    void land(PooledHandle<Character> thrown, PooledHandle<Character> collided);
    // The landing damage of the key ("damage" or "blocked_damage"), at least 1 unless the data
    // asks for exactly 0.
    int32_t landing_damage(const char* key);
};

}  // namespace brennic
