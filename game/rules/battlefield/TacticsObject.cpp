// Grid occupants: footprints, movement, removal and the occupant's side of every hit.
#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/GridRemovalReport.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"

namespace brennic::battlefield {

// Keeps one board occupant's shape, position and removal state in step with the grid. The shape is
// a set of cell offsets, which the spatial queries add to an anchor cell, so most of them can also
// answer for a cell the occupant does not stand on. init must run first, and start then binds a
// late character or grid. Once the removed flag is set, moves and real hits are refused and
// late_update keeps the occupant detached. A real hit and its forecast both run layer check,
// repeat check, passives, conduction and then the character or tile, but they remember damage ids
// separately.
void TacticsObject::init() {
    cell = kNoCell;
    solid = 0;
    grid = FindSceneComponent<TacticsGrid>();
    set_footprint_1x1();
    sort_key = 0;
    layer = TacticsLayer::Tiles;
    if (Character* c = GetComponent<Character>()) {
        character = c;
        c->grid_object = this;
        sort_key = 0;
        layer = TacticsLayer::Characters;
    }
    // Checked after the character, so an entity that has both components ends up with the tile's
    // sort key and layer.
    if (TacticsTile* t = GetComponent<TacticsTile>()) {
        tile = t;
        sort_key = 2;
        layer = TacticsLayer::Tiles;
        if (t->has_type(class_id::Trap)) {
            sort_key = 1;
            layer = TacticsLayer::Traps;
        }
    }
}

void TacticsObject::start() {
    // A character added to the entity after its occupant is bound here, so that the order in
    // which the two were added does not matter once the scene has started them.
    bool bound = false;
    if (!character)
        if (Character* c = GetComponent<Character>()) {
            character = c;
            c->grid_object = this;
            sort_key = 0;
            layer = TacticsLayer::Characters;
            bound = true;
        }
    // Retries the lookup for an occupant whose init ran before a grid could be found.
    if (!grid) grid = FindSceneComponent<TacticsGrid>();
    // The grid keeps the list of cells where a character stands until its occupancy changes; a
    // character bound to an occupant already on the board is such a change.
    if (bound && grid) ++grid->occupancy_stamp;
}

void TacticsObject::end() {
    if (grid) grid->remove_object(this);
}

// Repeats the detach on each update while the flag is set, so a cell or grid entry written after
// RemoveFromGrid does not persist.
void TacticsObject::late_update() {
    if (!removed) return;
    if (grid) grid->remove_object(this);
    cell = kNoCell;
}

// The edge lists hold the footprint's own cells on each side, while corners holds the diagonal
// cells just outside it. At anchor {3, 3} the plus-x edge is {3, 3} itself and the first corner is
// {4, 4}.
void TacticsObject::set_footprint_1x1() {
    footprint = {{0, 0}};
    edge_plus_x = edge_plus_y = edge_minus_x = edge_minus_y = {{0, 0}};
    corners = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    footprint_min = footprint_max = rotation_pivot = {0, 0};
    size_code = 1;
    size = 1.0;
    display_offset = {0.5, 0.0, 0.5};
    large = 0;
    has_bounds = 1;
    mirrored = 0;
}

// The anchor is the lowest cell: at {3, 3} the occupant covers {3, 3} to {4, 4}, and its outer
// corners run from {2, 2} to {5, 5}.
void TacticsObject::set_footprint_2x2() {
    footprint = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    edge_plus_x = {{1, 0}, {1, 1}};
    edge_plus_y = {{0, 1}, {1, 1}};
    edge_minus_x = {{0, 0}, {0, 1}};
    edge_minus_y = {{0, 0}, {1, 0}};
    corners = {{-1, -1}, {2, -1}, {-1, 2}, {2, 2}};
    footprint_min = {0, 0};
    footprint_max = {1, 1};
    rotation_pivot = {1, 1};
    size_code = 2;
    size = 2.0;
    display_offset = {1.0, 0.0, 1.0};
    large = 1;
    has_bounds = 1;
    mirrored = 0;
}

// Here the anchor is the middle cell, so the offsets go negative and the display offset equals
// that of the 1 x 1 shape. At {3, 3} it covers {2, 2} to {4, 4}.
void TacticsObject::set_footprint_3x3() {
    footprint = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    edge_plus_x = {{1, 0}, {1, 1}, {1, -1}};
    edge_plus_y = {{0, 1}, {1, 1}, {-1, 1}};
    edge_minus_x = {{-1, 0}, {-1, 1}, {-1, -1}};
    edge_minus_y = {{0, -1}, {1, -1}, {-1, -1}};
    corners = {{2, 2}, {2, -2}, {-2, 2}, {-2, -2}};
    footprint_min = {-1, -1};
    footprint_max = {1, 1};
    rotation_pivot = {0, 0};
    size_code = 3;
    size = 3.0;
    display_offset = {0.5, 0.0, 0.5};
    large = 1;
    has_bounds = 1;
    mirrored = 0;
}

void TacticsObject::set_footprint_5x10() {
    // The lists below are filled by appending, so without these clears the cells of the previous
    // shape would remain in them.
    footprint.clear();
    edge_plus_x.clear();
    edge_plus_y.clear();
    edge_minus_x.clear();
    edge_minus_y.clear();
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 5; ++x) footprint.push_back({x, y});
    for (int32_t y = 0; y < 10; ++y) edge_plus_x.push_back({4, y});
    for (int32_t x = 0; x < 5; ++x) edge_plus_y.push_back({x, 9});
    for (int32_t y = 0; y < 10; ++y) edge_minus_x.push_back({0, y});
    for (int32_t x = 0; x < 5; ++x) edge_minus_y.push_back({x, 0});
    // The corner list is left as it was (the 1 x 1 corners of set-up).
    footprint_min = {0, 0};
    footprint_max = {4, 9};
    rotation_pivot = {9, 9};
    size_code = 510;
    size = 10.0;
    display_offset = {5.0, 0.0, 5.0};
    large = 1;
    has_bounds = 1;
    mirrored = 0;
}

