// Statuses that pass their owner off as a piece of the scenery: a disguise that shows a harmless
// prop where an enemy stands until it is hurt or its turn comes, and a rock made to hover that
// strikes the first foe to end a move in line with it.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// While it lasts the owner counts as disguised (neutral to those who do not see hidden things,
// and drawn as the prop); it goes when the owner is hurt or begins a turn other than a round's
// upkeep. Going, it ends the owner's wait to join the fight.
class Disguised : public DeriveComponentWithBoilerplate<Disguised, Status, class_id::Disguised> {
public:
    void OnInit() override;
    void late_update() override;
    void OnTurnBegin() override;
    void OnReceivedDamageReport(const DamageReport& report) override;
    void ModifyBaseStats() override;
    void OnRemove() override;

    // The prop's picture, made by the view (empty headless).
    ComponentHandle prop;
    // The prop clip drawn for this disguise (the tileset's own name for it).
    std::string prop_clip;
};

// The owner hovers and watches the four lines of ten cells from it; the first foe of the side
// that made it float to end a move on one of them is struck by the rock itself, flung at it. It
// drops when it strikes, when it is hit, or when it is moved after the action that made it float.
class FloatingRockTrap : public DeriveComponentWithBoilerplate<FloatingRockTrap, Status, class_id::FloatingRockTrap> {
public:
    void OnInit() override;
    void OnStacksAdded(int added) override;
    void OnIdleUpkeep() override;
    void OnMove() override;
    void OnAppliedStatuses(DamageInstance& damage) override;
    void CharacterInAuraEndMove(Character* mover) override;
    void ModifyBaseStats() override;
    void unlocked_update() override;
    void OnRemove() override;

    // How high the rock hovers at a phase (seconds): between 0.1 and 0.5, once every pi seconds.
    static double hover_height(double phase);

    bool triggered = false;
    double phase = 0.0;
    // The entity's height controller.
    ComponentHandle hover;
    // The side that made it float: the rock strikes those not allied to it.
    int32_t source_faction = 3;
    // Set from the application until the next idle upkeep: the action that made it float may
    // still push it without ending it.
    bool just_applied = true;
    // The rings' emitter, made by the view (empty headless).
    ComponentHandle rings;

private:
    // The direction from the rock in which a ray of cells reaches the mover; none (0, 0).
    iVec2D line_to(const Character& mover) const;
    void strike(const Character& mover, iVec2D direction);
};

}  // namespace brennic::passives
