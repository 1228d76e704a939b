// Statuses and passives that answer what an enemy has just decided to do, before it is done: a
// spell cancelled (its caster still pays), an ally about to be struck guarded or swapped out of the
// way, and a jump out of an area about to be struck.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace decision_detail {
// An enemy of the owner has decided to use an ability, and the owner can move to answer it (it is
// neither immobile nor stunned).
bool enemy_casts(const Passive& p, Character* decider, const TurnAction& action);
// The ability of the data's "ability" (or the fallback) made for the owner and kept with its
// abilities for the rest of the battle; null when no ability has that name.
Ability* make_owned_ability(Character* owner, const RukObject* data, const std::string& fallback);
}  // namespace decision_detail

// Cancels the next spell an enemy decides to cast; a stack a spell. The owner stands primed while
// it waits.
class Counterspell : public DeriveComponentWithBoilerplate<Counterspell, Status, class_id::Counterspell> {
public:
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
    void late_update() override;
};

// When an enemy decides on a cast whose area holds an ally of the owner, the owner uses its guard
// ability ("ability", "BodyGuardSwap" by default) on that ally first; a stack an interception.
class BodyGuard : public DeriveComponentWithBoilerplate<BodyGuard, Status, class_id::BodyGuard> {
public:
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
};

// When an enemy decides on a cast whose area holds the owner, the owner first jumps with its jump
// ability ("ability", "ShadowstepDodge" by default) to a cell out of that area where it can; a
// stack a jump. The jump ability is the owner's while the status lasts.
class BackflipWhenTargeted
    : public DeriveComponentWithBoilerplate<BackflipWhenTargeted, Status, class_id::BackflipWhenTargeted> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
    Ability* jump_ability = nullptr;
};

// As BackflipWhenTargeted with a "chance" (50%) a time, skewed by the owner's luck, and no count.
class ChanceToBackflip : public DeriveComponentWithBoilerplate<ChanceToBackflip, Passive, class_id::ChanceToBackflip> {
public:
    void OnInit() override;
    void OnRemove() override { jump_ability = nullptr; }
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
    Ability* jump_ability = nullptr;
};

// When an enemy decides on a cast whose area holds an ally of the owner that "target_filter"
// admits ("any", or a definition name's beginning or a tag), the owner first uses "ability" on
// that ally where the ability reaches it.
class ProtectTargetedAllies
    : public DeriveComponentWithBoilerplate<ProtectTargetedAllies, Passive, class_id::ProtectTargetedAllies> {
public:
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
};

// When an enemy decides on a cast whose area holds the owner, the owner first jumps with its own
// "ability" to a cell out of that area where it can, else to any cell the jump reaches.
class DodgeWhenTargeted : public DeriveComponentWithBoilerplate<DodgeWhenTargeted, Passive, class_id::DodgeWhenTargeted> {
public:
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
};

}  // namespace brennic::passives
