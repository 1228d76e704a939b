// Passives that script one encounter: an entrance that waits for its warriors to fall, and the
// tutorial boss's fight that goes on until its finishing move.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "warrior_tag", "health_threshold", "ability", "even_if_stunned" (false). At each rest once no
// living character of the tag is left, or the owner is down to the threshold, the owner casts the
// ability, first shaking off what holds it when the data says so.
class BungaEntrance : public DeriveComponentWithBoilerplate<BungaEntrance, Passive, class_id::BungaEntrance> {
public:
    void OnInit() override;
    void OnPreIdleUpkeep() override;
};

// Until the boss drops its boulder neither side can finish the other: the boss survives every blow
// (blocked at 1 health, never critical under 20), the last of the player's cats survives its blows,
// and from the ninth round the boss leaves.
class TutorialBossRiggedFight
    : public DeriveComponentWithBoilerplate<TutorialBossRiggedFight, Passive, class_id::TutorialBossRiggedFight> {
public:
    void OnCastAbility(Ability* ability) override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    TurnAction OnRequestAction() override;
    bool boulder_dropped = false;
};

}  // namespace brennic::passives
