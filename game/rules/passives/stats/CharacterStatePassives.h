// Passives that shape what their owner is rather than react to single hits: its blind spots,
// knockback immunity, flight and height, the elements it carries, its tags and facing, and a
// stat bonus while its health is low. Most act while the owner recomputes its numbers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace faction_detail {
// Sets the passive's order first among its owner's and reads the faction its data names: -1,
// warned of, for a name no faction has.
int32_t read_brain_faction(Passive* p);
}  // namespace faction_detail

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
#include "game/rules/passives/stats/CharacterStatePassives.inc"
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

// The owner gains the stacks in mana whenever any character dies, but objects.
class GainManaWhenAnythingDies
    : public DeriveComponentWithBoilerplate<GainManaWhenAnythingDies, Passive, class_id::GainManaWhenAnythingDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};

// Every entry of the data attaches as a passive of the owner (PassiveGroup), or one entry drawn
// at random (RandomPassivePool).
class PassiveGroup : public DeriveComponentWithBoilerplate<PassiveGroup, Passive, class_id::PassiveGroup> {
public:
    void OnInit() override;
};
class RandomPassivePool : public DeriveComponentWithBoilerplate<RandomPassivePool, Passive, class_id::RandomPassivePool> {
public:
    void OnInit() override;
};

// Data [from to]: what the owner spawns by the name `from` comes as `to`.
class ReplaceSpawnedObjects
    : public DeriveComponentWithBoilerplate<ReplaceSpawnedObjects, Passive, class_id::ReplaceSpawnedObjects> {
public:
    void OnPreSpawnCharacter(std::string& character_name) override;
};

// The owner waits off the board when the battle starts; it takes no cell.
class StartOffMap : public DeriveComponentWithBoilerplate<StartOffMap, Passive, class_id::StartOffMap> {
public:
    void start() override;
    void OnPreBattleStart() override;

private:
    void leave_board();
};

// The owner's turns in the round grow by its stacks, spread among the others'.
class ExtraDispersedTurns
    : public DeriveComponentWithBoilerplate<ExtraDispersedTurns, Passive, class_id::ExtraDispersedTurns> {
public:
    void ModifyDerivedStats() override;
};

// The owner carries the element its data names; enabled again in a battle, it is touched by that
// element at once.
class InnateElement : public DeriveComponentWithBoilerplate<InnateElement, Passive, class_id::InnateElement> {
public:
    void OnInit() override;
    void on_enable() override;
    ElementList get_elements() override { return innate_elements; }
    ElementList innate_elements;
};

// Its owner lives on its shields alone: no health to lose, alive at 0 health while any shield is
// left, and brought back by a revival with none. It holds while the owner is dead, so that a
// revival finds it.
class NoHealthOnlyShield : public DeriveComponentWithBoilerplate<NoHealthOnlyShield, Passive, class_id::NoHealthOnlyShield> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
};

// The owner judges friend and foe as the faction its data names, whatever side it stands on.
template <class Self, int32_t Id>
class BrainFactionSetter : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override { brain_faction = faction_detail::read_brain_faction(this); }
    void ModifyDerivedStats() override {
        if (this->owner && brain_faction >= 0) this->owner->faction = static_cast<int16_t>(brain_faction);
    }
    // -1: the data names no faction, and the owner keeps its own.
    int32_t brain_faction = -1;
};
class SwitchBrainFaction : public BrainFactionSetter<SwitchBrainFaction, class_id::SwitchBrainFaction> {};
class BrainFactionOverride : public BrainFactionSetter<BrainFactionOverride, class_id::BrainFactionOverride> {};

// The owner judges friend and foe as the inverse of its faction: allies as enemies and the
// other way round.
class InvertBrainFaction : public DeriveComponentWithBoilerplate<InvertBrainFaction, Passive, class_id::InvertBrainFaction> {
public:
    void OnInit() override { priority = -1; }
    void ModifyDerivedStats() override;
};

// The owner takes the side its spawner judges by. A character an ability spawns is linked to its
// spawner only after its passives are set up, so it joins again as it enters the field.
class JoinSpawnerFaction : public DeriveComponentWithBoilerplate<JoinSpawnerFaction, Passive, class_id::JoinSpawnerFaction> {
public:
    void OnInit() override { join(); }
    void OnSpawnIn() override { join(); }

private:
    void join();
};

// The injury its data names is forced on (or spared) the owner when it dies.
template <class Self, int32_t Id>
class SpecificInjury : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override {
        this->active_while_dead = true;
        injury = this->data->get_string_or("");
    }
    std::string injury;
};
class PreventSpecificInjury : public SpecificInjury<PreventSpecificInjury, class_id::PreventSpecificInjury> {};
class ForceSpecificInjury : public SpecificInjury<ForceSpecificInjury, class_id::ForceSpecificInjury> {};

// A player's cat carrying it plays its turns by the AI's best choice; an enemy decides as ever.
class Uncontrollable : public DeriveComponentWithBoilerplate<Uncontrollable, Passive, class_id::Uncontrollable> {
public:
    TurnAction OnCharacterRequestAction(Character* acting) override;
};

// The dead owner comes back after "rounds" round ends (1) with "health" (a number, or "N%" of its
// maximum); copies on one owner count down together and revive it once, with their sum.
class DelayedAutoRevive : public DeriveComponentWithBoilerplate<DelayedAutoRevive, Passive, class_id::DelayedAutoRevive> {
public:
    void OnInit() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnRoundEnd() override;
    int32_t rounds_left = 0;
};

}  // namespace brennic::passives
