/*
 * Collects gusts on a per-entity timer and turns them into wind damage in one burst. The trail and
 * the hit effects find or make the timer, then pass it cells, directions and priorities; AddGust
 * keeps at most one gust a cell. When the countdown runs below zero, update builds a damage
 * instance for each gust, hands it to a spell particle whose callback damages the tile, and
 * destroys the timer.
 */
#include "game/rules/passives/movement/DelayedWind.h"

#include <algorithm>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "game/rules/battlefield/GridDirections.h"

namespace brennic::passives {

namespace delayed_wind {

using battlefield::TacticsGrid;

int sign(int v) { return (v > 0) - (v < 0); }

// The timer of the entity, made when it has none; null while the entity or the scene goes.
DelayedWindTimer* timer_of(Entity* e) {
    if (!e || e->being_destroyed || !e->scene || e->scene->shutting_down) return nullptr;
    for (Component* c : e->components)
        if (c && c->has_type(class_id::DelayedWindTimer)) return static_cast<DelayedWindTimer*>(c);
    return e->scene->AddComponent<DelayedWindTimer>(e);
}

// Null data, or a value that is no number, gives 1. Zero and negative numbers pass through, and
// such a distance lays no gusts.
int data_int(const RukObject* data, const char* key) {
    if (!data) return 1;
    const RukObject& v = data->child(key);
    return v.type == RukObject::Type::Number ? v.get_int() : 1;
}

}  // namespace delayed_wind

namespace dw = delayed_wind;

void DelayedWindTimer::AddGust(const Gust& gust) {
    countdown = 0.5;
    if (gust.direction == iVec2D{0, 0}) return;
    dw::TacticsGrid* grid = FindSceneComponent<dw::TacticsGrid>();
    if (!grid || !grid->in_bounds(gust.cell)) return;
    auto waiting = std::find_if(gusts.begin(), gusts.end(), [&](const Gust& g) { return g.cell == gust.cell; });
    if (waiting != gusts.end()) {
        // Strictly lower loses, so an equal priority falls through to the erase and the newer gust
        // takes the cell.
        if (gust.priority < waiting->priority) return;
        gusts.erase(waiting);
    }
    gusts.push_back(gust);
}

void DelayedWindTimer::update() {
    countdown -= scaled_dt();
    if (countdown >= 0.0) return;
    dw::TacticsGrid* grid = FindSceneComponent<dw::TacticsGrid>();
    // With no board, or a scene shutting down, the gusts are dropped unblown; the timer still
    // goes.
    if (grid && entity && entity->scene && !entity->scene->shutting_down) {
        const int64_t damage_id = DamageInstance::NextID();
        Character* blower = entity->GetComponent<Character>();
        battlefield::TacticsObject* from = entity->GetComponent<battlefield::TacticsObject>();
        // The particle's callback can run after this method has returned, so it holds the board by
        // handle and does nothing if the board is gone.
        PooledHandle<dw::TacticsGrid> held(grid);
        for (const Gust& g : gusts) {
            if (!grid->in_bounds(g.cell)) continue;
            DamageInstance d;
            d.source = from;
            d.ability = g.ability;
            d.passive = g.passive;
            d.id = damage_id;
            d.type = characters::damage_type::spell;
            d.amount = g.damage;
            d.direction = g.direction;
            d.target_cell = g.cell;
            d.knockback = 1;
            d.AddElement(battlefield::Element::wind);
            // The blower's passives alter the hit here, after its fields are filled and before the
            // callback takes its own copy; a later change to d would not reach the tile.
            if (blower) blower->OnConstructDamage(d);
            battlefield::SpawnSpellParticle(entity->scene, "fx_windSpell", g.cell, g.direction,
                                            [held, d](int64_t) mutable {
                                                if (dw::TacticsGrid* board = held.get()) board->damage_tile(d, d.target_cell);
                                            },
                                            0.0);
        }
    }
    gusts.clear();
    destroy();
}

void DelayedWindTrail::OnMove() {
    if (!owner || !owner->grid_object) return;
    const battlefield::TacticsObject& o = *owner->grid_object;
    const int dx = o.cell.x - o.previous_cell.x, dy = o.cell.y - o.previous_cell.y;
    // An axis counts only if the other moved less than twice as far, which snaps the step to one
    // of eight ways. A step of (3,1) blows along (1,0), since 3 is not below 2; (3,2) blows along
    // (1,1). No movement gives (0,0), which AddGust refuses.
    const iVec2D way{std::abs(dy) < 2 * std::abs(dx) ? dw::sign(dx) : 0, std::abs(dx) < 2 * std::abs(dy) ? dw::sign(dy) : 0};
    DelayedWindTimer* timer = dw::timer_of(owner->entity);
    if (!timer) return;
    // The whole footprint at the old cell gets gusts, so a large body also lays them on cells it
    // still covers.
    for (iVec2D c : o.occupied_tiles(o.previous_cell)) timer->AddGust({c, way, stacks, 0, nullptr, this});
}

template <bool Cone>
void DelayedGusts<Cone>::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    DelayedWindTimer* timer = d.source ? dw::timer_of(d.source->entity) : nullptr;
    if (!timer) return;
    // A mod's longer gust would lay gusts on cells that cannot be there, and its cone takes the
    // square of the distance.
    const int distance = std::min(dw::data_int(data, "distance"), kFarthestReach);
    const int damage = dw::data_int(data, "damage");
    const iVec2D way = d.direction;
    auto lay = [&](iVec2D at, int32_t priority) { timer->AddGust({at, way, damage, priority, d.ability, d.passive}); };
    if (!Cone) {
        for (int i = 0; i < distance; ++i) lay({cell.x + i * way.x, cell.y + i * way.y}, 0);
    } else if (way.x != 0 && way.y != 0) {
        // A diagonal cone is a triangle between the two axes: distance 2 gives m = 3 and rows of
        // 3, 2 and 1 cells, six in all. Priority -1 makes these gusts yield to a waiting gust of
        // priority 0.
        const int m = 2 * distance - 1;
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m - j; ++k) lay({cell.x + j * way.x, cell.y + k * way.y}, -1);
    } else {
        // A straight cone widens by one cell on each side per step, with (-way.y, way.x) as the
        // sideways direction. Distance 2 lays 1 + 3 = 4 cells.
        for (int i = 0; i < distance; ++i)
            for (int j = -i; j <= i; ++j) lay({cell.x + i * way.x - j * way.y, cell.y + i * way.y + j * way.x}, 0);
    }
}

// The template's body is in this source file, so both forms are instantiated here for other files
// to link against.
template struct DelayedGusts<false>;
template struct DelayedGusts<true>;

}  // namespace brennic::passives
