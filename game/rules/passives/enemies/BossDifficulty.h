// What makes a boss or an elite harder: health and ability damage scaled up, extra turns for each
// of its tagged helpers standing, an answer when its shields are gone or a status has left it, and
// a deterrent that keeps the AI off its status attacks.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: the factor (1 when it is not a number). The current health once, as it starts; the
// maximum at every recompute; both truncated toward zero. Before the other stat passives.
class HealthMultiplier : public DeriveComponentWithBoilerplate<HealthMultiplier, Passive, class_id::HealthMultiplier> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    double multiplier = 1.0;
};

// Data: the factor (1 when it is not a number). Each refresh of an ability of the owner scales the
// amounts of its hit, splash and self hit away from zero.
class AbilityDamageMultiplier
    : public DeriveComponentWithBoilerplate<AbilityDamageMultiplier, Passive, class_id::AbilityDamageMultiplier> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* ability) override;
    double multiplier = 1.0;
};

// The AI's preview of a hit on the owner that carries a status counts as a loss of its own.
class DissuadeInstakills : public DeriveComponentWithBoilerplate<DissuadeInstakills, Passive, class_id::DissuadeInstakills> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// Data: an ability name, cast at the first rest that finds both shields at 0, and again only once a
// shield has come back and gone.
class UseAbilityWhenShieldDepleted
    : public DeriveComponentWithBoilerplate<UseAbilityWhenShieldDepleted, Passive, class_id::UseAbilityWhenShieldDepleted> {
public:
    void OnPreIdleUpkeep() override;
    bool used = false;
};

// Data: "status" (a class name) and "statuses" (the rest of the data when absent), given to the
// owner once the last passive of that class (or of one derived from it) has left it.
class StatusWhenStatusCompletelyRemoved
    : public DeriveComponentWithBoilerplate<StatusWhenStatusCompletelyRemoved, Passive,
                                            class_id::StatusWhenStatusCompletelyRemoved> {
public:
    void late_update() override;
    bool was_present = false;
};

// Data: a tag. In each round the owner has one turn at the end of the round for each living
// character of the tag on the board, placed right after its own next turn; a helper that falls
// takes one back.
class ExtraTurnsPerTaggedUnit
    : public DeriveComponentWithBoilerplate<ExtraTurnsPerTaggedUnit, Passive, class_id::ExtraTurnsPerTaggedUnit> {
public:
    void update() override;
    int32_t granted = 0;
    int32_t round_seen = -100;
};

}  // namespace brennic::passives
