/*
 * Keeps statuses working on a dead owner and acts when the corpse is ready. Reanimation polls from
 * two hooks until the corpse's animations end, applies its effect and removes itself. Infestation
 * works in two steps: the death hook asks for the corpse to pop, and the pop hook then runs the
 * burst, which places the new characters.
 */
#include "game/rules/passives/spawns/CorpseStatuses.h"

#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"

namespace brennic::passives {

namespace corpse_detail {

void pop_with_corpse(Status& s) {
    Character* owner = s.owner;
    if (!owner || !owner->dead) return;
    // An indestructible corpse would never pop for this status, so the status is dropped;
    // otherwise only a flag is raised here.
    if (owner->indestructible_corpse)
        s.Remove();
    else
        owner->pop_corpse_now = true;
}

void burst(Status& s, const std::function<std::string()>& next_name, Character* spawner, int32_t faction) {
    Character* owner = s.owner;
    TacticsObject* body = owner ? owner->grid_object : nullptr;
    TacticsGrid* grid = body ? body->grid : nullptr;
    if (!grid || !grid->in_bounds(body->cell)) return;
    Scene* scene = owner->owning_scene();
    // Cells are read before the body moves, because the search for open tiles starts from where it
    // lay.
    const std::vector<iVec2D> starts = body->occupied_tiles();
    const iVec2D cell = body->cell;
    // The corpse steps aside so that its own cells are open to what comes out of it.
    body->Move(battlefield::kOffMapCell, false, false);
    Vec3D launch = owner->display_position;
    // A display position more than 100 units from the origin (100 squared is 10000) is replaced by
    // that of the corpse's old cell. For example (80, 0, 80) gives 12800 and is replaced, so
    // nothing is thrown from far outside the board.
    if (launch.x * launch.x + launch.y * launch.y + launch.z * launch.z > 10000.0) launch = body->display_position(cell);
    for (int i = 0; i < repetitions(s.stacks); ++i) {
        std::string name = next_name();
        if (spawner) spawner->OnPreSpawnCharacter(name);
        Character* made = SpawnCharacter(name, scene);
        if (!made) continue;
        // Searched anew for each character, as those made before may have taken cells.
        const iVec2D to = made->grid_object ? grid->closest_open_tile(starts, made->grid_object, false) : cell;
        LobNewCharacter(made, to, launch, battlefield::TurnControl::SpawnIn::initiative);
        if (spawner) spawner->OnSpawnCharacter(made, nullptr);
        // Written after the spawner's hook, so it overrides any faction set there. The native and
        // base values are set along with the current one, and inheritance is switched off.
        if (faction != -1) {
            made->faction = made->native_faction = made->base_faction = static_cast<int16_t>(faction);
            made->inherit_faction = false;
        }
    }
    // Put back only after the whole burst, so the corpse's cells stay open throughout.
    body->Move(cell, false, false);
}

}  // namespace corpse_detail

// --- Reanimation -----------------------------------------------------------------------------

void AutoReanimate::OnInit() {
    Status::OnInit();
    // Both flags are needed: the status must survive the death and still get its hooks on the
    // corpse.
    active_while_dead = true;
    removed_on_death = false;
}

void AutoReanimate::late_update() {
    Status::late_update();
    check();
}

// A dead owner with a busy animation queue matches neither branch, so the status waits for the
// next call. Removal is tested again after each step because applying the effect may already have
// removed this status.
void AutoReanimate::check() {
    if (removed || !owner) return;
    const bool busy = owner->combat_animation_queue && owner->combat_animation_queue->IsBusy();
    if (owner->dead && !busy) {
        apply_status("Reanimate", owner, stacks, data, get_source(), nullptr, false, true);
        if (!removed) Remove();
    }
    if (!owner->dead && !removed) Remove();
}

// --- Infestation -----------------------------------------------------------------------------

void AllyInfested::OnInit() {
    Status::OnInit();
    active_while_dead = true;
    removed_on_death = false;
}

void AllyInfested::OnOwnCorpsePop() {
    const RukObject* names = data ? &data->child("object") : nullptr;
    // Faction 0 becomes -1, which tells the burst to leave each character's own faction alone.
    const int32_t side = owner && owner->faction != 0 ? owner->faction : -1;
    // The name is drawn inside the callback, so a list gives each character its own draw.
    corpse_detail::burst(
        *this, [names] { return names ? names->random_item(thread_random).get_string_or("") : std::string(); }, owner, side);
}

}  // namespace brennic::passives
