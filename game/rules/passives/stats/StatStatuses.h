// The stat statuses: each raises (or, with a negative count, lowers) numbers of its owner while it
// lasts. None keeps a number of its own: its stacks are added again at every recomputation of the
// owner's numbers, so the number returns to normal as soon as the status is gone. The rise of the
// maximum health or mana when stacks arrive is made at once as well, so that the owner's current
// limits grow before the next recomputation. The brittle forms break at the first hit that costs
// their owner health or shield. StatStatuses.inc lists the family.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// What one member of the family does.
struct StatStatusRule {
    // Bits 1 << Character::Stat of the seven stats it raises by its stacks.
    unsigned stats = 0;
    // Maximum health and mana gained at once per stack added (kept at least 1 and 0).
    int32_t health_per_stack = 0;
    int32_t mana_per_stack = 0;
    // At the owner's spawn-in, its mana rises by the stacks (kept within 0 .. maximum).
    bool mana_at_spawn = false;
    // The status goes when its count is 0 at a recomputation.
    bool removed_at_zero = true;
    // Derived numbers it raises by its stacks after the seven stats are worked out.
    bool crit_chance = false;
    bool max_health = false;
    bool max_mana = false;
    // Once stacks arrive, stays on (and keeps working) while its owner is dead.
    bool outlives_owner = false;
};

namespace stat_status_detail {
void add_base_stats(Status& s, const StatStatusRule& rule);
void add_derived_stats(Status& s, const StatStatusRule& rule);
void on_stacks_added(Status& s, const StatStatusRule& rule, int added);
void on_spawn_in(Status& s, const StatStatusRule& rule);
}  // namespace stat_status_detail

template <class Self, class Base, int32_t Id, const StatStatusRule& Rule>
class StatStatus : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    void ModifyBaseStats() override { stat_status_detail::add_base_stats(*this, Rule); }
    void ModifyDerivedStats() override { stat_status_detail::add_derived_stats(*this, Rule); }
    void OnStacksAdded(int added) override {
        stat_status_detail::on_stacks_added(*this, Rule, added);
        Base::OnStacksAdded(added);
    }
    void OnSpawnIn() override {
        stat_status_detail::on_spawn_in(*this, Rule);
        Base::OnSpawnIn();
    }
};

// The base of the brittle forms: gone at the first hit that costs its owner health or shield.
class BrittleStatusBase : public DeriveComponentWithBoilerplate<BrittleStatusBase, Status, class_id::BrittleStatusBase> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
};

namespace stat_status_rules {
#define QUILL_STAT_STATUS(Name, Base, ...) inline constexpr StatStatusRule Name{__VA_ARGS__};
#include "game/rules/passives/stats/StatStatuses.inc"
#undef QUILL_STAT_STATUS
}  // namespace stat_status_rules

#define QUILL_STAT_STATUS(Name, Base, ...) \
    class Name : public StatStatus<Name, Base, class_id::Name, stat_status_rules::Name> {};
#include "game/rules/passives/stats/StatStatuses.inc"
#undef QUILL_STAT_STATUS

}  // namespace brennic::passives
