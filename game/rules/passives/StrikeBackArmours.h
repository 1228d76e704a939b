// Armour statuses that strike back at whoever hits their owner in close combat, with a hit of
// their own that carries a status and an element; they wear off a stack at each of the owner's
// turn starts and melt or drown in the elements that undo them.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Status.h"

namespace brennic::passives {

namespace strike_back_detail {
// The owner's answer to a contact hit from another: `amount` of its own, carrying `status` with
// `status_stacks` and `element`, dealt to the hit's source object.
void strike_back(Passive& armour, const DamageInstance& hit, int amount, const char* status, int status_stacks,
                 Element element);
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

}  // namespace brennic::passives
