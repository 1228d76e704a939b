// Close-range hits. The plain melee attack plays one attack animation whose castpoints each land
// one hit; the multi-hit attack plays a start, loops and an end, one hit per step; the
// placeholder attack takes hold of the character on the target cell and hits it while holding it.
// Every hit goes through one castpoint routine, so passives may move or cancel any of them.
#pragma once

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::battlefield {
class TacticsObject;
}  // namespace brennic::battlefield

namespace brennic::abilities {

class MeleeAttackAbility : public Ability {
public:
    MeleeAttackAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    // What a cast from the cell could strike: every aiming choice's area.
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override { return DirectionalAreaTiles(cell); }

    // The attack animation OnTrigger chooses for the cast as it stands.
    std::string attack_animation();
};

class MultiHitMeleeAttackAbility : public Ability {
public:
    MultiHitMeleeAttackAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override { return DirectionalAreaTiles(cell); }
};

class PlaceholderMeleeAttackAbility : public Ability {
public:
    PlaceholderMeleeAttackAbility(Character* owner, const RukObject& definition, Ability* parent);
    ~PlaceholderMeleeAttackAbility() override;
    void OnTrigger() override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override { return DirectionalAreaTiles(cell); }
    // The held character becomes `replacement` when it is `old` (or, with no old one, when
    // nobody is held).
    void ReplaceTrackedCharacter(Character* old, Character* replacement) override;

    // The held character, by handle: a character destroyed mid-cast reads as nobody.
    PooledHandle<Character> placeholder_target;

private:
    void hold(bool on);
    // The grid object put on the managers' held lists, kept only to take it off again: it is
    // compared, never followed, so a destroyed character leaves nothing dangling behind.
    TacticsObject* held_object_ = nullptr;
};

// The number of hits of a cast: the luck-skewed roll between the ability's multihit bounds.
int32_t roll_hit_count(const Ability& ability);
// The shared castpoint routine of the melee kinds: the owner's attack hooks, a cancelled hit,
// the base castpoint on the first run (a new cast id on later ones), a directional attack
// following its moved owner, and then `strike` (the cells of the area by default).
void melee_castpoint(Ability& ability, bool first_castpoint, const std::function<void()>& strike);

}  // namespace brennic::abilities
