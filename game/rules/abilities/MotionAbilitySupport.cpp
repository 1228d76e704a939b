/*
 * Gives abilities that move their caster the shared pieces of a run: strict readers for data keys,
 * tests for who blocks or is touched, cell reservations and ready-made queue steps. A dash goes
 * through begin_dash_run, which trims the path and queues the opening, and hands back a DashRun
 * that queue_dash_end later reads. Reservations live in the displacement manager, not here, so
 * they last until they are cleared or replaced. The motion test at the end looks at that same
 * manager and at the character's animation queue.
 */
#include "game/rules/abilities/MotionAbilitySupport.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"

namespace brennic::abilities {
namespace motion {

// A string is returned even when it is empty; the fallback is only for values that are not text,
// number or boolean.
std::string key_text(const RukObject& o, const std::string& fallback) {
    if (o.type == RukObject::Type::String) return o.string_value;
    if (o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool) return o.get_string_or(fallback);
    return fallback;
}
// The three readers below go by the stored type and convert nothing, so the text "2" in a number
// key gives the fallback.
double key_number(const RukObject& o, double fallback) { return o.type == RukObject::Type::Number ? o.number_value : fallback; }
int32_t key_int(const RukObject& o, int32_t fallback) { return o.type == RukObject::Type::Number ? o.int_value : fallback; }
bool key_bool(const RukObject& o, bool fallback) { return o.type == RukObject::Type::Bool ? o.bool_value : fallback; }

KnockbackManager* knockback_of(const Character* c) { return c ? c->FindSceneComponent<KnockbackManager>() : nullptr; }

// Group 0 matches nobody, not even another 0.
bool same_team_group(const TacticsObject* a, const TacticsObject* b) {
    const int32_t ga = owner_team_group(a), gb = owner_team_group(b);
    return ga != 0 && ga == gb;
}

bool is_trample_blocker(const TacticsObject* o, const TacticsObject* mover) {
    if (!o || o == mover || o->removed || !o->is_on_grid()) return false;
    // With no mover, the group and layer tests are skipped, and any large or immune occupant
    // counts as a blocker.
    if (mover && (same_team_group(o, mover) || !layers_match(o->layer, mover->layer))) return false;
    return o->footprint.size() > 1 || (o->character && o->character->knockback_immune);
}

bool cell_has_trample_blocker(const TacticsGrid& grid, iVec2D cell, const TacticsObject* mover) {
    for (const TacticsObject* o : grid.occupants(cell))
        if (is_trample_blocker(o, mover)) return true;
    return false;
}

void clear_reservations(Character* mover) {
    if (DisplacementManager* d = displacement_manager_of(mover)) d->clear_reserved();
}

void reserve_run(Character* mover, const std::vector<iVec2D>& cells) {
    DisplacementManager* d = displacement_manager_of(mover);
    // Returning here leaves earlier reservations as they were; they are cleared only when new ones
    // can be made.
    if (!d || !mover->grid_object) return;
    d->clear_reserved();
    dynamic_grid<uint8_t>& r = d->reserved_cells;
    // The cells hold counts, not flags: a mover two cells wide that advances one cell at a time
    // covers the cells in between twice. Negative coordinates are ruled out before the casts,
    // which would turn them into huge unsigned values.
    for (iVec2D at : cells)
        for (iVec2D c : mover->grid_object->occupied_tiles(at))
            if (c.x >= 0 && c.y >= 0 && static_cast<uint32_t>(c.x) < r.width && static_cast<uint32_t>(c.y) < r.height) {
                uint8_t& n = r.cells[r.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
                // Stopping at 255 keeps the byte from wrapping round to 0, which would make a
                // reserved cell look free.
                if (n < 255) ++n;
            }
}

CombatAnimation run_step(iVec2D cell, double speed, const std::string& animation, std::function<void()> done) {
    CombatAnimation s = CombatAnimationQueue::ConstructMove(cell, std::move(done));
    s.rate = s.rate * speed * 4.0;
    s.name = animation;
    s.animator_state = animator_state::kLoopName;
    return s;
}

void queue_step_callback(Character* c, std::function<void()> fn) { queue_owner_step(c, std::move(fn), true); }

DashRun begin_dash_run(Ability& dash, std::vector<iVec2D> path, iVec2D facing, bool start_even_standing) {
    DashRun run;
    // A path of (2,2), (3,2), (4,2) leaves two cells to run; a path with only the caster's cell
    // leaves none, and animates() is then up to the data.
    if (!path.empty()) path.erase(path.begin());
    run.cells = std::move(path);
    const RukObject& g = dash.def("graphics");
    // Only the address is kept, so the run may be used only as long as the ability's definition
    // lives.
    run.graphics = &g;
    run.always_animate = g.child("always_play_animations").get_bool_or(false);
    run.speed = key_number(g.child("speed"), 1.0);
    run.animation = key_text(g.child("dash_animation"), "run");

    // Queued ahead of the start animation and also for a dash that stays put. Nothing in these
    // helpers turns the immunity off again; that is the caller's part.
    dash.QueueEnableTempKnockbackImmune();
    if (start_even_standing || run.animates()) {
        CombatAnimation start = CombatAnimationQueue::ConstructAnimation(key_text(g.child("dash_start_animation"), "dashstart"), nullptr);
        start.face_direction = facing;
        enqueue_owner_animation(dash.owner, start);
    }
    return run;
}

void queue_dash_end(Character* owner, const DashRun& run) {
    // The pointer is not checked, so the run must come from begin_dash_run; a default DashRun
    // holds null.
    const RukObject& g = *run.graphics;
    if (run.animates() && g.contains("dash_end_animation"))
        enqueue_owner_animation(owner, CombatAnimationQueue::ConstructAnimation(key_text(g.child("dash_end_animation"), ""), nullptr));
}

std::vector<Character*> characters_under(const Character* mover, iVec2D at) {
    std::vector<Character*> out;
    if (!mover || !mover->grid_object || !mover->grid_object->grid) return out;
    const TacticsObject* o = mover->grid_object;
    // `at` may be a cell the mover has not reached yet. Footprint cells off the board are skipped,
    // and a large character met on several cells is listed once.
    for (iVec2D cell : o->occupied_tiles(at)) {
        if (!o->grid->in_bounds(cell)) continue;
        for (Character* other : o->grid->characters_at(cell, o->layer))
            if (other != mover && std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
    }
    return out;
}

void snap_display(Character* c) {
    if (!c || !c->grid_object) return;
    c->display_position = c->cell_display_position(c->grid_object->cell);
}

void touch(Character* first, Character* second) {
    if (!first || !second || first == second) return;
    first->MadeContact(second);
    second->MadeContact(first);
}

}  // namespace motion

bool is_character_in_motion(const TacticsObject* object) {
    const Character* c = object ? object->character : nullptr;
    if (!c) return false;
    if (DisplacementManager* d = displacement_manager_of(c); d && d->IsBeingDisplaced(c)) return true;
    const CombatAnimationQueue* q = c->combat_animation_queue;
    if (!q) return false;
    // The test is a range over the enum, so the order of the kinds matters: one placed between
    // Move and DropIn counts as movement.
    const auto moving = [](const CombatAnimation& s) { return s.kind >= CombatAnimation::Move && s.kind <= CombatAnimation::DropIn; };
    // The current step counts only while the queue runs; waiting steps count in any case.
    if (q->running() && moving(q->current)) return true;
    return std::any_of(q->steps.begin(), q->steps.end(), moving);
}

}  // namespace brennic::abilities
