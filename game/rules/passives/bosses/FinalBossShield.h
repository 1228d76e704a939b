// The final boss's directional shield: one passive blocks blows that come at the boss from the
// front and answers each block with a counter attack on the attacker; the other gives the shield
// a row of states, each with a pool that only blocked damage drains, and breaks it when the last
// pool runs dry, after which the boss casts its break ability (unless the fight has already
// signalled the break). A blow from a cat wearing "TinksBow" on its head is never blocked and lands
// as a 999-damage piercing critical hit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

namespace brennic::passives {

namespace boss_shield_detail {
// The "TinksBow" rule on a real blow; true when it applied.
bool apply_bow_rule(DamageInstance& hit);
// The mark of a blow the shield itself blocked (not one blocked before it got there). It rides on
// a spare flag of the hit, which nothing else sets.
bool blocked_by_boss_shield(const DamageInstance& hit);
}  // namespace boss_shield_detail

class FinalBossShieldHealth;
// The first shield health on the character's entity, live or not (a signal may come before it
// starts); null without one.
FinalBossShieldHealth* find_shield_health(const Character* c);

// Data: the counter ability, as text ("attack" by default), plain or under "ability".
class FinalBossShield : public DeriveComponentWithBoilerplate<FinalBossShield, Passive, class_id::FinalBossShield> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnBlockedDamage(const DamageInstance& damage) override;

    // Between a block and the counter it queued: further blocks queue no second counter.
    bool reacting = false;

private:
    void counter(const DamageInstance& blocked);
};

// Data: "state_health" (a list of pools, one per state; one number for a single state; none for a
// shield that never breaks), "break_ability".
class FinalBossShieldHealth
    : public DeriveComponentWithBoilerplate<FinalBossShieldHealth, Passive, class_id::FinalBossShieldHealth> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnBlockedDamage(const DamageInstance& damage) override;
    // The art follows state_index every drawn frame; the rules draw nothing.
    void prerender() override {}

    // The pool entry of a state, 0 past the end.
    int32_t pool_of(int32_t state) const;
    // How many states the data gives.
    int32_t state_count() const;

    bool broken_signal = false;
    bool broken = false;
    int32_t state_health = 0;
    int32_t state_index = 0;
    // The clips of the boss's art that show the shield, held at frame state_index by the view.
    std::vector<PooledHandle<swf::DisplayObject>> state_clips;
};

}  // namespace brennic::passives
