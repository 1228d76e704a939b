// The dybbuk's possession of a cat: the cat fights against its side until a punch at itself (or the
// ghost's end) drives the ghost out through an exit of its own. The ghost tagged as driven out
// carries the exit tag.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/statuses/Status.h"
#include "util/geometry/Vec.h"

namespace brennic::passives {

// The source is the dybbuk. Data: "punch_self_ability" (lent to the cat), "exit_ability" (the
// dybbuk's, cast as the possession ends).
class DybbukPossessed : public DeriveComponentWithBoilerplate<DybbukPossessed, Status, class_id::DybbukPossessed> {
public:
    void OnInit() override;
    // While the dybbuk lives the cat is on its side; once it is gone the possession ends.
    void ModifyDerivedStats() override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnRemove() override;

    // The way the dybbuk leaves: the way the last hit came, or the cat's facing after a punch at itself.
    iVec2D exit_direction{0, 0};
    ai::SpeculativeAbilityMetric dybbuk_weights;
    Ability* punch_self = nullptr;

private:
    Character* live_dybbuk() const;
    void leave_through_exit(Character* dybbuk);
};

// Marks a dybbuk that was punched out of its host; a new possession clears it.
class DybbukManualExitTag
    : public DeriveComponentWithBoilerplate<DybbukManualExitTag, Status, class_id::DybbukManualExitTag> {};

}  // namespace brennic::passives
