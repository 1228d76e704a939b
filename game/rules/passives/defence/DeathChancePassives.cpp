/*
 * Adds to the owner's corpse health, rolls at round end for a revival, and rolls on the cells the
 * owner has left for something to turn up. Both kinds of roll compare a chance between 0 and 1
 * with random_luck_roll, handing it the owner's luck negated. The detectors share one OnMove, in
 * which the template arguments choose the cell test and where the name and chance come from.
 */
#include "game/rules/passives/defence/DeathChancePassives.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Lobbing.h"

#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

void AddCorpseHealth::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void AddCorpseHealth::ModifyDerivedStats() {
    if (!removed && owner) hold_add(owner->corpse_health, stacks);
}

void ChanceToRevive::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void ChanceToRevive::OnRoundEnd() {
    Character* o = owner;
    if (removed || !o) return;
    // Stacks count as percent: 25 stacks give 0.25, and the roll must come out below that. At 0
    // stacks a roll of 0 or more never succeeds.
    if (!(stacks * 0.01 > random_luck_roll(-o->luck_bonus, thread_random))) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    const RukObject& health = d.child("health");
    int32_t h = health.get_int_or(0);
    // A percentage is taken of maximum health, so "50%" of 30 gives 15; a plain number is used as
    // it stands, and missing data gives 0.
    if (health.is_percent()) h = held_from_double(health.get_percent_or(0.0) * o->max_health);
    // The living are not spared: a successful roll sets a living owner's health to the revival's
    // too, which heals a wounded cat and lowers a healthier one. Only a health of 0 leaves it be.
    o->Revive(h);
    // Applied after the revival, so the statuses land on the owner in its new state.
    const RukObject& statuses = d.child("statuses");
    if (statuses.exists()) ApplyStatusList(&statuses, o, nullptr, 1, o, 0);
}

namespace detectors {

bool cell_qualifies(const TacticsGrid& grid, iVec2D cell, DetectorCells test) {
    for (const TacticsObject* o : grid.occupants(cell)) {
        if (!o || !o->character) continue;
        if (test == DetectorCells::empty) return false;
        // Reached only for the metal test. A character on another layer leaves the cell usable,
        // and objects without a character never count in either test.
        if (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Pickups || o->layer == TacticsLayer::Any) return false;
    }
    return true;
}

}  // namespace detectors

template <class Self, int32_t Id, DetectorCells Cells> void DetectorOf<Self, Id, Cells>::OnMove() {
    Character* o = this->owner;
    if (this->removed || !o || !o->grid_object) return;
    TacticsGrid* grid = o->grid();
    if (!grid) return;
    constexpr bool from_data = std::is_same_v<Self, ObjectDetector>;
    const RukObject& d = this->data ? *this->data : RukObject::shared_null;
    // Each cell of the old footprint is tested and rolled for separately, so a large owner can
    // turn up several things in one move.
    for (iVec2D cell : o->grid_object->occupied_tiles(o->grid_object->previous_cell)) {
        if (!grid->in_bounds(cell) || !detectors::cell_qualifies(*grid, cell, Cells)) continue;
        const double chance = from_data ? d.child("chance").get_percent_or(1.0) : this->stacks * 0.01;
        if (!(chance > random_luck_roll(-o->luck_bonus, thread_random))) continue;
        std::string name = Cells == DetectorCells::metal ? "Coin" : "SmallRock";
        if constexpr (from_data) {
            const RukObject& objects = d.child("object");
            const RukObject& drawn = objects.exists() ? objects.random_item(thread_random) : RukObject::shared_null;
            if (!(drawn.type == RukObject::Type::String || drawn.type == RukObject::Type::Number)) {
                Logger::warning("ObjectDetector on " + o->name + ": its data names no \"object\"; nothing turns up", "data");
                // Ends the whole move, not just this cell, since the other cells would draw from
                // the same data. The warning comes only after a roll has succeeded.
                return;
            }
            name = drawn.get_string();
        }
        // The owner hears of the spawn before the character exists, and again through
        // OnSpawnCharacter once it stands on its cell.
        o->OnPreSpawnCharacter(name);
        Scene* in = this->owning_scene();
        if (!in || in->shutting_down) return;
        Character* found = characters::SpawnCharacter(name, in);
        if (!found) continue;
        if (found->grid_object) found->grid_object->Move(cell, false, false);
        o->OnSpawnCharacter(found, nullptr);
    }
}

// OnMove is defined in this .cpp, so a new detector needs its own instantiation here.
template class DetectorOf<MetalDetector, class_id::MetalDetector, DetectorCells::metal>;
template class DetectorOf<RockDetector, class_id::RockDetector, DetectorCells::empty>;
template class DetectorOf<ObjectDetector, class_id::ObjectDetector, DetectorCells::empty>;

}  // namespace brennic::passives
