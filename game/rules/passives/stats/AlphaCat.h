// The one alpha of the battle.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Its owner is the alpha (stays so while dead); a newer alpha ends every other one.
class AlphaCat : public DeriveComponentWithBoilerplate<AlphaCat, Status, class_id::AlphaCat> {
public:
    void OnInit() override;
    void ModifyBaseStats() override;
};

}  // namespace brennic::passives
