// Bolts: hits that heal a dead owner, or do nothing to a living one.
#pragma once

#include <vector>

#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// A positive hit does nothing to a living owner and heals a dead one by as much (by 1 at least),
// and may bring it back. ElectricOnly: only electric hits, which also lose their stun.
template <class Derived, int32_t Id, bool ElectricOnly>
class BoltPassive : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void OnInit() override {
        this->active_while_dead = true;
        this->priority = -1;
    }
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class FrankBolts : public BoltPassive<FrankBolts, class_id::FrankBolts, true> {};
class StevenBolts : public BoltPassive<StevenBolts, class_id::StevenBolts, false> {};

}  // namespace brennic::passives
