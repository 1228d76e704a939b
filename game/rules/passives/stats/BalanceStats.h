// Stats evened out.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// The seven base stats evened out, after every other passive has had its say.
class BalanceStats : public DeriveComponentWithBoilerplate<BalanceStats, Passive, class_id::BalanceStats> {
public:
    void OnInit() override { priority = 999999; }
    void ModifyBaseStats() override;
};

}  // namespace brennic::passives
