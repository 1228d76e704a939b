// Passives about the owner's death that keep working while it lies dead: a sturdier corpse, and a
// chance at each round's end to come back (or have its health set) and take statuses.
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

}  // namespace brennic::passives
