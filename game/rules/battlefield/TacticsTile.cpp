// The tile base: set-up, the element reaction protocol, replacement, turn hooks and tile damage.
#include "game/rules/battlefield/TacticsTile.h"

#include <algorithm>
#include <atomic>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TileFamily.h"
#include "game/rules/battlefield/TileKinds.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/Random.h"

namespace brennic::battlefield {

// Binds a tile to its occupant on the grid, gathers the elements that act on it, swaps it for a
// tile of another class and passes on turns and damage. Elements collected in start or
// ApplyElements go to OnElements, which may answer with a replacement. ReplaceWith ends in
// ReplaceWithClass, which puts the new tile in the cell and takes the old one off the grid. A
// replacement can also wait in pending_replacement until late_update. Tiles share two records on
// the grid: the spawn marks of a cell and the damage ids of a class.
void TacticsTile::init(std::string_view art_name) {
    object = GetComponent<TacticsObject>();
    if (!object) object = AddComponent<TacticsObject>();
    if (object) {
        object->tile = this;
        object->solid = 0;
        object->sort_key = has_type(class_id::Trap) ? 1 : 2;
        object->layer = has_type(class_id::Trap) ? TacticsLayer::Traps : TacticsLayer::Tiles;
        grid = object->grid;
    }
    if (!grid) grid = FindSceneComponent<TacticsGrid>();
    art = std::string(art_name);
    created_frame = frame();
}

void TacticsTile::init_two_layers(std::string_view lower_art, std::string_view upper) {
    init(lower_art);
    upper_art = std::string(upper);
}

uint64_t TacticsTile::frame() const {
    const Scene* s = entity ? entity->scene : scene;
    return s ? s->tick_count : 0;
}

iVec2D TacticsTile::cell() const { return object ? object->cell : kNoCell; }

// The exchange runs both ways: characters in the cell add their elements to the reaction and
// receive the tile's own. OnElements may replace this tile, so an override that calls this must
// test object->removed before it goes on.
void TacticsTile::start() {
    if (!grid) return;
    const iVec2D c = cell();
    ElementList gathered;
    for (Character* ch : grid->characters_at(c, TacticsLayer::Any)) {
        const TacticsObject* o = ch->grid_object;
        if (liquid && !(o && o->is_in_water(o->cell))) continue;
        gathered |= ch->get_elements();
        ch->OnElementInfluence(elements);
    }
    gathered |= grid->global_elements();
    OnElements(gathered);
}

void TacticsTile::late_update() {
    if (!pending_replacement.empty() && object && !object->removed) {
        // The request is taken out before the call, so a refused replacement is not tried again
        // next frame. The explicit clear is needed because a moved-from string may still hold
        // text.
        const std::string name = std::move(pending_replacement);
        pending_replacement.clear();
        ReplaceWith(name, false);
    }
}

void TacticsTile::OnElements(const ElementList& set) {
    if (!set.has(Element::earth)) return;
    if (elements.has(Element::earth) || elements.has(Element::rock) || has_type(class_id::Trap)) return;
    ReplaceWithClass(class_id::DirtTile, false);
}

TilePathCost TacticsTile::GetPathCost(const Character* c) const {
    if (c) {
        if (c->free_tile_elements().shares(elements)) return {0, 0, danger};
        if (liquid && c->has_flag(28)) return {1, 0, 0};
    }
    return {move_cost, move_cost_floor, danger};
}

// Unlike start, this sends no influence back to the characters. What they carry can change the
// outcome: wind alone flattens a TallGrassTile, but not while a character there adds water.
void TacticsTile::ApplyElements(ElementList incoming) {
    if (grid) {
        for (Character* ch : grid->characters_at(cell(), TacticsLayer::Any)) {
            const TacticsObject* o = ch->grid_object;
            if (liquid && !(o && o->is_in_water(o->cell))) continue;
            incoming |= ch->get_elements();
        }
        incoming |= grid->global_elements();
    }
    OnElements(incoming);
}

namespace {

// The candidates of "RandomDifferentTile", in this order.
constexpr std::string_view kRandomTileNames[] = {
    "BrambleTile",   "TallBrambleTile", "CreepTile", "OilTile",    "ToxicTile",     "FireTile",
    "GlassTile",     "FloatingGlassTile", "GrassTile", "TallGrassTile", "FlowerTile", "TallFlowerTile",
    "IceTile",       "IceShardsSmall",  "IceShardsBig", "LavaTile", "GlitchTile",    "RoadTile",
    "RockTile",      "DirtTile",        "StalagmiteTile", "WaterTile", "SupercooledWater",
};

}  // namespace

TacticsTile* TacticsTile::ReplaceWith(std::string_view wanted, bool ask_permission) {
    if (wanted == "RandomDifferentTile") {
        std::vector<std::string_view> names;
        const std::string own = type_name();
        for (std::string_view n : kRandomTileNames)
            if (n != own) names.push_back(n);
        // The index is in range only while the draw stays below 1. On a GrassTile 22 of the 23
        // names remain, so a draw of 0.5 gives index 11, IceTile.
        const auto i = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(names.size()));
        ReplaceWith(names[i], false);
        return nullptr;
    }
    const TileClassInfo* row = find_tile_class(wanted);
    if (!row) return nullptr;
    return ReplaceWithClass(row->class_id, ask_permission);
}

