/*
 * Swaps ability names while the owner is dead and lets the owner's own names stand again once it
 * is back. late_update compares the owner's dead flag with the last one seen and asks for a
 * rebuild on a change; the Override hooks then write the replacement names, or nothing for a
 * living owner. DeadAltAbility only sets up a DeadAltAbility_Internal and removes itself. That
 * second passive remembers which spell it belongs to, and can carry a charge between the spell and
 * its alternative through the cast and refresh hooks.
 */
#include "game/rules/passives/abilities/DeadAbilities.h"

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveByName.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace dead_abilities {

bool is_text(const RukObject* d) {
    return d && (d->type == RukObject::Type::String || d->type == RukObject::Type::Number || d->type == RukObject::Type::Bool);
}

// A spell the dead owner keeps: a name no ability is defined by, "None", or one cast while dead.
bool replaceable(const std::string& name) {
    if (name == "None") return false;
    const RukObject& definition = abilities::ability_definitions().child(name);
    if (!definition.exists()) return false;
    const RukObject& allowed = definition.child("cost").child("can_cast_while_dead");
    // Only a bool that is true keeps the spell. An absent entry, or a number such as 1, leaves it
    // replaceable.
    return !(allowed.type == RukObject::Type::Bool && allowed.bool_value);
}

// Dying and coming back both rebuild the abilities; the name hooks decide what the owner gets.
void watch(Character* o, bool& was_dead) {
    // was_dead starts out false, so a passive that arrives on an owner already dead asks for a
    // rebuild at its first late_update.
    if (!o || o->dead == was_dead) return;
    o->recompute_item_effects();
    was_dead = o->dead;
}

}  // namespace dead_abilities

namespace da = dead_abilities;

template <class Self, int32_t Id, DeadSlot Slot> void ReplaceWhenDead<Self, Id, Slot>::OnInit() {
    Passive::OnInit();
    this->refreshes_item_effects = true;
    // The hooks have work to do only while the owner is dead, so the passive must stay active
    // then.
    this->active_while_dead = true;
    // Sorts it after passives of lower priority, so that it replaces the names they have chosen.
    this->priority = 999;
}

template <class Self, int32_t Id, DeadSlot Slot> void ReplaceWhenDead<Self, Id, Slot>::late_update() {
    if (!this->removed) da::watch(this->owner, was_dead);
}

template <class Self, int32_t Id, DeadSlot Slot> std::string ReplaceWhenDead<Self, Id, Slot>::replacement() const {
    return da::is_text(this->data) ? this->data->get_string_or("") : std::string();
}

template <class Self, int32_t Id, DeadSlot Slot>
void ReplaceWhenDead<Self, Id, Slot>::OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) {
    // Slot is fixed for each class at compile time: the spells form leaves the basic abilities
    // alone, and the other two leave the spells and the bonus ability alone.
    if constexpr (Slot == DeadSlot::spells) return;
    if (!this->owner || !this->owner->dead) return;
    (Slot == DeadSlot::move ? basic_move : basic_attack) = replacement();
}

template <class Self, int32_t Id, DeadSlot Slot>
void ReplaceWhenDead<Self, Id, Slot>::OverrideSpells(std::vector<std::string>& spells) {
    if constexpr (Slot != DeadSlot::spells) return;
    if (!this->owner || !this->owner->dead) return;
    for (std::string& name : spells)
        if (da::replaceable(name)) name = replacement();
}

template <class Self, int32_t Id, DeadSlot Slot>
void ReplaceWhenDead<Self, Id, Slot>::OverrideBonusAbility(std::string& bonus_ability) {
    if constexpr (Slot != DeadSlot::spells) return;
    if (this->owner && this->owner->dead && da::replaceable(bonus_ability)) bonus_ability = replacement();
}

// The member functions are defined in this source file, so each form has to be instantiated here
// for other files to link against it. A new form needs its own line.
template class ReplaceWhenDead<ReplaceBasicMoveWhenDead, class_id::ReplaceBasicMoveWhenDead, DeadSlot::move>;
template class ReplaceWhenDead<ReplaceBasicAttackWhenDead, class_id::ReplaceBasicAttackWhenDead, DeadSlot::attack>;
template class ReplaceWhenDead<ReplaceSpellsWhenDead, class_id::ReplaceSpellsWhenDead, DeadSlot::spells>;

