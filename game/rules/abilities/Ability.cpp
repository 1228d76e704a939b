/*
 * Supplies an ability's default behaviour: it can be aimed at any board cell in a diamond around
 * its owner, affects just the aimed cell, and tells the owner's passives and affecting auras of a
 * cast before OnTrigger carries it out.
 */
#include "game/rules/abilities/Ability.h"

#include <cstdlib>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic {

Ability::Ability(Character* ability_owner, std::string definition_name)
    : owner(ability_owner), name(std::move(definition_name)) {}

Ability::~Ability() = default;

bool Ability::CanUse(bool) { return !cant_cast; }

std::vector<iVec2D> Ability::target_cells() {
    std::vector<iVec2D> cells;
    if (!owner) return cells;
    const TacticsGrid* grid = owner->grid();
    const iVec2D at = owner->position();
    for (int32_t y = at.y - max_range; y <= at.y + max_range; ++y)
        for (int32_t x = at.x - max_range; x <= at.x + max_range; ++x) {
            const iVec2D cell{x, y};
            // Range counts steps along the axes, so a max_range of 2 leaves at most 12 cells, the
            // owner's own cell excluded.
            if (cell == at || std::abs(x - at.x) + std::abs(y - at.y) > max_range) continue;
            if (grid && !grid->in_bounds(cell)) continue;
            cells.push_back(cell);
        }
    return cells;
}

std::vector<iVec2D> Ability::AreaCells(iVec2D target, iVec2D) { return {target}; }

bool Ability::TargetIsValid(iVec2D, iVec2D) { return true; }

void Ability::trigger(TurnAction action) {
    // The cast's fields are filled before the passives run, so their hooks and OnTrigger see this
    // cast's target and direction, not the previous one's.
    cast_action = std::move(action);
    uncounted_cast = cast_action.plain.extra;
    target_cell = cast_action.plain.target;
    direction = cast_action.plain.facing;
    if (owner) {
        owner->for_each_passive([&](Passive* p) { p->OnCastAbility(this); });
        owner->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraOnCastAbility(owner, this); });
    }
    OnTrigger();
}

}  // namespace brennic