TacticsTile* TacticsTile::ReplaceWithClass(int32_t n, bool ask_permission) {
    if (!object || object->removed) return nullptr;
    // CanBeReplacedBy always binds, AllowsReplacementBy only when permission is asked. Asking for
    // the tile's own class also ends here and returns the tile itself, which callers can go on
    // using.
    if (!CanBeReplacedBy(n) || type_id() == n || (ask_permission && !AllowsReplacementBy(n)))
        return has_type(n) ? this : nullptr;
    const iVec2D c = cell();
    if (!grid || !grid->in_bounds(c)) return nullptr;
    TacticsGrid::SpawnMarks& marks =
        grid->spawned_this_frame.cells[grid->spawned_this_frame.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
    // Stops two classes from swapping for ever in one cell. Going Grass, TallGrass, Grass, the
    // first step records Grass and TallGrass, and the return to Grass is let through but sets the
    // flag. With the flag set, a further TallGrass is refused because it is already listed, while
    // a class not yet listed, such as Fire, passes and clears the flag.
    const bool seen = std::find(marks.class_ids.begin(), marks.class_ids.end(), n) != marks.class_ids.end();
    if (marks.class_ids.empty()) {
        marks.class_ids.push_back(type_id());
    } else if (marks.flag) {
        if (std::find(marks.class_ids.begin(), marks.class_ids.end(), n) != marks.class_ids.end())
            return has_type(n) ? this : nullptr;
        marks.flag = 0;
    } else if (seen) {
        marks.flag = 1;
    }
    Scene* s = entity ? entity->scene : scene;
    TacticsTile* fresh = create_tile_of_class(n, s);
    if (!fresh) return nullptr;
    // Set only once the new tile exists, so a failed creation leaves the old tile in place. It
    // must precede OnReplaced: AutoTile on the neighbours then counts this tile as gone, and a
    // nested replacement returns at the top.
    object->removed = 1;
    OnReplaced();
    fresh->object->Move(c, false, false);
    OnReplacedBy(fresh);
    object->RemoveFromGrid(true);
    // The marks may have moved if the grid was resized meanwhile; look them up again.
    if (grid->in_bounds(c))
        grid->spawned_this_frame.cells[grid->spawned_this_frame.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))]
            .class_ids.push_back(n);
    return fresh;
}

// Lets effects strike on entry but not on a step between two tiles of one class. A missing
// character, occupant or grid counts as entry.
bool TacticsTile::EnteredFromOutside(const Character* c) const {
    const TacticsObject* o = c ? c->grid_object : nullptr;
    if (!o || !grid) return true;
    if (liquid && !o->is_in_water(o->previous_cell)) return true;
    for (iVec2D p : o->occupied_tiles(o->previous_cell)) {
        const TacticsTile* t = grid->tile_at(p, TacticsLayer::Tiles);
        if (t && t->has_type(type_id())) return false;
    }
    return true;
}

