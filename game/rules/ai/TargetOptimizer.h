// Where computer-controlled characters stand and where they cast. One per battle scene: it keeps
// breadth-first distance grids to enemies, allies, corpses and water for the character being
// decided for, scores a standing cell under the move weights, and scores a cast by speculating
// what each hit would do to each occupant of its cells under the decision weights. Nothing is
// applied: the only board change is the silent move of the deciding character to a stand cell,
// always undone before an operation returns.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/Uses.h"
#include "game/rules/battlefield/GridDirections.h"
#include "util/geometry/DynamicGrid.h"
#include "util/geometry/Vec.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::battlefield {
class TacticsGrid;
}  // namespace brennic::battlefield
namespace brennic::characters {
class Character;
struct SpeculatedHit;
}  // namespace brennic::characters

namespace brennic::ai {

// One candidate cast. The first five fields are the action.
struct AbilityCandidate {
    Ability* ability = nullptr;
    Ability* move_ability = nullptr;
    iVec2D stand{0, 0};
    iVec2D facing{0, 0};
    iVec2D target{0, 0};
    int32_t priority = INT32_MIN;
    double score = 0.0;
    double move_score = 0.0;
    // The metric that produced it (recorded by the choosers that compare several).
    const SpeculativeAbilityMetric* metric = nullptr;
};

struct ActionScore {
    int32_t priority = INT32_MIN;
    double score = 0.0;
};

// Compares (priority, score, move score): 1 when a is better, -1 when worse, 0 when all equal.
int compare_candidates(const AbilityCandidate& a, const AbilityCandidate& b);
// Merges a candidate into a list of equally best ones: better replaces the list, equal appends.
void merge_candidate(std::vector<AbilityCandidate>& best, const AbilityCandidate& c);

// The cells of a found in b, in ascending (y, x) order.
std::vector<iVec2D> intersect_cells(std::vector<iVec2D> a, std::vector<iVec2D> b);

class TargetOptimizer : public DeriveComponentWithBoilerplate<TargetOptimizer, Component, 2001> {
public:
    static constexpr int32_t kUnreached = 9999;

    // Forgets whose grids these are, so that the next request of a later step rebuilds them.
    void late_update() override;

    void refresh_grid_distances(Character* c, const SpeculativeAbilityMetric& metric);
    void refresh_dist_to_water(Character* c);
    // Steps from the nearest admitted cell over the cells this character may pass.
    dynamic_grid<int> distance_grid(Character* c, const std::function<bool(iVec2D)>& admit);
    double move_score(Character* c, iVec2D cell, const SpeculativeAbilityMetric& metric);
    double score_outcome(Character* caster, const SpeculatedHit& r, const SpeculativeAbilityMetric& metric, int amount);
    ActionScore evaluate_action(Character* c, const AbilityCandidate& action, const SpeculativeAbilityMetric& metric);
    void collect_best_actions(Character* c, iVec2D stand, Ability* ability, const SpeculativeAbilityMetric& metric,
                              std::vector<AbilityCandidate>& best, double move_score);
    std::vector<AbilityCandidate> best_actions_here(Character* c, iVec2D stand, Ability* ability,
                                                    const SpeculativeAbilityMetric& metric);
    std::vector<AbilityCandidate> best_actions_with_move(Character* c, Ability* move, Ability* ability,
                                                         const SpeculativeAbilityMetric& metric);
    std::vector<iVec2D> best_targets(Character* c, Ability* ability, const SpeculativeAbilityMetric& metric);
    std::vector<iVec2D> cells_that_can_hit(Character* target, Ability* ability);
    // The directions from a cell toward the nearest enemy of the grid owner; none off the grid.
    battlefield::Directions facings_at(iVec2D cell) const;

    TacticsGrid* battle_grid() const;
    // Sizes the enemy, ally and corpse distance grids and the facings to the board and clears
    // them; the water grid waits for its first use. The battle sizes them once its level has
    // sized the board.
    void size_to_grid();
    // The character whose grids are held (null after late_update).
    Character* grid_owner = nullptr;
    Character* water_owner = nullptr;
    bool aggro_ally = false, aggro_corpse = false, aggro_enemy = false;
    dynamic_grid<int> enemy_grid{0, 0}, ally_grid{0, 0}, corpse_grid{0, 0}, water_grid{0, 0};
    // Per cell, the directions toward the nearest enemies (at most the four).
    dynamic_grid<battlefield::Directions> facing_grid{0, 0};
    // Every speculated hit result scored so far (the bench reads it).
    int64_t speculated_hits = 0;

private:
    void fill(Character* c, dynamic_grid<int>& g, const std::function<bool(const Character*)>& admit, bool stop_at_blocked,
              const std::vector<iVec2D>* sources);
    void ensure_grids(Character* c, const SpeculativeAbilityMetric& metric);
    // Speculation ids, far above any real cast's, so that one object's memory of the last
    // speculated id never cancels a real hit and each speculated cast counts once per object.
    int64_t next_speculation_id_ = int64_t(1) << 60;
};

// The battle's optimiser: found in the scene, or added to the grid's entity the first time a
// brain of the scene needs it (null without a grid).
TargetOptimizer* scene_target_optimizer(const Component& in);

}  // namespace brennic::ai
