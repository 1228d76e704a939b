// Passives that change what their owner may do in a turn: extra move or act points for every turn
// entry, once-per-fight limits lifted, and a chance to have an ability's charge back as it is cast.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The stacks as extra points of one kind, granted once for each turn entry (at the owner's turn
// begin, or at once when it arrives or is enabled during an entry it has not granted for yet), and
// taken back, never below 0, when it is disabled within that entry.
template <class Self, int32_t Id, bool Move>
class ExtraPoints : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override {
        Passive::OnInit();
        grant();
    }
    void on_enable() override {
        Passive::on_enable();
        grant();
    }
    void on_disable() override;
    void OnTurnBegin() override { grant(); }
    int64_t granted_turn = -1;

private:
    void grant();
    int32_t& points() const;
};
class ExtraMovePoints : public ExtraPoints<ExtraMovePoints, class_id::ExtraMovePoints, true> {};
class ExtraBasicAttacks : public ExtraPoints<ExtraBasicAttacks, class_id::ExtraBasicAttacks, false> {};

// Every ability it sees refreshed loses its limit of uses a fight and may be cast again a turn
// after each use.
class RemoveOncePerFightRestriction
    : public DeriveComponentWithBoilerplate<RemoveOncePerFightRestriction, Passive, class_id::RemoveOncePerFightRestriction> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// As a cast that needs charge starts, its chance (raised by the owner's luck, softened past
// "advantage_softcap") gives the ability its full charge back.
class AbilityChargeRefundChance
    : public DeriveComponentWithBoilerplate<AbilityChargeRefundChance, Passive, class_id::AbilityChargeRefundChance> {
public:
    void OnCastAbility(Ability* ability) override;
};

}  // namespace brennic::passives
