/*
 * Changes the board's tiles in answer to moves, hits, round ends and the battle's start. The event
 * methods work out which cells are concerned, look up their tiles through shared helpers and
 * replace them, or in one case place traps there. Trails behind an owner rest on comparing the
 * footprint before its latest move with the present one. Where replacing could disturb the search
 * for tiles, the tiles are gathered first and replaced afterwards.
 */
#include "game/rules/passives/field/TileTrails.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace tile_trail_rules {

// Without data the name is empty.
std::string tile_name(const Passive& p) { return p.data ? p.data->get_string_or("") : std::string(); }

// Enabled, and its owner alive unless it acts while the owner is dead.
bool may_replace(const Passive& p) { return p.enabled && p.owner && (!p.owner->dead || p.active_while_dead); }

// Folds three cases into null: no board, a cell off it, and a cell without a tile. Callers need
// just one test.
TacticsTile* tile_of(TacticsGrid* g, iVec2D cell) {
    return g && g->in_bounds(cell) ? g->tile_at(cell, TacticsLayer::Tiles) : nullptr;
}

// The cells the owner covered before its latest move and covers no more, in the old footprint's order.
std::vector<iVec2D> cells_left_behind(const Character& owner) {
    // Large bodies overlap their old place. One that covered x 3 and 4 and now covers 4 and 5
    // leaves x 3 alone, so no tile changes under a part still standing there. Without a body the
    // list is empty.
    const TacticsObject* body = owner.grid_object;
    if (!body) return {};
    const std::vector<iVec2D> now = body->occupied_tiles(body->cell);
    std::vector<iVec2D> left;
    for (iVec2D c : body->occupied_tiles(body->previous_cell))
        if (std::find(now.begin(), now.end(), c) == now.end()) left.push_back(c);
    return left;
}

void spread_creep(TacticsTile* t) {
    // Ground that is creep already is left alone and not made anew.
    if (t && !t->is_a(class_id::CreepTile)) t->ReplaceWith("CreepTile", false);
}

}  // namespace tile_trail_rules

void TileTrail::OnMove() {
    if (!owner) return;
    const std::string name = tile_trail_rules::tile_name(*this);
    for (iVec2D cell : tile_trail_rules::cells_left_behind(*owner))
        if (TacticsTile* t = tile_trail_rules::tile_of(grid(), cell); t && tile_trail_rules::may_replace(*this))
            t->ReplaceWith(name, true);
}

void TileTrail_Ahead::OnMove() {
    if (!owner || !owner->grid_object) return;
    const std::string name = tile_trail_rules::tile_name(*this);
    const TacticsObject* body = owner->grid_object;
    // These are the cells covered now, not the ones left behind, and they include cells the owner
    // already stood on before the move.
    for (iVec2D cell : body->occupied_tiles(body->cell)) {
        TacticsTile* t = tile_trail_rules::tile_of(grid(), cell);
        if (!t) continue;
        // The owner feels the old tile before it changes.
        if (!body->flying && !body->ignores_tiles) owner->OnElementInfluence(t->elements);
        // Asked after the influence: should that kill the owner, the tile stays unless the passive
        // acts while dead. Flying owners skip the influence but still change the tile.
        if (tile_trail_rules::may_replace(*this)) t->ReplaceWith(name, true);
    }
}

void LimitedTileTrail::OnMove() {
    if (used || !owner) return;
    const std::string name = tile_trail_rules::tile_name(*this);
    for (iVec2D cell : tile_trail_rules::cells_left_behind(*owner))
        if (TacticsTile* t = tile_trail_rules::tile_of(grid(), cell); t && tile_trail_rules::may_replace(*this)) {
            t->ReplaceWith(name, true);
            // The loop goes on after this, so a large body changes all the cells it leaves in that
            // one move. A move that changes nothing does not use up the passive.
            used = true;
        }
}

// Also while its owner is dead: a body pushed along still leaves traps.
void BearTrapTrail::OnMove() {
    TacticsGrid* g = grid();
    Scene* own_scene = entity ? entity->scene : nullptr;
    if (!owner || !g || !own_scene) return;
    for (iVec2D cell : tile_trail_rules::cells_left_behind(*owner)) {
        if (!g->in_bounds(cell)) continue;
        TacticsTile* made = battlefield::create_trap_of_class(class_id::BearTrap, own_scene);
        if (!made) continue;
        // Side and owner are set before the trap is moved onto its cell, so whatever that move
        // sets off already sees them.
        made->faction = owner->faction;
        if (made->is_a(class_id::Trap)) static_cast<Trap*>(made)->owner = PooledHandle<Character>(owner);
        made->object->Move(cell, false, false);
    }
}

