// The developer console's two passives: one lets its owner cast everything for free but mana,
// which it keeps topped up past the maximum; the other hands its owner to the player for as long
// as it lasts, taking over a running turn and handing it back when it goes.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class DebugWTF : public DeriveComponentWithBoilerplate<DebugWTF, Passive, class_id::DebugWTF> {
public:
    void OnInit() override { active_while_dead = true; }
    void ModifyDerivedStats() override;
    void OnRefreshAbility(Ability* ability) override;
    void late_update() override;
};

class DebugBrainTakeover : public DeriveComponentWithBoilerplate<DebugBrainTakeover, Passive, class_id::DebugBrainTakeover> {
public:
    void OnInit() override;
    void late_update() override;
    void OnRemove() override;

    PooledHandle<ai::Brain> replaced;
    PooledHandle<ai::Brain> player;
};

}  // namespace brennic::passives
