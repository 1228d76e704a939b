// Statuses that change whose side a character fights on, or who chooses what it does: charms,
// possession, madness, fear, attraction, confusion and ostracism. The side a status gives holds
// only while it lives: every stat recompute starts from the character's base faction.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Fights for the side of whoever charmed it (a trap's hit: the trap's side; data may name the
// side), a boss only for itself; the AI plays a charmed cat of the player.
class Charmed : public DeriveComponentWithBoilerplate<Charmed, Status, class_id::Charmed> {
public:
    void ModifyDerivedStats() override;
    void OnStacksAdded(int added) override;
    void OnTurnEndQueued() override { TickDown(true); }
    TurnAction OnCharacterRequestAction(Character* acting) override;
    int32_t charm_faction = -1;
};

// Charmed for one completed ability, and never past the next idle upkeep.
class TempCharmed : public DeriveComponentWithBoilerplate<TempCharmed, Status, class_id::TempCharmed> {
public:
    void OnInit() override { priority = 100000; }
    void ModifyDerivedStats() override;
    void OnStacksAdded(int added) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override { Remove(); }
    TurnAction OnCharacterRequestAction(Character* acting) override;
    int32_t charm_faction = -1;
};

// Won over by a probe: it fights for its prober's side (a boss for itself), wears the probe's
// tail and no longer holds off its own side's defeat, until a body blow from one who still sees
// it as a friend knocks it back to its senses.
class ProbeCharmed : public DeriveComponentWithBoilerplate<ProbeCharmed, Status, class_id::ProbeCharmed> {
public:
    // The tail frame the probe's mark is drawn with.
    static constexpr int32_t kProbeTail = 1031;
    void ModifyDerivedStats() override;
    void OnStacksAdded(int added) override;
    void OnApplied() override;
    void OnAppliedStatuses(DamageInstance& damage) override;
    void OnRemove() override;
    void ApplyCatParts(CatPartsRecord& parts) override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    int32_t charm_faction = -1;
};

// Joins its charmer's side for good: the base faction itself changes, and outlives the status.
class PermanentCharm : public DeriveComponentWithBoilerplate<PermanentCharm, Status, class_id::PermanentCharm> {
public:
    void OnInit() override;
};

// Extra turns, one per stack added, in which the owner fights for its possessor's side; its own
// turns run as usual.
class Possessed : public DeriveComponentWithBoilerplate<Possessed, Status, class_id::Possessed> {
public:
    void OnStacksAdded(int added) override;
    void ModifyDerivedStats() override;
    void OnTurnEndQueued() override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    int32_t charm_faction = -1;

private:
    bool in_possessed_turn() const;
};

// Mad: it fights for nobody but itself, and the AI plays a mad cat of the player.
template <class Self, int Id> class MadnessLike : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void ModifyDerivedStats() override;
    // The AI of a mad character prefers hitting what stands close to the cell it casts from, and
    // casting from close to where it stands: a previewed hit weighs less with both distances.
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
};
class Madness : public MadnessLike<Madness, class_id::Madness> {
public:
    void OnInit() override { priority = 100001; }
    void OnTurnEndQueued() override;
    void OnStacksAdded(int added) override;
    bool permanent = false;
};
class TempMadness : public MadnessLike<TempMadness, class_id::TempMadness> {
public:
    void OnInit() override { priority = 100001; }
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override { Remove(); }
};
class PermanentMadness : public MadnessLike<PermanentMadness, class_id::PermanentMadness> {
public:
    void OnInit() override {
        priority = -1;
        removed_on_death = false;
    }
};

// Runs from its enemies with its basic move.
class Fear : public DeriveComponentWithBoilerplate<Fear, Status, class_id::Fear> {
public:
    // A frightened cat wears the face of terror, put on again at each of its turns.
    void OnInit() override;
    void OnRemove() override;
    void OnTurnBeginQueued() override;
    void OnTurnEnd() override { TickDown(true); }
    TurnAction OnCharacterRequestAction(Character* acting) override;
};

// Walks towards whoever applied it, until that one is gone.
class Attraction : public DeriveComponentWithBoilerplate<Attraction, Status, class_id::Attraction> {
public:
    void OnTurnBeginQueued() override;
    void OnTurnEnd() override { TickDown(true); }
    TurnAction OnCharacterRequestAction(Character* acting) override;
    void late_update() override;
};

// A counted cast may turn into a punch at itself (a third of the time at equal luck).
class Confusion : public DeriveComponentWithBoilerplate<Confusion, Status, class_id::Confusion> {
public:
    static constexpr double kSelfPunchChance = 0.33;
    void OnTurnEndQueued() override { TickDown(false); }
    void OnCastAbility(Ability* ability) override;
};
class PermanentConfusion : public DeriveComponentWithBoilerplate<PermanentConfusion, Confusion, class_id::PermanentConfusion> {
public:
    void OnTurnEndQueued() override { Status::OnTurnEndQueued(); }
};

// Nobody counts it as an ally while it lasts, though it still judges others by its own side.
class Ostracized : public DeriveComponentWithBoilerplate<Ostracized, Status, class_id::Ostracized> {
public:
    void ModifyDerivedStats() override;
    void OnTurnBeginQueued() override { TickDown(false); }
    int SelfTauntPriority(Character*) override { return 1; }
};

// Draws its enemies' blows for the whole battle, as a taunt would.
class TauntAlways : public DeriveComponentWithBoilerplate<TauntAlways, Passive, class_id::TauntAlways> {
public:
    int SelfTauntPriority(Character*) override { return 1; }
};

}  // namespace brennic::passives
