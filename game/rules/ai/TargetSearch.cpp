// The direct aiming rules: a cast at a character, at a cell, or at what lies ahead.
#include "game/rules/ai/TargetSearch.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::ai {

namespace {

// The target mode and cells are read from this ability, while the cast handed back names the
// ability the caller asked about, so the two can differ.
Ability* aiming_ability(Ability* a) { return a->ai_ability ? a->ai_ability : a; }

// How far a footprint reaches past its anchor cell (0 for one cell).
iVec2D search_extent(const Character* c) {
    // Starting from zero makes a null character, or one without a grid object, count as a single
    // cell.
    iVec2D e{0, 0};
    if (c && c->grid_object)
        for (iVec2D f : c->grid_object->footprint) e = {std::max(e.x, f.x), std::max(e.y, f.y)};
    return e;
}

// From the centre of one footprint to the centre of another, in half cells.
iVec2D centre_offset(const Character* from, const Character* to) {
    // Doubling keeps half-cell centres in integers. From a one-cell character at (0, 0) to a 2x2
    // one at (3, 0), whose extent is (1, 1), the result is (7, 1): 3.5 cells across and half a
    // cell down.
    const iVec2D a = from->position(), b = to->position(), ea = search_extent(from), eb = search_extent(to);
    return {2 * (b.x - a.x) + eb.x - ea.x, 2 * (b.y - a.y) + eb.y - ea.y};
}

// The rotation moves only the preferred direction and keeps the others in order: {a, b, c, d} with
// c preferred becomes {c, a, b, d}. A preferred direction missing from the list is not added, so
// an ability never gets one it does not allow.
std::vector<iVec2D> preferred_first(std::vector<iVec2D> dirs, iVec2D preferred) {
    auto it = std::find(dirs.begin(), dirs.end(), preferred);
    if (it != dirs.end()) std::rotate(dirs.begin(), it, it + 1);
    return dirs;
}

bool holds(const std::vector<iVec2D>& cells, iVec2D c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); }

TurnAction search_cast(Ability* a, iVec2D target, iVec2D facing) {
    TurnAction t(TurnActionKind::UseAbility);
    t.plain.ability = a;
    t.plain.target = target;
    t.plain.facing = facing;
    return t;
}

}  // namespace

TurnAction find_action_hitting_target(Brain*, Ability* ability, Character* target) {
    if (!ability || !ability->owner || !target || !target->grid_object) return {};
    Character* o = ability->owner;
    Ability* ai = aiming_ability(ability);
    const iVec2D from = o->position();
    const std::vector<iVec2D> feet = target->grid_object->occupied_tiles(target->position());
    const iVec2D toward = cardinal_direction(centre_offset(o, target));
    const TargetMode mode = ai->target_info.target_mode;
    if (mode == TargetMode::direction || mode == TargetMode::direction8) {
        // The first direction that covers any occupied cell wins, so the order of the list breaks
        // ties. The caster's own cell is the target and the facing alone carries the aim.
        for (iVec2D w : preferred_first(ai->TargetDirections(from), toward))
            for (iVec2D hit : ai->AreaCells(from, w))
                if (holds(feet, hit)) return search_cast(ability, from, w);
        return {};
    }
    if (mode != TargetMode::tile) return {};
    const std::vector<iVec2D> targets = ai->TargetTiles();
    const iVec2D ext = search_extent(o);
    const iVec2D* best = nullptr;
    int32_t best_distance = std::numeric_limits<int32_t>::max();
    for (const iVec2D& f : feet) {
        if (!holds(targets, f)) continue;
        // Manhattan distance in half cells from the caster's centre. For a 2x2 caster at (0, 0),
        // cells (2, 0) and (2, 1) both give 1 + 3 = 4; the strict comparison below then keeps the
        // one listed first.
        const int32_t d = std::abs(2 * (f.y - from.y) - ext.y) + std::abs(2 * (f.x - from.x) - ext.x);
        if (d < best_distance) best_distance = d, best = &f;
    }
    return best ? search_cast(ability, *best, toward) : TurnAction{};
}

TurnAction find_action_hitting_cell(Character* o, Ability* ability, iVec2D cell) {
    if (!ability || !o) return {};
    Ability* ai = aiming_ability(ability);
    const iVec2D from = o->position(), ext = search_extent(o);
    const iVec2D toward = cardinal_direction({2 * (cell.x - from.x) - ext.x, 2 * (cell.y - from.y) - ext.y});
    const TargetMode mode = ai->target_info.target_mode;
    if (mode == TargetMode::direction) {
        for (iVec2D w : preferred_first(ai->TargetDirections(from), toward))
            if (holds(ai->AreaCells(from, w), cell)) return search_cast(ability, from, w);
        return {};
    }
    if (mode == TargetMode::tile && holds(ai->TargetTiles(), cell)) return search_cast(ability, cell, toward);
    return {};
}

TurnAction auto_target_action(Character* o, Ability* ability) {
    if (!ability || !o) return {};
    Ability* ai = aiming_ability(ability);
    // Directional modes also end here: they fire along the current facing without checking that
    // anything is hit.
    if (ai->target_info.target_mode != TargetMode::tile) return search_cast(ability, o->position(), o->facing);
    const TacticsGrid* grid = o->grid();
    const iVec2D from = o->position(), ext = search_extent(o);
    // Squared straight-line distance in half cells, which serves only to rank cells. From a
    // one-cell caster, an offset of (2, 1) gives 16 + 4 = 20.
    auto distance2 = [&](iVec2D d) {
        const int64_t dx = 2 * (d.x - from.x) - ext.x, dy = 2 * (d.y - from.y) - ext.y;
        return dx * dx + dy * dy;
    };
    const iVec2D* nearest = nullptr;
    const iVec2D* farthest = nullptr;
    const std::vector<iVec2D> targets = ai->TargetTiles();
    for (const iVec2D& d : targets) {
        if (!o->IsFacingTowards(d)) continue;
        // The fallback is updated before the bounds and occupant checks, so it exists even without
        // a grid or when every faced cell is empty.
        if (!farthest || distance2(d) > distance2(*farthest)) farthest = &d;
        if (!grid || !grid->in_bounds(d)) continue;
        for (const TacticsObject* occupant : grid->occupants(d)) {
            const Character* c = occupant->character;
            if (!c || !(occupant->layer == TacticsLayer::Characters || occupant->layer == TacticsLayer::Any)) continue;
            // Only the first character found on an accepted layer decides for its cell: if it is
            // the caster or static, the break below still ends the search there.
            if (c != o && !c->is_static && (!nearest || distance2(d) < distance2(*nearest))) nearest = &d;
            break;
        }
    }
    const iVec2D* won = nearest ? nearest : farthest;
    return won ? search_cast(ability, *won, o->facing) : TurnAction{};
}

}  // namespace brennic::ai
