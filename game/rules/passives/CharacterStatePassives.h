// Passives that shape what their owner is rather than react to single hits: its blind spots,
// knockback immunity, flight and height, the elements it carries, its tags and facing, and a
// stat bonus while its health is low. Most act while the owner recomputes its numbers.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

template <class Self, int32_t Id, auto Member, auto Value>
class CharacterFlagPassive : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void ModifyDerivedStats() override {
        if (this->owner) this->owner->*Member = Value;
    }
};

template <class Self, int32_t Id, auto Member, auto Value>
class ObjectFlagPassive : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void ModifyDerivedStats() override {
        if (this->owner && this->owner->grid_object) this->owner->grid_object->*Member = Value;
    }
};

// Reports one element of its owner, which also answers the owner's behaviour-bit queries.
template <class Self, int32_t Id, Element E>
class ElementPassive : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    ElementList get_elements() override { return ElementList(E); }
};

#define QUILL_CHARACTER_FLAG(Name, Member, Value) \
    class Name : public CharacterFlagPassive<Name, class_id::Name, &characters::Character::Member, Value> {};
#define QUILL_OBJECT_FLAG(Name, Member, Value) \
    class Name : public ObjectFlagPassive<Name, class_id::Name, &battlefield::TacticsObject::Member, Value> {};
#define QUILL_ELEMENT_PASSIVE(Name, E) class Name : public ElementPassive<Name, class_id::Name, Element::E> {};
#include "game/rules/passives/CharacterStatePassives.inc"
#undef QUILL_ELEMENT_PASSIVE
#undef QUILL_OBJECT_FLAG
#undef QUILL_CHARACTER_FLAG

// The data, when a number, is added to what an attacker's backstab multiplier is against the owner.
class BackstabWeakness : public DeriveComponentWithBoilerplate<BackstabWeakness, Passive, class_id::BackstabWeakness> {
public:
    void ModifyDerivedStats() override;
};

// The data's text joins the owner's tags (AddHiddenTag: and its hidden tags), once.
class AddTag : public DeriveComponentWithBoilerplate<AddTag, Passive, class_id::AddTag> {
public:
    void ModifyDerivedStats() override;
};
class AddHiddenTag : public DeriveComponentWithBoilerplate<AddHiddenTag, Passive, class_id::AddHiddenTag> {
public:
    void ModifyDerivedStats() override;
};

// The owner may turn again.
class UnlockOrientation : public DeriveComponentWithBoilerplate<UnlockOrientation, Passive, class_id::UnlockOrientation> {
public:
    void OnInit() override;
};

// While the owner's health is at most "threshold" (5): its stats and movement grow by the data's
// "strength", "dexterity" ... "luck" and "movement".
class StatsAtLowHealth : public DeriveComponentWithBoilerplate<StatsAtLowHealth, Passive, class_id::StatsAtLowHealth> {
public:
    void ModifyBaseStats() override;
    void ModifyDerivedStats() override;
    bool IsActive() override;
};

}  // namespace brennic::passives
