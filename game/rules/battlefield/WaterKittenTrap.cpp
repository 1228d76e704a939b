/*
 * Springs once when a qualifying character ends a move on the footprint, then leaves a callback in
 * the turn queue instead of creating anything on the spot. The triggered flag ties the hooks
 * together: once it is set, drawing and later move ends return early. The callback checks the trap
 * again through a pooled handle, and call_kitten then finds a cell, creates the character and adds
 * it to the turn order.
 */
#include "game/rules/battlefield/WaterKittenTrap.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::battlefield {

void WaterKittenTrap::init() {
    TacticsTile::init("none");
    if (!object) return;
    object->layer = TacticsLayer::Traps;
    object->sort_key = 1;
    object->set_footprint_1x1();
    // Every cell within two steps of the centre, row by row.
    object->footprint.clear();
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            if (std::abs(x) + std::abs(y) <= 2) object->footprint.push_back({x, y});
    // The bounds have to enclose the cells pushed above, so a different radius in the loop needs
    // the same change here.
    object->footprint_min = {-2, -2};
    object->footprint_max = {2, 2};
}

std::string WaterKittenTrap::mark_key() const { return std::to_string(id) + "dwtrap"; }

void WaterKittenTrap::update() {
    // The indicator is a hook that may be unset, so it is tested before it is called.
    if (triggered || !object || !passives::draw_area_indicator) return;
    Level* level = FindSceneComponent<Level>();
    if (level && level->ShowHiddenThingsActive()) passives::draw_area_indicator(*this, {object->cell}, mark_key());
}

void WaterKittenTrap::CharacterOnTileEndMove(Character* c) {
    if (triggered || !c) return;
    if (!Faction::AreAllied(1, c->base_faction)) return;
    if (c->kind == CharacterKind::small || c->kind == CharacterKind::object) return;
    // Set before the TurnControl lookup: with no control the trap is spent and nothing is queued.
    triggered = true;
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (!control) return;
    // The trap may be replaced before the queue reaches the call: then no kitten comes.
    PooledHandle<WaterKittenTrap> self(this);
    control->QueueAction(TurnAction::make_callback([self] {
        if (WaterKittenTrap* trap = self.get(); trap && !trap->destroyed) trap->call_kitten();
    }));
}

void WaterKittenTrap::call_kitten() {
    TacticsGrid* g = object ? object->grid : grid;
    if (!g || !object || !director || !scene || scene->shutting_down) return;
    // The search runs when the callback does, not at the trigger, so it sees the grid as it stands
    // then.
    const iVec2D cell = g->closest_open_tile({object->cell}, 0, TacticsLayer::Characters, false);
    if (!g->in_bounds(cell)) return;
    Character* kitten = battle_services(*director).create_character(scene->create_entity(), kKittenName, false, true);
    if (!kitten) return;
    if (kitten->grid_object) kitten->grid_object->Move(cell, false, false);
    if (TurnControl* control = FindSceneComponent<TurnControl>())
        control->AddCharacter(kitten, TurnControl::SpawnIn::end_of_round, nullptr);
}

TacticsTile* create_water_kitten_trap(Scene* scene) {
    if (!scene || scene->shutting_down) return nullptr;
    Entity* e = scene->create_entity();
    return e ? scene->AddComponent<WaterKittenTrap>(e) : nullptr;
}

}  // namespace brennic::battlefield
