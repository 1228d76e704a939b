// Flowers and grass underfoot: passives that grow flowers where their owner stands or walks,
// healing on grass, and two battle-wide auras that draw strength or toughness from the flowers
// a character stands on.
#pragma once

#include <vector>

#include "game/rules/passives/Passive.h"

namespace brennic::battlefield {
class TacticsTile;
}

namespace brennic::passives {

// What the flowers under a character are worth (a flower 2, a tall flower 3); 0 for objects,
// inanimate things and the dead, which the flower auras pass over.
int count_flowers(Character* c);

// At one end of the owner's turn, by stacks: 1 blooms the tiles under it, 2 turns them into
// flowers (tall flowers stay), 3 or more into tall flowers, and exactly 4 also the four cells
// around its footprint.
template <class Derived, int32_t Id, bool AtBegin>
class FlowersOnTurn : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void OnTurnBegin() override {
        if constexpr (AtBegin) grow();
    }
    void OnTurnEnd() override {
        if constexpr (!AtBegin) grow();
    }
    void grow();
};
class FlowersOnBeginTurn : public FlowersOnTurn<FlowersOnBeginTurn, class_id::FlowersOnBeginTurn, true> {};
class FlowersOnEndTurn : public FlowersOnTurn<FlowersOnEndTurn, class_id::FlowersOnEndTurn, false> {};

// Flowers spring up wherever the owner steps, in a wider patch the more stacks its key holds.
class StackingFlowerTrail : public DeriveComponentWithBoilerplate<StackingFlowerTrail, Passive, class_id::StackingFlowerTrail> {
public:
    void OnMove() override;
};

// Each step heals the owner by its stacks for every cell of grass under it.
class GrassTileHealing : public DeriveComponentWithBoilerplate<GrassTileHealing, Passive, class_id::GrassTileHealing> {
public:
    void OnMove() override;
};

// Battle-wide: every character (the owner too) grows stronger by stacks for each flower point
// under it.
class FlowerPowerAuraStrength
    : public DeriveComponentWithBoilerplate<FlowerPowerAuraStrength, Passive, class_id::FlowerPowerAuraStrength> {
public:
    void OnInit() override;
    void CharacterInAuraModifyBaseStats(Character* in_aura) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
};

// Battle-wide: a hit on an ally of the owner is softened by stacks for each flower point under
// it, but never below 1.
class FlowerPowerAuraBrace : public DeriveComponentWithBoilerplate<FlowerPowerAuraBrace, Passive, class_id::FlowerPowerAuraBrace> {
public:
    void OnInit() override;
    void CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
};

}  // namespace brennic::passives
