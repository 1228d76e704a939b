#include "game/rules/characters/Transformation.h"

#include <algorithm>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/items/Pickups.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

namespace {

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A pickup that turns into another keeps the place of its frame within its art's range, when the
// new range holds that place.
void carry_pickup_frame(const Character& from, const Character& made) {
    passives::Pickup* was = passives::pickup_of(&from);
    passives::Pickup* now = passives::pickup_of(&made);
    if (!was || !now || !was->data->contains("frame_range") || !now->data->contains("frame_range")) return;
    const RukObject& old_range = was->data->child("frame_range");
    const RukObject& new_range = now->data->child("frame_range");
    const int32_t start = new_range.item(0).get_int_or(0), end = new_range.item(1).get_int_or(0);
    const int32_t candidate = start + (was->GetFrame() - old_range.item(0).get_int_or(0));
    if (candidate >= start && candidate <= end) now->frame = candidate;
}

}  // namespace

Character* SpawnInPlaceOf(TacticsObject* old_object, const std::string& name, Scene* scene, iVec2D facing) {
    const iVec2D cell = old_object->cell;
    old_object->Move(kNoCell, false, false);
    Character* made = SpawnCharacter(name, scene);
    if (!made) {
        old_object->Move(cell, true, true);
        return nullptr;
    }
    if (made->grid_object) made->grid_object->Move(cell, true, true);
    made->display_position = made->cell_display_position(cell);
    made->Face(facing, true, false);
    return made;
}

Character* TransformCharacter(Character* from, std::string name, bool keep_turn, bool keep_damage, bool end_turn) {
    if (!from || from->destroyed || !from->grid_object) return nullptr;
    TacticsObject* old_object = from->grid_object;
    if (old_object->removed || !old_object->grid || !old_object->grid->in_bounds(old_object->cell)) return nullptr;
    Scene* scene = from->owning_scene();
    if (!scene || scene->shutting_down) return nullptr;

    Character* spawner = from->spawner.get();
    if (!spawner) spawner = from;
    spawner->OnPreSpawnCharacter(name);
    if (from->is_champion && !ends_with(name, "_Champion")) name += "_Champion";

    Character* made = SpawnInPlaceOf(old_object, name, scene, from->facing);
    if (!made) return nullptr;
    // The new form takes the old one's place rather than arriving on it: the tiles and traps under
    // it do not react as to a character that walked onto them.
    made->snap_to_cell_on_start = false;
    made->recompute_stats(nullptr, true);

    if (keep_damage) {
        made->health = std::min(made->max_health, from->health + std::max(made->max_health - from->max_health, 0));
        made->shield += from->shield;
    }
    made->faction = from->faction;
    made->native_faction = from->native_faction;
    made->base_faction = from->base_faction;
    made->inherit_faction = false;
    // The hits of the action under way that the old form already took are not taken again.
    if (made->grid_object) made->grid_object->received_damage_ids = old_object->received_damage_ids;
    // The new form is as elite as the old, and rolls no buffs of its own when it starts: a level
    // of 0 is kept as -1 for that.
    made->elite_buff_count = from->elite_buff_count == 0 ? -1 : from->elite_buff_count;
    made->elite_buffs = from->elite_buffs;
    made->elite_buff_labels = from->elite_buff_labels;
    // A familiar of the adventure stays one in its new form, and its record names the form it
    // comes back as in the next battle.
    if (from->familiar_index >= 0) {
        made->familiar_index = from->familiar_index;
        if (from->director) {
            std::vector<battlefield::FamiliarRecord>& familiars = battlefield::battle_services(*from->director).adventure.familiars;
            if (static_cast<size_t>(from->familiar_index) < familiars.size())
                familiars[static_cast<size_t>(from->familiar_index)].name = name;
        }
    }

    // Started at once, not in the scene's next pass: its spawn-in hooks come before the spawner
    // hears of it, and before a turn it takes over begins.
    if (made->entity) made->entity->start_components();
    spawner->OnSpawnCharacter(made, nullptr);
    carry_pickup_frame(*from, *made);

    if (battlefield::TurnControl* control = from->FindSceneComponent<battlefield::TurnControl>()) {
        if (keep_turn)
            control->TakeOverTurns(made, from, end_turn);
        else
            control->AddCharacter(made, battlefield::TurnControl::SpawnIn::initiative, nullptr);
    }

    // A push under way carries the new form to where the old one would have ended.
    if (old_object->knockback != iVec2D{0, 0} && made->grid_object && !made->knockback_immune) {
        made->grid_object->knockback = old_object->knockback;
        made->knockback.damage_override = from->knockback.damage_override;
        made->knockback.bonus_damage = from->knockback.bonus_damage;
        if (auto* manager = from->FindSceneComponent<battlefield::KnockbackManager>())
            manager->QueueKnockback(made->grid_object);
    }

    for (Character* c : battlefield::scene_characters(*from)) c->OnCharacterTransforms(from, made);
    if (from->director) character_view(*from->director).retarget_placeholders(*from, *made);
    old_object->RemoveFromGrid(!from->keep_display_on_transform);
    return made;
}

}  // namespace brennic::characters
