/*
 * Puts characters on cells and queues the arc that shows them flying there. The spawning functions
 * make the character through make_character and SpawnCharacter, then either throw it with
 * LobNewCharacter or place it directly. Both throws move the grid object first, take rate and
 * height from the throw's distance, queue one arc step and then a callback that ends the move. A
 * null result means that no character was made, and the source then hears of no spawn.
 */
#include "game/rules/characters/Lobbing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {

namespace {

// The step takes the character's handle, not its bare pointer. The caller decides through `land`
// whether the landing is played: new characters ask for it, those already in the battle do not.
CombatAnimation lob_step(Character& c, iVec2D cell, Vec3D start, LobArc arc, bool land) {
    CombatAnimation step;
    step.kind = CombatAnimation::Arc;
    step.target_cell = cell;
    step.start_position = start;
    step.magnitude = arc.height;
    step.rate = arc.rate;
    step.play_land = land;
    step.owner = PooledHandle<Character>(&c);
    return step;
}

// Must be called after the arc has been queued, so that the move ends behind the flight. The
// callback holds a handle and does nothing if the character is gone by then. A character without a
// queue gets no EndMove from here.
void queue_end_move(Character& c, bool resolve_overlaps) {
    if (!c.combat_animation_queue) return;
    PooledHandle<Character> held(&c);
    c.combat_animation_queue->QueueCallback(
        [held, resolve_overlaps] {
            Character* ch = held.get();
            if (!ch) return;
            ch->EndMove(true);
            if (resolve_overlaps) ch->ResolveOverlaps();
        },
        true);
}

// A character without an entity counts as being removed, one without a grid object does not by
// that alone.
bool being_removed(const Character& c) {
    return c.destroyed || !c.entity || c.entity->being_destroyed || (c.grid_object && c.grid_object->removed);
}

// The scene a spawn of the source's is made in, or of the scene being updated without a source.
Scene* spawn_scene(Character* source) {
    if (source) return source->owning_scene();
    return current_scene;
}

Character* make_character(Character* source, std::string& name, iVec2D cell, Scene*& scene) {
    // Runs before the cell is checked, since the name is passed by reference and may come back
    // changed. The source therefore gets this call even when the spawn is then refused.
    if (source) source->OnPreSpawnCharacter(name);
    scene = spawn_scene(source);
    if (!scene || scene->shutting_down) return nullptr;
    // A scene without a grid is refused like a cell outside the board, before any entity is
    // created.
    const auto* grid = static_cast<const TacticsGrid*>(scene->first_of_type(TacticsGrid::kTypeId));
    if (!grid || !grid->in_bounds(cell)) {
        Logger::warning(name + " is not spawned: the cell (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
                        ") lies outside the board (no free cell left)",
                    "Level");
        return nullptr;
    }
    return SpawnCharacter(name, scene);
}

}  // namespace

Character* SpawnCharacter(const std::string& name, Scene* scene) {
    if (!scene || scene->shutting_down || !scene->director) return nullptr;
    return battlefield::battle_services(*scene->director).create_character(scene->create_entity(), name, false, false);
}

Character* SpawnCharacterFromCatData(const std::string& name, cats::CatData* cat, Scene* scene) {
    if (!scene || scene->shutting_down || !scene->director) return nullptr;
    Character* c = battlefield::add_battle_character(scene->create_entity(), name);
    if (!c) return nullptr;
    // Set before InitFromCatData runs, and also the final value on the path without character
    // data.
    c->faction = c->native_faction = c->base_faction = 2;
    // Without any character data (a bare rules set-up) the character keeps the copy only.
    if (character_content().characters.child_count() == 0) {
        // The copy is made with new, and owns_cat_copy marks it as the character's own. A null cat
        // leaves has_cat_data untouched.
        if (cat) {
            c->cat = new cats::CatData(*cat);
            c->owns_cat_copy = true;
            c->has_cat_data = true;
        }
        return c;
    }
    if (const battlefield::Level* level = c->FindSceneComponent<battlefield::Level>()) c->requested_by = level->level_path;
    try {
        c->InitFromCatData(name, cat, true, true);
    } catch (const CharacterDataError& error) {
        Logger::warning(error.what(), "content");
        // The grid object goes first, because it is reached through the character destroyed on the
        // next line.
        if (c->grid_object) scene->destroy_component(c->grid_object, true);
        scene->destroy_component(c, true);
        return nullptr;
    }
    c->has_cat_data = c->cat != nullptr;
    return c;
}

