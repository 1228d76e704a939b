// A summoned double that copies its summoner's strikes: the same strike from its own cell, or, with
// negative stacks, mirrored through it.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Stacks 1 copies, -1 mirrors. Each basic attack of the owner's living spawner is cast by the owner
// too, aimed by the spawner's aim times the stacks from the owner's own cell: at once, alongside
// the spawner, when it does not move the owner, else as the turn queue's next entry. One copy at a
// time, until a cast completes with nothing to follow or the owner's idle upkeep. The owner's reach
// is its spawner's, and the copy carries the spawner's strike modifiers.
class MimicSpawnerAttacks
    : public DeriveComponentWithBoilerplate<MimicSpawnerAttacks, Passive, class_id::MimicSpawnerAttacks> {
public:
    void OnInit() override { RegisterGlobal(); }
    void ModifyDerivedStats() override;
    void OnRefreshAbility(Ability* ability) override;
    void OnIdleUpkeep() override;
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
    void CharacterInAuraAbilityComplete(Character* caster, Ability* ability, int repeat_pending) override;

    // Locked until the owner's first idle upkeep: a double summoned in the middle of its spawner's
    // strike must not copy that strike.
    bool busy = true;
    Ability* mimic = nullptr;

private:
    Character* living_spawner() const;
    Ability* copy_of(const std::string& name);
    // The copies the owner holds, one for each strike it copied, kept with its abilities.
    std::vector<Ability*> made;
};

}  // namespace brennic::passives
