// Statuses that take a character's turn or its movement away (stun, immobility, grappling,
// skipped and ended turns, sleep and drowsiness) or give it more turns (enrage). Each lasts by one
// of the shared rules (StatusRules.h); a stunned or sleeping character answers every action request
// with the end of its turn.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class Stun : public DeriveComponentWithBoilerplate<Stun, Status, class_id::Stun> {
public:
    void OnInit() override;
    void OnApplied() override;
    void OnTurnBeginQueued() override;
    void OnTurnEnd() override { TickDown(true); }
    TurnAction OnCharacterRequestAction(Character* acting) override;
    ElementList get_elements() override;
    // The owner shows its stunned state.
    void late_update() override;
};

class Immobile : public DeriveComponentWithBoilerplate<Immobile, Status, class_id::Immobile> {
public:
    void OnApplied() override;
    void OnTurnBeginQueued() override;
    void OnTurnEnd() override { TickDown(true); }
    ElementList get_elements() override;
};

// Immobile until something takes it away.
class PermanentImmobile : public DeriveComponentWithBoilerplate<PermanentImmobile, Status, class_id::PermanentImmobile> {
public:
    void OnApplied() override;
    ElementList get_elements() override;
};

class Grappled;

// The grappler's half of a hold: it lasts while the held character's Grappled does.
class Grappling : public DeriveComponentWithBoilerplate<Grappling, Status, class_id::Grappling> {
public:
    void late_update() override;
    PooledHandle<Grappled> grappled;
};

// Held in place by its source, which holds a Grappling for it, until the source lets go: it dies,
// leaves the grid or stands two cells or more away.
class Grappled : public DeriveComponentWithBoilerplate<Grappled, Status, class_id::Grappled> {
public:
    void OnInit() override;
    void OnApplied() override;
    ElementList get_elements() override;
    void late_update() override;
};

// Exerted: the turn after the one it arrived in is lost.
class SkipNextTurn : public DeriveComponentWithBoilerplate<SkipNextTurn, Status, class_id::SkipNextTurn> {
public:
    void OnInit() override;
    void OnTurnBeginQueued() override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    void OnTurnEnd() override { TickDown(true); }
    // The owner's turn began with the status present.
    bool armed = false;
};

class EndTurn : public DeriveComponentWithBoilerplate<EndTurn, Status, class_id::EndTurn> {
public:
    void OnInit() override;
    void OnTurnBegin() override { Remove(); }
    void OnTurnEnd() override { Remove(); }
    TurnAction OnCharacterRequestAction(Character* acting) override;
};

// In each of the owner's turns that began with it, the AI chooses the owner's actions (as a bonus
// turn under AI control does); a stack a turn.
class AIControlNextTurn : public DeriveComponentWithBoilerplate<AIControlNextTurn, Status, class_id::AIControlNextTurn> {
public:
    void OnTurnEnd() override { TickDown(true); }
    TurnAction OnCharacterRequestAction(Character* acting) override;
};

// What a sleeper and one paralysed in its sleep share: no actions, no misses against it.
template <class Self, int Id> class SleepLike : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    TurnAction OnCharacterRequestAction(Character* acting) override;
    ElementList get_elements() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

class Sleep : public SleepLike<Sleep, class_id::Sleep> {
public:
    // Stacks past this many are woken by one sum instead of a roll each.
    static constexpr int kRolledStacks = 100;
    static constexpr double kWakeChance = 0.25;

    void OnInit() override;
    void OnRemove() override;
    void OnTurnBeginQueued() override;
    void OnTurnEnd() override { TickDown(true); }
    void OnAppliedStatuses(DamageInstance& damage) override;
    // The owner shows its sleeping state.
    void late_update() override;

    // How many of `stacks` a blow wakes, for a sleeper whose luck modifier is `luck`: a roll per
    // stack up to kRolledStacks, the expected share of the rest.
    static int stacks_woken(int stacks, double luck);
};

// Asleep while a demon stands elsewhere on the board; its death, or its leaving, wakes the owner.
class SleepParalysis : public SleepLike<SleepParalysis, class_id::SleepParalysis> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnTurnBeginQueued() override;
    void OnTurnEnd() override { TickDown(true); }
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    void late_update() override;
    PooledHandle<Character> demon;
};

// Falls asleep at the end of the owner's turn, as deeply as its count.
class Drowsy : public DeriveComponentWithBoilerplate<Drowsy, Status, class_id::Drowsy> {
public:
    void OnTurnEndQueued() override;
};

// One extra turn at the end of each of the owner's turns, a stack each.
class Enrage : public DeriveComponentWithBoilerplate<Enrage, Status, class_id::Enrage> {
public:
    void OnTurnEndQueued() override;
};

}  // namespace brennic::passives
