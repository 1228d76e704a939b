// An ability a character owns, as far as passives cast and aim one: its name, its target rule,
// its can-be-used test, its candidate and area cells, and the cast that copies the action and
// lets the caster's passives and the auras reaching it hear it. The abilities subsystem fills in
// the rest (reading the definition, costs, the subclasses' cast routines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/battlefield/TurnAction.h"
#include "util/Vec.h"

namespace brennic {

class Character;

class Ability {
public:
    enum TargetMode : int32_t {
        Tile = 0,
        Direction = 1,
        Direction8 = 2,
        RandomTile = 3,
        RandomClosestTile = 4,
        RandomFarthestTile = 5,
        RandomDirection = 6,
        NoTarget = 7,
    };

    Ability(Character* ability_owner, std::string definition_name);
    virtual ~Ability();
    Ability(const Ability&) = delete;
    Ability& operator=(const Ability&) = delete;

    // Whether the ability may be used now; false while cant_cast is set.
    virtual bool CanUse(bool over_multiple_turns);
    // Candidate target cells from the owner's cell: every grid cell within max_range steps,
    // the owner's own cell excluded, row by row.
    virtual std::vector<iVec2D> target_cells();
    // The cells a cast at that target and direction affects: the target cell.
    virtual std::vector<iVec2D> AreaCells(iVec2D target, iVec2D direction);
    virtual bool TargetIsValid(iVec2D cell, iVec2D direction);
    // The subclass's cast routine.
    virtual void OnTrigger() {}

    // Runs a cast: keeps a copy of the action, tells the caster's passives (OnCastAbility) and the
    // auras reaching it (CharacterInAuraOnCastAbility), then OnTrigger.
    void trigger(TurnAction action);
    bool IsDirectional() const {
        return target_mode == Direction || target_mode == Direction8 || target_mode == RandomDirection;
    }

    Character* owner = nullptr;
    std::string name;
    int32_t target_mode = Tile;
    int32_t max_range = 1;
    bool cant_cast = false;
    // "can_cast_while_dead": its owner keeps taking turns while dead.
    bool can_cast_while_dead = false;
    int32_t passive_x = 0;
    iVec2D target_cell;
    iVec2D direction;
    // The action of the running cast; its `extra` byte is the uncounted mark.
    TurnAction cast_action;
    bool uncounted_cast = false;
};

}  // namespace brennic
