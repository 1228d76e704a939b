// The final boss's hit countdowns: each blow that costs the boss something takes a stack, and the
// last applies the statuses of its data to the boss. Its icon changes once one blow is left. The
// variants are names of their own with the same count. While a countdown runs, the boss's beam
// queue answers each blow by aiming its "queue" ability at the attacker, whose hit effect stores
// the struck cells; the first blow after the countdowns are gone releases a beam on every stored
// cell in turn, and the boss transforms at the next idle moment.
#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace boss_countdown_detail {
// A blow from another character that cost the owner health, shield or a divine shield.
bool counts(const Character* owner, const DamageReport& report);
}  // namespace boss_countdown_detail

class FinalBossHitCountdown
    : public DeriveComponentWithBoilerplate<FinalBossHitCountdown, Status, class_id::FinalBossHitCountdown> {
public:
    void OnInit() override;
    StatusIconInfo get_icon_info() override;
    void OnReceivedDamageReport(const DamageReport& report) override;

    int32_t icon_frame = 0;
    int32_t ready_icon_frame = 0;
};

class FinalBossHitCountdownZirar
    : public DeriveComponentWithBoilerplate<FinalBossHitCountdownZirar, FinalBossHitCountdown, class_id::FinalBossHitCountdownZirar> {};
class FinalBossHitCountdownExplosive
    : public DeriveComponentWithBoilerplate<FinalBossHitCountdownExplosive, FinalBossHitCountdown,
                                            class_id::FinalBossHitCountdownExplosive> {};
class FinalBossHitCountdownHoly
    : public DeriveComponentWithBoilerplate<FinalBossHitCountdownHoly, FinalBossHitCountdown, class_id::FinalBossHitCountdownHoly> {};

class FinalBossBeamQueue : public DeriveComponentWithBoilerplate<FinalBossBeamQueue, Passive, class_id::FinalBossBeamQueue> {
public:
    void OnInit() override;
    void OnAbilityHit(Ability* ability) override;
    void OnReceivedDamageReport(const DamageReport& report) override;
    void OnPreIdleUpkeep() override;
    // The stored cells' beams are shown as a danger area.
    void late_update() override;

    Ability* queue_ability = nullptr;
    Ability* release_ability = nullptr;
    // Oldest first; a cell struck twice is stored twice.
    std::vector<iVec2D> queued_cells;
    PooledHandle<Character> tracked_attacker;
    bool released = false;

private:
    // A use of `ability` by the owner at `target`, fired at once, at the back of the turn queue;
    // `show_name` names it as it is cast.
    void queue_cast(Ability* ability, iVec2D target, iVec2D facing, bool show_name = false);
};

// Data: "other_character" (the partner's definition name), "other_form_change_abilities" (the
// boss's form name -> the partner's ability that takes it to the same form). The partner plays the
// boss's hits, follows its changes of form and dies with it.
class FinalBossSyncAnimations
    : public DeriveComponentWithBoilerplate<FinalBossSyncAnimations, Passive, class_id::FinalBossSyncAnimations> {
public:
    void late_update() override;
    void OnReceivedDamageReport(const DamageReport& report) override;
    void OnDeath(Character* killer, const KillerList* killers) override;

    PooledHandle<Character> other;
    PooledHandle<Passive> own_forms, other_forms;
};

// The hit effect that stores a struck cell in its source's beam queue.
struct FinalBossQueueBeam {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};

}  // namespace brennic::passives
