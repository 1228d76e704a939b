// Battle objects that act on the characters over or in line with them: a poison patch that
// poisons what shares its cells and then goes, a launch pad that throws what stops on it, and a
// harpoon trap that fires along its facing when a character stops in its line, and a bait that
// draws the characters of its aura onto its cell.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/auras/AuraPassives.h"

namespace brennic::passives {

// Its statuses ("statuses", or the whole data) land on each grounded character sharing its
// cells that poison does not spare; the frame after it has touched someone, it dies.
class StatusOverlappingCharactersAndDie
    : public DeriveComponentWithBoilerplate<StatusOverlappingCharactersAndDie, Passive,
                                            class_id::StatusOverlappingCharactersAndDie> {
public:
    void OnInit() override { SetAuraRange(0, false); }
    void OnMove() override;
    void CharacterInAuraMove(Character* mover) override;
    void late_update() override;
    void affect(Character* c);
    bool triggered = false;
};

// A twister: whatever it touches, or what walks into it, is flung "min_dist" to "max_dist" cells
// away, landing for "damage"; as it moves it blows at its four neighbours, and it dies on touching
// a grounded character. Works while dead.
class TwisterFling : public DeriveComponentWithBoilerplate<TwisterFling, Passive, class_id::TwisterFling> {
public:
    void OnInit() override;
    void OnMove() override;
    void CharacterInAuraMove(Character* mover) override;
    void Fling(Character* c);
};

// Data: its pull radius. Whatever walks into its cells, or flies or is thrown within the radius of
// the point that far above it, is drawn in ("BlackHoleSuck") and falls out of the battle.
class BlackHolePassive : public DeriveComponentWithBoilerplate<BlackHolePassive, Passive, class_id::BlackHolePassive> {
public:
    void OnInit() override { SetAuraRange(0, false); }
    void CharacterInAuraMove(Character* mover) override { pull(mover); }
    void late_update() override;
    void pull(Character* c);
};

// A character that ends a move on the pad is thrown to a cell at most the stacks away.
class FlingObjectsOnTop : public DeriveComponentWithBoilerplate<FlingObjectsOnTop, Passive, class_id::FlingObjectsOnTop> {
public:
    void OnInit() override { SetAuraRange(0, false); }
    void CharacterInAuraEndMove(Character* mover) override;
};

// Watches the cells 2 to 9 away along the four axes; a character that ends a move first in the
// line of its facing draws a shot of "ability" (at most 5 between idle upkeeps, one at a time).
class HarpoonTrapPassive
    : public DeriveComponentWithBoilerplate<HarpoonTrapPassive, Passive, class_id::HarpoonTrapPassive> {
public:
    void OnInit() override;
    void CharacterInAuraEndMove(Character* mover) override;
    void OnEndMove() override;
    void OnIdleUpkeep() override;
    void check(Character* mover);
    void fire();
    bool hook_pending = false;
    // Nothing fires before the owner's first idle upkeep.
    bool busy = true;
    int32_t casts_this_upkeep = 0;
};

// Characters in its aura (the foes of the side that laid it, or everyone with "include_allies")
// whose walk reaches its cell walk onto it instead of choosing.
class BaitAura : public DeriveComponentWithBoilerplate<BaitAura, AuraBase, class_id::BaitAura> {
public:
    void start() override;
    TurnAction CharacterInAuraRequestAction(Character* in_aura) override;
    int16_t bait_faction = 0;
};

}  // namespace brennic::passives
