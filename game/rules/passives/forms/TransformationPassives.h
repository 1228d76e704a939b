// The moments a character turns into another definition: when it dies (its successor spawned by
// the passive itself, at once or when the corpse goes), when its buddy dies, after some of its
// turns, when enough of a status piles up, or when an element acts on it. The change itself is
// characters::TransformCharacter.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

namespace transformation_detail {
// A key read as text (a string, number or bool), one entry drawn at random when it holds a list,
// else the fallback.
std::string text_or_pick(const RukObject& key, const std::string& fallback);
// The turn-order rule a key names ("keep_turns" when it names none).
battlefield::TurnControl::SpawnIn spawn_mode(const RukObject& key);
// The death transformation's first steps: the owner steps off its cell, its successor is made
// there and takes its side and its place in the turn order. Null when nothing could be made.
Character* spawn_successor(Passive& p);
// Hands the push under way of `from` to `to` (all of its bookkeeping), queued at once.
void hand_over_knockback(Character& from, Character& to);
// The steps after the successor stands: every character hears of the change.
void announce(Character& from, Character& to);
}  // namespace transformation_detail

// Dying leaves no corpse for long: when it pops, the data's "obj" stands in its place. The dead
// owner keeps its place in the turn order meanwhile.
class TransformOnDeath : public DeriveComponentWithBoilerplate<TransformOnDeath, Passive, class_id::TransformOnDeath> {
public:
    void OnInit() override;
    void on_enable() override;
    void on_disable() override;
    void OnOwnCorpsePop() override;

private:
    void set_owner_flags(bool on);
};

// The successor stands at the moment of death; a push of the killing blow moves it instead.
class TransformOnDeathImmediately
    : public DeriveComponentWithBoilerplate<TransformOnDeathImmediately, Passive, class_id::TransformOnDeathImmediately> {
public:
    void OnInit() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnKnockedBack(const DamageInstance& damage) override;
    PooledHandle<Character> successor;
};

// When its buddy dies the owner turns into the data's definition, keeping its damage, and the
// buddy's corpse goes.
class TransformWhenBuddyDies
    : public DeriveComponentWithBoilerplate<TransformWhenBuddyDies, Passive, class_id::TransformWhenBuddyDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};

// Enough stacks of the statuses of one class turn the owner.
class TransformOnStatusThreshold
    : public DeriveComponentWithBoilerplate<TransformOnStatusThreshold, Passive, class_id::TransformOnStatusThreshold> {
public:
    void late_update() override;
};

// An element acting on the owner turns it, keeping its turns and damage; the new form feels the
// same elements.
class TransformOnElementInfluence
    : public DeriveComponentWithBoilerplate<TransformOnElementInfluence, Passive, class_id::TransformOnElementInfluence> {
public:
    void OnInit() override;
    void OnElementInfluence(const ElementList& elements) override;
    battlefield::Element element = battlefield::Element::none;
};

class TransformOnElementInfluencex
    : public DeriveComponentWithBoilerplate<TransformOnElementInfluencex, TransformOnElementInfluence,
                                            class_id::TransformOnElementInfluencex> {};

// A cocoon's count of turns ("turns": a number, or the lowest and highest of a random count); at
// its end the owner turns into "object", after its "animation" when the data names one.
template <class Self, int32_t Id> class TimedTransformation : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void start() override;
    void OnInit() override;

protected:
    void count_down();
};

class TransformInXTurns : public TimedTransformation<TransformInXTurns, class_id::TransformInXTurns> {
public:
    void OnTurnBeginQueued() override { count_down(); }
};

class TransformAfterXTurns : public TimedTransformation<TransformAfterXTurns, class_id::TransformAfterXTurns> {
public:
    void OnTurnEndQueued() override { count_down(); }
};

}  // namespace brennic::passives
