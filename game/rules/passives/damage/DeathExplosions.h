// Passives that blow up the characters that fall: whoever the owner overkills bursts with the
// overkill, and, while the owner is on the board, anyone brought to 0 health bursts in a party
// explosion. Each counts at most 101 bursts for every action chosen in the battle.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// What the two share: the count of bursts for the action being played.
template <class Self, int32_t Id> class DeathExplosion : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    // The battle's count of chosen actions at which `explosions` was last reset.
    int64_t decision = -1;
    int32_t explosions = 0;

protected:
    // Starts a new count when another action is being played; false once this one's cap is reached.
    bool may_burst();
    // Marks the target's corpse to pop and, a tenth of a second later, bursts each of its cells.
    void burst(Character* target, int damage, Character* spared, const char* particle, int knockback, int radius);
};

// A target the owner's hit leaves dead with damage to spare bursts on each of its cells with the
// overkill, the stacks cells wide, sparing the owner; it keeps doing so after the owner has died.
class ExplodeOverkilledEnemies : public DeathExplosion<ExplodeOverkilledEnemies, class_id::ExplodeOverkilledEnemies> {
public:
    void OnInit() override;
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// Any character a hit leaves at 0 health bursts on each of its cells, one cell wide, pushing by
// one. Copies held together burst once, with their stacks summed.
class AllUnitsExplodeOnDeath : public DeathExplosion<AllUnitsExplodeOnDeath, class_id::AllUnitsExplodeOnDeath> {
public:
    void OnInit() override;
    void CharacterInAuraReceivedDamageReport(Character* target, const DamageReport& report) override;
};

}  // namespace brennic::passives
