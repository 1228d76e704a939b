// A monk fights in one of several stances: the stance names its basic attack, its stance changes
// play their animations and swap its idle, and its other passives hear of each change. Instant
// statuses switch the stance; conditional passives grant their bundle only in one stance, or while
// the battle previews the next stance.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// The data is the stance list, one basic attack name per stance ("default" keeps the attack the
// character has anyway); a scalar is a list of one.
class MonkStances : public DeriveComponentWithBoilerplate<MonkStances, Passive, class_id::MonkStances> {
public:
    void OnInit() override { priority = -1; }
    void OnSpawnIn() override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;

    // Takes the stance; false when it is the current one.
    bool SwitchTo(int32_t new_stance);
    // How many stances the data lists (0 for none).
    int32_t count() const;
    // The stance after the current one, wrapping (0 when the list is empty).
    int32_t next() const;
    // The entry of a stance: the attack name it gives, "default" for none.
    std::string entry(int32_t index) const;

    int32_t stance = 0;
};

// The owner's stances, any of them (live or not), or null.
MonkStances* monk_stances_of(const Character* c);

// Their bundle while the owner's stances are melee (0) or ranged (1). Without stances: while the
// basic attack is a ranged one, or a direct physical one.
template <class Self, int32_t Id, int32_t Stance>
class PassiveWhileInMonkStance : public DeriveComponentWithBoilerplate<Self, ConditionalPassive, Id> {
public:
    bool CheckCondition() override;
    // The stances found once and kept; a handle notices when they go, and the lookup runs again.
    PooledHandle<MonkStances> stances;
};
class PassiveWhileInMonkMeleeStance
    : public PassiveWhileInMonkStance<PassiveWhileInMonkMeleeStance, class_id::PassiveWhileInMonkMeleeStance, 0> {};
class PassiveWhileInMonkRangedStance
    : public PassiveWhileInMonkStance<PassiveWhileInMonkRangedStance, class_id::PassiveWhileInMonkRangedStance, 1> {};

// Their bundle only while the battle previews the melee (ranged) stance of the next switch.
template <class Self, int32_t Id>
class PassiveWhilePreviewingMonkStance : public DeriveComponentWithBoilerplate<Self, ConditionalPassive, Id> {
public:
    bool CheckCondition() override { return previewing; }
    bool previewing = false;
};
class PassiveWhilePreviewingMonkMeleeStance
    : public PassiveWhilePreviewingMonkStance<PassiveWhilePreviewingMonkMeleeStance, class_id::PassiveWhilePreviewingMonkMeleeStance> {};
class PassiveWhilePreviewingMonkRangedStance
    : public PassiveWhilePreviewingMonkStance<PassiveWhilePreviewingMonkRangedStance, class_id::PassiveWhilePreviewingMonkRangedStance> {};

// Sets (or clears) the previewing flag of every live previewing passive of one kind on the
// character's entity (ranged: the ranged kind), each re-testing its condition and counting a
// refresh of the character's abilities.
void set_monk_stance_preview(Character* c, bool ranged, bool on);

// The instant statuses: to the next stance, to melee, to ranged (on the target); to melee or
// ranged on the attacker whose hit carried them, which with amount 1 may also strike again.
void monk_stance_switch(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void stance_switch_to_melee(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void stance_switch_to_ranged(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void stance_switch_to_melee_on_connect(DamageInstance* damage, Character* target, Character* source, int amount,
                                       const RukObject& data);
void stance_switch_to_ranged_on_connect(DamageInstance* damage, Character* target, Character* source, int amount,
                                        const RukObject& data);

}  // namespace brennic::passives
