// The relentless machine: its skin sheds effects as a counting status wears down, it lunges at a
// foe that moves in that foe's own turn, and it darts away when it dodges. Each reaction fires once
// until its owner is idle again. The security robot and the chaser each rush one attacker, once.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// When the stacks of the owner's "status" fall past a group's "stacks", the group's statuses land
// on the owner; a group is passed again after the count has risen above it.
class TerminatorSkin : public DeriveComponentWithBoilerplate<TerminatorSkin, Passive, class_id::TerminatorSkin> {
public:
    void late_update() override;
    int32_t last_count = 0;
};

// Battle-wide: an enemy that ends a move in its own turn draws a cast of the data's ability, aimed
// by the owner's brain, ahead of everything queued.
class Terminator2Chase : public DeriveComponentWithBoilerplate<Terminator2Chase, Passive, class_id::Terminator2Chase> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraEndMove(Character* mover) override;
    void OnIdleUpkeep() override { once = false; }
    bool once = false;
};

// A dodge sends the owner with "move_ability" to one of the best cells under "move_weights".
class Terminator2Run : public DeriveComponentWithBoilerplate<Terminator2Run, Passive, class_id::Terminator2Run> {
public:
    void OnDodgedDamage(const DamageInstance& damage) override;
    void OnIdleUpkeep() override { once = false; }
    void run(Ability* move);
    bool once = false;
};

// Battle-wide: the first blow or spell by someone else that costs an ally of the owner health or
// shield sends the owner, with "move" ("move"), to where it strikes the attacker with "ability"
// ("attack"). "enemies_only" (false) counts only attackers that are the owner's enemies,
// "not_on_kill" (false) ignores the killing blow, "tag_restriction" ("any") the allies without it.
class SecurityBotProtect : public DeriveComponentWithBoilerplate<SecurityBotProtect, Passive, class_id::SecurityBotProtect> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraReceivedDamageReport(Character* target, const DamageReport& report) override;
    bool triggered = false;
};

// Battle-wide: the first spell an enemy casts of its own will sends the owner, with "move"
// ("move"), to where it strikes that caster with "ability" ("attack").
class TerminatorChase : public DeriveComponentWithBoilerplate<TerminatorChase, Passive, class_id::TerminatorChase> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
    bool triggered = false;
};

}  // namespace brennic::passives
