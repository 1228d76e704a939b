// The brain of enemies whose behaviour their data scripts: lists of pattern steps, one step per
// turn, taken in order and repeated. A step names what to try on that turn (the best of these
// abilities, all of them in order, move and then attack, nothing) and the brain turns it into
// actions with the shared choosers. Bonus turns and the turns at a round's start or end may have
// lists of their own; a fallback step covers turns on which the step finds nothing to do, and
// named virtual abilities let a step use an ability under weights of its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"

namespace brennic::ai {

class PatternBrain : public DeriveComponentWithBoilerplate<PatternBrain, Brain, 1452> {
public:
    enum StepType : int32_t {
        kDoNothing = 0,
        kMove = 1,
        kDo = 2,
        kDoPriorityAlternating = 3,
        kDoStrict = 4,
        kDoAll = 5,
        kDoAllShuffle = 6,
        kDoOne = 7,
        kDoRandom = 8,
        kDoBest = 9,
        kDoBestMultiple = 10,
    };
    // What the last call of a turn found: nothing yet, a move, an action, nothing (or a plain move).
    enum Result : int32_t { kNone = 0, kMoved = 1, kActed = 2, kNothing = 3 };

    struct VirtualAbility {
        Ability* ability = nullptr;
        SpeculativeAbilityMetric metric;
        Ability* move_for_ability = nullptr;
    };
    struct PatternStep {
        int32_t type = kMove;
        std::vector<PatternOption> options;
        bool move_then = false;
        bool consume_move = false;
        // A virtual ability's weights for the move of move_then; null for the brain's own.
        const SpeculativeAbilityMetric* move_metric = nullptr;
    };
    struct StepList {
        bool has_steps = false;
        // The step to use next; wraps around the steps (or stays on the last with "clamp_pattern").
        int32_t index = 0;
        std::vector<PatternStep> steps;
    };

    void ReadBrainData(const RukObject& data) override;
    void OnBeginTurn() override;
    void OnEndTurn() override;
    TurnAction ChooseAction() override;
    void OnAbilityReplaced(Ability* old_ability, Ability* new_ability) override;
    // Every list back to its first step, or to a random one with "randomize_pattern_start".
    void ResetPatternIndices();

    // Name order; the map owns the metrics that options and steps point at.
    std::map<std::string, VirtualAbility> virtual_abilities;
    StepList main_list, bonus_list, dispersed_list, round_start_list, round_end_list;
    PatternStep fallback;
    bool fallback_advances_pattern = false;
    bool stun_advances_pattern = false;

    bool acted = false;
    bool used_fallback = false;
    // Set by a form change that ends the turn.
    bool turn_done = false;
    int32_t sub_index = 0;
    int32_t last_round = -10;
    bool alternate = false;
    bool even_hit = false, odd_hit = false;
    int32_t last_result = kNone;
    bool hold = false;
    StepList* active_list = nullptr;
    PatternStep* current_step = nullptr;
    bool chose_best = false;

private:
    PatternStep read_step(const std::string& key, const RukObject& value);
    PatternOption read_option(std::string text);
    void read_list(StepList& list, const RukObject& node);
    TurnAction run_step(PatternStep& step, PatternStep* fallback_step);
    Ability* slot_ability(int32_t slot_code) const;
};

}  // namespace brennic::ai
