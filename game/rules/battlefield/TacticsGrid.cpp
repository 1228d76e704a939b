// The board: occupancy, blocking, line of sight, hits on cells and the per-frame cycle.
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/OccupantBlocking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"
#include "util/geometry/GridRayWalk.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/CustomVector.h"

namespace brennic::battlefield {

// The match is exact and case-sensitive: "Traps" is not found and ends in the fatal error. "any"
// and "all" give the same layer.
TacticsLayer str_to_tacticslayer(std::string_view name) {
    static constexpr std::pair<std::string_view, TacticsLayer> kNames[] = {
        {"tiles", TacticsLayer::Tiles},   {"traps", TacticsLayer::Traps}, {"pickups", TacticsLayer::Pickups},
        {"characters", TacticsLayer::Characters}, {"gas", TacticsLayer::Gas}, {"any", TacticsLayer::Any},
        {"all", TacticsLayer::Any},       {"self", TacticsLayer::Self},
    };
    for (const auto& [word, layer] : kNames)
        if (word == name) return layer;
    Logger::raise_error("no layer named " + std::string(name), "tacticslayer");
}

// A width or height of zero falls back to 10; any other size set before init is kept.
void TacticsGrid::init() { resize(width ? width : 10, height ? height : 10); }

void TacticsGrid::resize(uint32_t w, uint32_t h) {
    width = w;
    height = h;
    cells.resize(w, h);
    character_snapshot.resize(w, h);
    danger_cells.resize(w, h);
    spawned_this_frame.resize(w, h);
    regions.resize(w, h);
    // Region numbers belong to the old board, so every cell goes back to -1 (no region), and the
    // dirty mark has them worked out again for the new size.
    for (size_t i = 0; i < regions.cell_count(); ++i) regions.cells[i] = CellRegions{};
    regions_dirty = 1;
}

// width and height are public and may be assigned directly, which leaves the tables at their old
// size. Code that indexes the tables by cell calls this first, since in_bounds tests against the
// size of `cells`, not against width and height.
void TacticsGrid::sync_size() {
    if (cells.width != width || cells.height != height) resize(width, height);
}

// Off the board this is a shared empty list, so callers can loop over any cell without a bounds
// check. On the board it is the live list, not a copy: code that may move occupants while it loops
// must copy it first, as damage_tile does.
const TacticsGrid::CellOccupants& TacticsGrid::occupants(iVec2D c) const {
    static const CellOccupants kEmpty;
    if (!in_bounds(c)) return kEmpty;
    return cells.cells[cells.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
}

bool TacticsGrid::has_character_at(iVec2D c, TacticsLayer layer) const { return character_at(c, layer) != nullptr; }

// The list is in sort order, so with several matches the one with the lowest sort key wins, and
// among equals the one that came to the cell first.
Character* TacticsGrid::character_at(iVec2D c, TacticsLayer layer) const {
    for (TacticsObject* o : occupants(c))
        if (o->character && layers_match(o->layer, layer)) return o->character;
    return nullptr;
}

std::vector<Character*> TacticsGrid::characters_at(iVec2D c, TacticsLayer layer) const {
    std::vector<Character*> out;
    for (TacticsObject* o : occupants(c))
        if (o->character && layers_match(o->layer, layer)) out.push_back(o->character);
    return out;
}

// Asking for Any here finds only a tile that itself stands on Any, while tiles_at with Any returns
// the tiles of every layer.
TacticsTile* TacticsGrid::tile_at(iVec2D c, TacticsLayer layer) const {
    for (TacticsObject* o : occupants(c))
        if (o->tile && (o->layer == layer || o->layer == TacticsLayer::Any)) return o->tile;
    return nullptr;
}

std::vector<TacticsTile*> TacticsGrid::tiles_at(iVec2D c, TacticsLayer layer) const {
    std::vector<TacticsTile*> out;
    for (TacticsObject* o : occupants(c))
        if (o->tile && layers_match(o->layer, layer)) out.push_back(o->tile);
    return out;
}

// Answers from the table late_update filled last, so a character that moved since then still shows
// at its old cell. Use character_at for where it stands now.
bool TacticsGrid::character_snapshot_at(iVec2D c) const {
    if (!in_bounds(c)) return false;
    return character_snapshot.cells[character_snapshot.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))] != 0;
}

namespace {

// Type 0 means no pickup, so two objects of type 0 do not count as sharing one and still block
// each other.
bool shares_pickup(int32_t asked, const TacticsObject* o) { return asked != 0 && o->pickup_type == asked; }

bool counts_as_immovable(const TacticsObject* o, bool large_blocks) {
    return (large_blocks && o->large) || (o->character && o->character->knockback_immune);
}

}  // namespace

