// Passives that make mana itself a trigger: a status list when mana is paid (by the owner or by an
// ally), when a turn ends on an exact amount, when a gain fills the owner's mana or would take it
// past the maximum. The list is the data's "statuses", else the whole data with the class's own
// keys passed over, applied with the owner as source. And the rewards of a full mana pool: free
// casts and stronger basic attacks; mana gained past the maximum banked against the next casts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// A fight-wide watch on the payments of the owner's allies: a payment of at least "threshold"
// (1) mana hands the list to the owner, or (ToSpender) to the ally who paid. The owner's own
// payments are not heard.
template <class Self, int32_t Id, bool ToSpender>
class AllySpendWatch : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    void CharacterInAuraSpendMana(Character* caster, Ability* ability, int& cost) override;
    int32_t threshold = 1;
};
class StatusWhenAllySpendsMana
    : public AllySpendWatch<StatusWhenAllySpendsMana, class_id::StatusWhenAllySpendsMana, false> {};
class StatusAllyWhenAllySpendsMana
    : public AllySpendWatch<StatusAllyWhenAllySpendsMana, class_id::StatusAllyWhenAllySpendsMana, true> {};

// A payment of the owner above 0 hands the list to every other living ally on the board, every
// stack once or (Scaled) times the mana paid.
template <class Self, int32_t Id, bool Scaled>
class AlliesOnSpendMana : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnSpendMana(Ability* ability, int& cost) override;
};
class StatusAlliesOnSpendMana
    : public AlliesOnSpendMana<StatusAlliesOnSpendMana, class_id::StatusAlliesOnSpendMana, false> {};
class ScaledStatusAlliesOnSpendMana
    : public AlliesOnSpendMana<ScaledStatusAlliesOnSpendMana, class_id::ScaledStatusAlliesOnSpendMana, true> {};

// At the owner's turn end with exactly "mana" mana, the list to the owner; active while the
// owner's mana is that amount. A data without a number under "mana" is warned of and reads 0.
class StatusOnTurnEndIfManaExact
    : public DeriveComponentWithBoilerplate<StatusOnTurnEndIfManaExact, Passive, class_id::StatusOnTurnEndIfManaExact> {
public:
    void OnInit() override;
    void OnTurnEnd() override;
    bool IsActive() override;
    int32_t mana = 0;
};

// The list to the owner when it starts the battle at full mana, and when a gain takes it from
// below its maximum to at least its maximum.
class StatusOnFullMana : public DeriveComponentWithBoilerplate<StatusOnFullMana, Passive, class_id::StatusOnFullMana> {
public:
    void OnBattleStart() override;
    void OnGainMana(int& amount) override;
};

// A gain that would take the owner's mana past its maximum: the list to the owner, once or
// (Scaled) times the mana beyond the maximum, never more than the gain.
template <class Self, int32_t Id, bool Scaled>
class OnOverMana : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnGainMana(int& amount) override;
};
class StatusOnOverMana : public OnOverMana<StatusOnOverMana, class_id::StatusOnOverMana, false> {};
class ScaledStatusOnOverMana : public OnOverMana<ScaledStatusOnOverMana, class_id::ScaledStatusOnOverMana, true> {};

// An ability's identity across refreshes: its definition name and slot code.
using SpellKey = std::pair<std::string, int32_t>;
SpellKey spell_key(const Ability* ability);

// At full mana, every ability of the owner is free until stacks spells have been paid in the
// battle, whether or not they were paid at full mana. Runs after the other cost changes.
class FreeSpellsAtFullMana
    : public DeriveComponentWithBoilerplate<FreeSpellsAtFullMana, Passive, class_id::FreeSpellsAtFullMana> {
public:
    void OnInit() override { priority = 9; }
    void OnRefreshAbility(Ability* ability) override;
    void OnSpendMana(Ability* ability, int& cost) override;
    bool IsActive() override;
    int32_t paid = 0;
};

// At full mana, each spell is free for its first stacks payments of the turn.
class EachSpellFreeAtFullMana
    : public DeriveComponentWithBoilerplate<EachSpellFreeAtFullMana, Passive, class_id::EachSpellFreeAtFullMana> {
public:
    void OnInit() override { priority = 9; }
    void OnTurnBegin() override { payments.clear(); }
    void OnRefreshAbility(Ability* ability) override;
    void OnSpendMana(Ability* ability, int& cost) override;
    bool IsActive() override;
    std::map<SpellKey, int32_t> payments;
};

// At full mana, the owner's basic attacks hit stacks times as hard and knock back stacks further.
class FullPower : public DeriveComponentWithBoilerplate<FullPower, Passive, class_id::FullPower> {
public:
    void OnRefreshAbility(Ability* ability) override;
    bool IsActive() override;
};

// Mana gained past the maximum is banked on every spell that costs mana and taken off that
// spell's cost until it is next cast.
class OverManaReducesManaCosts
    : public DeriveComponentWithBoilerplate<OverManaReducesManaCosts, Passive, class_id::OverManaReducesManaCosts> {
public:
    void OnGainMana(int& amount) override;
    void OnRefreshAbility(Ability* ability) override;
    void OnCastAbility(Ability* ability) override;
    std::map<SpellKey, int32_t> banked;
};

}  // namespace brennic::passives
