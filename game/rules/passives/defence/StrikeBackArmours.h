// Armour statuses that strike back at whoever hits their owner in close combat, with a hit of
// their own that carries a status and an element; they wear off a stack at each of the owner's
// turn starts and melt or drown in the elements that undo them.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace strike_back_detail {
// The owner's answer to a contact hit from another: `amount` of its own, carrying `status` with
// `status_stacks` and `element`, dealt to the hit's source object. `any_blow` answers a hit that
// makes no contact as well.
void strike_back(Passive& armour, const DamageInstance& hit, int amount, const char* status, int status_stacks,
                 Element element, bool any_blow = false);
}  // namespace strike_back_detail

// Freezes an attacker that touches the owner (2 damage, one Freeze); ice on the owner, and fire or
// heat acting on it melts the armour.
class IceArmor : public DeriveComponentWithBoilerplate<IceArmor, Status, class_id::IceArmor> {
public:
    void OnTurnBegin() override { RemoveStacks(1); }
    void OnAppliedStatuses(DamageInstance& damage) override;
    void OnElementInfluence(const ElementList& elements) override;
    ElementList get_elements() override { return ElementList(Element::ice); }
};

// Burns an attacker that touches the owner (3 damage, three Burn); fire on the owner, water
// acting on it puts the armour out and wind fans it by a stack.
template <class Self, int32_t Id> class FireArmour : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnTurnBegin() override { this->RemoveStacks(1); }
    void OnAppliedStatuses(DamageInstance& damage) override;
    void OnElementInfluence(const ElementList& elements) override;
    ElementList get_elements() override { return ElementList(Element::fire); }

protected:
    // Whether a hit that makes no contact is answered too.
    virtual bool answers_without_contact(const DamageInstance&) const { return false; }
};

class FireArmor : public FireArmour<FireArmor, class_id::FireArmor> {};

// Also burns whoever strikes the owner with an ability's damaging blow, from near or far.
class FireArmor2 : public FireArmour<FireArmor2, class_id::FireArmor2> {
protected:
    bool answers_without_contact(const DamageInstance& hit) const override;
};

}  // namespace brennic::passives
