/*
 * Answers a hit on the armour's owner with a small hit back at the source, carrying a status and
 * an element. Both armours go through strike_back once the incoming hit's statuses have been
 * applied, and differ in the numbers and in whether contact is needed. Elements acting on the
 * owner remove the armour or, for fire, feed it.
 */
#include "game/rules/passives/defence/StrikeBackArmours.h"

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace strike_back_detail {

void strike_back(Passive& armour, const DamageInstance& hit, int amount, const char* status, int status_stacks,
                 Element element, bool any_blow) {
    if (!any_blow && !hit.MakesContact()) return;
    TacticsObject* attacker = hit.source;
    // A hit from the owner's own grid object gets no answer, or the armour would punish its
    // wearer.
    if (!attacker || (armour.owner && attacker == armour.owner->grid_object)) return;
    // The armour's own hit, from the owner and built by nobody: no construct hooks run on it.
    DamageInstance answer = armour.Passive::MakeDamageInstance(amount, nullptr, true);
    // Added only when absent, so the answer does not carry the same status twice.
    if (!answer.HasEffect(status)) answer.AddEffect({status, status_stacks, 1.0, &RukObject::shared_null});
    answer.AddElement(element);
    attacker->ReceiveDamage(answer, false);
}

}  // namespace strike_back_detail

void IceArmor::OnAppliedStatuses(DamageInstance& damage) {
    strike_back_detail::strike_back(*this, damage, 2, "Freeze", 1, Element::ice);
}

void IceArmor::OnElementInfluence(const ElementList& elements) {
    if (elements.has(Element::fire) || elements.has(Element::heat)) Remove();
}

template <class Self, int32_t Id> void FireArmour<Self, Id>::OnAppliedStatuses(DamageInstance& damage) {
    strike_back_detail::strike_back(*this, damage, 3, "Burn", 3, Element::fire, answers_without_contact(damage));
}

template <class Self, int32_t Id> void FireArmour<Self, Id>::OnElementInfluence(const ElementList& elements) {
    // Water is tested first, so when water and wind act together the armour goes out.
    if (elements.has(Element::water)) {
        this->Remove();
    } else if (elements.has(Element::wind)) {
        // The count is raised directly, so OnStacksAdded has to be called by hand.
        this->stacks += 1;
        this->OnStacksAdded(1);
    }
}

bool FireArmor2::answers_without_contact(const DamageInstance& hit) const {
    return hit.ability && status_rules::is_blow(hit.type);
}

template class FireArmour<FireArmor, class_id::FireArmor>;
template class FireArmour<FireArmor2, class_id::FireArmor2>;

}  // namespace brennic::passives
