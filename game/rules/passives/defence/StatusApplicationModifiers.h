// Passives that change a status before it lands, through the receiving character's
// OnReceiveStatus and the applying character's OnApplyStatus: they amplify, double, cancel (by
// renaming to "None"), block or replace it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Which statuses an amplifier raises, and from which side it hears them.
enum class AmplifyRule { named, debuffs, buffs };

// Raises each qualifying application at most once per (hit, character) between two updates, so
// that one hit amplifies a status once for each target it reaches.
template <class Self, int32_t Id, AmplifyRule Rule, bool Received>
class StatusAmplifier : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject*, DamageInstance* damage) override {
        if constexpr (!Received) amplify(target, name, amount, damage);
    }
    void OnReceiveStatus(Character* applier, std::string& name, int& amount, const RukObject*, DamageInstance* damage) override {
        if constexpr (Received) amplify(applier, name, amount, damage);
    }
    void update() override { amplified_pairs.clear(); }

    std::set<std::pair<int64_t, const Character*>> amplified_pairs;

private:
    void amplify(const Character* who, const std::string& name, int& amount, const DamageInstance* damage);
};

class AmplifyStatus : public StatusAmplifier<AmplifyStatus, class_id::AmplifyStatus, AmplifyRule::named, false> {};
class AmplifyNegativeStatus
    : public StatusAmplifier<AmplifyNegativeStatus, class_id::AmplifyNegativeStatus, AmplifyRule::debuffs, false> {};
class AmplifyPositiveStatus
    : public StatusAmplifier<AmplifyPositiveStatus, class_id::AmplifyPositiveStatus, AmplifyRule::buffs, false> {};
class AmplifyReceivedNegativeStatus
    : public StatusAmplifier<AmplifyReceivedNegativeStatus, class_id::AmplifyReceivedNegativeStatus, AmplifyRule::debuffs, true> {};
class AmplifyReceivedPositiveStatus
    : public StatusAmplifier<AmplifyReceivedPositiveStatus, class_id::AmplifyReceivedPositiveStatus, AmplifyRule::buffs, true> {};

// Multiplies incoming buffs (or debuffs) by 1 plus the stacks of every copy of the same stack
// key; only the first copy acts.
template <class Self, int32_t Id, bool Debuffs>
class ReceivedStatusDoubler : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnReceiveStatus(Character* applier, std::string& name, int& amount, const RukObject* status_data,
                         DamageInstance* damage) override;
};
class DoubleReceivedPositiveStatus
    : public ReceivedStatusDoubler<DoubleReceivedPositiveStatus, class_id::DoubleReceivedPositiveStatus, false> {};
class DoubleReceivedNegativeStatus
    : public ReceivedStatusDoubler<DoubleReceivedNegativeStatus, class_id::DoubleReceivedNegativeStatus, true> {};

// The owner never debuffs its allies nor buffs its enemies.
class StatusCarefulness : public DeriveComponentWithBoilerplate<StatusCarefulness, Passive, class_id::StatusCarefulness> {
public:
    void OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject* status_data,
                       DamageInstance* damage) override;
};

// The owner never debuffs itself.
class SelfStatusCarefulness
    : public DeriveComponentWithBoilerplate<SelfStatusCarefulness, Passive, class_id::SelfStatusCarefulness> {
public:
    void OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject* status_data,
                       DamageInstance* damage) override;
};

// As StatusCarefulness, for what the owner's basic attacks carry.
class BasicAttackStatusCarefulness
    : public DeriveComponentWithBoilerplate<BasicAttackStatusCarefulness, Passive, class_id::BasicAttackStatusCarefulness> {
public:
    void OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject* status_data,
                       DamageInstance* damage) override;
};

// Purgeable debuffs are blocked with the chance their application's data names (always without).
class BlockNegativeStatus : public DeriveComponentWithBoilerplate<BlockNegativeStatus, Passive, class_id::BlockNegativeStatus> {
public:
    void OnReceiveStatus(Character* applier, std::string& name, int& amount, const RukObject* status_data,
                         DamageInstance* damage) override;
};

// Data: [replaced, replacement]. It sorts first, so the owner's other passives see the new name.
template <class Self, int32_t Id, bool Received>
class StatusReplacer : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override {
        // Anything but a list of two names replaces nothing.
        if (this->data->type == RukObject::Type::Array && this->data->child_count() == 2) {
            replaced_status = this->data->item(0).get_string_or("");
            replacement_status = this->data->item(1).get_string_or("");
        }
        this->priority = -999;
    }
    void OnApplyStatus(Character*, std::string& name, int&, const RukObject*, DamageInstance*) override {
        if (!Received && name == replaced_status) name = replacement_status;
    }
    void OnReceiveStatus(Character*, std::string& name, int&, const RukObject*, DamageInstance*) override {
        if (Received && name == replaced_status) name = replacement_status;
    }
    std::string replaced_status;
    std::string replacement_status;
};
class StatusReplacement : public StatusReplacer<StatusReplacement, class_id::StatusReplacement, false> {};
class ReceivedStatusReplacement : public StatusReplacer<ReceivedStatusReplacement, class_id::ReceivedStatusReplacement, true> {};

}  // namespace brennic::passives
