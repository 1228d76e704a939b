// One named ability the owner uses as the battle starts: queued behind what already waits, at
// once, or aimed by its brain. The passive's data is the ability's name.
#pragma once

#include "game/rules/passives/Passive.h"

namespace brennic::passives {

enum class BattleStartCast { queued, immediate, use_ai };
template <class Self, int32_t Id, BattleStartCast How>
class AbilityOnBattleStartOf : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnBattleStart() override;

private:
    void cast();
};
class AbilityOnBattleStart
    : public AbilityOnBattleStartOf<AbilityOnBattleStart, class_id::AbilityOnBattleStart, BattleStartCast::queued> {};
class AbilityOnBattleStart_Immediate
    : public AbilityOnBattleStartOf<AbilityOnBattleStart_Immediate, class_id::AbilityOnBattleStart_Immediate,
                                    BattleStartCast::immediate> {};
class AbilityOnBattleStart_UseAI
    : public AbilityOnBattleStartOf<AbilityOnBattleStart_UseAI, class_id::AbilityOnBattleStart_UseAI, BattleStartCast::use_ai> {};

}  // namespace brennic::passives
