// Small passives that react to one event each: a status list applied when the owner deals
// damage, lands a critical hit, is hurt by an enemy's ability, finishes a move or loses shield
// (one table, DamageTriggers.inc); a status list once a hit reaches a threshold; extra shield on
// every shield gain; and the first hit on each target in a turn made stronger or certain to crit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/core/HeldInt.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace damage_trigger {
// Health, shield or a divine-shield charge was taken.
bool did_damage(const DamageReport& report);
// The hit came from an ability of a character the owner counts as an enemy; a hit without a
// source object never does.
bool from_enemy_ability(const Passive* p, const DamageReport& report);
// The battle's first turn has begun: moves made while it is set up do not count.
bool turns_started(const Passive* p);
// The status list with the owner as source, the data's own keys named in `skipped` passed over.
void apply(Passive* p, Character* target, int multiplier, const std::vector<std::string>* skipped = nullptr);
}  // namespace damage_trigger

#define QUILL_DAMAGE_TRIGGER(Name, Hook, Params, Condition, Target, Multiplier)             \
    class Name : public DeriveComponentWithBoilerplate<Name, Passive, class_id::Name> {     \
    public:                                                                                 \
        void Hook Params override {                                                         \
            if (Condition) damage_trigger::apply(this, Target, Multiplier);                 \
        }                                                                                   \
    };
#include "game/rules/passives/triggers/DamageTriggers.inc"
#undef QUILL_DAMAGE_TRIGGER

// Data: "threshold" (0) and "count_overkill" (false), neither of them a status. A hit on someone
// else whose health, shield and divine-shield loss (and overkill, when counted) reach the
// threshold.
class StatusOnDealtDamageThreshold
    : public DeriveComponentWithBoilerplate<StatusOnDealtDamageThreshold, Passive, class_id::StatusOnDealtDamageThreshold> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// Every shield gain of the owner grows by the stacks.
class GainExtraShield : public DeriveComponentWithBoilerplate<GainExtraShield, Passive, class_id::GainExtraShield> {
public:
    void OnGainShield(int& amount) override { hold_add(amount, stacks); }
};

// The owner's first hit on each target in a turn: more damage by the stacks, or (Crit) a certain
// critical hit. A preview shows it without using it up.
template <class Self, int32_t Id, bool Crit>
class SpreadPain : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    std::vector<Character*> struck;
    int64_t turn_key = -1;
};
class SpreadPainBonus : public SpreadPain<SpreadPainBonus, class_id::SpreadPainBonus, false> {};
class SpreadPainBonusCrit : public SpreadPain<SpreadPainBonusCrit, class_id::SpreadPainBonusCrit, true> {};

}  // namespace brennic::passives
