// The passives that cast an ability at each round's end, or at the first only.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// At every round's end the character casts the ability its data names (the data's "ability", or
// the data itself as text) at the target its brain finds best; the Once kind does so at most once.
template <class Self, int32_t Id, bool Once> class RoundEndCast : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRoundEnd() override;
    bool warned = false;
};
class AbilityOnRoundEnd : public RoundEndCast<AbilityOnRoundEnd, class_id::AbilityOnRoundEnd, false> {};
class AbilityOnRoundEndOnce : public RoundEndCast<AbilityOnRoundEndOnce, class_id::AbilityOnRoundEndOnce, true> {};

}  // namespace brennic::passives