// A cell off the board counts as blocked. With `immovable_only`, a solid occupant blocks only if
// its character is immune to knockback or, when `large_blocks` is set, if it is large; others are
// passed over.
bool TacticsGrid::find_blocker(iVec2D c, TacticsLayer layer, int32_t pickup_type, const TacticsObject* ignore,
                               bool immovable_only, bool large_blocks) const {
    if (!in_bounds(c)) return true;
    for (const TacticsObject* o : occupants(c)) {
        if (o == ignore || shares_pickup(pickup_type, o) || !o->solid) continue;
        if (immovable_only && !counts_as_immovable(o, large_blocks)) continue;
        if (layers_match(o->layer, layer)) return true;
    }
    return false;
}

// The same test as find_blocker for several ignored objects, except that large occupants always
// count as immovable here.
bool TacticsGrid::find_blocker_excluding(iVec2D c, TacticsLayer layer, int32_t pickup_type,
                                         std::vector<const TacticsObject*> ignore, bool immovable_only) const {
    if (!in_bounds(c)) return true;
    for (const TacticsObject* o : occupants(c)) {
        if (std::find(ignore.begin(), ignore.end(), o) != ignore.end()) continue;
        if (shares_pickup(pickup_type, o) || !o->solid) continue;
        if (immovable_only && !counts_as_immovable(o, true)) continue;
        if (layers_match(o->layer, layer)) return true;
    }
    return false;
}

// Stores the answer in `known`, so get() asks the mover at most once however many occupants are
// tested. No mover means no trample.
bool MoverTrample::ask() {
    known = mover && mover->HasTrample() ? 1 : 0;
    return known != 0;
}

bool TacticsGrid::blocks_movement(const Character* mover, iVec2D c, const TacticsObject* ignore,
                                  bool whole_footprint) const {
    const TacticsObject* mo = mover ? mover->grid_object : nullptr;
    // A large mover is tested cell by cell over the footprint it would have at `c`. The inner
    // calls pass false for `whole_footprint`; otherwise each would expand the footprint again
    // without end.
    if (whole_footprint && mo && mo->large) {
        for (iVec2D f : mo->occupied_tiles(c))
            if (blocks_movement(mover, f, ignore, false)) return true;
        return false;
    }
    if (!in_bounds(c)) return true;
    MoverTrample trample{mover};
    for (const TacticsObject* o : occupants(c)) {
        if (!o->solid || o == ignore || !o->character) continue;
        // A mover without a grid object has no layer to compare, so solid characters on every
        // layer are considered.
        if (mo && !layers_match(o->layer, mo->layer)) continue;
        if (occupant_blocks_mover(o, mover, trample)) return true;
    }
    return false;
}

bool TacticsGrid::line_of_sight(const Character* viewer, iVec2D target) const {
    const TacticsObject* vo = viewer ? viewer->grid_object : nullptr;
    if (!vo) return false;
    const Vec2D origin{vo->cell.x + vo->display_offset.x, vo->cell.y + vo->display_offset.z};
    const Vec2D end{target.x + 0.5, target.y + 0.5};
    const Vec2D d = end - origin;
    // From the middle of (2, 2) to the middle of (5, 5) the offset is (3, 3), an exact diagonal;
    // to (5, 4) it is (3, 2), which is not. The small tolerance absorbs rounding in the display
    // offset.
    const bool exact_diagonal = std::abs(std::abs(d.x) - std::abs(d.y)) < 0.0001;
    // A cell is free for the ray when its first character on the viewer's layer is the viewer or
    // there is none.
    auto free_cell = [&](iVec2D c) {
        if (!in_bounds(c)) return false;
        for (const TacticsObject* o : occupants(c))
            if (o->character && layers_match(o->layer, vo->layer)) return o->character == viewer;
        return true;
    };
    if (d.x == 0.0 && d.y == 0.0) return true;
    GridRayWalk walk(origin, d);
    for (int i = 0; i < 100; ++i) {
        if (walk.step_x == 0 && walk.step_y == 0) break;
        const iVec2D old = walk.cell;
        walk.step();
        const iVec2D now = walk.cell;
        // The ray went through a corner and touched two side cells: from (2, 2) to (3, 3) these
        // are (2, 3) and (3, 2). It is stopped only when both are taken, and on an exact diagonal
        // not even then.
        if (now.x != old.x && now.y != old.y) {
            const iVec2D a{old.x, now.y}, b{now.x, old.y};
            if (a == target || b == target) return true;
            if (!exact_diagonal && !free_cell(a) && !free_cell(b)) return false;
        }
        // The target is tested before its occupants, so a character standing on it does not hide
        // its own cell.
        if (now == target) return true;
        if (!in_bounds(now)) return false;
        if (!free_cell(now)) return false;
    }
    return true;
}

