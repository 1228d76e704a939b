// Two bosses that fight in phases. The mega dino's head waits off the board while its legs stand
// on it; once too few legs stand, the legs leave one after another and the head drops in, and
// "ReturnDinoLegs" later brings the legs back. Vorgrim's spawning phase casts, after every turn of
// anyone, one ready spell of the first of its prioritised groups that has one, and
// "T3VorgrimTriggerInitialSpawns" opens it with two casts at the level's "VorgrimMiniInitial"
// cells. The casts that follow a moment later run on the battle's own clock.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"

namespace brennic::passives {

// Data: "stable_legs" (3), and the abilities "leg_leave", "head_drop" and "leg_return".
class MegaDinoDropController
    : public DeriveComponentWithBoilerplate<MegaDinoDropController, Passive, class_id::MegaDinoDropController> {
public:
    void OnPreIdleUpkeep() override;
    // Queued on the turn controller: the legs leave 0.1 s apart in random order, and the head
    // drops onto its start cell 1.5 s after the first leg left.
    void TriggerDrop();
    // The legs come back to their start cells 0.1 s apart in random order, the first after 1.5 s.
    void TriggerReturn();
    // Alive, on the board, tagged "megadinoleg" and in the form "Default".
    static bool IsStandingLeg(Character* c);

    static constexpr double kLegStep = 0.1;
    static constexpr double kHeadDrop = 1.5;
    static constexpr double kFirstReturn = 1.5;
};

// Data: "spell_use_groups", a list of lists of ability names, the earlier groups first.
class T3VorgrimSpawningPhase
    : public DeriveComponentWithBoilerplate<T3VorgrimSpawningPhase, Passive, class_id::T3VorgrimSpawningPhase> {
public:
    void OnInit() override;
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
    // Queues the cast of one ready spell at `cell`; a cell off the board lets the brain aim.
    void QueueCast(iVec2D cell);
    void TriggerInitialSpawns();

    static constexpr iVec2D kBrainAims{-1, -1};
    std::vector<std::vector<Ability*>> spell_groups;

private:
    void cast_ready_spell(iVec2D cell);
};

// "ReturnDinoLegs", "SignalFinalBossShieldBroke" and "T3VorgrimTriggerInitialSpawns".
std::span<const InstantEffect> boss_phase_effects();

}  // namespace brennic::passives
