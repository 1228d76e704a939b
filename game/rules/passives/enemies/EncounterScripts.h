// Passives that script one encounter: an entrance that waits for its warriors to fall, the
// tutorial boss's fight that goes on until its finishing move, a bounty hunter, and a passive drawn for each of a
// field's characters that no other of them drew, the angel that holy blows feed, and
// the family member enraged once its relatives are few.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

#include <string>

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

// Data: passive names, each with its data. As it arrives it attaches one of them drawn at random
// that no other passive of this class on the field has drawn; nothing once all are taken.
class BattlefieldUniqueRandomPassive
    : public DeriveComponentWithBoilerplate<BattlefieldUniqueRandomPassive, Passive, class_id::BattlefieldUniqueRandomPassive> {
public:
    void OnInit() override;
    std::string chosen;
};

// As it arrives it marks one character of the field with "EventBounty" (a small one only when no
// other is left) and makes it its aggro target; once that character is dead or gone it leaves,
// taking the body with it.
class EventBounterHunterPassive
    : public DeriveComponentWithBoilerplate<EventBounterHunterPassive, Passive, class_id::EventBounterHunterPassive> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    void OnCharacterTransforms(Character* from, Character* to) override;
    TurnAction OnRequestAction() override;
    void OnRunAway() override;
    PooledHandle<Character> bounty;
};

// Data: "tag", "count", "ability". At the first rest at which at most "count" other living
// characters on the board carry the tag, the owner casts the ability; once a battle.
class CaveFamilyEnrage : public DeriveComponentWithBoilerplate<CaveFamilyEnrage, Passive, class_id::CaveFamilyEnrage> {
public:
    void OnPreIdleUpkeep() override;
};

// Holy itself: holy hits take nothing from it and lose their purgeable debuffs, and each makes it
// stronger ("AllStatsUp"). A collision's preview counts only when an ally of it does the pushing.
class Angel : public DeriveComponentWithBoilerplate<Angel, Passive, class_id::Angel> {
public:
    ElementList get_elements() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

}  // namespace brennic::passives