// Only the asked tag is lowered, so a character's own tags must be in lower case to match. "any"
// also takes every character that is not inanimate, static or of the object kind, whatever its
// tags. Those removed from the grid are left out.
std::vector<Character*> TacticsGrid::characters_with_tag(std::string_view tag) const {
    std::string low(tag);
    for (char& ch : low)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    std::vector<Character*> out;
    ComponentListRef<Character> all = GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        Character* c = all[i];
        if (!c->grid_object || c->grid_object->removed) continue;
        bool match = std::find(c->tags.begin(), c->tags.end(), low) != c->tags.end();
        if (low == "any" && !c->inanimate && !c->is_static && c->kind != CharacterKind::object) match = true;
        if (match) out.push_back(c);
    }
    return out;
}

// Moving to the same cell does nothing, not even raise the counters. An object comes onto the
// board by moving from a cell off it: the removal finds no list there and only the counters
// change.
void TacticsGrid::move_object(iVec2D from, iVec2D to, TacticsObject* object) {
    if (from == to) return;
    sync_size();
    // The footprint is walked in place: a brain moves its caster to each cell it weighs and back.
    object->for_each_occupied_tile(from, [&](iVec2D c) { remove_from_cell(c, object); });
    object->for_each_occupied_tile(to, [&](iVec2D c) {
        ++occupancy_stamp;
        if (object->conductive) regions_dirty = 1;
        if (object->tile) ++tile_stamp;
        if (!in_bounds(c)) return;
        CellOccupants& list = cells.cells[cells.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
        list.push_back(object);
        // A newcomer goes behind those with an equal sort key, as the sort is stable. A character
        // (key 0) entering a cell that lists a trap (1) and a tile (2) is moved to the front.
        std::stable_sort(list.begin(), list.end(),
                         [](const TacticsObject* a, const TacticsObject* b) { return a->sort_key < b->sort_key; });
    });
    if (Character* c = object->character) {
        ++aura_stamp;
        // A character's auras go with it: dropped from the cells around where it stood and laid
        // again around its new cell, by its live passives in their order.
        if (!c->destroyed) {
            c->ClearAuraCells();
            c->for_each_passive([to](Passive* p) { p->SetAuraTiles(to); });
        }
    }
}

// The counters rise before the bounds test and even when the object is not listed, so caches that
// compare them may be rebuilt once too often but do not miss a change.
void TacticsGrid::remove_from_cell(iVec2D c, TacticsObject* object) {
    ++occupancy_stamp;
    if (object->conductive) regions_dirty = 1;
    if (object->tile) ++tile_stamp;
    if (!in_bounds(c)) return;
    CellOccupants& list = cells.cells[cells.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
    auto it = std::find(list.begin(), list.end(), object);
    if (it != list.end()) list.erase(it);
}

// Clears the footprint around object->cell, so call it while that field still names the cell the
// object is listed under; otherwise stale pointers stay in the lists.
void TacticsGrid::remove_object(TacticsObject* object) {
    if (object->conductive) regions_dirty = 1;
    for (iVec2D c : object->occupied_tiles(object->cell)) remove_from_cell(c, object);
    if (object->character) ++aura_stamp;
}

void TacticsGrid::damage_tile(DamageInstance& damage, iVec2D c) {
    if (!in_bounds(c)) return;
    // A hit may move or remove occupants, which would change the list under the loop. All of them
    // receive the same DamageInstance by reference, so what one changes in it the next one sees.
    const CellOccupants copy = occupants(c);
    // The cell's ground takes the hit's statuses for the cell itself, so they act once per cell.
    for (TacticsObject* o : copy) o->ReceiveDamage(damage, o->layer == TacticsLayer::Tiles);
}

std::vector<SpeculativeDamageResult> TacticsGrid::speculative_damage_tile(DamageInstance& damage, iVec2D c, bool option,
                                                                          bool no_spread, const TacticsObject* skip) {
    std::vector<SpeculativeDamageResult> out;
    if (!in_bounds(c)) return out;
    // The occupants are copied, as a speculated hit may move them; a brain asks this of every
    // cell of every candidate cast, so a cell's few occupants are copied in place.
    const CellOccupants& here = occupants(c);
    const CustomVectorInterface<TacticsObject*, PodBufferPreallocated<TacticsObject*, 8>> copy(here);
    for (TacticsObject* o : copy) {
        if (!o || o == skip) continue;
        std::vector<SpeculativeDamageResult> r = o->SpeculativeReceiveDamage(damage, option, no_spread);
        if (out.empty())
            out = std::move(r);
        else
            out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Taking the passive out first keeps it from being listed twice and also raises aura_stamp, which
// is why the stamp is not raised here.
void TacticsGrid::register_global_passive(Passive* passive) {
    unregister_global_passive(passive);
    global_passives.push_back(passive);
    std::stable_sort(global_passives.begin(), global_passives.end(),
                     [](const Passive* a, const Passive* b) { return passive_before(a, b); });
}

void TacticsGrid::unregister_global_passive(Passive* passive) {
    ++aura_stamp;
    auto it = std::find(global_passives.begin(), global_passives.end(), passive);
    if (it != global_passives.end()) global_passives.erase(it);
}

ElementList TacticsGrid::global_elements() const {
    ElementList out;
    for (const Passive* p : global_passives)
        if (p && !p->removed && p->enabled) out |= const_cast<Passive*>(p)->get_elements();
    return out;
}

const std::vector<Passive*>& TacticsGrid::global_modifiers() {
    // During a walk the old list is returned even when it is dirty. The mark stays set, so the
    // first call after the outermost walk rebuilds it.
    if (modifier_iteration > 0 || !modifiers_dirty || !entity) return modifiers;
    modifiers.clear();
    for (Component* c : entity->components)
        if (c && c->is_live() && c->has_type(class_id::Passive)) {
            auto* p = static_cast<Passive*>(c);
            if (!p->removed) modifiers.push_back(p);
        }
    std::stable_sort(modifiers.begin(), modifiers.end(),
                     [](const Passive* a, const Passive* b) { return passive_before(a, b); });
    modifiers_dirty = 0;
    return modifiers;
}

void TacticsGrid::for_each_global_modifier(const std::function<void(Passive*)>& fn) {
    // Passives attached during the walk are seen from the next rebuild on; the walk goes over a
    // copy so that a rebuild cannot move the list under it.
    const std::vector<Passive*> list = global_modifiers();
    // A count rather than a flag, because `fn` may start a walk of its own: the inner one brings
    // it from 2 back to 1, and rebuilding stays off until the outer one ends.
    ++modifier_iteration;
    // Tested again at each step, since an earlier call of `fn` may have removed a passive that is
    // still in the copy.
    for (Passive* p : list)
        if (!p->removed) fn(p);
    --modifier_iteration;
}

// Without a spawner `on_hit` runs before this returns, so callers must be ready for the board to
// change during the call.
void TacticsGrid::play_effect(std::string_view clip, iVec2D cell, iVec2D direction, std::function<void()> on_hit,
                              const EffectArt& art) {
    if (spawn_effect)
        spawn_effect(clip, cell, direction, std::move(on_hit), art);
    else if (on_hit)
        on_hit();
}

// The view that draws the battle learns of the grid here and gives it its effect spawner.
void TacticsGrid::start() {
    if (director) director->presentation().effect_started(this);
}

void TacticsGrid::early_update() {
    sync_size();
    pickable_cells.clear();
    std::fill_n(danger_cells.cells, danger_cells.cell_count(), uint8_t{0});
}

void TacticsGrid::update() {
    // Marked before the splashes land, so that a hit which asks for the global modifiers gets this
    // frame's list.
    modifiers_dirty = 1;
    PopSplashes();
}

void TacticsGrid::late_update() {
    sync_size();
    // Conducts go first, so the snapshot taken below shows the board as their hits left it.
    PopConducts();
    for (uint32_t y = 0; y < cells.height; ++y)
        for (uint32_t x = 0; x < cells.width; ++x) {
            uint8_t any = 0;
            for (const TacticsObject* o : cells.cells[cells.index_of(x, y)])
                if (o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any)) any = 1;
            character_snapshot.cells[character_snapshot.index_of(x, y)] = any;
        }
    for (size_t i = 0; i < spawned_this_frame.cell_count(); ++i) spawned_this_frame.cells[i] = SpawnMarks{};
    // Set every frame, so the regions are rebuilt at the next refresh even if no conductive object
    // moved.
    regions_dirty = 1;
}

}  // namespace brennic::battlefield