void DeadAltAbility::start() {
    Passive::start();
    Ability* linked = granting_ability;
    if (Passive* made = owner ? attach_passive_of_class("DeadAltAbility_Internal", owner, RukObject::shared_null, false) : nullptr;
        made && made->has_type(class_id::DeadAltAbility_Internal)) {
        const RukObject& d = data ? *data : RukObject::shared_null;
        const RukObject& keep = d.child("retain_charge");
        const RukObject& alternative = d.child("ability");
        // A mod's entry without its alternative gives the dead cat nothing rather than stopping the game.
        if (alternative.type != RukObject::Type::String)
            Logger::warning("DeadAltAbility" + std::string(owner ? " of " + owner->name : "") +
                                ": no \"ability\" named; the spell has no alternative",
                            "Passive");
        static_cast<DeadAltAbility_Internal*>(made)->Setup(linked, alternative.get_string_or(""),
                                                           keep.type == RukObject::Type::Bool && keep.bool_value);
    }
    // Runs whether or not the other passive could be made, since this one has nothing left to do.
    Remove();
}

void DeadAltAbility_Internal::Setup(Ability* linked, const std::string& alternative, bool keep_charge) {
    retain_charge = keep_charge;
    // With no spell or no alternative there is nothing to swap, so the passive goes before it
    // touches any other one for the slot.
    if (!linked || alternative.empty()) {
        Remove();
        return;
    }
    alt_name = alternative;
    slot = linked->GetSlotInfo();
    if (slot.slot < 0) {
        Remove();
        return;
    }
    // One alternative a spell slot: the newest wins.
    if (owner && owner->entity)
        for (Component* c : owner->entity->components)
            if (c && c != this && !c->destroyed && c->has_type(class_id::DeadAltAbility_Internal)) {
                auto* other = static_cast<DeadAltAbility_Internal*>(c);
                if (!other->removed && other->slot == slot) other->Remove();
            }
    if (owner) owner->recompute_item_effects();
    refreshes_item_effects = true;
    active_while_dead = true;
}

void DeadAltAbility_Internal::late_update() {
    if (!removed) da::watch(owner, was_dead);
}

void DeadAltAbility_Internal::OverrideSpells(std::vector<std::string>& spells) {
    // Slots 0 to 3 are places in the spell list; slot 4 is the bonus ability, handled in the next
    // hook.
    if (!owner || !owner->dead || slot.slot < 0 || slot.slot > 3) return;
    const auto at = static_cast<size_t>(slot.slot);
    // The name must still be the linked spell's, so a slot that meanwhile holds another spell is
    // left alone.
    if (at < spells.size() && spells[at] == slot.name) spells[at] = alt_name;
}

void DeadAltAbility_Internal::OverrideBonusAbility(std::string& bonus_ability) {
    if (owner && owner->dead && slot.slot == 4 && bonus_ability == slot.name) bonus_ability = alt_name;
}

// Notes the charge counter of the spell or of its alternative at a cast, for OnRefreshAbility to
// hand to the other. Abilities without a charge cost are passed over.
void DeadAltAbility_Internal::OnCastAbility(Ability* ability) {
    if (!retain_charge || !ability || ability->cost_info.charge <= 0) return;
    const AbilitySlotInfo info = ability->GetSlotInfo();
    if (info == slot) saved_charge = ability->charge_counter;
    else if (info == AbilitySlotInfo{alt_name, slot.slot}) saved_alt_charge = ability->charge_counter;
}

void DeadAltAbility_Internal::OnRefreshAbility(Ability* ability) {
    if (!retain_charge || !ability || ability->cost_info.charge <= 0) return;
    const AbilitySlotInfo info = ability->GetSlotInfo();
    // The charges cross over: the spell takes the alternative's and the alternative the spell's.
    // If the spell was cast with its counter at 2, saved_charge is 2, and the alternative's next
    // refresh sets its counter to 2 and saved_charge back to -1. Since -1 means nothing saved, a
    // saved 0 is still carried over.
    if (info == slot && saved_alt_charge >= 0) {
        ability->charge_counter = saved_alt_charge;
        saved_alt_charge = -1;
    } else if (info == AbilitySlotInfo{alt_name, slot.slot} && saved_charge >= 0) {
        ability->charge_counter = saved_charge;
        saved_charge = -1;
    }
}

// Drops charges not yet handed over, so that none saved before this turn began reaches a later
// refresh.
void DeadAltAbility_Internal::OnTurnBegin() {
    saved_charge = -1;
    saved_alt_charge = -1;
}

}  // namespace brennic::passives
