/*
 * Changes a status application while it is still a name and an amount, both passed by reference
 * through the apply and receive hooks. Amplifiers and doublers alter the amount, while the
 * carefulness and blocking passives cancel by renaming to "None". The kind of a status is judged
 * from its name together with a count, so the sign of an amount can matter.
 */
#include "game/rules/passives/defence/StatusApplicationModifiers.h"

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

int sign_of(int v) { return (v > 0) - (v < 0); }

// Statuses that may be purged and are a buff or a debuff: the carefulness passives look at no
// others.
bool careful_about(const std::string& name) {
    const unsigned flags = get_status_flags(name);
    if (flags & (Status::Unpurgeable | Status::Unstrippable)) return false;
    const StatusType type = get_status_type(name);
    return type == StatusType::Buff || type == StatusType::Debuff;
}

// A target that is neither ally nor enemy gets the status unchanged, as does any target when
// careful_about turns the status down.
void keep_sides_apart(const Passive* p, const Character* target, std::string& name, int amount) {
    if (!p->owner || !careful_about(name)) return;
    if (p->owner->IsAlly(target) && IsDebuffStatusName(name, amount)) name = "None";
    else if (p->owner->IsEnemy(target) && IsBuffStatusName(name, amount)) name = "None";
}

}  // namespace

// Applications without a damage record share the key -2 in place of a hit id, so for one character
// they are raised once in total until update() clears the set.
template <class Self, int32_t Id, AmplifyRule Rule, bool Received>
void StatusAmplifier<Self, Id, Rule, Received>::amplify(const Character* who, const std::string& name, int& amount,
                                                        const DamageInstance* damage) {
    int added = 0;
    if constexpr (Rule == AmplifyRule::named) {
        // The named rule matches the exact name and adds its stacks as written, without the
        // amplifiable test or the sign handling of the other rules.
        if (name != this->data->child("status").get_string_or("")) return;
        added = this->data->child("addstacks").get_int_or(1);
    } else {
        const bool kind = Rule == AmplifyRule::debuffs ? IsDebuffStatusName(name, amount) : IsBuffStatusName(name, amount);
        if (!kind || !IsAmplifiableStatusName(name)) return;
        // The added stacks follow the sign of the amount, so with 1 stack 2 becomes 3 and a
        // removal of -2 becomes -3.
        added = this->data->child("stacks").get_int_or(1) * sign_of(amount);
    }
    // The pair is only used up by an application that qualifies.
    if (!amplified_pairs.emplace(damage ? damage->id : -2, who).second) return;
    amount += added;
}

// The inline hooks in the header call amplify, whose body is defined here, so a new amplifier
// class needs its own line in this list.
template class StatusAmplifier<AmplifyStatus, class_id::AmplifyStatus, AmplifyRule::named, false>;
template class StatusAmplifier<AmplifyNegativeStatus, class_id::AmplifyNegativeStatus, AmplifyRule::debuffs, false>;
template class StatusAmplifier<AmplifyPositiveStatus, class_id::AmplifyPositiveStatus, AmplifyRule::buffs, false>;
template class StatusAmplifier<AmplifyReceivedNegativeStatus, class_id::AmplifyReceivedNegativeStatus, AmplifyRule::debuffs, true>;
template class StatusAmplifier<AmplifyReceivedPositiveStatus, class_id::AmplifyReceivedPositiveStatus, AmplifyRule::buffs, true>;

template <class Self, int32_t Id, bool Debuffs>
void ReceivedStatusDoubler<Self, Id, Debuffs>::OnReceiveStatus(Character*, std::string& name, int& amount, const RukObject*,
                                                               DamageInstance*) {
    // The kind is judged by the passive's own count, so a removal doubles as an addition does.
    const bool kind = Debuffs ? IsDebuffStatusName(name, this->stacks) : IsBuffStatusName(name, this->stacks);
    if (!kind || !IsAmplifiableStatusName(name)) return;
    // If every copy acted, the factors would multiply each other. Copies with 1 and 2 stacks give
    // one factor of 1 + 1 + 2 = 4, so an amount of 3 becomes 12.
    if (!this->IsFirstWithStackKey("same_type")) return;
    int m = 1 + this->stacks;
    for (Passive* other : this->GetAllWithStackKey("same_type", true)) m += other->stacks;
    amount *= m;
}

template class ReceivedStatusDoubler<DoubleReceivedPositiveStatus, class_id::DoubleReceivedPositiveStatus, false>;
template class ReceivedStatusDoubler<DoubleReceivedNegativeStatus, class_id::DoubleReceivedNegativeStatus, true>;

void StatusCarefulness::OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject*, DamageInstance*) {
    // What the owner applies to itself is left to SelfStatusCarefulness.
    if (target == owner) return;
    keep_sides_apart(this, target, name, amount);
}

void SelfStatusCarefulness::OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject*,
                                          DamageInstance*) {
    // Does not ask careful_about, so debuffs that cannot be purged are cancelled as well.
    if (target == owner && IsDebuffStatusName(name, amount)) name = "None";
}

void BasicAttackStatusCarefulness::OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject*,
                                                 DamageInstance* damage) {
    // A status that comes without a damage record, or with one no ability made, passes untouched.
    if (!damage || !damage->ability || !damage->ability->IsBasicAttack(false)) return;
    keep_sides_apart(this, target, name, amount);
}

void BlockNegativeStatus::OnReceiveStatus(Character*, std::string& name, int& amount, const RukObject* status_data,
                                          DamageInstance*) {
    if (!owner || !IsDebuffStatusName(name, amount) || !IsPurgeableStatusName(name)) return;
    const double p = status_data ? status_data->child("chance").get_percent_or(1.0) : 1.0;
    // The chance comes from the application's data, not the passive's; at 0.25 a roll below 0.25
    // cancels the status. The owner's luck enters the roll negated.
    if (random_luck_roll(-owner->luck_bonus, thread_random) < p) name = "None";
}

}  // namespace brennic::passives
