// Keeping characters from sharing cells after a move was cut short: the walk's queued steps are
// dropped, and once the character stands still, whoever shares its cells is pushed to a nearby
// free cell. A character still in flight is left to land first.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"

namespace brennic::characters {

namespace {

// This is a range test on the enum, so it depends on declaration order: a kind declared between
// Move and DropIn counts as movement.
bool occupancy_is_moving_step(const CombatAnimation& s) {
    return s.kind >= CombatAnimation::Move && s.kind <= CombatAnimation::DropIn;
}

// Steps already marked done may still sit in the list and do not count, nor do those whose owner
// handle is no longer valid.
bool occupancy_has_step_for(const std::vector<CombatAnimation>& steps, const Character* c) {
    for (const CombatAnimation& s : steps)
        if (s.owner.valid() && s.owner.pointer == c && !s.done) return true;
    return false;
}

// The other characters on the cells of c's footprint, on its layer, each once, in cell order.
std::vector<Character*> occupancy_sharers(Character& c) {
    std::vector<Character*> out;
    TacticsGrid* g = c.grid();
    if (!g || !c.grid_object) return out;
    // A large neighbour can stand on several of these cells, hence the unique append. Cells of the
    // footprint beyond the grid's edge are skipped.
    for (iVec2D cell : c.grid_object->occupied_tiles()) {
        if (!g->in_bounds(cell)) continue;
        for (Character* other : g->characters_at(cell, c.grid_object->layer))
            if (other != &c) add_unique_character(out, other);
    }
    return out;
}

}  // namespace

// Only cancelable Move steps still waiting in the queue are dropped; the current step is left
// alone. If none was dropped, nobody is pushed.
void Character::CancelQueuedMovement(bool push_others) {
    int removed = 0;
    if (CombatAnimationQueue* q = combat_animation_queue) {
        for (auto it = q->steps.begin(); it != q->steps.end();) {
            if (it->cancelable && it->kind == CombatAnimation::Move) {
                // erase returns the following step, so the iterator advances by hand only when a
                // step is kept.
                it = q->steps.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
    if (removed == 0 || !push_others) return;
    DisplacementManager* d = FindSceneComponent<DisplacementManager>();
    if (!d) return;
    for (Character* other : occupancy_sharers(*this)) d->SettleCharacter(other, true);
}

void Character::ResolveOverlaps() {
    DisplacementManager* d = FindSceneComponent<DisplacementManager>();
    if (!d) return;
    for (Character* other : occupancy_sharers(*this)) {
        if (occupancy_has_step_for(d->active_steps, other)) {
            // The flag is set on this character, not on the other, and has
            // ResolveOverlapsWhenStill try again later. The remaining sharers are still handled
            // now.
            resolve_overlaps_pending = true;
            continue;
        }
        if (occupancy_has_step_for(d->incoming_steps, other)) continue;
        d->DisplaceCharacterTo(other, other->position(), DisplacementManager::Nearest, 0.0, nullptr, 0, 999, -1.0, 1.0, true);
    }
}

void Character::ResolveOverlapsWhenStill() {
    if (!resolve_overlaps_pending) return;
    if (CombatAnimationQueue* q = combat_animation_queue) {
        if (occupancy_is_moving_step(q->current)) return;
        for (const CombatAnimation& s : q->steps)
            if (occupancy_is_moving_step(s)) return;
    }
    const DisplacementManager* d = FindSceneComponent<DisplacementManager>();
    if (d && d->IsBeingDisplaced(this)) return;
    // Cleared before the call because ResolveOverlaps may set it again for a sharer in motion;
    // clearing it afterwards would lose that retry.
    resolve_overlaps_pending = false;
    ResolveOverlaps();
}

// Returns the step from a cell of a to the closest cell of b by Manhattan distance. With a =
// (0,0), (1,0) and b = (3,1) the distances are 4 and 3, giving {2,1}. Ties keep the first pair
// found, and an empty list gives {0,0}.
iVec2D Character::NearestCellOffset(const std::vector<iVec2D>& a, const std::vector<iVec2D>& b) {
    iVec2D best{0, 0};
    int64_t best_distance = std::numeric_limits<int64_t>::max();
    for (iVec2D p : a)
        for (iVec2D q : b) {
            const int64_t dist = std::llabs(int64_t{q.x} - p.x) + std::llabs(int64_t{q.y} - p.y);
            if (dist < best_distance) {
                best_distance = dist;
                best = {q.x - p.x, q.y - p.y};
            }
        }
    return best;
}

}  // namespace brennic::characters
