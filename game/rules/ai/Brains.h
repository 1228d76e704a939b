// The brains that decide without the player: the ordinary enemy AI (GenericBrain), the random
// one, the dice enemy's and the one that always ends its turn; and the table that makes every
// brain class by its data name.
#pragma once

#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"

namespace brennic::ai {

// Picks the best of its usable abilities under its weights, moving first when that helps.
class GenericBrain : public DeriveComponentWithBoilerplate<GenericBrain, Brain, 1017> {
public:
    TurnAction ChooseAction() override;
};

// A random usable ability at a random target.
class RandomBrain : public DeriveComponentWithBoilerplate<RandomBrain, Brain, 1524> {
public:
    TurnAction ChooseAction() override;

private:
    // The character's spells and attacks, and its passives, whose icon the art lacks.
    void report_missing_icons() const;
};

// A two-part dice enemy: it attacks or rolls; on its second kind of turn it takes its die back
// and uses the ability of the rolled face.
class DicerBrain : public DeriveComponentWithBoilerplate<DicerBrain, Brain, 734> {
public:
    void ReadBrainData(const RukObject& data) override;
    void OnBeginTurn() override;
    void OnEndTurn() override { dice_index = 0; }
    TurnAction ChooseAction() override;

    int32_t dice_index = 0;
    Ability* roll_ability = nullptr;
    Ability* absorb_ability = nullptr;
    SpeculativeAbilityMetric post_absorb_metric;
    std::vector<Ability*> dice_abilities;
};

// Always ends its turn.
class NoBrain : public DeriveComponentWithBoilerplate<NoBrain, Brain, 1362> {};

// Makes the brain of a class name for a character and sets it up from the character's "ai"
// data. Null for a name that is no brain class, which is warned of ("NO BRAIN NAMED "), and,
// without a warning, while the character's entity is being destroyed. An unknown weight preset
// is warned of and the brain keeps the default weights of that kind.
Brain* make_brain(const std::string& class_name, Character* owner, const RukObject& ai_data);
// The brain class names, in byte order.
std::vector<std::string> brain_class_names();
// Makes the character set-up attach brains through make_brain.
void install_brains();

}  // namespace brennic::ai
