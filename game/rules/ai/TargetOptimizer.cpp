// The target optimiser's grids, its standing-cell score, the value of a speculated outcome, and
// the scoring and collection of candidate casts.
#include "game/rules/ai/TargetOptimizer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/EatAbilities.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/hits/GroundHitEffects.h"
#include "util/core/Random.h"

namespace brennic::ai {

namespace {

// The flood in fill walks these four steps and no diagonals, so open ground is counted in
// Manhattan distance, the measure that the manhattan calls below are compared with.
constexpr iVec2D kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// std::clamp needs -cap <= cap, so a cap must not be negative; reading a preset takes the absolute
// value of its "cap_" keys for this. An infinite cap leaves v as it is.
double clamp_cap(double v, double cap) { return std::clamp(v, -cap, cap); }

// Negative-scaled: a negative product is multiplied by the metric's negative scale.
double neg(double v, const SpeculativeAbilityMetric& m) { return v < 0 ? v * m.negative_weight_scale : v; }

// A character whose corpse has popped is dead without being a corpse, so it gets none of the
// corpse weights.
bool is_corpse(const Character* c) { return c->dead && !c->corpse_popped; }

// A character standing off the board is still on its grid: an ability that allows off-map casts
// is weighed from the cell it last stood on. Only one taken off the grid is past deciding.
bool usable_owner(const Character* c) {
    return c && c->grid_object && !c->grid_object->removed && !c->corpse_popped && c->grid_object->grid;
}

// Casts without moving anything: the ability's own refusal, then its target conditions.
bool can_cast_now(Ability* a) { return a && a->CanCast(false) && a->MeetsCastConditions(); }

// Moves the deciding character's object silently for the length of a speculation.
class StandAt {
public:
    // The home cell is taken before anything moves. Standing on the home cell already is a no-op,
    // and the destructor then has nothing to undo. After a real move the stats are recomputed, so
    // that the weighing sees them as they are on the trial cell.
    StandAt(Character* c, iVec2D at, Ability* a) : c_(c), a_(a), home_(c->grid_object->cell) {
        if (at == home_) return;
        moved_ = true;
        c_->preview_home = home_;
        c_->grid_object->Move(at, true, false);
        c_->recompute_stats(a_, true);
    }
    // Runs on every way out of the scope, including the early return in collect_best_actions and
    // the continue in cells_that_can_hit. The stats are recomputed after the move home, since
    // those left over belong to the trial cell.
    ~StandAt() {
        if (!moved_) return;
        c_->preview_home = {-5000, -5000};
        c_->grid_object->Move(home_, true, false);
        c_->recompute_stats(a_, true);
    }
    // A copy would send the character home when it died, in the middle of the other one's
    // speculation.
    StandAt(const StandAt&) = delete;
    StandAt& operator=(const StandAt&) = delete;

private:
    Character* c_;
    Ability* a_;
    iVec2D home_;
    bool moved_ = false;
};

// The largest offsets of the body from its anchor cell: a 2 x 2 body with offsets 0 and 1 gives
// {1, 1}, a single cell {0, 0}. Callers work in doubled coordinates, where subtracting this extent
// measures from the middle of the body without fractions.
iVec2D footprint_extent(const Character* c) {
    if (!c->grid_object || c->grid_object->footprint.empty()) return {0, 0};
    int32_t max_x = 0, max_y = 0;
    for (iVec2D f : c->grid_object->footprint) {
        max_x = std::max(max_x, f.x);
        max_y = std::max(max_y, f.y);
    }
    return {max_x, max_y};
}

// A negative coordinate would become a huge unsigned one, so callers test the bounds first.
template <class T> T& at(dynamic_grid<T>& g, int32_t x, int32_t y) { return g.cells[g.index_of(uint32_t(x), uint32_t(y))]; }
template <class T> const T& at(const dynamic_grid<T>& g, int32_t x, int32_t y) { return g.cells[g.index_of(uint32_t(x), uint32_t(y))]; }

}  // namespace

// Strictly layered: the score is looked at when priorities are equal, and the move score when both
// are. Priority 100 with score 1 beats priority 0 with score 500.
int compare_candidates(const AbilityCandidate& a, const AbilityCandidate& b) {
    if (a.priority != b.priority) return a.priority > b.priority ? 1 : -1;
    if (a.score != b.score) return a.score > b.score ? 1 : -1;
    if (a.move_score != b.move_score) return a.move_score > b.move_score ? 1 : -1;
    return 0;
}

// The list holds nothing but candidates that compare equal, so the front stands for all of them. A
// better one replaces the whole list, an equal one joins it in order of arrival, a worse one is
// dropped.
void merge_candidate(std::vector<AbilityCandidate>& best, const AbilityCandidate& c) {
    const int order = best.empty() ? 1 : compare_candidates(c, best.front());
    if (order > 0) {
        best.assign(1, c);
    } else if (order == 0) {
        best.push_back(c);
    }
}

// Both lists are sorted the same way, so j moves forward once through b. It stays put on a match,
// so a cell that a holds twice comes out twice. The result is in row order, not in the order of
// either caller's list.
std::vector<iVec2D> intersect_cells(std::vector<iVec2D> a, std::vector<iVec2D> b) {
    auto by_row = [](iVec2D p, iVec2D q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
    std::sort(a.begin(), a.end(), by_row);
    std::sort(b.begin(), b.end(), by_row);
    std::vector<iVec2D> out;
    size_t j = 0;
    for (iVec2D c : a) {
        while (j < b.size() && by_row(b[j], c)) ++j;
        if (j < b.size() && b[j] == c) out.push_back(c);
    }
    return out;
}

// Finds the scene's optimiser or adds one to the grid's entity. The result is null when there is
// no grid or the grid has no scene, so callers must test it.
TargetOptimizer* scene_target_optimizer(const Component& in) {
    if (auto* found = in.FindSceneComponent<TargetOptimizer>()) return found;
    auto* grid = in.FindSceneComponent<TacticsGrid>();
    if (!grid || !grid->scene) return nullptr;
    return grid->scene->AddComponent<TargetOptimizer>(grid->entity);
}

TacticsGrid* TargetOptimizer::battle_grid() const { return FindSceneComponent<TacticsGrid>(); }

// Clearing both owners makes the next query flood again, as the new grids hold no distances yet.
// The water grid is not sized here because refresh_dist_to_water replaces it whole.
void TargetOptimizer::size_to_grid() {
    const TacticsGrid* grid = battle_grid();
    const uint32_t w = grid ? grid->cells.width : 0, h = grid ? grid->cells.height : 0;
    enemy_grid = dynamic_grid<int>(w, h);
    ally_grid = dynamic_grid<int>(w, h);
    corpse_grid = dynamic_grid<int>(w, h);
    facing_grid = dynamic_grid<Directions>(w, h);
    grid_owner = water_owner = nullptr;
}

// The grids are cached by character alone and do not notice that someone moved or died. Dropping
// the owners ends that cache, so the next query floods from the positions of that moment.
void TargetOptimizer::late_update() {
    grid_owner = nullptr;
    water_owner = nullptr;
}

// A breadth-first flood: sources get 0 and each step outward adds 1, so the first value a cell
// gets is its shortest. While it runs, -1 means not visited. With stop_at_blocked the cells left
// over become kUnreached; without it they keep -1, which on a rectangular board happens when there
// was no source at all.
void TargetOptimizer::fill(Character* c, dynamic_grid<int>& g, const std::function<bool(const Character*)>& admit,
                           bool stop_at_blocked, const std::vector<iVec2D>* sources) {
    TacticsGrid* grid = battle_grid();
    if (!grid) return;
    if (g.width != grid->width || g.height != grid->height) g.resize(grid->width, grid->height);
    std::fill(g.cells, g.cells + g.cell_count(), -1);
    std::deque<iVec2D> queue;
    auto seed = [&](iVec2D p) {
        // Sources off the board are skipped, and a cell already at 0 is not queued twice. Sources
        // are not tested for blocking, so the flood can start from a cell that c itself could not
        // enter.
        if (!grid->in_bounds(p) || at(g, p.x, p.y) == 0) return;
        at(g, p.x, p.y) = 0;
        queue.push_back(p);
    };
    // A given source list replaces the search through the characters, and admit is then not called
    // at all, so it may be empty.
    if (sources) {
        for (iVec2D p : *sources) seed(p);
    } else {
        for (Character* o : scene_characters(*this))
            if (o->grid_object && !o->grid_object->removed && admit(o))
                for (iVec2D p : o->grid_object->occupied_tiles()) seed(p);
    }
    while (!queue.empty()) {
        const iVec2D from = queue.front();
        queue.pop_front();
        for (iVec2D d : kSteps) {
            const iVec2D n = from + d;
            if (!grid->in_bounds(n) || at(g, n.x, n.y) != -1) continue;
            // The distance is written before the blocking test: a blocked cell gets its own value
            // but passes none on. In a corridor with a source at x = 0 and an obstacle at x = 2,
            // cells 1 and 2 get 1 and 2, and cell 3 stays unreached unless there is a way round.
            at(g, n.x, n.y) = at(g, from.x, from.y) + 1;
            if (stop_at_blocked && grid->blocks_movement(c, n, c->grid_object, true)) continue;
            queue.push_back(n);
        }
    }
    if (stop_at_blocked)
        for (size_t i = 0; i < g.cell_count(); ++i)
            if (g.cells[i] == -1) g.cells[i] = kUnreached;
}

// The walking distance for c from every cell to the nearest admitted one. Without a battle grid
// the result is an empty 0 x 0 grid, so test its cells before indexing.
dynamic_grid<int> TargetOptimizer::distance_grid(Character* c, const std::function<bool(iVec2D)>& admit) {
    dynamic_grid<int> g(0, 0);
    TacticsGrid* grid = battle_grid();
    if (!grid) return g;
    std::vector<iVec2D> sources;
    for (int32_t x = 0; x < int32_t(grid->width); ++x)
        for (int32_t y = 0; y < int32_t(grid->height); ++y)
            if (admit({x, y})) sources.push_back({x, y});
    fill(c, g, {}, true, &sources);
    return g;
}

// Floods the enemy, ally and corpse grids for c and works out the facings toward the nearest
// enemies. The three flags tell move_score which of these grids now measures the distance to the
// aggro target.
void TargetOptimizer::refresh_grid_distances(Character* c, const SpeculativeAbilityMetric& m) {
    grid_owner = c;
    aggro_ally = aggro_corpse = aggro_enemy = false;
    TacticsGrid* grid = battle_grid();
    if (!grid) return;
    const Character* enemy_sub = nullptr;
    const Character* ally_sub = nullptr;
    const Character* corpse_sub = nullptr;
    // An aggro target on the board becomes the single source of the grid it belongs to, so that
    // grid measures the distance to the target and no longer to the nearest of its kind. The other
    // grids keep their usual sources.
    if (Character* t = c->aggro_target.get(); t && t->grid_object && grid->in_bounds(t->position())) {
        if (c->IsEnemy(t)) enemy_sub = t, aggro_enemy = true;
        if (c->IsAlly(t)) ally_sub = t, aggro_ally = true;
        if (is_corpse(t)) corpse_sub = t, aggro_corpse = true;
        // With this setting the target drives the enemy grid whatever its side, provided that the
        // aggro distance has a weight.
        if (m.consider_aggro_target_enemy && m.distance_to_aggro_target != 0.0) enemy_sub = t, aggro_enemy = true;
    }
    const std::string& excluded = m.exclude_characters_tagged;
    auto allowed = [&](const Character* o) { return o != c && (excluded.empty() || !o->has_tag(excluded)); };
    // The filters come before the aggro target is considered: a target that is dead, excluded by
    // tag, or disguised from a character who cannot see hidden ones gives the enemy grid no
    // source.
    auto enemy = [&](const Character* o) {
        if (!allowed(o) || is_corpse(o) || o->dead) return false;
        if (o->disguised && !c->sees_hidden) return false;
        return enemy_sub ? o == enemy_sub : c->IsEnemy(o);
    };
    auto ally = [&](const Character* o) {
        return allowed(o) && !o->dead && (ally_sub ? o == ally_sub : c->IsAlly(o));
    };
    auto corpse = [&](const Character* o) { return allowed(o) && (corpse_sub ? o == corpse_sub : is_corpse(o)); };

    // Source cells set on the character itself take the place of the search, so neither the
    // excluded tag nor the aggro target has a say in that grid.
    const std::vector<iVec2D>* enemy_sources = c->enemy_source_cells.empty() ? nullptr : &c->enemy_source_cells;
    const std::vector<iVec2D>* ally_sources = c->ally_source_cells.empty() ? nullptr : &c->ally_source_cells;
    // This first flood ignores obstacles, because the facing pass below compares its values with
    // plain Manhattan distances. The walking distances needed for scoring overwrite it further
    // down, so the two floods must keep this order.
    fill(c, enemy_grid, enemy, false, enemy_sources);
    if (facing_grid.width != grid->width || facing_grid.height != grid->height) facing_grid.resize(grid->width, grid->height);
    std::vector<std::vector<iVec2D>> foes;
    for (Character* o : scene_characters(*this))
        if (o->grid_object && !o->grid_object->removed && enemy(o)) foes.push_back(o->grid_object->occupied_tiles());
    for (int32_t y = 0; y < int32_t(grid->height); ++y)
        for (int32_t x = 0; x < int32_t(grid->width); ++x) {
            Directions& f = at(facing_grid, x, y);
            f.count = 0;
            const int32_t want = at(enemy_grid, x, y);
            for (const std::vector<iVec2D>& cells : foes)
                for (iVec2D p : cells) {
                    // Only foe cells at exactly the nearest distance give facings, and foes
                    // equally near all add theirs. For cell {2, 2} with foes at {5, 2} and {2, 6}
                    // the distances are 3 and 4, so the first foe alone counts.
                    if (manhattan(p, {x, y}) != want) continue;
                    for (iVec2D d : directions_towards(p - iVec2D{x, y}))
                        if (!f.holds(d) && f.count < 4) f.dirs[f.count++] = d;
                }
        }
    // From here on enemy_grid holds walking distances for c, with kUnreached where no path leads.
    fill(c, enemy_grid, enemy, true, enemy_sources);
    fill(c, ally_grid, ally, true, ally_sources);
    fill(c, corpse_grid, corpse, true, nullptr);
}

// Kept apart from the other grids and flooded on demand, so a metric with no water weight does not
// pay for it.
void TargetOptimizer::refresh_dist_to_water(Character* c) {
    water_owner = c;
    TacticsGrid* grid = battle_grid();
    if (!grid) return;
    water_grid = distance_grid(c, [grid](iVec2D p) {
        const TacticsTile* t = grid->tile_at(p, TacticsLayer::Tiles);
        return t && t->liquid;
    });
}

// The metric is not part of the test, although the aggro settings and the excluded tag shape the
// grids. Whoever switches metrics for the same character must call refresh_grid_distances itself,
// as best_actions_with_move and best_targets do.
void TargetOptimizer::ensure_grids(Character* c, const SpeculativeAbilityMetric& m) {
    if (grid_owner != c) refresh_grid_distances(c, m);
}

// A caster may stand off the board, and then no facing is favoured.
Directions TargetOptimizer::facings_at(iVec2D cell) const {
    if (cell.x < 0 || cell.y < 0 || uint32_t(cell.x) >= facing_grid.width || uint32_t(cell.y) >= facing_grid.height) return {};
    return at(facing_grid, cell.x, cell.y);
}

namespace {

// Burning ground sets whoever ends a move in it on fire and burns it again at its turn's start: it
// weighs as a marked danger, except for what passes over it or is proof against fire. Lava keeps
// its own weight.
bool burns_standing_there(const Character* c, const TacticsTile* ground) {
    if (!ground || !ground->has_type(class_id::FireTile)) return false;
    if (c->grid_object && (c->grid_object->flying || c->grid_object->ignores_tiles)) return false;
    return !c->element_immunity.has(Element::fire) && !c->free_tile_elements().has(Element::fire);
}

}  // namespace

// The worth of standing on a cell, higher being better. Without a board, or for a cell outside it,
// the result is minus infinity, which loses to any finite score. The distance moved is counted
// from where c stands now, so call this before a StandAt moves it.
double TargetOptimizer::move_score(Character* c, iVec2D cell, const SpeculativeAbilityMetric& m) {
    ensure_grids(c, m);
    if (m.distance_to_water != 0.0 && water_owner != c) refresh_dist_to_water(c);
    TacticsGrid* grid = battle_grid();
    if (!grid || !grid->in_bounds(cell)) return -std::numeric_limits<double>::infinity();
    const double pd = m.preferred_distance;
    const double E = at(enemy_grid, cell.x, cell.y), A = at(ally_grid, cell.x, cell.y), K = at(corpse_grid, cell.x, cell.y);
    // Distances count by how far they miss the preferred one, and the cap applies before the
    // weight. At distance 9 with preferred distance 1, cap 5 and weight -2, the miss of 8 is cut
    // to 5 and adds -10. A negative weight therefore draws the character toward the preferred
    // distance and a positive one drives it away.
    double s = clamp_cap(manhattan(cell, c->position()), m.cap_total_distance_moved) * m.total_distance_moved +
               clamp_cap(std::fabs(E - pd), m.cap_distance_to_enemy) * m.distance_to_enemy +
               clamp_cap(std::fabs(A - pd), m.cap_distance_to_ally) * m.distance_to_ally +
               clamp_cap(std::fabs(K - pd), m.cap_distance_to_corpse) * m.distance_to_corpse +
               clamp_cap(std::fabs(std::min(A, E) - pd), m.cap_distance_to_character) * m.distance_to_character;
    // Water counts by its plain distance, with neither a preferred distance nor a cap.
    if (m.distance_to_water != 0.0 && water_grid.cells) s += at(water_grid, cell.x, cell.y) * m.distance_to_water;
    if (m.distance_to_aggro_target != 0.0) {
        const double cap = m.cap_distance_to_aggro_target, w = m.distance_to_aggro_target;
        // Each flag reads the grid that was flooded from the target, and this comes on top of that
        // grid's ordinary term above.
        if (aggro_ally) s += clamp_cap(std::fabs(A - pd), cap) * w;
        if (aggro_enemy) s += clamp_cap(std::fabs(E - pd), cap) * w;
        if (aggro_corpse) s += clamp_cap(std::fabs(K - pd), cap) * w;
    }
    if (m.distance_to_center != 0.0) {
        // The centre of this board: the middle cell, or the two or four middle cells of an even
        // side, so a 12 x 8 alley is weighed toward its own middle.
        const int32_t x1 = int32_t(grid->width - 1) / 2, x2 = int32_t(grid->width) / 2;
        const int32_t y1 = int32_t(grid->height - 1) / 2, y2 = int32_t(grid->height) / 2;
        // On a 12 x 8 board the middle columns are 5 and 6 and the middle rows 3 and 4; on an odd
        // side both values fall together. A large body is measured by whichever of its cells lies
        // nearest.
        int32_t D = std::numeric_limits<int32_t>::max();
        const std::vector<iVec2D> feet = c->grid_object ? c->grid_object->occupied_tiles(cell) : std::vector<iVec2D>{cell};
        for (iVec2D f : feet)
            for (iVec2D centre : {iVec2D{x1, y1}, iVec2D{x1, y2}, iVec2D{x2, y1}, iVec2D{x2, y2}})
                D = std::min(D, manhattan(f, centre));
        s += std::fabs(double(D) - pd) * m.distance_to_center;
    }
    // Drawn on every call, so the stream advances the same whatever the weight.
    s += random_double(-m.randomness / 2, m.randomness / 2, thread_random);
    // Only traps of an allied faction count, each adding the weight once, so the character does
    // not act on traps that others laid.
    for (const TacticsTile* trap : grid->tiles_at(cell, TacticsLayer::Traps))
        if (Faction::AreAllied(c->faction, static_cast<int16_t>(trap->faction))) s += m.known_traps;
    const TacticsTile* ground = grid->tile_at(cell, TacticsLayer::Tiles);
    if (m.tall_grass != 0.0 && ground && (ground->has_type(class_id::TallGrassTile) || ground->has_type(class_id::TallFlowerTile)))
        s += m.tall_grass;
    if (m.lava != 0.0 && ground && ground->has_type(class_id::LavaTile)) s += m.lava;
    // This weight is subtracted where the others are added, so a positive value keeps the
    // character away. A cell that is both marked and burning is charged once.
    if (m.danger_avoidance != 0.0 &&
        ((grid->danger_cells.cells && at(grid->danger_cells, cell.x, cell.y)) || burns_standing_there(c, ground)))
        s -= m.danger_avoidance;
    return s;
}

// Turns one speculated outcome into a number. Here n is the amount the damage instance asked for,
// positive for damage and negative for healing, while r holds what would really happen to the
// target.
double TargetOptimizer::score_outcome(Character* caster, const SpeculatedHit& r, const SpeculativeAbilityMetric& m, int n) {
    Character* t = r.target;
    if (!t) return 0.0;
    ++speculated_hits;
    const double h = m.consider_overkill ? r.amount : r.health_change;
    // Fractions are cut toward zero, so a loss of 0.5 counts as no damage at all.
    const double c = std::trunc(h);
    double f, e, k;
    // Either amounts count or just the fact of a hit. For n = 5 and a health change of -3 the
    // first way gives f = -3, e = 1, k = 5; the second gives f = -1, e = 0.2, k = 1. The max keeps
    // healing and zero amounts from dividing by zero or turning e negative.
    if (m.consider_total_damage) {
        f = c, e = 1.0, k = n;
    } else {
        f = (c > 0) - (c < 0), e = 1.0 / std::max(n, 1), k = 1.0;
    }
    bool ally = caster->IsAlly(t) || t == caster;
    bool enemy = caster->IsEnemy(t);
    bool neutral = !ally && !enemy;
    // Objects count as neutral whoever owns them, and a disguised enemy does too unless the caster
    // sees through it, so the choice does not give away knowledge the caster lacks. A living
    // neutral target is worth its additive value alone.
    if (t->inanimate) {
        ally = enemy = false, neutral = true;
    } else if (enemy && t->disguised && !caster->sees_hidden) {
        enemy = false, neutral = !ally;
    }
    const double b = r.additive_value;
    // On a corpse the sign of n chooses between the damage and the revive weights, and the result
    // skips the target's scale and the multiplier below.
    if (is_corpse(t)) {
        if (n > 0) return b + neg(ally * m.damage_ally_corpse, m) + neg(enemy * m.damage_enemy_corpse, m) + neg(neutral * m.damage_neutral_corpse, m);
        if (n < 0) return b + neg(ally * m.revive_ally_corpse, m) + neg(enemy * m.revive_enemy_corpse, m) + neg(neutral * m.revive_neutral_corpse, m);
        return b;
    }
    double s = b;
    const double af = std::fabs(f);
    // The caster is its own ally, so the self weights come on top of the ally weights: 2 damage to
    // itself with both at -1 gives -4 before the negative scale. The scale works on each term
    // apart: gains of 3 and losses of 2 under a scale of 2 give 3 - 4 = -1.
    if (f < 0) {
        s += neg(af * m.damage_ally * ally, m) + neg(af * m.damage_enemy * enemy, m);
        if (t == caster) s += neg(af * m.damage_self, m);
    } else if (f > 0) {
        s += neg(af * m.heal_ally * ally, m) + neg(af * m.heal_enemy * enemy, m);
        if (t == caster) s += neg(af * m.heal_self, m);
    }
    s += neg(r.kill * k * m.kill_ally * ally, m) + neg(r.kill * k * m.kill_enemy * enemy, m);
    s += neg(e * r.buff_value * m.buff_ally * ally, m) + neg(e * r.buff_value * m.buff_enemy * enemy, m);
    s += neg(e * r.debuff_value * m.debuff_ally * ally, m) + neg(e * r.debuff_value * m.debuff_enemy * enemy, m);
    return m.simple ? s : s * t->ai_scale * r.multiplier;
}

// Weighs one cast without carrying it out. A supplies the cost, while AI, its ai_ability if it has
// one, supplies the area, the damage and the weights. Worth from struck targets gathers in sum;
// base score, spawns, self damage and custom weights gather in d.
ActionScore TargetOptimizer::evaluate_action(Character* c, const AbilityCandidate& action, const SpeculativeAbilityMetric& m) {
    Ability* A = action.ability;
    Ability* AI = A->ai_ability ? A->ai_ability : A;
    TacticsGrid* grid = battle_grid();
    ActionScore result;
    if (!grid) return result;
    const iVec2D src = action.stand;
    const iVec2D q = action.target, v = action.facing;
    const int64_t speculation_id = next_speculation_id_++;
    A->RefreshIfStale();
    // With a scale of 0.9 a cost of 3 mana gives 0.729, and a free cast gives 1. The factor
    // applies to hits and custom weights, but not to the base score, the spawn worth or the flat
    // cast bonus.
    const double mana_factor = std::pow(m.spend_mana_scale, A->cost_info.mana);
    // A cast that tramples with its own hit never counts that hit on its caster, as the real
    // trample spares it.
    if (A->override_trample_damage && c->grid_object) c->grid_object->last_speculative_damage_id = speculation_id;
    const bool secondary = m.consider_secondary_damage && !m.accurate_knockback;
    // The minimum means that nothing worthwhile has been found yet. A candidate left at it loses
    // to any candidate that lift or taunt has raised.
    int32_t priority = INT32_MIN;
    double sum = 0.0;
    int last_amount = 0;

    std::vector<iVec2D> hits;
    const TargetMode mode = AI->target_info.target_mode;
    // Without area effects a tile cast is weighed on its target cell and a directional one on the
    // cell next to the caster. Large casters keep the full area, since q + v can be part of their
    // own footprint.
    if (!m.consider_aoe && mode == TargetMode::tile) {
        hits = {q};
    } else if (!m.consider_aoe && (mode == TargetMode::direction || mode == TargetMode::direction8) &&
               !(c->grid_object && c->grid_object->large)) {
        hits = {q + v};
    } else {
        hits = AI->AreaCells(q, v);
    }
    // A squeeze of what its caster holds never lands on the board, least of all on the caster
    // standing in its area: it is weighed on the characters held inside, where it lands.
    std::vector<Character*> held;
    if (dynamic_cast<const abilities::DamageConsumedCharactersAbility*>(AI)) {
        hits.clear();
        for (Character* h : abilities::swallowed_by(c))
            if (h && h->grid_object) held.push_back(h);
    }
    double d = (AI->base_score_requires_aoe && hits.empty() && held.empty()) ? 0.0 : AI->ai_base_score;
    const double aoe_chance = AI->target_info.aoe_chance;
    // Looks at the running total of d, base score included, and raises an untouched priority to 0.
    // It does not change a priority that a target has already set.
    auto lift = [&] {
        if (priority == INT32_MIN && d > 0) priority = 0;
    };
    // A target's taunt raises the priority only when hitting it is worth something, so a taunt
    // cannot force a cast that the weights speak against.
    auto taunt = [&](Character* t, double w) {
        if (!t) return;
        const int32_t tp = c->TauntPriority(t);
        if (tp > priority && w > 0) priority = tp;
    };
    auto stamp = [&](DamageInstance& di) {
        if (di.id != -1) di.id = speculation_id;
        di.extra_flag_c = true;
    };
    // The splashes a hit would throw onto the cells around it are queued as a real hit queues them
    // (their rolls taken as passed, as speculation takes every roll) and weighed below; entries
    // real hits queued before are left alone.
    const size_t splashes_before = grid->pending_splashes.size();
    auto queue_splashes = [&](const DamageInstance& di, iVec2D x) {
        if (!grid->in_bounds(x)) return;
        for (const DamageInstance::StatusApplication& e : di.effects) {
            if (e.removed() || !(e.chance > 0)) continue;
            if (e.is("SplashDamage")) passives::SplashDamage::OnAppliedToTile(di, x, e.stacks, e.data);
            if (e.is("BigSplashDamage")) passives::BigSplashDamage::OnAppliedToTile(di, x, e.stacks, e.data);
        }
    };
    for (iVec2D x : hits) {
        DamageInstance di;
        AI->ConstructDamage(di, src, q, x, v, false, -1, 2);
        stamp(di);
        // A spawn has no target to hurt, so its place is judged instead. With amount 1, spawn
        // weight 2, preferred distance 1, no ally weight, an enemy weight of -0.1 and an enemy 4
        // away, it adds (1 - 0.1 * 3) * 2 = 1.4.
        if (di.type == damage_type::spawn) {
            ensure_grids(c, m);
            if (grid->in_bounds(x)) {
                const double ex = at(enemy_grid, x.x, x.y);
                // The ally grid leaves the caster out, so its own distance is brought in here.
                const double al = std::min<double>(at(ally_grid, x.x, x.y), manhattan(x, c->position()));
                const double sp = m.spawn_object_preferred_distance;
                d += (1 + neg(m.spawn_object_distance_to_ally, m) * std::fabs(al - sp) +
                      neg(m.spawn_object_distance_to_enemy, m) * std::fabs(ex - sp)) *
                     (di.amount * m.spawn_object);
            }
        } else {
            for (const SpeculativeDamageResult& r : grid->speculative_damage_tile(di, x, secondary, m.simple, nullptr)) {
                // Remembered because the conducted and splashed results further down are weighed
                // with the amount of the last hit.
                last_amount = di.amount;
                const double w = mana_factor * aoe_chance * (score_outcome(c, r.detail, m, di.amount) * AI->ai_weight_scale);
                taunt(r.detail.target, w);
                sum += w;
            }
            queue_splashes(di, x);
        }
        if (AI->custom_ai_weight) {
            const double u = AI->custom_ai_weight(di, x, v, false);
            d += mana_factor * aoe_chance * (u * AI->ai_weight_scale);
            lift();
        }
    }
    for (Character* h : held) {
        DamageInstance di;
        AI->ConstructDamage(di, src, q, h->position(), v, false, -1, 255);
        stamp(di);
        for (const SpeculativeDamageResult& r : h->grid_object->SpeculativeReceiveDamage(di, secondary, m.simple)) {
            last_amount = di.amount;
            const double w = mana_factor * (score_outcome(c, r.detail, m, di.amount) * AI->ai_weight_scale);
            taunt(r.detail.target, w);
            sum += w;
        }
    }
    // Self damage goes into d and does not pass through taunt, so the caster cannot raise the
    // priority of its own cast. It is not scaled by the area chance either.
    if (AI->self_from_data && c->grid_object) {
        DamageInstance di;
        AI->MakeSelfDamageInstance(di);
        stamp(di);
        for (const SpeculativeDamageResult& r : c->grid_object->SpeculativeReceiveDamage(di, secondary, m.simple)) {
            d += score_outcome(c, r.detail, m, di.amount) * AI->ai_weight_scale * mana_factor;
            last_amount = di.amount;
        }
        if (AI->custom_ai_weight) {
            d += AI->custom_ai_weight(di, src, v, false) * AI->ai_weight_scale * mana_factor;
            lift();
        }
    }
    // One closing call for the whole cast, marked by the final true where the calls above pass
    // false. It also runs when no cell was hit.
    if (AI->custom_ai_weight) {
        DamageInstance di;
        AI->ConstructDamage(di, q, q, q, v, false, -1, 2);
        stamp(di);
        d += AI->custom_ai_weight(di, q, v, true) * AI->ai_weight_scale * mana_factor;
        lift();
    }
    const bool skip = m.simple || !m.consider_secondary_damage;
    // Popped on every evaluation, even when the metric ignores secondary damage, so that one
    // candidate's conducts are not counted for the next.
    const std::vector<SpeculativeDamageResult> queued = grid->PopSpeculativeConducts(secondary, skip);
    if (m.consider_secondary_damage)
        for (const SpeculativeDamageResult& r : queued) {
            const double w = score_outcome(c, r.detail, m, last_amount) * AI->ai_weight_scale * mana_factor;
            taunt(r.detail.target, w);
            sum += w;
        }
    const std::vector<SpeculativeDamageResult> splashed = grid->speculate_queued_splash(splashes_before);
    if (m.consider_aoe)
        for (const SpeculativeDamageResult& r : splashed) {
            const double w = score_outcome(c, r.detail, m, last_amount) * AI->ai_weight_scale * mana_factor;
            taunt(r.detail.target, w);
            sum += w;
        }
    result.priority = priority;
    result.score = sum + d + m.flat_cast_bonus;
    return result;
}

// Weighs every way to cast A from cell p and merges the results into best, which may already hold
// candidates from other cells. The worth of the cell itself comes in as ms.
void TargetOptimizer::collect_best_actions(Character* c, iVec2D p, Ability* A, const SpeculativeAbilityMetric& m,
                                           std::vector<AbilityCandidate>& best, double ms) {
    if (!usable_owner(c) || !A) return;
    // Flooded before StandAt moves the caster, so all trial cells share grids made from its real
    // place.
    ensure_grids(c, m);
    Ability* AI = A->ai_ability ? A->ai_ability : A;
    StandAt stand(c, p, A);
    if (!can_cast_now(A)) return;
    const iVec2D facing_now = c->facing;
    const iVec2D locked = c->lock_orientation;
    const bool any_orientation = AI->target_info.allow_any_orientation;
    // A locked orientation overrides the wanted facing unless the ability allows any. The loops
    // below then stop after one facing, as the others would repeat the same candidate.
    auto facing_of = [&](iVec2D v) { return (locked != iVec2D{0, 0} && !any_orientation) ? locked : v; };
    auto bumps = [&](AbilityCandidate& k) {
        // Adds 100 but ends at 100 or more: 5 becomes 105, and an untouched INT32_MIN becomes 100.
        // Two matching preferences add up, so that one ends at 200.
        auto bump = [&] { k.priority = std::max(k.priority + 100, 100); };
        if (AI->target_info.prioritize_dont_change_direction && k.facing == facing_now) bump();
        if (AI->target_info.prioritize_change_direction && !(k.facing == facing_now)) bump();
        if (AI->target_info.prioritize_face_camera && (k.facing == iVec2D{-1, 0} || k.facing == iVec2D{0, -1})) bump();
    };
    // Asked once per candidate: it reads the grids and the footprints in place, where lists of
    // cells built for each candidate cost more than the weighing itself.
    auto facing_bonus = [&](iVec2D v, bool from_grid) {
        double b = 0.0;
        if (from_grid) {
            // With foes equally near on opposite sides both lines apply, and a weight of 2 yields
            // 2 - 1 = 1.
            const Directions toward = facings_at(p);
            if (toward.holds(v)) b += m.face_closest_enemy;
            if (toward.holds(iVec2D{-v.x, -v.y})) b += m.face_closest_enemy * -0.5;
        }
        if (v == iVec2D{-1, 0} || v == iVec2D{0, -1}) b += m.face_camera;
        if (Character* t = c->aggro_target.get(); t && t->grid_object && m.face_aggro_target != 0.0) {
            const TacticsObject& theirs = *t->grid_object;
            iVec2D delta{0, 0};
            int32_t bestd = std::numeric_limits<int32_t>::max();
            // Bodies can cover several cells, so the facing follows the closest pair of cells;
            // among equal pairs the first one found wins.
            c->grid_object->for_each_occupied_tile(p, [&](iVec2D a) {
                theirs.for_each_occupied_tile(theirs.cell, [&](iVec2D o) {
                    if (manhattan(a, o) < bestd) bestd = manhattan(a, o), delta = o - a;
                });
            });
            if (directions_towards(delta).holds(v)) b += m.face_aggro_target;
        }
        return b;
    };
    auto candidate = [&](iVec2D v, iVec2D q) {
        AbilityCandidate k;
        k.ability = A;
        k.stand = p;
        k.facing = v;
        k.target = q;
        const ActionScore s = evaluate_action(c, k, m);
        k.priority = s.priority;
        k.score = s.score;
        return k;
    };
    const iVec2D ext = any_orientation ? iVec2D{0, 0} : footprint_extent(c);
    auto tile_targets = [&] {
        std::vector<iVec2D> targets = AI->TargetTilesFrom(p);
        // When another ability does the weighing, a target must be accepted by both, or the AI
        // would choose one that A cannot take.
        if (AI != A) targets = intersect_cells(targets, A->TargetTilesFrom(p));
        return targets;
    };
    auto directions = [&] {
        std::vector<iVec2D> dirs = AI->TargetDirections(p);
        if (AI != A) dirs = intersect_cells(dirs, A->TargetDirections(p));
        return dirs;
    };
    const bool is_locked = locked != iVec2D{0, 0} && !any_orientation;
    const TargetMode mode = AI->target_info.target_mode;
    switch (mode) {
        case TargetMode::tile:
            for (iVec2D q : tile_targets()) {
                // Twice the offset from the middle of the body to the target. A 2 x 2 caster at
                // {3, 3} aiming at {4, 6} gets {8 - 6 - 1, 12 - 6 - 1} = {1, 5}, which is {0.5,
                // 2.5} from its middle at {3.5, 3.5}.
                const iVec2D delta{2 * q.x - 2 * p.x - ext.x, 2 * q.y - 2 * p.y - ext.y};
                for (iVec2D v : directions_towards(delta)) {
                    AbilityCandidate k = candidate(facing_of(v), q);
                    k.move_score = ms + facing_bonus(k.facing, true);
                    bumps(k);
                    merge_candidate(best, k);
                    if (is_locked) break;
                }
            }
            break;
        case TargetMode::direction:
        case TargetMode::direction8:
        case TargetMode::none: {
            const TacticsGrid* grid = battle_grid();
            const bool on_board = grid && grid->in_bounds(p);
            for (iVec2D t : directions()) {
                // A directional cast has no target cell of its own, so the standing cell is passed
                // as the target.
                AbilityCandidate k = candidate(facing_of(t), p);
                k.move_score = ms + facing_bonus(k.facing, on_board);
                bumps(k);
                merge_candidate(best, k);
                if (is_locked) break;
            }
            break;
        }
        case TargetMode::random_tile:
        case TargetMode::random_closest_tile:
        case TargetMode::random_farthest_tile:
        case TargetMode::random_direction: {
            // The caster cannot choose the outcome, so all outcomes make one candidate with the
            // average score and the highest priority: scores of 4, 0 and 2 give 2. Its facing and
            // target are the current facing and the standing cell, with no facing bonus or
            // priority bump.
            int32_t top = INT32_MIN;
            double total = 0.0;
            int32_t count = 0;
            auto add = [&](const AbilityCandidate& k) {
                top = std::max(top, k.priority);
                total += k.score;
                ++count;
            };
            if (mode == TargetMode::random_direction) {
                for (iVec2D t : directions()) {
                    add(candidate(facing_of(t), p));
                    if (is_locked) break;
                }
            } else {
                for (iVec2D q : tile_targets()) {
                    const iVec2D delta{2 * q.x - 2 * p.x - ext.x, 2 * q.y - 2 * p.y - ext.y};
                    for (iVec2D v : directions_towards(delta)) {
                        add(candidate(facing_of(v), q));
                        if (is_locked) break;
                    }
                }
            }
            if (count > 0) {
                AbilityCandidate k;
                k.ability = A;
                k.stand = p;
                k.facing = facing_now;
                k.target = p;
                k.priority = top;
                k.score = total / count;
                k.move_score = ms;
                merge_candidate(best, k);
            }
            break;
        }
    }
}

// Relies on the cached grids when they belong to c. The stats are recomputed before the owner is
// checked, so c must not be null.
std::vector<AbilityCandidate> TargetOptimizer::best_actions_here(Character* c, iVec2D stand, Ability* ability,
                                                                 const SpeculativeAbilityMetric& m) {
    std::vector<AbilityCandidate> best;
    c->recompute_stats(ability, true);
    collect_best_actions(c, stand, ability, m, best, 0.0);
    return best;
}

// Weighs every pair of a reachable cell and a cast from it. The grids are flooded anew because the
// cached ones may come from another metric.
std::vector<AbilityCandidate> TargetOptimizer::best_actions_with_move(Character* c, Ability* move, Ability* ability,
                                                                      const SpeculativeAbilityMetric& m) {
    std::vector<AbilityCandidate> best;
    if (!usable_owner(c) || !move) return best;
    refresh_grid_distances(c, m);
    c->recompute_stats(ability, true);
    Ability* move_ai = move->ai_ability ? move->ai_ability : move;
    std::vector<iVec2D> cells = move_ai->TargetTiles();
    // Staying put is a choice too, and it is weighed like any other cell.
    cells.push_back(c->position());
    // move_score is an argument, so it is worked out before collect_best_actions moves the caster,
    // and the distance moved is counted from the real cell.
    for (iVec2D cell : cells) collect_best_actions(c, cell, ability, m, best, move_score(c, cell, m));
    for (AbilityCandidate& k : best) k.move_ability = move;
    return best;
}

// The cells with the highest move score, with exact ties all kept. Staying put competes only if
// the metric asks for it.
std::vector<iVec2D> TargetOptimizer::best_targets(Character* c, Ability* ability, const SpeculativeAbilityMetric& m) {
    std::vector<iVec2D> out;
    if (!usable_owner(c) || !ability) return out;
    refresh_grid_distances(c, m);
    Ability* ai = ability->ai_ability ? ability->ai_ability : ability;
    std::vector<iVec2D> cells = ai->TargetTiles();
    if (m.count_nomove_in_eval) cells.push_back(c->position());
    double top = -std::numeric_limits<double>::infinity();
    for (iVec2D cell : cells) {
        const double s = move_score(c, cell, m);
        if (s > top) {
            top = s;
            out.assign(1, cell);
        } else if (s == top) {
            out.push_back(cell);
        }
    }
    return out;
}

// Tries the ability's owner on each cell of the board, whether or not it could walk there, and
// keeps those from which some cast would cover a cell of the target. It asks A itself, not its
// ai_ability, and returns the cells row by row.
std::vector<iVec2D> TargetOptimizer::cells_that_can_hit(Character* target, Ability* A) {
    std::vector<iVec2D> out;
    TacticsGrid* grid = battle_grid();
    Character* o = A ? A->owner : nullptr;
    if (!grid || !o || !usable_owner(o) || !target || !target->grid_object) return out;
    const CellList marked = target->grid_object->occupied_tiles();
    auto hits_target = [&](const std::vector<iVec2D>& area) {
        for (iVec2D a : area)
            if (std::find(marked.begin(), marked.end(), a) != marked.end()) return true;
        return false;
    };
    const iVec2D locked = o->lock_orientation;
    const bool any = A->target_info.allow_any_orientation;
    const iVec2D ext = any ? iVec2D{0, 0} : footprint_extent(o);
    for (int32_t y = 0; y < int32_t(grid->height); ++y)
        for (int32_t x = 0; x < int32_t(grid->width); ++x) {
            const iVec2D cell{x, y};
            // Made anew for each cell and undone at the end of each pass, so every trial starts
            // from the real position.
            StandAt stand(o, cell, A);
            if (!can_cast_now(A)) continue;
            bool found = false;
            const TargetMode mode = A->target_info.target_mode;
            if (mode == TargetMode::none) continue;
            if (A->IsDirectional()) {
                for (iVec2D d : A->TargetDirections(cell)) {
                    const iVec2D v = (locked != iVec2D{0, 0} && !any) ? locked : d;
                    // One covering area is enough, so the search for this cell ends at the first.
                    if ((found = hits_target(A->AreaCells(cell, v)))) break;
                }
            } else {
                for (iVec2D q : A->TargetTilesFrom(cell)) {
                    for (iVec2D d : directions_towards({2 * q.x - 2 * x - ext.x, 2 * q.y - 2 * y - ext.y})) {
                        const iVec2D v = (locked != iVec2D{0, 0} && !any) ? locked : d;
                        if ((found = hits_target(A->AreaCells(q, v)))) break;
                    }
                    if (found) break;
                }
            }
            if (found) out.push_back(cell);
        }
    return out;
}

}  // namespace brennic::ai
