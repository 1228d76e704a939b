// The dashes: a caster that runs in a straight line (or, for the bounce dash, from wall to wall)
// and strikes where the run ends or along it. OnTrigger only queues the run on the caster's
// animation queue; the hits land in step callbacks. The targeting operations answer with the
// real end of the run, so the aim display and the AI see where the dash will stop.
//
// Every run is bounded by the board: a footprint cell off the board stops a straight run, and
// the bounce dash's path is capped (see BounceDashAbility.cpp), so a dash between two walls ends.
#pragma once

#include <vector>

#include "game/rules/abilities/Ability.h"

namespace brennic::abilities {

class DashAttackAbility : public Ability {
public:
    DashAttackAbility(Character* owner, const RukObject& definition, Ability* parent);

    void OnTrigger() override;
    std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> MovementPath(iVec2D from, iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override;
    std::vector<iVec2D> AreaTiles(iVec2D target, iVec2D facing) override;
    iVec2D CastEndCell(iVec2D target, iVec2D facing) override;

    // The last cell a run from `start` toward `target` reaches within `range` steps.
    iVec2D get_dash_endpoint(iVec2D start, iVec2D direction, iVec2D target, int32_t range);
    // The completion of the attack step: once per rolled hit.
    void ApplyDashHit();

    // Set while a hit re-aims the cast at the caster's own cell.
    bool dash_retarget = false;

protected:
    // The path and its cells, shared with the fully animated dash.
    std::vector<iVec2D> path_footprint(iVec2D target, iVec2D facing);
};

// The run and the attack are one animation: the caster is carried to the end of the run over
// "sync_frames" frames of it, then hits.
class FullyAnimatedDashAttackAbility : public DashAttackAbility {
public:
    using DashAttackAbility::DashAttackAbility;
    void OnTrigger() override;
};

// The straight runs of the trample and pierce dashes: through characters to the full range,
// stopped by the board's edge and by trample blockers.
class StraightRunAbility : public Ability {
public:
    StraightRunAbility(Character* owner, const RukObject& definition, Ability* parent);
    std::vector<iVec2D> MovementPath(iVec2D from, iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override;
    // The last cell the run reaches; sets `bonked` when a trample blocker stopped it.
    iVec2D get_dash_endpoint(iVec2D start, iVec2D direction, int32_t range);

    bool bonked = false;
};

class TrampleDashAbility : public StraightRunAbility {
public:
    using StraightRunAbility::StraightRunAbility;
    void OnTrigger() override;
    std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing) override;
};

class PierceDashAbility : public StraightRunAbility {
public:
    using StraightRunAbility::StraightRunAbility;
    void OnTrigger() override;
    std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing) override;
    void FinishPierce(bool stopped_short);
};

class BounceDashAbility : public Ability {
public:
    // One point of a bounce path: a move into `cell`, or a bump (`bonk`) against `cell`.
    struct bonkpt {
        iVec2D cell{0, 0};
        iVec2D in{0, 0};
        iVec2D out{0, 0};
        bool bonk = false;
        friend bool operator==(const bonkpt&, const bonkpt&) = default;
    };

    BounceDashAbility(Character* owner, const RukObject& definition, Ability* parent);

    void OnTrigger() override;
    std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> MovementPath(iVec2D from, iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override;
    std::vector<iVec2D> AreaTiles(iVec2D target, iVec2D facing) override;

    std::vector<bonkpt> get_ability_bonkpath(iVec2D start, iVec2D direction, int32_t range, int32_t bounces);
    bool is_bonk_cell(iVec2D cell);
    void QueueNextPathSegment(iVec2D direction);
    void BonkHit(const bonkpt& point);

    // The most steps (moves and bumps) one path may take, whatever the data asks: a dash between
    // two walls with a huge range or bounce count still ends.
    int32_t path_step_cap() const;

    int32_t remaining_range = 0;
    int32_t remaining_bounces = 0;
    bool bounce_pending = false;
    iVec2D bounce_direction{0, 0};
    iVec2D dash_direction{0, 0};

private:
    // Range and bounces as the path reads them (-1 filled in, capped); false for data that
    // leaves both unlimited.
    bool normalise(int32_t& range, int32_t& bounces) const;
};

}  // namespace brennic::abilities
