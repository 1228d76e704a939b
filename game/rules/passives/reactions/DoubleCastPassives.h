// A double-cast passive casts a qualifying ability of its owner a second time, right after the
// first cast has completed, at the same target (an ability aimed at a cell takes the candidate
// cell nearest to the old one). The family differs only in which abilities qualify.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The second cast of a repeat, once the first has completed (the action is marked as a repeat
// already). A stunned owner makes none. A cast aimed at a cell goes at the castable cell nearest
// the first one's, one of the nearest at random when they tie, and none when no cell is
// castable any more.
void queue_repeat_cast(Character* owner, Ability& ability, TurnAction repeat);

class DoubleCastSpellPassive
    : public DeriveComponentWithBoilerplate<DoubleCastSpellPassive, Passive, class_id::DoubleCastSpellPassive> {
public:
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    // Whether the cast of this ability is to be repeated: every ability.
    virtual bool ShouldDoubleCast(Ability* ability);

    Ability* pending_ability = nullptr;
    TurnAction saved_action;
};

// Spells that cost some mana, less than the stacks.
class DoubleCastSpellIfManaCostUnderThreshold
    : public DeriveComponentWithBoilerplate<DoubleCastSpellIfManaCostUnderThreshold, DoubleCastSpellPassive,
                                            class_id::DoubleCastSpellIfManaCostUnderThreshold> {
public:
    bool ShouldDoubleCast(Ability* ability) override;
};

// Abilities carrying the data's "tag", spells or not.
class DoubleCastTaggedSpells
    : public DeriveComponentWithBoilerplate<DoubleCastTaggedSpells, DoubleCastSpellPassive, class_id::DoubleCastTaggedSpells> {
public:
    bool ShouldDoubleCast(Ability* ability) override;
};

}  // namespace brennic::passives
