/*
 * Rewrites hits as they land, for two effects. ArcLightning marks the struck character with an id
 * shared by the whole chain, draws one unmarked character in reach at random and launches a
 * projectile that carries a copy of the hit, so the next jump begins when that copy is applied in
 * its turn. RockSeekEnemies launches nothing: it looks along the four straight ways from the rock
 * and turns the hit itself into a strong push along the chosen one. Both need a source character
 * and a grid, and leave the hit alone without them.
 */
#include "game/rules/passives/hits/ChainedHitEffects.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace chained_hit_effects {

using battlefield::Element;
using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TacticsObject;

// The cell's first occupant that is a character on the characters' layer (or on every layer).
Character* standing_at(const TacticsGrid& grid, iVec2D c) {
    for (const TacticsObject* o : grid.occupants(c))
        if (o && o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any)) return o->character;
    return nullptr;
}

// Reads the grid object without a check, so callers must first make sure that the character has
// one. The ids belong to the struck object, which lets separate copies of a hit share one memory
// of the chain.
bool took(const Character* c, int64_t id) {
    const std::vector<int64_t>& ids = c->grid_object->received_damage_ids;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace chained_hit_effects

namespace ch = chained_hit_effects;

void ArcLightning::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject* data,
                                             bool speculative) {
    // A preview must not mark anyone or launch anything, so it leaves before the first change. The
    // stack count is what ends a chain: each copy carries one less, and a hit arriving with none
    // stops here.
    if (speculative || stacks <= 0 || d.elements.has(ch::Element::conducted)) return;
    Character* source = d.GetSourceCharacter();
    if (!source || !source->entity || !source->entity->scene) return;
    ch::TacticsGrid* grid = source->FindSceneComponent<ch::TacticsGrid>();
    const iVec2D from = d.target_cell;
    if (!grid || !grid->in_bounds(from)) return;
    // The chain's own id (the hit's aux id) marks whom the chain has struck; copies keep it.
    if (d.aux_id == -1) d.aux_id = DamageInstance::NextID();
    const int64_t chain = d.aux_id;
    // The mark is set before the search below, which keeps the character just struck out of its
    // own candidates. One that already bears the mark ends this branch of the chain. A hit without
    // a target marks nobody but can still arc from its cell.
    if (target && target->grid_object) {
        if (ch::took(target, chain)) return;
        target->grid_object->received_damage_ids.push_back(chain);
    }
    const RukObject& given = data ? *data : RukObject::shared_null;
    const RukObject& reach = given.child("max_distance");
    // A "max_distance" of another type than number, such as a text, counts as absent and gives 3.
    const int max_distance = reach.type == RukObject::Type::Number ? reach.get_int() : 3;
    const bool enemies_only = given.child("enemies_only").get_bool_or(false);
    const bool ignore_self = given.child("ignore_self").get_bool_or(false);
    std::vector<iVec2D> next;
    for (int y = 0; y < static_cast<int>(grid->height); ++y)
        for (int x = 0; x < static_cast<int>(grid->width); ++x) {
            const iVec2D c{x, y};
            // Distance is counted in steps along the axes, not diagonally: from (4,4) with a reach
            // of 3, the cell (6,5) is 2 + 1 = 3 away and qualifies, while (6,6) is 4 away and does
            // not.
            if (std::abs(c.x - from.x) + std::abs(c.y - from.y) > max_distance) continue;
            Character* there = ch::standing_at(*grid, c);
            if (!there || !there->grid_object || ch::took(there, chain) || there->inanimate) continue;
            if (enemies_only && !source->IsEnemy(there, false)) continue;
            if (ignore_self && there == source) continue;
            // Cells are collected, not characters, so one that stands in several cells within
            // reach is entered once for each and is drawn more often.
            next.push_back(c);
        }
    if (next.empty()) return;
    const iVec2D to = next[static_cast<size_t>(random_index(static_cast<int>(next.size()), thread_random))];
    DamageInstance arc = d;
    // The copy leaves the receiver's round over the hit: what that round held back stays with it.
    arc.defer_effects = false;
    arc.pending_effects.resize(0);
    arc.target_cell = to;
    // The copy gets an id of its own as a separate hit, while the aux id copied with it still ties
    // it to the chain. That is why the aux id has to be set on the hit before the copy is made.
    arc.id = DamageInstance::NextID();
    arc.AddEffectStacks("ArcLightning", -1);
    // The ball starts at the middle of the struck cell, half a unit up; the grid's y becomes the
    // third coordinate. It may come back null, hence the check before its flight is tuned.
    battlefield::Projectile* ball =
        battlefield::SpawnProjectileSimple(source->entity->scene, "LightningBallProjectile", to,
                                           Vec3D{from.x + 0.5, 0.5, from.y + 0.5}, arc, RukObject::shared_null);
    if (ball) {
        ball->lob_height = 1.0;
        ball->speed = 20.0;
    }
}

