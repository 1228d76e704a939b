// The undead turning: a character that fights for the side of whoever raised it, weaker of mind
// and body, hurt by holy heals, and played by the AI when it was the player's cat.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace undead_detail {
// While the owner lives, a holy heal becomes a hit of its size.
void holy_heals_hurt(const Character* owner, DamageInstance& damage);
}  // namespace undead_detail

class Zombie : public DeriveComponentWithBoilerplate<Zombie, Status, class_id::Zombie> {
public:
    void OnInit() override;
    // Remembers the side of a source that still stands on the board.
    void OnStacksAdded(int added) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void ModifyBaseStats() override;
    void ModifyDerivedStats() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    // The side it fights for; -1 until a source gave one.
    int32_t faction = -1;
};

}  // namespace brennic::passives
