// Passives about the owner's death that keep working while it lies dead: a sturdier corpse, and a
// chance at each round's end to come back (or have its health set) and take statuses. Beside them
// the detectors, which turn things up on the cells their owner has just left.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The corpse takes the stacks more hits before it pops.
class AddCorpseHealth : public DeriveComponentWithBoilerplate<AddCorpseHealth, Passive, class_id::AddCorpseHealth> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
};

// With the stacks as a percent chance, raised by luck: revived with "health" (a number, or a
// percent of the maximum), then "statuses" applied.
class ChanceToRevive : public DeriveComponentWithBoilerplate<ChanceToRevive, Passive, class_id::ChanceToRevive> {
public:
    void OnInit() override;
    void OnRoundEnd() override;
};

// Which cells a detector may turn something up on.
enum class DetectorCells {
    // No character standing there and no pickup that is a character (a coin already lying there).
    metal,
    // No character of any layer.
    empty,
};

// On each cell of the footprint the owner has just left that passes the cell test, a chance roll
// (raised by luck) turns up a character: "Coin", "SmallRock", or one drawn from the data's
// "object" with the data's "chance".
template <class Self, int32_t Id, DetectorCells Cells>
class DetectorOf : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnMove() override;
};
class MetalDetector : public DetectorOf<MetalDetector, class_id::MetalDetector, DetectorCells::metal> {};
class RockDetector : public DetectorOf<RockDetector, class_id::RockDetector, DetectorCells::empty> {};
class ObjectDetector : public DetectorOf<ObjectDetector, class_id::ObjectDetector, DetectorCells::empty> {};

}  // namespace brennic::passives