void RockSeekEnemies::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject*, bool) {
    if (!target || !target->grid_object || !target->has_tag("rock")) return;
    Character* source = d.GetSourceCharacter();
    ch::TacticsGrid* grid = target->grid();
    if (!source || !grid) return;
    static constexpr iVec2D kWays[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const ch::TacticsObject* self = target->grid_object;
    // Parts of the rock's own group never stand in its way.
    const auto blocks = [self](const ch::TacticsObject* o) {
        // The rock itself is passed over, and so is whatever is not solid or lies on another
        // layer, so the search looks through these to the first real obstacle.
        if (!o || o == self || !o->solid) return false;
        if (self->team_group != 0 && o->team_group == self->team_group) return false;
        return o->layer == ch::TacticsLayer::Characters || o->layer == ch::TacticsLayer::Any;
    };
    std::vector<iVec2D> toward_enemy, fallback;
    const iVec2D at = self->cell;
    for (iVec2D way : kWays) {
        for (int step = 1; step <= 9; ++step) {
            const iVec2D c{at.x + way.x * step, at.y + way.y * step};
            if (!grid->in_bounds(c)) {
                // Reaching the edge before any blocker makes the way a fallback. For a rock at x =
                // 5 on a grid 10 wide, the way (1, 0) leaves the grid at step 5.
                fallback.push_back(way);
                break;
            }
            const ch::TacticsGrid::CellOccupants& here = grid->occupants(c);
            if (std::none_of(here.begin(), here.end(), blocks)) continue;
            // The first blocker decides: a living ally turns the rock away, a living enemy draws it,
            // anything else is somewhere to go when no enemy is in line. A direction open for all
            // nine cells is none of these.
            Character* who = ch::standing_at(*grid, c);
            // A living enemy lands in both lists, which does no harm because the fallback is read
            // only when no way leads to an enemy. A dead ally or a solid object without a
            // character counts as a fallback too.
            if (!who || who->dead || !source->IsAlly(who, false)) fallback.push_back(way);
            if (who && !who->dead && source->IsEnemy(who, false)) toward_enemy.push_back(way);
            break;
        }
    }
    static constexpr iVec2D kLastResort[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<iVec2D>& pool = !toward_enemy.empty() ? toward_enemy : fallback;
    // The last resort is drawn from when both lists are empty, that is, when each way either meets
    // a living ally first or stays open for all nine cells.
    const iVec2D way = pool.empty() ? kLastResort[random_index(4, thread_random)]
                                    : pool[static_cast<size_t>(random_index(static_cast<int>(pool.size()), thread_random))];
    d.ranged = true;
    d.cant_miss = true;
    d.type = characters::damage_type::physical;
    // The hit is changed in place, so the push and its direction replace whatever the attack
    // brought along.
    d.knockback = 10;
    d.direction = way;
}

}  // namespace brennic::passives
