// The copycat: a spell of the owner's that turns into whichever spell another cat of the player's
// party decides to cast. The spell carries the initializer, which sets up the copying passive on
// it once; that passive rewrites the spell's slot at each such decision.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Carried by the spell (or bonus spell) to copy into; on anything else it sets up nothing.
class CopyCatPassive_Initializer
    : public DeriveComponentWithBoilerplate<CopyCatPassive_Initializer, Passive, class_id::CopyCatPassive_Initializer> {
public:
    void start() override;
};

// With 2 stacks a copied spell comes at its next level when it has one. The spell of another cat
// decided on by the cat's own brain is copied; an enemy's, a contextual one or an attack is not.
class CopyCatPassive : public DeriveComponentWithBoilerplate<CopyCatPassive, Passive, class_id::CopyCatPassive> {
public:
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;

    // The ability it rewrites: its definition name and slot code.
    std::string ability_name;
    int32_t slot = 0;
};

}  // namespace brennic::passives