// Longer throws fly higher at a lower rate: a distance of 4 gives rate 2.4 and height 1, a
// distance of 1 gives rate 6 and height 0.5 from the lower bound. From 8 on the height stays at 2.
LobArc new_character_arc(double d) {
    LobArc arc{12.0 / (d + 1.0), std::clamp(d / 4.0, 0.5, 2.0)};
    if (d < 0.1) arc.height = 0.0;
    return arc;
}

// Has no flat case for short throws: with a least height of 0.5, a distance of 0 still gives an
// arc 0.5 high. A distance of 12 gives 3, cut to 2.
LobArc existing_character_arc(double d, double min_height) {
    const double q = d / 4.0;
    return {12.0 / (d + 1.0), q < min_height ? min_height : std::min(q, 2.0)};
}

// The cell's y is the world's z. For cell (3, 2) with the default offset the goal is (3.5, 2.5),
// so a start at x 0.5 and z 6.5 differs by 3 and 4 and gives 5. The offset's own height counts as
// well.
double lob_distance(const Character& c, iVec2D cell, Vec3D start) {
    const Vec3D o = c.grid_object ? c.grid_object->display_offset : Vec3D{0.5, 0.0, 0.5};
    const double dx = start.x - (cell.x + o.x);
    const double dz = start.z - (cell.y + o.z);
    const double d = std::sqrt(o.y * o.y + dx * dx + dz * dz);
    return d > 100.0 ? 10.0 : d;
}

// The character must not be null; unlike LobExistingCharacter, this does not check.
Character* LobNewCharacter(Character* c, iVec2D cell, Vec3D start, battlefield::TurnControl::SpawnIn mode) {
    if (c->grid_object) c->grid_object->Move(cell, true, false);
    if (battlefield::TurnControl* control = c->FindSceneComponent<battlefield::TurnControl>()) {
        // Thrown while it is being taken away: it keeps no turn of this battle.
        if (being_removed(*c))
            control->RemoveCharacter(c);
        else
            control->AddCharacter(c, mode, nullptr);
    }
    if (c->combat_animation_queue)
        c->combat_animation_queue->Enqueue(lob_step(*c, cell, start, new_character_arc(lob_distance(*c, cell, start)), true),
                                           false);
    c->snap_to_cell_on_start = false;
    // The shown position goes back to the start after the grid move, so the character is not drawn
    // on the cell before its arc plays.
    c->display_position = start;
    queue_end_move(*c, false);
    return c;
}

void LobExistingCharacter(Character* c, iVec2D cell, Vec3D start, bool resolve_overlaps, double min_height) {
    if (!c) return;
    if (c->grid_object) c->grid_object->Move(cell, true, false);
    const LobArc arc = existing_character_arc(lob_distance(*c, cell, start), min_height);
    if (c->combat_animation_queue) c->combat_animation_queue->Enqueue(lob_step(*c, cell, start, arc, false), false);
    c->display_position = start;
    queue_end_move(*c, resolve_overlaps);
}

Character* SpawnAndLobCharacter(Character* source, abilities::Ability* ability, std::string name, iVec2D cell, Vec3D& start,
                                battlefield::TurnControl::SpawnIn mode) {
    // Compares squares, which saves the root, and ignores the height: x 30 and z 20 give 1300 and
    // are replaced, 20 and 20 give 800 and are kept.
    if (start.x * start.x + start.z * start.z > 1000.0) {
        start = Vec3D{0.0, 0.0, 0.0};
        if (source && source->grid_object) {
            // The last cell on the board still gives a usable start when the source itself has
            // left the board.
            const iVec2D c = source->grid_object->last_board_cell;
            const Vec3D o = source->grid_object->display_offset;
            start = Vec3D{c.x + o.x, o.y, c.y + o.z};
        }
    }
    Scene* scene = nullptr;
    Character* made = make_character(source, name, cell, scene);
    if (!made) return nullptr;
    LobNewCharacter(made, cell, start, mode);
    // The source is told once the new character is on its cell, handled by the turn control and
    // queued for its flight.
    if (source) source->OnSpawnCharacter(made, ability);
    return made;
}

Character* SpawnCharacterOnCell(Character* source, abilities::Ability* ability, std::string name, iVec2D cell) {
    Scene* scene = nullptr;
    Character* made = make_character(source, name, cell, scene);
    if (!made) return nullptr;
    if (made->grid_object) made->grid_object->Move(cell, false, false);
    // Here the source is told before the character enters the turn order, the reverse of
    // SpawnAndLobCharacter.
    if (source) source->OnSpawnCharacter(made, ability);
    if (battlefield::TurnControl* control = made->FindSceneComponent<battlefield::TurnControl>())
        control->AddCharacter(made, battlefield::TurnControl::SpawnIn::initiative, nullptr);
    return made;
}

}  // namespace brennic::characters