void SpawnCreepOnHit::OnAppliedStatuses(DamageInstance& d) {
    // Needs a hit that did damage and came from something other than the owner itself.
    if (!owner || !owner->grid_object || d.amount <= 0 || !d.source || d.source == owner->grid_object) return;
    if (!status_rules::is_body_blow(d.type)) return;
    // Out of the owner along the hit: an attacker beside it keeps its own cell.
    const std::vector<iVec2D> own = owner->grid_object->occupied_tiles(owner->position());
    iVec2D cell = status_rules::source_cell_of(d);
    // Walks from the source's cell until it is outside the owner's body. With the owner on (4,2)
    // and (5,2), a source cell of (4,2) and direction (1,0), the creep lands on (6,2). A zero
    // direction would never leave the body, so it is not walked, and 64 steps bound the rest.
    if (!(d.direction == iVec2D{0, 0}))
        for (int steps = 0; steps < 64 && std::find(own.begin(), own.end(), cell) != own.end(); ++steps)
            cell = {cell.x + d.direction.x, cell.y + d.direction.y};
    tile_trail_rules::spread_creep(tile_trail_rules::tile_of(grid(), cell));
}

void SpawnCreepOnHitKnockback::OnAppliedStatuses(DamageInstance& d) {
    // Here any knockback from another source counts, whatever the damage amount or type, and the
    // cell is taken as it is without walking outward.
    if (!owner || d.knockback <= 0 || !d.source || d.source == owner->grid_object) return;
    tile_trail_rules::spread_creep(tile_trail_rules::tile_of(grid(), status_rules::source_cell_of(d)));
}

// The round's pause is kept: a flood always shows.
void SpreadWater::OnRoundEndQueued() {
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    const iVec2D start = owner->position();
    TacticsTile* under = tile_trail_rules::tile_of(g, start);
    if (!under) return;
    // On dry ground the first round only wets the owner's own tile. Spreading starts at a later
    // round end, once it stands in water.
    if (!under->is_a(class_id::WaterTile)) {
        under->ReplaceWith("WaterTile", false);
        return;
    }
    // One flag per cell, row by row: on a board 10 wide, the cell (3,2) has index 2 * 10 + 3 = 23.
    std::vector<bool> seen(size_t(g->width) * g->height, false);
    std::deque<iVec2D> queue{start};
    std::vector<TacticsTile*> shore;
    while (!queue.empty()) {
        const iVec2D c = queue.front();
        queue.pop_front();
        if (!g->in_bounds(c)) continue;
        const size_t i = size_t(c.y) * g->width + size_t(c.x);
        // Cells are marked when taken from the queue, not when added, so one may be queued several
        // times. This check makes sure it is handled once and enters the shore once.
        if (seen[i]) continue;
        seen[i] = true;
        TacticsTile* t = g->tile_at(c, TacticsLayer::Tiles);
        // A cell without a tile stops the water like dry ground would, and stays as it is.
        if (!t) continue;
        // Dry tiles are noted but not crossed, so the search runs through connected water only,
        // and diagonal contact does not connect.
        if (!t->is_a(class_id::WaterTile)) {
            shore.push_back(t);
            continue;
        }
        for (iVec2D n : {iVec2D{c.x + 1, c.y}, iVec2D{c.x, c.y + 1}, iVec2D{c.x - 1, c.y}, iVec2D{c.x, c.y - 1}}) queue.push_back(n);
    }
    // Replaced only after the search has ended, so the water grows by one ring per round. Doing it
    // inside the loop would let fresh water carry the flood on across the board.
    for (TacticsTile* t : shore) t->ReplaceWith("WaterTile", false);
}

void ReplaceBlankTilesOnBattleStart::OnBattleStart() {
    ComponentTypeList* list = scene ? scene->type_list(class_id::BlankTile) : nullptr;
    if (!list) return;
    const std::string name = tile_trail_rules::tile_name(*this);
    // Gathered before anything is replaced, because replacing blank tiles can change the very list
    // being walked.
    std::vector<TacticsTile*> blanks;
    for (Component* c : *list)
        if (c && c->is_live()) blanks.push_back(static_cast<TacticsTile*>(c));
    for (TacticsTile* t : blanks) t->ReplaceWith(name, false);
}

}  // namespace brennic::passives
