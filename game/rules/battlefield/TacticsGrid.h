// The battle board and its occupants. TacticsGrid knows, for every cell, which occupants stand
// there (characters before traps before tiles), answers the spatial questions of a battle
// (blocking, line of sight, nearest cells, path costs, distances and paths) and carries the
// conduction regions of electric hits. TacticsObject puts an entity on the board: its cell, its
// footprint, its layer and movement flags, and its side of every hit.
//
// Cells are iVec2D {x column, y row}. kNoCell (-5000, -5000) stands for "no cell" in occupant
// fields; searches that find nothing return kNotFound (-1, -1). Searches step to neighbours in
// the order (1, 0), (-1, 0), (0, 1), (0, -1), never diagonally. The board is 10 x 10 in a battle;
// every rule takes the grid's own size, so other sizes work the same.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/geometry/DynamicGrid.h"
#include "util/geometry/Vec.h"

namespace brennic::characters {
class Character;
struct SpeculativeDamageResult;
}  // namespace brennic::characters
namespace brennic::passives {
class Passive;
}  // namespace brennic::passives

namespace brennic::battlefield {

class TacticsObject;
class TacticsTile;
struct MoverTrample;

// The layer an occupant stands on and a query or hit concerns. Any (5) on either side matches
// every layer, except in TacticsGrid::tile_at and in the damage test of ReceiveDamage.
enum class TacticsLayer : uint8_t {
    Tiles = 0,
    Traps = 1,
    Pickups = 2,
    Characters = 3,
    Gas = 4,
    Any = 5,
    Self = 6,
};

// The symmetric layer test.
inline bool layers_match(TacticsLayer occupant, TacticsLayer asked) {
    return occupant == asked || asked == TacticsLayer::Any || occupant == TacticsLayer::Any;
}

// "tiles", "traps", "pickups", "characters", "gas", "any" or "all", "self". Any other word is a
// fatal error "no layer named <word>".
TacticsLayer str_to_tacticslayer(std::string_view name);

inline constexpr iVec2D kNoCell{-5000, -5000};
inline constexpr iVec2D kNotFound{-1, -1};
// Where abilities put a character taken off the board; not the same as kNoCell.
inline constexpr iVec2D kOffMapCell{-4000, -4000};
inline constexpr iVec2D kNeighbourOrder[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Path costs. kImpassable as `enter` marks a cell no mover may enter.
inline constexpr int32_t kImpassable = 19998;
struct CellCost {
    int32_t enter = 0;
    int32_t leave = 0;
    int32_t penalty = 0;
};
using CostGrid = dynamic_grid<CellCost>;
// -1 for cells the search did not reach.
using DistanceGrid = dynamic_grid<int32_t>;

// Conduction: a damage waiting to spread over one region.
struct ConductRecord {
    uint8_t region = 0;
    DamageInstance damage;
};
// One cell of a conduction region: kind 0 in tile mode only, 3 in character mode only, 5 both.
struct RegionCell {
    iVec2D cell;
    int32_t kind = 0;
};
inline constexpr int32_t kConductTileMode = 0;
inline constexpr int32_t kConductCharacterMode = 3;

class TacticsGrid : public DeriveComponentWithBoilerplate<TacticsGrid, Component, 1981> {
public:
    using CellOccupants = std::vector<TacticsObject*>;
    using CellTest = std::function<bool(iVec2D)>;

    // Sizes every per-cell table to the board (10 x 10 unless resized).
    void init();
    // Gives the board another size; every per-cell table follows (occupant lists inside both
    // sizes are kept).
    void resize(uint32_t w, uint32_t h);

    // Board and occupancy.
    bool in_bounds(iVec2D c) const {
        return c.x >= 0 && c.y >= 0 && static_cast<uint32_t>(c.x) < cells.width && static_cast<uint32_t>(c.y) < cells.height;
    }
    // The occupants of a cell in sort order; empty outside the board.
    const CellOccupants& occupants(iVec2D c) const;
    bool has_character_at(iVec2D c, TacticsLayer layer) const;
    Character* character_at(iVec2D c, TacticsLayer layer) const;
    std::vector<Character*> characters_at(iVec2D c, TacticsLayer layer) const;
    // One-sided: only an occupant that is itself on Any matches every asked layer.
    TacticsTile* tile_at(iVec2D c, TacticsLayer layer) const;
    std::vector<TacticsTile*> tiles_at(iVec2D c, TacticsLayer layer) const;
    bool character_snapshot_at(iVec2D c) const;
    bool find_blocker(iVec2D c, TacticsLayer layer, int32_t pickup_type, const TacticsObject* ignore,
                      bool immovable_only, bool large_blocks) const;
    bool find_blocker_excluding(iVec2D c, TacticsLayer layer, int32_t pickup_type,
                                std::vector<const TacticsObject*> ignore, bool immovable_only) const;
    bool blocks_movement(const Character* mover, iVec2D c, const TacticsObject* ignore, bool whole_footprint) const;
    bool line_of_sight(const Character* viewer, iVec2D target) const;
    std::vector<Character*> characters_with_tag(std::string_view tag) const;

    // Changes of occupancy (TacticsObject calls these).
    void move_object(iVec2D from, iVec2D to, TacticsObject* object);
    void remove_object(TacticsObject* object);
    void remove_from_cell(iVec2D c, TacticsObject* object);

    // Hits on cells: every occupant listed when the call began is hit, in list order.
    void damage_tile(DamageInstance& damage, iVec2D c);
    std::vector<SpeculativeDamageResult> speculative_damage_tile(DamageInstance& damage, iVec2D c, bool option,
                                                                 bool no_spread, const TacticsObject* skip);

    // Battle-wide passives (weather and other modifiers registered on the grid).
    void register_global_passive(Passive* passive);
    void unregister_global_passive(Passive* passive);
    // The union of the elements that the global passives contribute to every tile.
    ElementList global_elements() const;
    // The live passives attached to the grid's own entity (weather and other battle-wide
    // modifiers) in passive order, rebuilt at most once a frame and never while a walk runs.
    const std::vector<Passive*>& global_modifiers();
    // Adds a weather of the content's weather table by name: each child of its "effects" is a
    // battle-wide modifier by its key, with the child as its data, and hears the battle's start
    // at once. A name added before is added again only when forced; an unknown one is still
    // listed and brings nothing.
    bool AddWeather(const std::string& name, bool force);
    void for_each_global_modifier(const std::function<void(Passive*)>& fn);

    // Searches.
    void flood(std::vector<iVec2D> starts, const CellTest& visit, const CellTest& admit);
    iVec2D closest_condition(std::vector<iVec2D> starts, const CellTest& condition);
    iVec2D closest_condition_from_cell(iVec2D start, const CellTest& condition);
    iVec2D closest_condition_weighted(std::vector<iVec2D> starts, const CellTest& condition,
                                      const std::function<double(iVec2D)>& weight);
    iVec2D closest_condition_weighted(iVec2D start, const CellTest& condition, const std::function<double(iVec2D)>& weight);
    iVec2D closest_open_tile(std::vector<iVec2D> starts, int32_t pickup_type, TacticsLayer layer, bool immovable_only);
    iVec2D closest_open_tile(std::vector<iVec2D> starts, const TacticsObject* object, bool immovable_only);
    iVec2D closest_open_tile_for_object(iVec2D start, const TacticsObject* object);
    iVec2D closest_enemy(iVec2D start, const Character* viewer);
    iVec2D nearest_open_tile_opposite_side_of_hit(const TacticsObject* object, iVec2D at, iVec2D direction,
                                                  int32_t pickup_type, TacticsLayer layer);
    iVec2D random_open_tile(const TacticsObject* object);
    iVec2D random_tile_where(const CellTest& condition);
    // Whether an object's footprint fits at a cell (every cell on the board, nothing blocking).
    bool footprint_fits(const TacticsObject* object, iVec2D at, bool immovable_only) const;

    // Path costs, distances and paths.
    CellCost cell_cost(iVec2D c, const Character* mover, bool water_only) const;
    CostGrid movement_costs(const Character* mover, bool water_only) const;
    CellCost footprint_cost(const TacticsObject* object, iVec2D at) const;
    DistanceGrid movement_distances(const Character* mover, iVec2D start, bool water_only) const;
    // The same over a cost grid already made, for callers that ask from many starts.
    static DistanceGrid distances_over(const CostGrid& costs, iVec2D start);
    std::vector<iVec2D> advanced_pathfind(const Character* mover, iVec2D begin, iVec2D end, int32_t max_steps,
                                          bool water_only) const;
    static Vec3D cell_center(iVec2D c) { return {c.x + 0.5, 0.0, c.y + 0.5}; }
    // How many times the tiles' part of the path costs was worked out afresh (see path_costs).
    uint64_t tile_cost_builds() const { return tile_cost_builds_; }

    // Conduction.
    bool cell_conducts(iVec2D c, int32_t mode) const;
    void refresh_conduct_regions();
    std::vector<RegionCell> region_cells(uint8_t region);
    void QueueConduct(const DamageInstance& damage, iVec2D c, int32_t mode);
    void QueueSpeculativeConduct(const DamageInstance& damage, iVec2D c, int32_t mode);
    void PopConducts();
    std::vector<SpeculativeDamageResult> PopSpeculativeConducts(bool option, bool discard);

    // Splash hits the hits of this step queued around their cells, one per cell: carried out at
    // the grid's update, each after a splash on its cell.
    struct PendingSplash {
        iVec2D cell;
        DamageInstance hit;
    };
    std::vector<PendingSplash> pending_splashes;
    bool splash_pending_at(iVec2D c) const;
    void PopSplashes();
    // What the splashes queued from entry `from` on (those a speculation queued) would do, each hit
    // marked as a preview; they are taken off the queue and never carried out. The entries before
    // `from`, which real hits queued, stay.
    std::vector<SpeculativeDamageResult> speculate_queued_splash(size_t from);

    // How an effect of the battle plays at a cell before its hit lands: the drawn battle's
    // presentation sets this (when the grid starts) to spawn the named clip and call `on_hit`
    // when the clip reaches its hit. Headless (unset), the hit lands at once.
    struct EffectArt {
        // The row of the palette map that colours the clip; -1 keeps its own colours.
        int32_t palette = -1;
        // Whose effect it is: that occupant's wait for its effects holds until the hit lands.
        TacticsObject* source = nullptr;
    };
    using EffectSpawner = std::function<void(std::string_view clip, iVec2D cell, iVec2D direction,
                                             std::function<void()> on_hit, const EffectArt& art)>;
    EffectSpawner spawn_effect;
    void play_effect(std::string_view clip, iVec2D cell, iVec2D direction, std::function<void()> on_hit,
                     const EffectArt& art);
    void play_effect(std::string_view clip, iVec2D cell, iVec2D direction, std::function<void()> on_hit) {
        play_effect(clip, cell, direction, std::move(on_hit), EffectArt{});
    }
    // How a push that a tile gives an occupant (a water current's wave) reaches the knockback
    // manager; the object's `knockback` holds the push. Unset: the push waits in the object.
    std::function<void(TacticsObject*)> queue_knockback;
    // The turn controller's round number; tiles that act once per round end compare it.
    int32_t round_number = 0;

    void start() override;
    void early_update() override;
    void update() override;
    void late_update() override;

    // Kept for the particles, which read the size: the board's width and height in cells.
    uint32_t width = 10;
    uint32_t height = 10;

    uint64_t occupancy_stamp = 0;
    uint64_t tile_stamp = 0;
    uint64_t aura_stamp = 0;
    dynamic_grid<CellOccupants> cells{0, 0};
    dynamic_grid<uint8_t> character_snapshot{0, 0};
    dynamic_grid<uint8_t> danger_cells{0, 0};
    struct SpawnMarks {
        std::vector<int32_t> class_ids;
        uint8_t flag = 0;
    };
    dynamic_grid<SpawnMarks> spawned_this_frame{0, 0};
    // Weather and other battle-wide passives, kept in passive order by register_global_passive.
    std::vector<Passive*> global_passives;
    // The aura passives registered on each cell (row by row), in the order they registered;
    // changes raise aura_stamp, which the characters' aura caches read.
    std::vector<std::vector<Passive*>> cell_auras;
    // The aura passives registered on a cell inside the board.
    std::vector<Passive*>& auras_at(iVec2D c) {
        if (cell_auras.size() != size_t(width) * height) cell_auras.resize(size_t(width) * height);
        return cell_auras[size_t(c.y) * width + size_t(c.x)];
    }
    uint8_t regions_dirty = 1;
    uint8_t region_count = 0;
    struct CellRegions {
        int8_t tile_region = -1;
        int8_t character_region = -1;
    };
    dynamic_grid<CellRegions> regions{0, 0};
    std::vector<ConductRecord> pending_conducts;
    std::vector<ConductRecord> speculative_conducts;
    int32_t range_bonus = 0;
    struct StampValue {
        uint64_t stamp = 0;
        uint64_t value = 0;
    };
    // Per-key memo for running something once per stamp; only looked up, never walked.
    std::unordered_map<int32_t, StampValue> stamp_memo;
    // Per tile class: the frame and the damage id that all tiles of the class share in it.
    std::unordered_map<int32_t, StampValue> class_damage_ids;
    iVec2D picked_cell = kNoCell;
    // The cells the player's aiming offers in this frame (emptied at the start of each).
    std::vector<iVec2D> pickable_cells;
    std::vector<std::string> weathers;
    int32_t modifier_iteration = 0;
    uint8_t modifiers_dirty = 1;
    std::vector<Passive*> modifiers;

private:
    // Follows a size that was set by assigning width and height.
    void sync_size();
    std::vector<iVec2D> nearest_candidates(std::vector<iVec2D> starts, const CellTest& condition);
    void flood_region(iVec2D start, int32_t mode);
    // The cells of a region as the table stands, without refreshing it.
    std::vector<RegionCell> cells_of_region(uint8_t region) const;
    void conduct_hit(const ConductRecord& record, RegionCell entry);
    // The hit a conduct lands on one cell of its region; aimed pushes the cell's own way when
    // the hit came from an ability, and pushes nowhere otherwise.
    DamageInstance conducted_copy(const DamageInstance& damage, iVec2D cell, bool aim = true) const;

    // The path costs movement_costs gives, in a grid the grid keeps: the tiles' part comes from
    // tile_costs_, and what the characters standing on the board add is laid over it at every
    // call, since their state (death, statuses, allegiance, desire costs) changes without the
    // board's counters moving.
    const CostGrid& path_costs(const Character* mover, bool water_only) const;
    // The tiles' part of the path costs for one kind of mover: what a tile's cost reads of the
    // mover (its flags, elements and faction, and how it moves), kept until a tile of the board
    // changes (tile_stamp) or the board is resized.
    struct TileCostKey {
        bool has_mover = false;
        bool has_object = false;
        bool water_only = false;
        bool every_trap_danger = false;
        uint8_t flying = 0, ignores_tiles = 0, always_triggers_traps = 0, avoids_traps = 0;
        int16_t faction = 0;
        // What the passives add; the innate elements are the low bits of the flags.
        ElementList elements;
        std::bitset<256> flags;
        bool operator==(const TileCostKey&) const = default;
    };
    struct TileCosts {
        TileCostKey key;
        std::vector<CellCost> cells;
        // The tiles' penalty before it is clamped, so that characters' desire costs add up as
        // they did in one sum.
        std::vector<int64_t> penalty;
        uint64_t last_use = 0;
    };
    // The kept entry of a key; `fresh` when it was just made and its cells are still to fill.
    TileCosts& tile_costs(const TileCostKey& key, bool& fresh) const;
    // The kept tiles' part for this mover, worked out first if it is not kept.
    const TileCosts& mover_tile_costs(const Character* mover, bool water_only) const;
    // Brings character_cells_ up to the board's occupancy.
    void refresh_character_cells() const;
    // One cell's path cost for the mover: its tiles' part with what the characters standing there
    // add (for a cell without one, the tiles' part alone).
    CellCost overlaid_cost(uint32_t cell, const TileCosts& tiles, const Character* mover, MoverTrample& trample) const;
    mutable std::vector<TileCosts> tile_costs_;
    mutable uint64_t tile_costs_stamp_ = ~uint64_t{0};
    mutable uint32_t tile_costs_width_ = 0, tile_costs_height_ = 0;
    mutable uint64_t tile_costs_uses_ = 0;
    mutable uint64_t tile_cost_builds_ = 0;
    // The cells where a character stands, kept until the occupancy changes.
    mutable std::vector<uint32_t> character_cells_;
    mutable uint64_t character_cells_stamp_ = ~uint64_t{0};
    mutable uint32_t character_cells_width_ = 0, character_cells_height_ = 0;
    mutable CostGrid path_costs_{0, 0};
    mutable CostGrid wide_costs_{0, 0};
    // What path_costs_ holds when advanced_pathfind last laid its lazy costs there: the kept
    // tiles' entry it copied (and the build count then, which moves whenever any entry is
    // made) and the occupancy it marked. While all three hold, the next query only marks the
    // character cells again; path_costs() overwrites the grid, and clears the entry.
    mutable const TileCosts* lazy_tiles_ = nullptr;
    mutable uint64_t lazy_tiles_build_ = 0;
    mutable uint64_t lazy_cells_stamp_ = 0;
    // advanced_pathfind's working lists, kept so that a query allocates only its answer.
    struct SearchNode {
        uint32_t cell;
        int32_t parent;
        int8_t dir;
    };
    struct SearchEntry {
        int64_t penalty;
        int64_t cost;
        // The turns in the high half and the push count in the low, both never negative: the
        // last two keys of the order in one comparison.
        uint64_t turns_then_seq;
        int32_t node;
        int32_t turns() const { return static_cast<int32_t>(turns_then_seq >> 32); }
    };
    mutable std::vector<int64_t> search_best_;
    mutable std::vector<SearchNode> search_nodes_;
    mutable std::vector<SearchEntry> search_heap_;

    std::deque<iVec2D> flood_queue;
    struct RegionStep {
        iVec2D cell;
        int32_t mode;
    };
    std::deque<RegionStep> region_queue;
    std::vector<uint8_t> visited_;
};

class TacticsObject : public DeriveComponentWithBoilerplate<TacticsObject, Component, 1982> {
public:
    // Binds the entity's character, tile and grid, applies the 1 x 1 footprint and takes the
    // sort key and layer of what the entity is (character 0/3, tile 2/0, trap 1/1). The other
    // components must be on the entity before this one is added.
    void init();
    void start() override;
    void end() override;
    void late_update() override;

    // Footprints ("size" in character data).
    void set_footprint_1x1();
    void set_footprint_2x2();
    void set_footprint_3x3();
    void set_footprint_5x10();
    void set_footprint_gemini();
    // "1x1", "2x2", "3x3", "5x10", "gemini"; false for any other text (the footprint stays).
    bool set_footprint(std::string_view size_name);

    std::vector<iVec2D> occupied_tiles(iVec2D at) const;
    std::vector<iVec2D> occupied_tiles() const { return occupied_tiles(cell); }
    // The cells of occupied_tiles(at) in the same order, handed to fn without building a list.
    template <class F> void for_each_occupied_tile(iVec2D at, F&& fn) const {
        for (iVec2D f : footprint) {
            fn(at + f);
            if (mirrored) fn(mirror_of(at + f));
        }
    }
    std::vector<iVec2D> edge_tiles(iVec2D at, iVec2D direction) const;
    std::vector<iVec2D> neighbor_tiles(iVec2D at, bool diagonals) const;
    iVec2D direction_for_cell(iVec2D direction, iVec2D at, iVec2D hit_cell) const;
    bool is_on_grid() const;
    Vec3D display_position(iVec2D at) const {
        return {at.x + display_offset.x, display_offset.y, at.y + display_offset.z};
    }
    // Puts the character's picture on its cell at once. With `force`, or to or from the off-map
    // cell, the picture jumps there without being blended from where it stood. A tile's art
    // always stands on its cell.
    void snap_display_to_cell(bool force);
    bool is_in_water(iVec2D at) const;
    bool is_on_ice() const;
    // The point mirror of a cell on the board: (width - 1 - x, height - 1 - y).
    iVec2D mirror_of(iVec2D c) const;

    void Move(iVec2D to, bool silent, bool snap);
    void RemoveFromGrid(bool hide_display);
    bool ReceiveDamage(DamageInstance& damage, bool statuses_to_tile);
    std::vector<SpeculativeDamageResult> SpeculativeReceiveDamage(DamageInstance& damage, bool option, bool no_spread);

    // Called by the hooks of Move and RemoveFromGrid that belong to other subsystems (passives'
    // owner-moved hooks, the status menu, the turn controller); unset does nothing.
    std::function<void(TacticsObject*)> on_moved;
    std::function<void(TacticsObject*)> on_removed;

    TacticsGrid* grid = nullptr;
    iVec2D cell = kNoCell;
    // Whether a character off the board (is_on_grid false) still hears its passives' round
    // upkeep; the rules that take a character off the board and want that set it.
    bool off_grid_upkeep = false;
    iVec2D previous_cell = kNoCell;
    iVec2D last_board_cell = kNoCell;
    uint8_t removed = 0;
    uint8_t solid = 0;
    uint8_t conductive = 0;
    uint8_t flying = 0;
    uint8_t tall = 0;
    uint8_t avoids_traps = 0;
    uint8_t phasing = 0;
    uint8_t ignores_tiles = 0;
    uint8_t always_triggers_traps = 0;
    uint8_t keep_display = 0;
    int32_t sort_key = 0;
    TacticsLayer layer = TacticsLayer::Characters;
    std::vector<int64_t> received_damage_ids;
    int64_t last_speculative_damage_id = -1;
    iVec2D knockback{0, 0};
    Character* character = nullptr;
    TacticsTile* tile = nullptr;
    // Where the display stands relative to the cell's corner: (x, height, z).
    Vec3D display_offset{0.5, 0.0, 0.5};
    std::vector<iVec2D> footprint;
    std::vector<iVec2D> edge_plus_x, edge_plus_y, edge_minus_x, edge_minus_y;
    std::vector<iVec2D> corners;
    // Footprint width in cells (1, 2, 3, 10).
    double size = 1.0;
    uint8_t mirrored = 0;
    iVec2D last_voluntary_cell = kNoCell;
    uint8_t large = 0;
    uint8_t has_bounds = 1;
    int32_t size_code = 1;
    iVec2D footprint_min{0, 0};
    iVec2D footprint_max{0, 0};
    iVec2D rotation_pivot{0, 0};
    int32_t pickup_type = 0;
    int32_t pending_triggers = 0;
    // Objects of one non-zero team group do not block each other (landings, moves, areas); 0 is
    // no group.
    int32_t team_group = 0;
};

// Whether an occupant keeps a mover out of its cell (the occupant is solid, a character and on
// the mover's layer). `trample` is the mover's HasTrample(), asked only when it matters.
struct MoverTrample {
    explicit MoverTrample(const Character* m);  // inline, in OccupantBlocking.h
    const Character* mover = nullptr;
    int8_t known = -1;
    bool get() { return known >= 0 ? known != 0 : ask(); }
    bool ask();
    // What the path costs and the occupant test read of the mover at every cell, read once.
    const TacticsObject* object = nullptr;
    bool above = false;
    bool spare_allies = false;
    // Its move block is nothing, or it phases: no occupant stops it.
    bool passes_all = false;
    // Its move block is everything (even when dead): every living occupant stops it.
    bool stopped_by_all = false;
    // Whether it flies (false without an object).
    bool flying = false;
};
// occupant_blocks_mover(o, mover, trample), in OccupantBlocking.h.

// No object, a removed one, or one that stands off its grid's board (or has no grid).
bool is_off_board(const TacticsObject* o);

}  // namespace brennic::battlefield
