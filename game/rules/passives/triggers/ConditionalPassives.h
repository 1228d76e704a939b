// A passive that switches a bundle of other passives and statuses on and off while a condition
// about its owner holds. The bundle is its data's "passives"; the condition is the class, one
// CheckCondition each. Wrapped passives stay on the owner's entity, enabled only while the
// condition holds, and keep their own state across switches; statuses are applied afresh at each
// switch on and removed at each switch off.
#pragma once

#include <string>
#include <vector>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class ConditionalPassive : public DeriveComponentWithBoilerplate<ConditionalPassive, Passive, 553> {
public:
    void update() override { RefreshCondition(); }
    void on_enable() override;
    void on_disable() override;
    void OnInit() override;
    void OnRemove() override;
    bool IsActive() override { return active; }
    // The condition; the base always holds.
    virtual bool CheckCondition() { return true; }

    // Evaluates the condition and switches the bundle when the answer changed.
    void RefreshCondition();

    std::vector<PooledHandle<Passive>> wrapped_passives;
    std::vector<PooledHandle<Passive>> applied_statuses;
    std::vector<DamageInstance::StatusApplication> status_entries;
    bool active = true;
    bool wrap_while_dead = false;
    bool component_enabled = true;
};

// The tests that some plain passives of other families answer IsActive with.
bool owner_at_full_health(const Character* c);
bool owner_at_full_mana(const Character* c);

#define QUILL_CONDITION(Name)                                                                   \
    class Name : public DeriveComponentWithBoilerplate<Name, ConditionalPassive, class_id::Name> { \
    public:                                                                                     \
        bool CheckCondition() override;                                                         \
    };
QUILL_CONDITION(PassiveAtFullHealth)
QUILL_CONDITION(PassiveWhenAtFullMana)
QUILL_CONDITION(PassiveAtZeroMovement)
QUILL_CONDITION(PassiveWhenTheAlpha)
QUILL_CONDITION(PassiveIfEmptyWeapon)
QUILL_CONDITION(PassiveIfEmptyHead)
QUILL_CONDITION(PassiveIfEmptyNeck)
QUILL_CONDITION(PassiveIfEmptyFace)
QUILL_CONDITION(PassiveIfEmptyTrinket)
QUILL_CONDITION(PassiveIfAllArmorEmpty)
QUILL_CONDITION(PassiveIfHasWeapon)
QUILL_CONDITION(PassiveIfHasHead)
QUILL_CONDITION(PassiveIfHasNeck)
QUILL_CONDITION(PassiveIfHasFace)
QUILL_CONDITION(PassiveIfHasTrinket)
QUILL_CONDITION(PassiveIfAllArmorFull)
QUILL_CONDITION(PassiveWhileNotTakingTurn)
QUILL_CONDITION(PassiveIfWeaponIsUsable)
QUILL_CONDITION(PassiveIfFirstWithStackKey)
QUILL_CONDITION(PassiveWhileHasStatus)
QUILL_CONDITION(PassiveWhileNotHasStatus)
QUILL_CONDITION(PassiveWhileShielded)
QUILL_CONDITION(PassiveIfStrAuxEquals)
QUILL_CONDITION(PassiveWhileHasDurability)
QUILL_CONDITION(PassiveAtInjuryThreshold)
QUILL_CONDITION(PassiveAtHealthThreshold)
QUILL_CONDITION(PassiveAtManaThreshold)
#undef QUILL_CONDITION

class PassiveWhenOnTile : public DeriveComponentWithBoilerplate<PassiveWhenOnTile, ConditionalPassive, class_id::PassiveWhenOnTile> {
public:
    void OnInit() override;
    bool CheckCondition() override;
    std::vector<int32_t> tile_classes;
};

class PassiveWhenAffectedByElement
    : public DeriveComponentWithBoilerplate<PassiveWhenAffectedByElement, ConditionalPassive, class_id::PassiveWhenAffectedByElement> {
public:
    void OnInit() override;
    void OnElementInfluence(const ElementList&) override { RefreshCondition(); }
    bool CheckCondition() override;
    ElementList elements;
};

class PassiveWhenDead : public DeriveComponentWithBoilerplate<PassiveWhenDead, ConditionalPassive, class_id::PassiveWhenDead> {
public:
    void OnInit() override;
    bool CheckCondition() override;
    bool wait_for_animations = true;
    bool latched = false;
};

class PassiveAtStatThreshold
    : public DeriveComponentWithBoilerplate<PassiveAtStatThreshold, ConditionalPassive, class_id::PassiveAtStatThreshold> {
public:
    enum class Kind { AllAtLeast, AllAtMost, AnyAtLeast, AnyAtMost };
    void OnInit() override;
    bool CheckCondition() override;
    int32_t thresholds[7] = {0, 0, 0, 0, 0, 0, 0};
    Kind kind = Kind::AllAtLeast;
};

class PassiveUntilCastSpell : public DeriveComponentWithBoilerplate<PassiveUntilCastSpell, ConditionalPassive, class_id::PassiveUntilCastSpell> {
public:
    void OnCastAbility(Ability* ability) override;
    bool CheckCondition() override { return !done; }
    bool done = false;
};

class PassiveUntilGetKill : public DeriveComponentWithBoilerplate<PassiveUntilGetKill, ConditionalPassive, class_id::PassiveUntilGetKill> {
public:
    void OnKill(Character*) override { done = true; }
    bool CheckCondition() override { return !done; }
    bool done = false;
};

class PassiveAfterXKills : public DeriveComponentWithBoilerplate<PassiveAfterXKills, ConditionalPassive, class_id::PassiveAfterXKills> {
public:
    void OnKill(Character*) override { ++kills; }
    bool CheckCondition() override { return kills >= stacks; }
    int32_t kills = 0;
};

}  // namespace brennic::passives
