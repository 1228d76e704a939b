// Passives that take a turn out of the owner's hands: an ability used at every turn begin while
// it can be, a clock on the player's own choices, and the ability a mutation makes its owner use.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// At each turn begin the owner uses the data's ability, from where it stands or after a move, for
// as long as it finds a use for it that turn. An ability the owner lacks is made for it.
class MoveAndUseAbilityEachTurnBeginIfPossible
    : public DeriveComponentWithBoilerplate<MoveAndUseAbilityEachTurnBeginIfPossible, Passive,
                                            class_id::MoveAndUseAbilityEachTurnBeginIfPossible> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnTurnBegin() override { armed = true; }
    TurnAction OnCharacterRequestAction(Character* acting) override;
    Ability* created_ability = nullptr;
    bool armed = false;
};

// While the owner's player chooses, the data's seconds count down, each whole second shown above
// the owner with a sound; when they are gone the owner acts on its own. The clock starts full
// again at every new choice.
class RealTimePressure_OneUnit
    : public DeriveComponentWithBoilerplate<RealTimePressure_OneUnit, Passive, class_id::RealTimePressure_OneUnit> {
public:
    void OnInit() override;
    void update() override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    double full_length() const;
    double time_left = 0.0;
    bool waiting = false;
    int32_t next_count = 5;
    bool show_at_owner = false;
};

// An illusion counts the one it is an illusion of as an ally, and that one (or anyone, once the
// link is gone) does not go for it.
class SchizoIllusionAIModifier
    : public DeriveComponentWithBoilerplate<SchizoIllusionAIModifier, Passive, class_id::SchizoIllusionAIModifier> {
public:
    void OnInit() override;
    int TauntPriority(Character* asker) override;
};

// Exposed to mutation, the owner turns into the data's character (one of a list, drawn), keeping
// its place in the turn order, its damage and its shield. The AI's estimate of a mutating hit on
// it counts a strong buff for it.
class CanMutateTo : public DeriveComponentWithBoilerplate<CanMutateTo, Passive, class_id::CanMutateTo> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnElementInfluence(const ElementList& elements) override;
};

// Once exposed to mutation, the owner uses the data's ability ("ability", the data's own text, else
// its basic attack) on its own cell, once in the battle.
class MutateViaAbility : public DeriveComponentWithBoilerplate<MutateViaAbility, Passive, class_id::MutateViaAbility> {
public:
    void OnElementInfluence(const ElementList& elements) override;
    void OnPreIdleUpkeep() override;
    std::string ability_name() const;
    bool cast_queued = false;
    bool ability_used = false;
    bool exposed = false;

private:
    void cast();
};

// Every spell a cat casts from a spell slot (the owner's too) turns into a random unlocked one, of
// the next level when the cast one was above the first, while the stacks last.
class AlliesScrambleSpellAfterCast
    : public DeriveComponentWithBoilerplate<AlliesScrambleSpellAfterCast, Passive, class_id::AlliesScrambleSpellAfterCast> {
public:
    void OnInit() override;
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
};

}  // namespace brennic::passives
