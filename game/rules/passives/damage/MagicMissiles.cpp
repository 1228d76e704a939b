/*
 * Turns one effect application into a number of small spell projectiles. Each pass draws a random
 * living enemy of the source and one of its cells, then schedules a launch that builds the hit and
 * spawns the projectile from the struck character. A per-frame table of delays, cleared when the
 * scene's tick changes, spaces out the missiles that share a starting character and a cell.
 */
#include "game/rules/passives/damage/MagicMissiles.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The blast every missile's hit carries; parsed once, its names borrowed by every hit for good.
const RukObject& blast_effect() {
    static const RukObject effect = RukObject::load_from_text("VisualFXTile MagicMissleBlast");
    return effect;
}

// How long the next missile at a cell from a character waits. Emptied when a new frame of the
// grid's scene begins, so only missiles of one frame queue behind each other.
std::map<std::pair<int64_t, iVec2D>, double>& stagger_for(TacticsGrid& grid, const Scene& scene) {
    static thread_local std::map<std::pair<int64_t, iVec2D>, double> delays;
    TacticsGrid::StampValue& stamp = grid.stamp_memo[kMagicMissileStampKey];
    // 0 marks a stamp never set.
    const uint64_t now = scene.tick_count + 1;
    if (stamp.stamp != now) {
        stamp.stamp = now;
        delays.clear();
    }
    return delays;
}

bool in_grid(const Character* c, const TacticsGrid& grid) {
    return c->grid_object && !c->grid_object->removed && grid.in_bounds(c->grid_object->cell);
}

// Runs after the wait, and does nothing if either character or the source's scene is gone. `from`
// is the struck character and gives only the starting point; `by` owns the hit. The cell was fixed
// when the missile was scheduled, so it flies there even if the enemy has moved since.
void launch(const PooledHandle<Character>& from, const PooledHandle<Character>& by, iVec2D cell, bool full_size,
            bool from_kinetic_spikes) {
    Character* target = from.get();
    Character* source = by.get();
    if (!target || !source || !source->entity || !source->entity->scene) return;
    DamageInstance hit;
    hit.source = source->grid_object;
    hit.amount = full_size ? 3 : 1;
    hit.type = damage_type::spell;
    hit.target_cell = cell;
    hit.id = -1;
    hit.from_kinetic_spikes = from_kinetic_spikes;
    const RukObject& effect = blast_effect();
    if (!effect.children.empty())
        hit.AddEffect(DamageInstance::DecodeStatusApplication(effect.children.front(), hit.source, {}, {}));
    // Called once amount, type and blast are filled in, so whatever adjusts the source's hits sees
    // the whole hit, and before the spawn, so the projectile is given the adjusted one.
    source->OnConstructDamage(hit);
    const Vec3D start = battlefield::character_ground_position(*target) + Vec3D{0.0, 0.5, 0.0};
    battlefield::Projectile* missile = battlefield::SpawnProjectileSimple(
        source->entity->scene, full_size ? "MagicMissileProjectile" : "MagicMissileProjectileSmall", cell, start, hit,
        RukObject::shared_null);
    if (missile) {
        missile->lob_height = 1.0;
        missile->speed = 20.0;
    }
}

}  // namespace

void random_magic_missile(DamageInstance*, Character* target, Character* source, int amount, const RukObject& data) {
    if (!source || !source->entity || !source->entity->scene || !target->grid_object) return;
    TacticsGrid* grid = target->grid();
    if (!grid || !grid->in_bounds(target->grid_object->cell)) return;
    Scene& scene = *source->entity->scene;
    const std::vector<Character*> everyone = battlefield::scene_characters(*source);
    const bool full_size = data.child("full_size").get_bool_or(false);
    const bool from_kinetic_spikes = data.child("from_kinetic_spikes").get_bool_or(false);
    for (int i = 0; i < repetitions(amount); ++i) {
        // Drawn afresh for each missile, so several may pick the same enemy.
        std::vector<Character*> candidates;
        for (Character* c : everyone)
            if (source->IsEnemy(c, false) && !c->dead && in_grid(c, *grid)) candidates.push_back(c);
        if (candidates.empty()) continue;
        // The enemy is drawn first and its cell second, so a large enemy enters the draw once,
        // like a small one. Drawing from all cells at once would favour one that covers four cells
        // over one that covers a single cell.
        Character* aimed = candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
        const std::vector<iVec2D> cells = aimed->grid_object->occupied_tiles();
        if (cells.empty()) continue;
        const iVec2D cell = cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
        // Held by reference, so the increase stays for the next missile: three at the same cell in
        // one frame wait 0.1, 0.2 and 0.3, while one at another cell starts again at 0.1.
        double& delay = stagger_for(*grid, scene)[{target->id, cell}];
        delay += 0.1;
        CallbackDelay* wait = schedule_callback(&scene, delay,
                          [from = PooledHandle<Character>(target), by = PooledHandle<Character>(source), cell, full_size,
                           from_kinetic_spikes] { launch(from, by, cell, full_size, from_kinetic_spikes); });
        if (wait) wait->cell = cell;
    }
}

}  // namespace brennic::passives
