// Trappers: a character that strikes whoever steps into its reach, at once, and may hold the
// victim where it stands. Three kinds share one trap: the enemy passive (once in its life, and
// also after its own moves when its data asks), the status (once until the battle is next idle,
// one stack a strike) and the disguised trapper (whenever it is disguised; the strike unmasks it).
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

enum class TrapperKind { passive, status, disguised };

template <class Self, class Base, int32_t Id, TrapperKind Kind>
class TrapperLike : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    // A plus of the data's "range" around the owner (the disguised kind: the owner's cell and the
    // four next to it).
    void OnInit() override;
    void CharacterInAuraMove(Character* mover) override;
    // Strikes the victim now, or looks again a moment later while the victim is still on its way
    // across the owner's cells.
    void Trap(Character* victim);

protected:
    // Movement hooks wait until the owner has started and the battle has begun a turn.
    bool under_way() const;
    // Who qualifies as a victim: enemies, others only when "enemies_only" is false.
    bool qualifies(Character* mover) const;

private:
    void look_again_later(Character* victim);
    bool held_off_by_sharers(Character* victim) const;
    bool crossing_owner(Character* victim) const;
    std::string ability_name() const;
    Ability* strike_ability();
};

class Trapper : public TrapperLike<Trapper, Passive, class_id::Trapper, TrapperKind::passive> {
public:
    // With "on_self_move": after its own move it strikes a neighbour, an enemy before anyone else.
    void OnEndMove() override;
    bool triggered = false;
};

class Trapper_Status : public TrapperLike<Trapper_Status, Status, class_id::Trapper_Status, TrapperKind::status> {
public:
    // Armed again once the battle is idle: each stack is one strike.
    void OnIdleUpkeep() override { triggered = false; }
    bool triggered = false;
};

class DisguisedTrapper
    : public TrapperLike<DisguisedTrapper, Passive, class_id::DisguisedTrapper, TrapperKind::disguised> {};

}  // namespace brennic::passives