// One anchor cell plus its mirror image across the board. The 1 x 1 set-up has to come first,
// because it resets the fields changed after it.
void TacticsObject::set_footprint_gemini() {
    set_footprint_1x1();
    size_code = -1;
    large = 1;
    has_bounds = 0;
    mirrored = 1;
}

// The match is exact, and an unknown name returns false with the current footprint untouched.
bool TacticsObject::set_footprint(std::string_view size_name) {
    if (size_name == "1x1") set_footprint_1x1();
    else if (size_name == "2x2") set_footprint_2x2();
    else if (size_name == "3x3") set_footprint_3x3();
    else if (size_name == "5x10") set_footprint_5x10();
    else if (size_name == "gemini") set_footprint_gemini();
    else return false;
    return true;
}

// Reflects a cell through the centre of the board, so applying it twice gives the cell back. On a
// 10 x 10 board {2, 3} becomes {7, 6}; those dimensions are also assumed when there is no grid.
iVec2D TacticsObject::mirror_of(iVec2D c) const {
    const int32_t w = grid ? static_cast<int32_t>(grid->width) : 10;
    const int32_t h = grid ? static_cast<int32_t>(grid->height) : 10;
    return {w - 1 - c.x, h - 1 - c.y};
}

std::vector<iVec2D> TacticsObject::occupied_tiles(iVec2D at) const {
    std::vector<iVec2D> out;
    out.reserve(footprint.size() * (mirrored ? 2 : 1));
    for_each_occupied_tile(at, [&out](iVec2D c) { out.push_back(c); });
    return out;
}

