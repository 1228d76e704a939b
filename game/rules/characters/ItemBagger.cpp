/*
 * Times an item's icon against the damage numbers of the same character. init records the spot and
 * keeps the icon hidden, start works out the wait from the numbers in the scene, and update counts
 * it down through advance until reveal shows the icon. The view is reached through the director,
 * so each call to it is guarded.
 */
#include "game/rules/characters/ItemBagger.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/DamageNumber.h"

namespace brennic::characters {

double ItemBagger::time_multiplier() {
    // Like the numbers it queues behind, so it shows when the last of them is gone: its own pace
    // whatever the combat speed.
    const double speed = director ? character_view(*director).combat_speed(*this) : 1.0;
    // A combat speed of 2 gives 0.5; zero or a negative speed gives 1, which avoids the division.
    return speed > 0.0 ? 1.0 / speed : 1.0;
}

void ItemBagger::init(const Equipment& gained, Vec3D start, Character* to) {
    item = gained;
    position = start;
    hidden = true;
    frozen = true;
    target = PooledHandle<Character>(to);
    // Only x and z are taken over, so the height stays that of the start. With the target cleared,
    // start finds no numbers to wait for and shows the icon at once.
    if (to && is_off_board(to->grid_object)) {
        position.x = to->display_position.x;
        position.z = to->display_position.z;
        target = {};
    }
    delay = 1.0;
    if (director) character_view(*director).show_item_floater(*this);
}

void ItemBagger::start() {
    const Character* to = target.get();
    const DamageNumber* latest = nullptr;
    if (to) {
        ComponentListRef<DamageNumber> all = GetSceneComponents<DamageNumber>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            const DamageNumber* n = all[i];
            if (!n || n->destroyed) continue;
            // Pointer and generation must both match, because a pooled slot can be used again by
            // another character.
            const bool same = (n->followed.pointer == target.pointer && n->followed.generation == target.generation) ||
                              (n->anchor.valid() && n->anchor.pointer == target.pointer);
            if (same && (!latest || n->timer > latest->timer)) latest = n;
        }
    }
    if (latest) {
        delay = std::max(latest->timer + DamageNumber::kQueueGap, 1.0) - 1.0;
        depth_offset = {latest->depth_offset.x - 0.01, latest->depth_offset.y, latest->depth_offset.z - 0.01};
        return;
    }
    delay = 0.0;
    reveal();
}

void ItemBagger::reveal() {
    hidden = false;
    frozen = false;
    if (director) character_view(*director).item_floater_revealed(*this);
}

void ItemBagger::update() {
    time_scale = time_multiplier();
    advance(scaled_dt());
}

void ItemBagger::advance(double step) {
    if (delay > 0.0) {
        delay -= step;
        if (delay <= 0.0) reveal();
    }
    // Runs while the icon is still hidden too, so it appears where the character stands by then.
    if (const Character* to = target.get(); to && to->grid_object && !to->grid_object->removed) {
        position.x = to->display_position.x;
        position.z = to->display_position.z;
    }
    // Its clip's animation ends the entity; without a view drawing one, showing is the end.
    if (!hidden && director && !character_view(*director).item_floater_animating(*this)) destroy_entity();
}

}  // namespace brennic::characters
