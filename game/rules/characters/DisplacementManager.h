// Moves characters to cells other than by walking (a throw, a swap, a push aside, a status that
// displaces): decides where the character may land, moves its grid object there at once and flies
// its picture along an arc, then calls the caller's completion. The flights run here, outside the
// characters' own queues, so a character can be displaced while its queue plays something else.
// Flights hold their character by handle: one whose character is gone or taken off the grid is
// dropped without its completion.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {

class Character;

class DisplacementManager : public DeriveComponentWithBoilerplate<DisplacementManager, Component, 760> {
public:
    enum BlockedBehavior : int32_t {
        Nearest = 0,
        NearestToStart = 1,
        BounceBack = 2,
        BounceNearby = 3,
        BounceAnywhere = 4,
        Force = 5,
        ForceUnlessHardBlocked = 6,
        NoReturn = 7,
    };

    int32_t update_priority() const override { return -1; }
    void start() override;
    void late_update() override;
    // The late update with an explicit time step.
    void advance(double dt);

    void DisplaceCharacterTo(Character* character, iVec2D target, BlockedBehavior behavior, double height,
                             std::function<void()> on_done, int32_t min_distance = 0, int32_t max_distance = 999,
                             double max_height = -1.0, double speed = 1.0, bool hit_reaction = true);
    iVec2D choose_displacement(Character* character, iVec2D cell, TacticsLayer layer, int32_t group,
                               int32_t min_distance, int32_t max_distance, bool anywhere);
    bool SettleCharacter(Character* character, bool force);
    bool IsBeingDisplaced(const Character* character) const;
    // Whether any flight is queued or running.
    bool busy() const { return !active_steps.empty() || !incoming_steps.empty() || !landing.empty(); }

    // Every footprint cell at `at` is on the board, free of conflicting occupants and unreserved,
    // and within the distances of `from`.
    bool CellAcceptable(const Character* character, TacticsLayer layer, int32_t group, int32_t min_distance,
                        int32_t max_distance, iVec2D from, iVec2D at) const;
    // Sizes the reserved cells like the grid and clears them.
    void clear_reserved();
    void reserve(iVec2D cell);
    // Raises or lowers a cell's reservation count; cells off the board are ignored.
    void adjust_reserved(iVec2D cell, int delta);
    bool reserved(iVec2D cell) const;

    dynamic_grid<uint8_t> reserved_cells{10, 10};
    TacticsGrid* grid = nullptr;
    std::vector<PooledHandle<TacticsObject>> landing;
    std::vector<CombatAnimation> active_steps;
    std::vector<CombatAnimation> incoming_steps;

private:
    struct Flight {
        BlockedBehavior behavior;
        iVec2D fallback;
        iVec2D landing_cell;
    };
    // The group an occupant counts in: characters of one non-zero group do not block each other.
    static int32_t group_of(const Character* c);
    bool footprint_blocked(const Character* c, iVec2D at, bool hard_only) const;
    bool blocker_search(const Character* c, iVec2D at) const;
    void begin_step(CombatAnimation& step);
    void on_landed(PooledHandle<Character> who, BlockedBehavior behavior, iVec2D m, const std::function<void()>& on_done);
    void on_blocked_landed(PooledHandle<Character> who, BlockedBehavior behavior, iVec2D m, iVec2D g,
                           const std::function<void()>& on_done);
    void reaim_knockback(Character& c, iVec2D origin, iVec2D target);

    // The flight whose completion runs now (its return flight copies it).
    iVec2D current_origin_{0, 0};
    CombatAnimation current_step_copy_;
};

}  // namespace brennic::characters