void TacticsTile::AutoTile(int32_t class_id) {
    if (!grid) return;
    // The three cells around each corner, in the order of their bits.
    static constexpr iVec2D kAround[4][3] = {
        {{1, 0}, {1, -1}, {0, -1}},   // "tr"
        {{0, 1}, {-1, 1}, {-1, 0}},   // "tl"
        {{1, 0}, {1, 1}, {0, 1}},     // "tu"
        {{0, -1}, {-1, -1}, {-1, 0}}, // "td"
    };
    const iVec2D at = cell();
    for (int corner = 0; corner < 4; ++corner) {
        uint8_t code = 0;
        // A set bit means not joined: all three cells joined gives 0, none gives 7, and only the
        // third missing gives 4.
        for (int bit = 0; bit < 3; ++bit) {
            const TacticsTile* t = grid->tile_at(at + kAround[corner][bit], TacticsLayer::Tiles);
            const bool joined = t && t->object && !t->object->removed && t->has_type(class_id);
            if (!joined) code = static_cast<uint8_t>(code | (1u << bit));
        }
        if (corner_frames[corner] != code) {
            corner_frames[corner] = code;
            corners_changed = 1;
        }
    }
}

void TacticsTile::RefreshNeighbourTiling(int32_t class_id) {
    if (!grid) return;
    const iVec2D at = cell();
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            TacticsTile* t = grid->tile_at(at + iVec2D{dx, dy}, TacticsLayer::Tiles);
            if (t && t != this && t->has_type(class_id)) t->AutoTile(class_id);
        }
}

int64_t TacticsTile::DamageIdForClass() {
    if (!grid) return DamageInstance::NextID();
    TacticsGrid::StampValue& v = grid->class_damage_ids[type_id()];
    const uint64_t now = frame() + 1;  // 0 marks an entry never used
    // The first tile of the class to ask in a frame draws a new id and the later ones reuse it. In
    // frame 0 the stamp is 1, so an untouched entry never matches.
    if (v.stamp != now) {
        v.stamp = now;
        v.value = static_cast<uint64_t>(DamageInstance::NextID());
    }
    return static_cast<int64_t>(v.value);
}

DamageInstance TacticsTile::tile_damage(int32_t amount) {
    DamageInstance d;
    d.type = damage_type::tile;
    d.source = object;
    d.id = DamageIdForClass();
    d.target_cell = cell();
    d.amount = amount;
    return d;
}

void TacticsTile::queue_turn_hook(Character* c, void (TacticsTile::*hook)(Character*)) {
    const ComponentHandle handle(this);
    c->QueueCallback(
        [handle, c, hook]() {
            auto* tile = static_cast<TacticsTile*>(handle.get());
            if (!tile) return;
            // Set before the hook because the base queued hooks clear it: only an override that
            // leaves it set earns the pause. The handle covers a tile that is gone by the time the
            // queue reaches it.
            tile->acted = 1;
            (tile->*hook)(c);
            if (tile->acted) c->QueueDelayFront(0.5);
        },
        true);
}

void TacticsTile::CharacterBeginTurn(Character* c) {
    queue_turn_hook(c, &TacticsTile::OnCharacterBeginTurnQueued);
    OnCharacterBeginTurn(c);
}

void TacticsTile::CharacterBeginTurnLate(Character* c) {
    queue_turn_hook(c, &TacticsTile::OnCharacterBeginTurnLateQueued);
    OnCharacterBeginTurnLate(c);
}

void TacticsTile::CharacterEndTurn(Character* c) {
    queue_turn_hook(c, &TacticsTile::OnCharacterEndTurnQueued);
    OnCharacterEndTurn(c);
}

}  // namespace brennic::battlefield

namespace brennic::characters {

int64_t DamageInstance::NextID() {
    static std::atomic<int64_t> counter{0};
    return NextID(counter);
}

int64_t DamageInstance::NextID(std::atomic<int64_t>& last) {
    // Swapped in one step, so two threads at the wrap never both take 1 or step past the top.
    int64_t previous = last.load();
    int64_t id = 0;
    do {
        // Ids run from 1 to INT64_MAX - 1 and then start again at 1, so 0 is never given out. A
        // failed exchange reloads previous, and the id is worked out anew.
        id = previous >= INT64_MAX - 1 ? 1 : previous + 1;
    } while (!last.compare_exchange_weak(previous, id));
    return id;
}

}  // namespace brennic::characters
