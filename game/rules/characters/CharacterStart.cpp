// A character's start: what depends on the battle around it once it has been set up (its place,
// its starting facing, its numbers, its first animation) and the hooks by which its passives and
// the auras reaching it greet a new combatant.
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/CatVoiceEmotions.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/ruk/RukObject.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"

namespace brennic::characters {

void Character::start() {
    // The level and a spawn that starts the battle start their characters at once, before the
    // scene would: a character starts only once, whoever comes first.
    if (started) return;
    // What the graphics set-up reads of the definition for the rules, drawn or not.
    const RukObject& graphics = definition->child("graphics");
    base_scale = graphics.child("scale").get_number_or(1.0);
    overlay_clip = graphics.child("water_mask").get_string_or("default");
    four_way_animations = graphics.child("four_way_animations").get_bool_or(false);
    if (four_way_animations && facing_suffix == "F") facing_suffix = "RF";
    // The number a numbered stranger's name shows is the look's: it comes from the visual stream,
    // so a battle drawn or not keeps one rules stream.
    name_number = random_int(0, 1000000, thread_visual_random);
    refresh_shown_name();
    CharacterLook& look = character_look(director);
    look.set_up_graphics(*this);
    ApplyGraphicsAliases(custom_cat_class_anis);
    // A player cat speaks and sings of its own accord; its voice finds the cat art set up above.
    if (is_player_cat) GetOrAddComponent<CombatCatVoice_Emotions>();

    for_each_affecting_aura([this](Passive* p) {
        if (p->enabled) p->CharacterInAuraStart(this);
    });

    replace_player_brain_of_enemy();

    TacticsGrid* g = grid();
    // A character a rule took off the battlefield (the off-map cell) is not placed again.
    if (grid_object && g && grid_object->cell != kOffMapCell && !g->in_bounds(grid_object->cell)) {
        const iVec2D open = g->random_open_tile(grid_object);
        if (g->in_bounds(open)) grid_object->Move(open, true, true);
        if (!g->in_bounds(grid_object->cell)) {
            // Nowhere to stand: the character stays off the board and its start ends here.
            if (combat_animation_queue) combat_animation_queue->CancelQueued(false);
            grid_object->RemoveFromGrid(true);
            return;
        }
    }

    if (facing == iVec2D{0, 0} && grid_object) {
        const iVec2D enemy = g ? g->closest_enemy(grid_object->cell, this) : kNoCell;
        const CellList choices =
            g && g->in_bounds(enemy) ? directions_towards(enemy - grid_object->cell) : directions_towards({0, 0});
        iVec2D dir = choices[static_cast<size_t>(random_index(static_cast<int>(choices.size()), thread_random))];
        // Never start facing away from the camera.
        if (definition->child("properties").child("must_start_facing_camera").get_bool_or(true)) {
            if (dir == iVec2D{1, 0}) dir = {0, -1};
            if (dir == iVec2D{0, 1}) dir = {-1, 0};
        }
        target_facing = dir;
        Face(dir, true, false);
    }

    // Standing on its cell ends a move there: a trap or tile under a character that starts on
    // it reacts as to one that walked onto it.
    if (snap_to_cell_on_start && grid_object) {
        display_position = cell_display_position(grid_object->cell);
        EndMove(true);
    }

    RollAndApplyEliteBuffs();
    faction = native_faction = base_faction;
    recompute_stats(nullptr, true);
    // A maximum below 0 was never computed (a bare character of the battlefield's own tests):
    // nothing to fill or clamp to.
    const bool has_maximum = max_health >= 0;
    if (health > 100000000 && has_maximum) health = max_health;

    look.start_animator(*this);
    std::string spawn_in = definition->child("graphics").child("spawnin_animation").get_string_or("spawnin");
    if (!spawnin_animation_override.empty()) spawn_in = spawnin_animation_override;
    if (!spawned_as_corpse)
        look.play_spawn_in(*this, spawn_in,
                           definition->child("graphics").child("randomize_starting_frame").get_bool_or(true));

    if (dead && !spawned_as_corpse && !died_from_damage && grid_object) grid_object->RemoveFromGrid(true);
    reported_initiative = initiative;
    started = true;
    if (!overheal_allowed && has_maximum) health = std::min(health, max_health);
    if (!overmana_allowed && max_mana >= 0) mana = std::min(mana, max_mana);

    for_each_passive([](Passive* p) { p->OnSpawnIn(); });
    for_each_affecting_aura([this](Passive* p) { p->CharacterInAuraSpawnIn(this); });

    ElementList battle_wide;
    if (g)
        for (Passive* p : g->global_passives)
            if (p && !p->destroyed) battle_wide |= p->get_elements();
    OnElementInfluence(battle_wide);

    if (spawner.valid()) spawned_by_character = true;
    if (grid_object) start_cell = grid_object->cell;
}

void Character::replace_player_brain_of_enemy() {
    if (!brain || !brain->has_type(PlayerBrain::kTypeId) || Faction::AreAllied(faction, 1)) return;
    const RukObject& ai = definition->child("ai");
    if (ai.child("always_allow_player_control").get_bool_or(false)) return;
    // A player's kind of character spawned against the player is played by the AI.
    Brain* replaced = brain;
    brain = nullptr;
    const RukObject& enemy_ai = definition->child("ai_if_spawned_as_enemy");
    if (enemy_ai.exists())
        brain = attach_brain(enemy_ai.child("brain").get_string_or("GenericBrain"), this, enemy_ai);
    else
        brain = attach_brain("GenericBrain", this, ai);
    if (scene && !replaced->destroyed) scene->destroy_component(replaced, true);
}

}  // namespace brennic::characters
