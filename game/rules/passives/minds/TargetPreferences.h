// Small enemy passives that shape whom their owner strikes: most of them change only the previews
// its AI weighs, so that the choice it scores best is the one they want; one blocks every blow.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// What the two hit-list passives share: the characters the owner really struck this turn.
template <class Self, int32_t Id> class HitListPassive : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void on_enable() override {
        Passive::on_enable();
        struck.clear();
    }
    void OnTurnBegin() override { struck.clear(); }
    // A real blow is remembered; answers whether a preview's target was struck already.
    bool note(Character* target, bool speculative);
    std::vector<PooledHandle<Character>> struck;
};

// A preview of striking again whom the owner struck this turn looks as if it helped a foe or
// harmed a friend, and can no longer strike a back.
class PrioritizeHitDifferentTargets
    : public HitListPassive<PrioritizeHitDifferentTargets, class_id::PrioritizeHitDifferentTargets> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// A preview of striking again whom the owner struck this turn is worth nothing.
class AlwaysHitDifferentTargets : public HitListPassive<AlwaysHitDifferentTargets, class_id::AlwaysHitDifferentTargets> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// A preview grows with the distance to its target, so the farthest looks best.
class PrioritizeFarAwayTargets
    : public DeriveComponentWithBoilerplate<PrioritizeFarAwayTargets, Passive, class_id::PrioritizeFarAwayTargets> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// Every blow on the owner is blocked, previews too.
class BlockAllDamage : public DeriveComponentWithBoilerplate<BlockAllDamage, Passive, class_id::BlockAllDamage> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool) override { damage.blocked = true; }
};

// The owner's AI steers away from the characters the owner itself charmed.
class AvoidDamagingCharmedEnemies
    : public DeriveComponentWithBoilerplate<AvoidDamagingCharmedEnemies, Passive, class_id::AvoidDamagingCharmedEnemies> {
public:
    int TauntPriority(Character* other) override;
};

}  // namespace brennic::passives
