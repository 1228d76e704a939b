#include "game/rules/ai/TargetSearch.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::ai {

TurnAction find_action_hitting_target(Brain*, Ability* ability, Character* target) {
    TurnAction action;
    if (!ability || !ability->owner || !target || !target->grid_object) return action;
    const iVec2D from = ability->owner->position();
    const std::vector<iVec2D> target_cells = target->grid_object->occupied_tiles(target->position());
    auto covers = [&](iVec2D cell, iVec2D direction) {
        for (iVec2D hit : ability->AreaCells(cell, direction))
            if (std::find(target_cells.begin(), target_cells.end(), hit) != target_cells.end()) return true;
        return false;
    };
    auto take = [&](iVec2D cell, iVec2D direction) {
        action.plain.kind = TurnActionKind::UseAbility;
        action.plain.ability = ability;
        action.plain.target = cell;
        action.plain.facing = direction;
    };
    if (ability->IsDirectional()) {
        const iVec2D delta = target->position() - from;
        std::vector<iVec2D> directions;
        if (delta.x != 0) directions.push_back({delta.x > 0 ? 1 : -1, 0});
        if (delta.y != 0) directions.push_back({0, delta.y > 0 ? 1 : -1});
        if (std::abs(delta.y) > std::abs(delta.x)) std::reverse(directions.begin(), directions.end());
        for (iVec2D d : directions)
            if (covers(from + d, d)) {
                take(from + d, d);
                return action;
            }
        return action;
    }
    for (iVec2D cell : ability->target_cells()) {
        const iVec2D delta = cell - from;
        iVec2D d{0, 0};
        if (delta.x != 0 || delta.y != 0) {
            if (std::abs(delta.x) >= std::abs(delta.y))
                d = {delta.x > 0 ? 1 : -1, 0};
            else
                d = {0, delta.y > 0 ? 1 : -1};
        }
        if (covers(cell, d)) {
            take(cell, d);
            return action;
        }
    }
    return action;
}

}  // namespace brennic::ai
