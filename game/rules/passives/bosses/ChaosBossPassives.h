// The chaos boss's own passives: one keeps it facing a fixed cell of the board wherever it moves,
// the other picks the boss's next form, an active piece and, once the active pieces are used up or
// the boss is worn down, a passive piece too, without repeating a piece until all have been used;
// the third drops a new head in once none is left.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/geometry/Vec.h"

namespace brennic::passives {

class FormChanger;

// Data: a number n, for the cell (n, n) (a list or an object: its first entry).
class LockOrientationFaceTile
    : public DeriveComponentWithBoilerplate<LockOrientationFaceTile, Passive, class_id::LockOrientationFaceTile> {
public:
    void OnInit() override;
    void OnMove() override;
    // A character made before its level stands it on its cell looked toward the tile from
    // nowhere at its set-up, and a placing is no move: it looks again from where it stands as it
    // comes in, whether the battle opens with it or a wave or a summons brings it later.
    void OnSpawnIn() override;
    // Turns the owner toward the cell as seen from `from` and locks it that way.
    void FaceFrom(iVec2D from);

    iVec2D tile{0, 0};
};

// Data: "active_pieces" and "passive_pieces" (lists of texts), "passives_health_threshold" (the
// share of the maximum health at or below which passive pieces join, a fraction or "N%", 0.5).
class ChaosBossFormChangeGuide
    : public DeriveComponentWithBoilerplate<ChaosBossFormChangeGuide, Passive, class_id::ChaosBossFormChangeGuide> {
public:
    void OnInit() override;
    // Switches the owner's form to the next active piece followed by the next passive piece.
    void ChangeForm();

    FormChanger* form_changer = nullptr;
    bool passive_phase = false;
    std::vector<std::string> used_active, used_passive, active_pieces, passive_pieces;
};

// Data: "tag", "ability", "new_music". At each rest while no living character outside the player's
// side carries the tag (no head is left), the boss faces its tile from its start cell and uses the
// ability at once there, and the battle's music changes.
class ChaosHeadDropIn : public DeriveComponentWithBoilerplate<ChaosHeadDropIn, Passive, class_id::ChaosHeadDropIn> {
public:
    void OnPreIdleUpkeep() override;
    void DropIn();
};

}  // namespace brennic::passives
