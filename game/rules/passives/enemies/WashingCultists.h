// The washing cultists: a creature that needs washing and the washers that keep scrubbing its
// back. A washer stands on a cell behind the creature facing it; while one does, the creature
// takes its washed form. Once the creature is gone or dead each washer strikes out once. The
// creature's cry calls the washers on the field to it and summons more when they are few.
#pragma once

#include <span>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Data: "form_washed" and "form_unwashed" (forms of the owner's form changer).
class JohnnyNeedsWashing
    : public DeriveComponentWithBoilerplate<JohnnyNeedsWashing, Passive, class_id::JohnnyNeedsWashing> {
public:
    void late_update() override;
    void OnIdleUpkeep() override;
    void OnMove() override;

    // The cells from which a washer reaches the owner's back: every neighbour of a cell behind
    // the owner, sorted, the owner's own cells left out.
    std::vector<iVec2D> GetWashCells();

    // Empty: not worked out since the owner last moved or the last late update.
    std::vector<iVec2D> wash_cells;
    bool washed = false;

private:
    bool any_washer_washing() const;
};

// Data: "ability" (the strike once the creature is gone, "attack"), "even_if_stunned".
class JohnnyWasher : public DeriveComponentWithBoilerplate<JohnnyWasher, Passive, class_id::JohnnyWasher> {
public:
    void start() override;
    void ModifyDerivedStats() override;
    void late_update() override;

    // The washer follows this character from now on and turns toward it.
    void Follow(Character* crier);

    PooledHandle<Character> target;
    bool washing = false;
    bool queued = false;

private:
    bool is_washing_now(Character* t) const;
    void queue_strike();
};

// The cells right behind the character's footprint, on the side opposite its facing.
std::vector<iVec2D> back_cells(const Character& c);

// "JohnnyCriesForWashers".
std::span<const InstantEffect> washing_cultist_effects();

}  // namespace brennic::passives
