// Who an enemy goes after. The aggro passives choose a victim and write it into their owner's aggro
// target at each recompute of its stats (which clears it first); the AI's move and decision
// weights read it. The taunt passives rank the characters an action would reach, which the AI
// weighs before any score.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class FormChanger;

// What every aggro passive keeps: its chosen character, weakly.
template <class Self, int32_t Id> class AggroChooser : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    PooledHandle<Character> chosen;
};

// Battle-wide: whoever of the owner's enemies last struck one of its allies (a blow of more than
// nothing, not the owner's own) is its aggro target.
class AggroTargetIsLastEnemyThatDealtDamage
    : public AggroChooser<AggroTargetIsLastEnemyThatDealtDamage, class_id::AggroTargetIsLastEnemyThatDealtDamage> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
    void ModifyDerivedStats() override;
};

// The enemy that last struck the owner is its aggro target.
class AggroTargetIsLastAttackedBy
    : public AggroChooser<AggroTargetIsLastAttackedBy, class_id::AggroTargetIsLastAttackedBy> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
    void ModifyDerivedStats() override;
};

// One of the weakest enemies on the board, kept until it dies or leaves the board.
class AggroTargetIsLowestHealthEnemyTillItDies
    : public AggroChooser<AggroTargetIsLowestHealthEnemyTillItDies, class_id::AggroTargetIsLowestHealthEnemyTillItDies> {
public:
    void ModifyDerivedStats() override;
};

// The player's cat of the lowest maximum health, looked at again every frame.
class AggroTargetIsLowestMaxHealthCat
    : public AggroChooser<AggroTargetIsLowestMaxHealthCat, class_id::AggroTargetIsLowestMaxHealthCat> {
public:
    void late_update() override;
    void ModifyDerivedStats() override;
    void choose();
};

// Whoever's turn it is, the owner itself excepted.
class AggroTargetIsCurrentTurn : public AggroChooser<AggroTargetIsCurrentTurn, class_id::AggroTargetIsCurrentTurn> {
public:
    void late_update() override;
    void ModifyDerivedStats() override;
};

// The owner's aggro target outranks everything else by the stacks.
class PrioritizeAggroTarget : public DeriveComponentWithBoilerplate<PrioritizeAggroTarget, Passive, class_id::PrioritizeAggroTarget> {
public:
    int TauntPriority(Character* other) override;
};

// The player's cats outrank everything else by the stacks.
class PrioritizePlayerCats : public DeriveComponentWithBoilerplate<PrioritizePlayerCats, Passive, class_id::PrioritizePlayerCats> {
public:
    int TauntPriority(Character* other) override;
};

// The weaker a character (health and shield), the higher it ranks; the ranking is made at most
// once a frame.
class PrioritizeWeakestEnemy
    : public DeriveComponentWithBoilerplate<PrioritizeWeakestEnemy, Passive, class_id::PrioritizeWeakestEnemy> {
public:
    void late_update() override { ranked.clear(); }
    int TauntPriority(Character* other) override;
    std::vector<Character*> ranked;
    std::map<const Character*, int32_t> rank;
};

// The pack hunters of one faction share one victim: the weakest enemy, or the one the pack
// already hunts.
class PackHunting : public AggroChooser<PackHunting, class_id::PackHunting> {
public:
    void late_update() override;
    void ModifyDerivedStats() override;
    int TauntPriority(Character* other) override;
};

// A sleeping guard: a blow on its back that hurts wakes it into "alert_form", its striker its
// aggro target; when something else changes its form it goes back to sleep and forgets.
class CerberubsAggroTargetBehavior
    : public AggroChooser<CerberubsAggroTargetBehavior, class_id::CerberubsAggroTargetBehavior> {
public:
    void OnInit() override;
    void OnReceivedDamageReport(const DamageReport& report) override;
    void ModifyDerivedStats() override;
    void late_update() override;
    FormChanger* changer();
    PooledHandle<FormChanger> form_changer;
    bool alerted = false;
};

}  // namespace brennic::passives
