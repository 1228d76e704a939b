// Reactions with behaviour of their own: flee and come back, erupt back along a hit, a cast and
// gas behind a struck back, and a one-time cast once health falls into a band.
#pragma once

#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Casts "Leave" at once when hurt, then "Return", aimed at the enemy that hurt it when it can.
class CherubimReaction : public DeriveComponentWithBoilerplate<CherubimReaction, Passive, class_id::CherubimReaction> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;

private:
    void come_back(Character* enemy);
};

// Erupts its ability back the way a hit came, once until it is next idle.
class MiniVolcanoReaction
    : public DeriveComponentWithBoilerplate<MiniVolcanoReaction, Passive, class_id::MiniVolcanoReaction> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    void OnIdleUpkeep() override;
    bool pending = false;
    bool spent = false;

private:
    void erupt(iVec2D direction);
};

// Struck from behind, it casts its first spell at its own cell and leaves a gas cloud one step
// behind each cell of its back, where no gas stands yet.
class FatsoBackstabReaction
    : public DeriveComponentWithBoilerplate<FatsoBackstabReaction, Passive, class_id::FatsoBackstabReaction> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    int64_t last_decision = -1;

private:
    void vent();
};

// The first frame the owner's health (with "count_shield", its shield too) lies within the band,
// it casts its ability, once for its life.
class AbilityHealthThreshold
    : public DeriveComponentWithBoilerplate<AbilityHealthThreshold, Passive, class_id::AbilityHealthThreshold> {
public:
    void late_update() override;
    bool pending = false;
    bool used = false;

private:
    void cast();
};

}  // namespace brennic::passives