// A zero direction gives the whole footprint, and a direction that is not a single step, such as
// {2, 0}, gives an empty list.
std::vector<iVec2D> TacticsObject::edge_tiles(iVec2D at, iVec2D d) const {
    auto side = [&](const std::vector<iVec2D>& edge) {
        std::vector<iVec2D> out;
        for (iVec2D e : edge) {
            out.push_back(at + e);
            if (mirrored) out.push_back(mirror_of(at + e));
        }
        return out;
    };
    if (d.x == 0 && d.y == 0) return occupied_tiles(at);
    if (d.x == 1 && d.y == 0) return side(edge_plus_x);
    if (d.x == -1 && d.y == 0) return side(edge_minus_x);
    if (d.x == 0 && d.y == 1) return side(edge_plus_y);
    if (d.x == 0 && d.y == -1) return side(edge_minus_y);
    if ((d.x == 1 || d.x == -1) && (d.y == 1 || d.y == -1)) {
        // A diagonal takes the cells that lie on both sides. For a 2 x 2 at {3, 3} and direction
        // {1, 1}, the sides are {4, 3}, {4, 4} and {3, 4}, {4, 4}, which leaves {4, 4}.
        const std::vector<iVec2D> a = edge_tiles(at, {d.x, 0});
        const std::vector<iVec2D> b = edge_tiles(at, {0, d.y});
        std::vector<iVec2D> out;
        for (iVec2D c : a)
            if (std::find(b.begin(), b.end(), c) != b.end() && std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        std::sort(out.begin(), out.end());
        return out;
    }
    return {};
}

// Steps one cell outward from each edge cell. Off-board cells and repeats stay in the result: a
// mirrored occupant at {4, 4} on a 10 x 10 board lists {5, 4} and {4, 5} twice, so callers must
// tolerate both.
std::vector<iVec2D> TacticsObject::neighbor_tiles(iVec2D at, bool diagonals) const {
    std::vector<iVec2D> out;
    auto add = [&](iVec2D c) {
        out.push_back(c);
        if (mirrored) out.push_back(mirror_of(c));
    };
    for (iVec2D e : edge_plus_x) add(at + e + iVec2D{1, 0});
    for (iVec2D e : edge_minus_x) add(at + e + iVec2D{-1, 0});
    for (iVec2D e : edge_plus_y) add(at + e + iVec2D{0, 1});
    for (iVec2D e : edge_minus_y) add(at + e + iVec2D{0, -1});
    if (diagonals)
        for (iVec2D e : corners) add(at + e);
    return out;
}

iVec2D TacticsObject::direction_for_cell(iVec2D d, iVec2D at, iVec2D hit_cell) const {
    if (mirrored) {
        const std::vector<iVec2D> cells = occupied_tiles(at);
        // The second entry is taken to be the mirrored half, which ties this test to a one-cell
        // footprint and to the order of occupied_tiles. A push of {1, 0} on that half becomes {-1,
        // 0}.
        if (cells.size() > 1 && cells[1] == hit_cell) return {held_negation(d.x), held_negation(d.y)};
    }
    return d;
}

bool TacticsObject::is_on_grid() const { return grid && grid->in_bounds(cell); }

// A null pointer and an occupant without a grid both count as off the board.
bool is_off_board(const TacticsObject* o) { return !o || o->removed || !o->is_on_grid(); }

bool TacticsObject::is_in_water(iVec2D at) const {
    // A dead flier no longer counts as airborne and is tested like a walker.
    if (flying && !(character && character->dead)) return false;
    if (!grid) return false;
    // Walked in place: a brain asks this at every cell it weighs standing on.
    bool all_wet = true;
    // Every covered cell must hold a liquid tile, so a 2 x 2 with one dry cell is not in water.
    // The walk cannot be stopped early; after the first dry cell the remaining visits just return.
    for_each_occupied_tile(at, [&](iVec2D c) {
        if (!all_wet) return;
        bool wet = false;
        for (const TacticsObject* o : grid->occupants(c))
            if (o->tile && o->tile->liquid) wet = true;
        all_wet = wet;
    });
    return all_wet;
}

// Tests the current cell, and needs ice under the whole footprint; a covered cell without any tile
// fails too. Unlike the water test, a flier is exempt even when dead.
bool TacticsObject::is_on_ice() const {
    if (flying || ignores_tiles || !grid) return false;
    for (iVec2D c : occupied_tiles(cell)) {
        bool any_tile = false, ice = false;
        for (const TacticsObject* o : grid->occupants(c)) {
            if (!o->tile) continue;
            any_tile = true;
            if (o->tile->has_type(class_id::IceTile)) ice = true;
        }
        if (!any_tile || !ice) return false;
    }
    return true;
}

void TacticsObject::snap_display_to_cell(bool force) {
    if (!character) return;
    character->display_position = display_position(cell);
    // Coming from or going to the off-map cell is flagged as a jump. This reads previous_cell, so
    // Move has to update both cells before calling here.
    if (force || cell == kOffMapCell || previous_cell == kOffMapCell) character->display_jump = true;
}

void TacticsObject::Move(iVec2D to, bool silent, bool snap) {
    if (removed) return;
    // Decided before cell is overwritten, since afterwards the comparison with the destination
    // would always find them equal.
    const bool hooks = !silent && character && !(to == cell);
    previous_cell = cell;
    if (grid) grid->move_object(cell, to, this);
    cell = to;
    // Keeps the last in-bounds position when the occupant is later moved off the board.
    if (grid && grid->in_bounds(to)) last_board_cell = to;
    if (snap) snap_display_to_cell(false);
    if (hooks) {
        if (on_moved) on_moved(this);
        Character* mover = character;
        mover->for_each_passive([](Passive* p) { p->OnMove(); });
        mover->for_each_affecting_aura([mover](Passive* p) { p->CharacterInAuraMove(mover); });
        // Taken once, after the passives have run, so that each tile receives the same elements
        // even if an earlier tile changes the character's own.
        const ElementList mine = character->get_elements();
        for (TacticsTile* t : character->standing_tiles()) {
            t->OnSteppedOn(character);
            t->ApplyElements(mine);
            character->OnElementInfluence(t->elements);
        }
        // An occupant that ignores tiles without flying still passes its elements to the ground,
        // with no step hook or influence back in this pass. Liquid tiles are included only when
        // the whole footprint is in water.
        if (ignores_tiles && !flying && grid) {
            const bool wet = is_in_water(to);
            for (iVec2D c : occupied_tiles(to)) {
                // Works on a copy, because applying elements may change the cell's occupants and
                // invalidate a loop over the live list.
                const TacticsGrid::CellOccupants copy = grid->occupants(c);
                for (TacticsObject* o : copy)
                    if (o->tile && (!o->tile->liquid || wet)) o->tile->ApplyElements(mine);
            }
        }
    }
    if (!silent) last_voluntary_cell = to;
}

std::function<void(TacticsObject&, characters::Character*)> grid_removal_report;

void TacticsObject::RemoveFromGrid(bool hide_display) {
    // Runs before any state changes, so the callback still sees the old cell. It is called on
    // repeated removals as well.
    if (grid_removal_report) grid_removal_report(*this, character);
    // Must be read before the flag is set. With the flag already up, a nested call from on_removed
    // does not count as first and cannot fire that callback again.
    const bool first = !removed;
    removed = 1;
    if (grid) grid->remove_object(this);
    // A character off the board no longer projects its auras onto the cells it left.
    if (first && character && !character->destroyed) character->ClearAuraCells();
    cell = kNoCell;
    keep_display = hide_display ? 0 : 1;
    if (first && on_removed) on_removed(this);
    // Off the board is out of the turn order: its waiting turns go, a running one ends.
    if (character && !character->destroyed && scene && !scene->shutting_down)
        if (TurnControl* control = FindSceneComponent<TurnControl>()) control->RemoveCharacter(character);
}

namespace {

bool damage_reaches(const DamageInstance& d, TacticsLayer layer) {
    return d.layer == static_cast<uint8_t>(TacticsLayer::Any) || d.layer == static_cast<uint8_t>(layer);
}

// A hit already marked as conducted is not queued again, which keeps a current from spreading
// endlessly between conductors.
bool conducts(const DamageInstance& d) { return d.elements.has(Element::electric) && !d.elements.has(Element::conducted); }

}  // namespace

// Returns true once the hit is accepted, even if the water condition then keeps it from both
// character and tile.
bool TacticsObject::ReceiveDamage(DamageInstance& damage, bool statuses_to_tile) {
    if (removed || !damage_reaches(damage, layer)) return false;
    // One hit may arrive through several covered cells; a shared id makes it count once. Negative
    // ids are exempt from this check.
    bool cancelled = damage.id >= 0 && std::find(received_damage_ids.begin(), received_damage_ids.end(), damage.id) !=
                                           received_damage_ids.end();
    // The character's passives hear every hit that reaches the object, a repeated one too, and may
    // veto it.
    if (character) character->for_each_passive([&](Passive* p) { p->OnObjectReceiveDamage(damage, false, cancelled); });
    if (cancelled) return false;
    // Recorded only after the veto, so a hit that a passive cancelled does not use up its id.
    if (damage.id >= 0) received_damage_ids.push_back(damage.id);
    // Queued before the damage is applied, while cell is still valid: a removal caused by the hit
    // would reset it and lose the covered cells.
    if (conductive && conducts(damage) && grid) {
        const uint8_t l = static_cast<uint8_t>(layer);
        if (layer == TacticsLayer::Characters)
            for (iVec2D c : occupied_tiles(cell)) grid->QueueConduct(damage, c, kConductCharacterMode);
        else if (l <= 2)
            for (iVec2D c : occupied_tiles(cell)) grid->QueueConduct(damage, c, kConductTileMode);
    }
    if (character && (!damage.water_only || is_in_water(cell))) character->ReceiveDamage(damage);
    // The removed flag is tested again because the character's reaction to the hit may have taken
    // this object off the board.
    if (tile && !removed && (!damage.water_only || tile->liquid)) {
        tile->OnReceiveDamage(damage);
        tile->ApplyElements(damage.elements);
    }
    // The hit's statuses that act on the cell itself (tile changes, traps, spawns): each that
    // passes its chance runs its tile hook. The roll takes the negated luck, as every status
    // roll does, so that a lucky source lands its chances more often.
    if (statuses_to_tile) {
        const Character* by = damage.source ? damage.source->character : nullptr;
        const double luck = by ? by->luck_bonus : 0.0;
        const iVec2D at = damage.target_cell;
        for (uint32_t i = 0; i < damage.effects.size(); ++i) {
            // The entry is copied and the size re-read on each pass, so a hook that alters the
            // effect list cannot leave a dangling reference here.
            const DamageInstance::StatusApplication e = damage.effects[i];
            if (e.removed()) continue;
            // A chance of 1.0 or more lands without drawing a random number. Below that the roll
            // must be under the chance: with 0.3, a roll of 0.25 lands and 0.3 does not.
            if (e.chance < 1.0 && !(random_luck_roll(-luck, thread_random) < e.chance)) continue;
            passives::OnStatusAppliedToTile(e.name, damage, at, e.stacks, e.data);
        }
    }
    return true;
}

std::vector<SpeculativeDamageResult> TacticsObject::SpeculativeReceiveDamage(DamageInstance& damage, bool option,
                                                                             bool no_spread) {
    if (!damage_reaches(damage, layer)) return {};
    // Only the latest forecast id is remembered, apart from the ids of real hits, so a forecast
    // does not block the hit it predicts. Ids 5, 5, 6, 5 are processed on the first, third and
    // fourth call.
    bool cancelled = damage.id >= 0 && damage.id == last_speculative_damage_id;
    if (character) character->for_each_passive([&](Passive* p) { p->OnObjectReceiveDamage(damage, true, cancelled); });
    if (cancelled) return {};
    if (damage.id >= 0) last_speculative_damage_id = damage.id;
    if (!no_spread && conductive && conducts(damage) && grid) {
        const uint8_t l = static_cast<uint8_t>(layer);
        if (layer == TacticsLayer::Characters)
            for (iVec2D c : occupied_tiles(cell)) grid->QueueSpeculativeConduct(damage, c, kConductCharacterMode);
        else if (l <= 2)
            for (iVec2D c : occupied_tiles(cell)) grid->QueueSpeculativeConduct(damage, c, kConductTileMode);
    }
    // When the character can be hit, its forecast is returned alone and the tile is not consulted,
    // whereas a real hit goes on to both.
    if (character && (!damage.water_only || is_in_water(cell)))
        return character->SpeculativeDamage(damage, option, no_spread);
    // With no_spread set, the tile's forecast is left out as well as conduction.
    if (tile && !no_spread && (!damage.water_only || tile->liquid)) return tile->SpeculativeReceiveDamage(damage, option);
    return {};
}

}  // namespace brennic::battlefield
