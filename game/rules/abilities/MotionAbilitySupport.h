// What the abilities that carry their caster across the board share: reading their graphics keys,
// the occupant tests of a run (who stops a dasher), the cells a running caster reserves, the run's
// move steps, the push of whoever is left under the caster, and the end of a cast on the queue.
// Every step goes onto the caster's CombatAnimationQueue; the game's work runs in step callbacks.
#pragma once

#include "game/rules/abilities/CastSteps.h"

#include <functional>
#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/geometry/Vec.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {
class KnockbackManager;
}  // namespace brennic::battlefield
namespace brennic::characters {
class Character;
class DisplacementManager;
}  // namespace brennic::characters

namespace brennic::abilities {

class Ability;

namespace motion {

// A text key that also takes a number or a boolean by its text; anything else gives `fallback`.
std::string key_text(const RukObject& o, const std::string& fallback);
double key_number(const RukObject& o, double fallback);
int32_t key_int(const RukObject& o, int32_t fallback);
bool key_bool(const RukObject& o, bool fallback);

KnockbackManager* knockback_of(const Character* c);

// Two team groups are one when both are non-zero and equal.
bool same_team_group(const TacticsObject* a, const TacticsObject* b);
// An occupant that stops a trampling mover: another present object of the mover's layer, not of
// its group, that is larger than one cell or whose character is knockback-immune.
bool is_trample_blocker(const TacticsObject* occupant, const TacticsObject* mover);
// Whether `cell` holds a trample blocker for `mover`.
bool cell_has_trample_blocker(const TacticsGrid& grid, iVec2D cell, const TacticsObject* mover);

// Empties the reserved cells and reserves every board cell of the mover's footprint at each of
// `cells`, so that what the mover pushes aside does not land where it is still going.
void reserve_run(Character* mover, const std::vector<iVec2D>& cells);
void clear_reservations(Character* mover);

// The move step of a run: the default walk rate times `speed` times 4, looping `animation`.
CombatAnimation run_step(iVec2D cell, double speed, const std::string& animation, std::function<void()> done = nullptr);

// A cancelable callback step at the back of the queue (run at once without a queue).
void queue_step_callback(Character* c, std::function<void()> fn);

// A straight dash as its start leaves it: the cells still to run (the caster's own dropped from
// the path) and the run's graphics keys.
struct DashRun {
    std::vector<iVec2D> cells;
    const RukObject* graphics = nullptr;
    // "always_play_animations": the start and end animations play even when the caster stays put.
    bool always_animate = false;
    double speed = 1.0;
    std::string animation;

    bool animates() const { return !cells.empty() || always_animate; }
};

// Starts a dash along `path` (as the ability's MovementPath gives it, the caster's cell first):
// knockback immunity goes on, and the start animation, facing `facing`, is queued when the caster
// moves or the data asks for it always (`start_even_standing` queues it in every case).
DashRun begin_dash_run(Ability& dash, std::vector<iVec2D> path, iVec2D facing, bool start_even_standing = false);
// Queues the optional "dash_end_animation" of a run that animates.
void queue_dash_end(Character* owner, const DashRun& run);

// The characters of the mover's layer on the mover's footprint at `at`, other than the mover,
// each once, in cell order.
std::vector<Character*> characters_under(const Character* mover, iVec2D at);
// The caster's picture jumps to its cell without sliding there.
void snap_display(Character* c);
// The two characters touch each other: `first` reports the contact, then `second`.
void touch(Character* first, Character* second);

}  // namespace motion

// True while the object's character is flown by the displacement manager, or runs or waits to
// run a movement step (the kinds Move to DropIn) on its queue. False for an object without one.
bool is_character_in_motion(const TacticsObject* object);

}  // namespace brennic::abilities
