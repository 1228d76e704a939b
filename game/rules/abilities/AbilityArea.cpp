// The area an ability affects from a target: pattern shapes turned toward the facing, the shapes
// worked out per cast, a large caster's spread over its footprint, splash widening and team casts.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::abilities {

// Works as a complex multiplication of the doubled offset by d, so a centre lying between cells
// stays an integer. With c = (0, 0) and d = (0, 1), the offset (2, 1) becomes (-1, 2). With c =
// (-1, -1), the offset (1, 0) becomes (1, 1), a quarter turn inside a 2 by 2 block. For a quarter
// turn the halving is exact when both parts of c are odd or both are even. A diagonal d also
// stretches: (2, 0) becomes (2, 2).
iVec2D rotate_offset(iVec2D p, iVec2D d, iVec2D c) {
    const int32_t X = 2 * p.x + c.x, Y = 2 * p.y + c.y;
    return {(d.x * X - d.y * Y - c.x) / 2, (d.x * Y + d.y * X - c.y) / 2};
}

// Fills aoe_pattern with offsets drawn for a caster facing (1, 0), which AOEFromCell then turns
// and moves. Returns false for the modes whose cells depend on the board or the caster, and leaves
// aoe_pattern untouched for them.
bool Ability::BuildAOEPattern() {
    const TargetInfo& t = target_info;
    switch (t.aoe_mode) {
        case AOEMode::standard: case AOEMode::square: case AOEMode::circle: case AOEMode::line:
        case AOEMode::perpline: case AOEMode::cross: case AOEMode::diagcross: case AOEMode::cross8:
        case AOEMode::cone: case AOEMode::narrow_cone: case AOEMode::narrowest_cone: case AOEMode::custom:
        case AOEMode::none: break;
        default: return false;
    }
    // The pattern is kept between casts, so whatever changes the area's mode, sizes or custom
    // cells has to clear this flag, or the old shape stays in use.
    if (aoe_pattern_valid) return true;
    aoe_pattern_valid = true;
    std::vector<iVec2D>& out = aoe_pattern;
    out.clear();
    const int32_t lo = t.min_aoe, hi = t.max_aoe;
    // Offsets past the board's reach on either axis never land on it: the walks stop there.
    const int32_t reach = board_reach();
    // With a reach of 12, a min of 1 and a max of 5000 walk 1 to 12. A max below the reach on the
    // negative side becomes -reach - 1, which is less than near, so the loops do not run instead
    // of yielding a cell at the limit.
    const int32_t near = std::max(lo, -reach), far = std::clamp(hi, -reach - 1, reach);
    auto area = [&](auto distance) {
        for (int32_t x = -far; x <= far; ++x)
            for (int32_t y = -far; y <= far; ++y)
                if (distance(x, y)) out.push_back({x, y});
    };
    // Rows k = 1, 2, ... of half-widths lo - 1 .. hi - 1, each used `repeat` times; the row count
    // is tested after each group. A row's cells past the reach are on no board.
    auto cone = [&](int repeat, int max_rows) {
        int rows = 0;
        // A min of 1 and a max of 3 with repeat 1 give rows of 1, 3 and 5 cells; with repeat 2
        // each width fills two rows. The 64-bit counter keeps the subtraction and the increment
        // from overflowing at extreme sizes.
        for (int64_t w = int64_t{lo} - 1; w <= int64_t{hi} - 1 && rows < max_rows; ++w)
            for (int i = 0; i < repeat; ++i) {
                ++rows;
                // A min of 0 starts with a width of -1: that row adds no cell but still counts,
                // which pushes the tip of the cone one row farther out.
                const int32_t half = static_cast<int32_t>(std::clamp<int64_t>(w, -1, reach));
                for (int32_t s = -half; s <= half; ++s) out.push_back({rows, s});
            }
    };
    switch (t.aoe_mode) {
        case AOEMode::standard:
            // The distance is tested against the unclamped lo and hi; the clamped limit only
            // shortens the walk. A min of 0 takes in the target cell itself, a min of 1 leaves it
            // out.
            area([&](int32_t x, int32_t y) { const int32_t d = std::abs(x) + std::abs(y); return d >= lo && d <= hi; });
            break;
        case AOEMode::square:
            area([&](int32_t x, int32_t y) { const int32_t d = std::max(std::abs(x), std::abs(y)); return d >= lo && d <= hi; });
            break;
        case AOEMode::circle:
            area([&](int32_t x, int32_t y) {
                const double d = std::sqrt(double(x) * x + double(y) * y);
                // The half-cell margin rounds the outline: with a max of 2, (2, 1) at about 2.24
                // is in and (2, 2) at about 2.83 is out.
                return d >= lo - 0.5 && d <= hi + 0.5;
            });
            break;
        // The line runs forward from the target, and a negative min extends it behind. The
        // perpendicular line uses the same numbers sideways, so 1 to 2 covers one side only and -2
        // to 2 covers both.
        case AOEMode::line: for (int32_t r = near; r <= far; ++r) out.push_back({r, 0}); break;
        case AOEMode::perpline: for (int32_t r = near; r <= far; ++r) out.push_back({0, r}); break;
        case AOEMode::cross:
            for (int32_t r = near; r <= far; ++r) {
                out.push_back({r, 0});
                // At r = 0 all the arms meet on the centre, so it is added once; AOEFromCell does
                // not remove duplicates from a pattern.
                if (r != 0) out.insert(out.end(), {{-r, 0}, {0, r}, {0, -r}});
            }
            break;
        case AOEMode::diagcross:
            for (int32_t r = near; r <= far; ++r) {
                out.push_back({r, r});
                if (r != 0) out.insert(out.end(), {{r, -r}, {-r, r}, {-r, -r}});
            }
            break;
        case AOEMode::cross8:
            for (int32_t r = near; r <= far; ++r) {
                out.push_back({r, r});
                if (r != 0) out.insert(out.end(), {{r, -r}, {-r, r}, {-r, -r}, {r, 0}, {-r, 0}, {0, r}, {0, -r}});
            }
            break;
        case AOEMode::cone: cone(1, 10); break;
        case AOEMode::narrow_cone: cone(2, 10); break;
        case AOEMode::narrowest_cone: cone(3, 12); break;
        // Custom cells are taken as they are, without min, max or reach; cells that fall off the
        // board are dropped when the pattern is placed.
        case AOEMode::custom: out = t.custom_aoe; break;
        default: break;
    }
    return true;
}

// Returns board cells, not offsets, in one of two ways: a pattern from BuildAOEPattern is turned
// and moved to the origin, while the remaining modes are worked out here from the board and the
// caster on each call.
std::vector<iVec2D> Ability::AOEFromCell(iVec2D origin, iVec2D direction) {
    const TargetInfo& t = target_info;
    std::vector<iVec2D> out;
    auto turned = [&](const std::vector<iVec2D>& pattern, bool orient) {
        if (direction == iVec2D{0, 0}) direction = owner_facing();
        // The centre is negated because rotate_offset adds it to the doubled offset: a doubled
        // centre of (1, 1) has to be passed as (-1, -1) to be subtracted.
        rotation_center = t.aoe_rotate_around_character_center ? iVec2D{-doubled_center().x, -doubled_center().y} : iVec2D{0, 0};
        std::vector<iVec2D> cells;
        // Patterns are drawn facing (1, 0), so that direction needs no turn. A direction still
        // zero after falling back to the owner's facing must also skip it, since multiplying by
        // zero would collapse the offsets together.
        const bool straight = direction == iVec2D{1, 0} || !orient || direction == iVec2D{0, 0};
        for (iVec2D p : pattern) {
            const iVec2D c = straight ? origin + p : origin + rotate_offset(p, direction, rotation_center);
            if (inside(c)) cells.push_back(c);
        }
        return cells;
    };
    if (BuildAOEPattern()) return turned(aoe_pattern, !t.dont_orient_aoe);

    auto every_cell = [&] {
        for (int32_t y = 0; y <= 9; ++y)
            for (int32_t x = 0; x <= 9; ++x) out.push_back({x, y});
    };
    auto minus = [&](const std::vector<iVec2D>& gone) { erase_cells(out, gone); };
    switch (t.aoe_mode) {
        case AOEMode::pierce_cross: {
            if (!inside(origin)) break;
            out.push_back(origin);
            // The highest pierce mode among the characters on the cell decides how an arm goes on:
            // 0 passes through, 1 includes the cell and stops, 2 stops before it. A cell off the
            // board counts as 0.
            auto pierce_of = [&](iVec2D c) {
                int32_t m = 0;
                if (!grid || !inside(c)) return m;
                for (Character* ch : grid->characters_at(c, TacticsLayer::Any)) m = std::max(m, owner_pierce_mode(ch));
                return m;
            };
            // A character on the origin with a nonzero mode keeps the area to that single cell.
            if (pierce_of(origin) != 0) break;
            // The arms start at distance 1 at the least, as the origin is already listed, and a
            // blocked arm does not shorten the others.
            for (iVec2D d : kNeighbourOrder)
                for (int32_t r = std::max(t.min_aoe, 1); r <= t.max_aoe; ++r) {
                    const iVec2D c{origin.x + r * d.x, origin.y + r * d.y};
                    const int32_t m = pierce_of(c);
                    if (m == 2) break;
                    if (inside(c)) out.push_back(c);
                    if (m == 1) break;
                }
            break;
        }
        case AOEMode::occupied_tiles: out = owner_cells_at(origin); break;
        case AOEMode::corner_square:
            // Fills the rectangle between each of the caster's cells and the origin: a one-cell
            // caster on (2, 2) with the origin at (4, 3) covers 3 by 2 cells.
            for (iVec2D l : owner_cells_at(owner_cell()))
                for (int32_t y = std::min(l.y, origin.y); y <= std::max(l.y, origin.y); ++y)
                    for (int32_t x = std::min(l.x, origin.x); x <= std::max(l.x, origin.x); ++x) out.push_back({x, y});
            break;
        case AOEMode::cone8: {
            if (direction == iVec2D{0, 0}) direction = owner_facing();
            const iVec2D d = direction;
            // True for a direction along one axis. The rows widen as in the pattern cone, with
            // (d.y, -d.x) as the sideways step: from (5, 5) facing (0, 1), sizes 1 to 2 give (5,
            // 6), then (4, 7) to (6, 7).
            if ((d.x == 0) != (d.y == 0)) {
                int rows = 0;
                for (int32_t w = t.min_aoe - 1; w <= t.max_aoe - 1 && rows < 10; ++w) {
                    ++rows;
                    for (int32_t s = -w; s <= w; ++s) {
                        const iVec2D c{origin.x + rows * d.x + s * d.y, origin.y + rows * d.y - s * d.x};
                        if (inside(c)) out.push_back(c);
                    }
                }
            } else {
                // A diagonal cone is a triangle in the quadrant of the direction, without the axes
                // and without regard to min_aoe. The factor is the square root of 2: a max of 3
                // gives 5, so the offsets (1, 1) to (1, 4) are in and (3, 3) is out.
                const int32_t e = std::min(static_cast<int32_t>(std::ceil(t.max_aoe * 1.4142135623730951)), board_reach());
                auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
                for (int32_t i = -e; i <= e; ++i)
                    for (int32_t j = -e; j <= e; ++j)
                        if (i && j && sign(i) == sign(d.x) && sign(j) == sign(d.y) && std::abs(i) + std::abs(j) <= e &&
                            inside(origin + iVec2D{i, j}))
                            out.push_back(origin + iVec2D{i, j});
            }
            break;
        }
        case AOEMode::all: every_cell(); break;
        // The custom offsets are turned toward the direction even when dont_orient_aoe is set,
        // then cut out of the full board.
        case AOEMode::all_except_custom: every_cell(); minus(turned(t.custom_aoe, true)); break;
        case AOEMode::all_except_random:
        case AOEMode::all_except_random_empty:
            every_cell();
            if (t.aoe_excludes_self) minus(owner_cells_at(owner_cell()));
            // For these modes aoe_pattern is read as board cells to leave out, not as offsets.
            // BuildAOEPattern refuses the modes before touching the list, so its contents survive
            // until here.
            minus(aoe_pattern);
            break;
        case AOEMode::all_except_edges:
            for (int32_t y = 1; y <= 8; ++y)
                for (int32_t x = 1; x <= 8; ++x) out.push_back({x, y});
            break;
        case AOEMode::map_edges:
            for (int32_t x = 0; x <= 9; ++x) out.insert(out.end(), {{x, 0}, {x, 9}});
            // The columns skip rows 0 and 9, whose corners the line above already added, which
            // makes 36 distinct cells.
            for (int32_t y = 1; y <= 8; ++y) out.insert(out.end(), {{0, y}, {9, y}});
            break;
        case AOEMode::hit_consumer:
            // The area is the consumer's own footprint wherever it stands; the origin plays no
            // part, and without a consumer on the grid the area is empty.
            if (Character* consumer = owner_consumer(owner); consumer && consumer->grid_object)
                out = consumer->grid_object->occupied_tiles(consumer->position());
            break;
        case AOEMode::area_around_all_player_cats: {
            if (!owner || !owner->entity) break;
            ComponentListRef<Character> all = owner->GetSceneComponents<Character>();
            std::vector<iVec2D> cells;
            for (uint32_t i = 0; i < all.size(); ++i) {
                Character* c = all[i];
                if (!c->is_player_cat || !c->has_cat_data || !c->grid_object) continue;
                std::vector<iVec2D> feet;
                // The linked character's footprint is used when it has a grid object; otherwise
                // the cat's own, and then only while the cat stands on the board.
                Character* linked = owner_linked_character(c);
                if (inside(c->position())) feet = c->grid_object->occupied_tiles(c->position());
                else if (linked && linked->grid_object && inside(linked->position())) feet = c->grid_object->occupied_tiles(c->position());
                if (linked && linked->grid_object) feet = linked->grid_object->occupied_tiles(linked->position());
                if (feet.empty()) continue;
                std::vector<iVec2D> around;
                const int32_t r = std::min(t.max_aoe, board_reach());
                for (iVec2D f : feet)
                    for (int32_t y = f.y - r; y <= f.y + r; ++y)
                        for (int32_t x = f.x - r; x <= f.x + r; ++x) {
                            const int32_t d = manhattan({x, y}, f);
                            if (d >= t.min_aoe && d <= t.max_aoe && inside({x, y})) around.push_back({x, y});
                        }
                // A cell of a large footprint can lie within range of another cell of the same
                // footprint, so the feet come out after the whole ring is built. Only this cat's
                // feet go: a neighbouring cat's cells may stay in the area.
                erase_cells(around, feet);
                cells.insert(cells.end(), around.begin(), around.end());
            }
            sort_unique(cells);
            out = std::move(cells);
            break;
        }
        default: break;
    }
    return out;
}

// Builds the area in a fixed order: the shape from AOEFromCell, then the caster's own cells taken
// out, then the restrictions. Stale definition data is refreshed first, as everything below reads
// target_info.
std::vector<iVec2D> Ability::AOETiles(iVec2D target, iVec2D facing) {
    RefreshIfStale();
    const TargetInfo& t = target_info;
    std::vector<iVec2D> out;
    const TacticsObject* o = owner ? owner->grid_object : nullptr;
    if (t.aoe_considers_character_size && o && o->large) {
        const std::vector<iVec2D> origins = t.aoe_leading_edge_only ? o->edge_tiles(target, facing) : o->occupied_tiles(target);
        // A large caster casts the shape from each cell of its footprint or leading edge, each
        // with its own direction. The copies overlap, hence the sort and removal of duplicates
        // afterwards.
        for (iVec2D e : origins) {
            const std::vector<iVec2D> part = AOEFromCell(e, o->direction_for_cell(facing, target, e));
            out.insert(out.end(), part.begin(), part.end());
        }
        sort_unique(out);
    } else {
        out = AOEFromCell(target, facing);
    }
    // The cells removed are those the owner occupies now, not those it would occupy at the target.
    if (t.aoe_excludes_self) erase_cells(out, owner_cells_at(owner_cell()));
    if (t.aoe_restrictions) {
        std::vector<std::string> tiles;
        const bool redundant = t.aoe_restrictions & ar::exclude_redundant_tilechanges;
        if (redundant)
            for (const DamageInstance::StatusApplication& e : damage_instance.effects)
                if (e.is("ChangeTile") && e.data) tiles.push_back(e.data->child("tile").get_string_or(""));
        // A cell has to pass AOETileIsValid first. Then, if redundant tile changes are excluded,
        // it is dropped when its present tile already has the class that one of the ChangeTile
        // effects names.
        std::erase_if(out, [&](iVec2D c) {
            if (!AOETileIsValid(c, facing, target)) return true;
            if (!redundant || !grid || !inside(c)) return false;
            const TacticsTile* tile = grid->tile_at(c, TacticsLayer::Tiles);
            return tile && std::find(tiles.begin(), tiles.end(), tile_class_name(tile)) != tiles.end();
        });
    }
    return out;
}

std::vector<iVec2D> Ability::AreaTiles(iVec2D target, iVec2D facing) {
    RefreshIfStale();
    const TargetInfo& t = target_info;
    std::vector<iVec2D> out;
    // A team cast shows the union of the sub-ability's areas, each measured from an eligible
    // ally's own cell and facing. The given target and facing are not used, and the splash and
    // random-target steps below are not reached.
    if (t.aoe_hint_teamcast && sub_ability && owner && owner->entity) {
        ComponentListRef<Character> all = owner->GetSceneComponents<Character>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            Character* c = all[i];
            if (!owner->IsAlly(c) || !c->has_cat_data || c->has_flag(21) || c->dead || !c->grid_object ||
                c->grid_object->removed || !inside(c->position()))
                continue;
            std::unique_ptr<Ability> made = create_ability(c, sub_ability->name, nullptr);
            if (!made) continue;
            Ability* a = made.get();
            c->abilities.push_back(std::move(made));
            const std::vector<iVec2D> part = a->AreaTiles(c->position(), c->facing);
            out.insert(out.end(), part.begin(), part.end());
        }
        sort_unique(out);
        return out;
    }
    if (t.randomize_target_within_range <= 0) {
        if (t.aoe_display_exclude_restrictions) skip_aoe_restrictions = true;
        out = AOETiles(target, facing);
        // The flag is a field of the ability, so it must be lowered here or it would carry over
        // into later area queries.
        skip_aoe_restrictions = false;
        // The order matters: the first four offsets are the direct neighbours, which SplashDamage
        // uses alone, while BigSplashDamage takes all twelve. A one-cell area away from the edges
        // grows to 5 or 13 cells.
        static constexpr iVec2D kBig[12] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}, {-2, 0},
                                            {0, 2}, {0, -2}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        const size_t n = damage_instance.HasEffect("BigSplashDamage") ? 12 : damage_instance.HasEffect("SplashDamage") ? 4 : 0;
        if (n == 0) return out;
        // The loop needs a copy, because adding to the list being walked would invalidate the
        // iteration and spread the splash from its own new cells. Added cells are checked against
        // the board only, so they may include cells AOETiles had removed.
        const std::vector<iVec2D> base = out;
        for (iVec2D c : base)
            for (size_t i = 0; i < n; ++i)
                if (inside(c + kBig[i])) out.push_back(c + kBig[i]);
        sort_unique(out);
        return out;
    }
    // The real target may shift by up to R steps, so the result is the union of the areas from
    // each valid cell it could land on. With R = 1 and a one-cell area that is at most 5 cells.
    const int32_t R = t.randomize_target_within_range;
    for (int32_t x = target.x - R; x <= target.x + R; ++x)
        for (int32_t y = target.y - R; y <= target.y + R; ++y) {
            const iVec2D c{x, y};
            if (manhattan(c, target) > R || !inside(c) || !TargetIsValid(c, facing)) continue;
            const std::vector<iVec2D> part = AOETiles(c, facing);
            out.insert(out.end(), part.begin(), part.end());
        }
    sort_unique(out);
    return out;
}

// Merges the areas of every direction the ability can be aimed in from this cell, so one cell may
// be covered by several directions and is listed once.
std::vector<iVec2D> Ability::DirectionalAreaTiles(iVec2D cell) {
    std::vector<iVec2D> out;
    const std::vector<iVec2D> directions = TargetDirections(cell);
    for (iVec2D d : directions) {
        const std::vector<iVec2D> part = AreaTiles(cell, d);
        out.insert(out.end(), part.begin(), part.end());
    }
    // For aimed directions the display can also include the first step out of the caster's leading
    // edge: a one-cell caster on (5, 5) adds (6, 5) for the direction (1, 0).
    const TargetMode m = target_info.target_mode;
    if ((m == TargetMode::direction || m == TargetMode::direction8) && target_info.range_display_include_direction &&
        owner && owner->grid_object)
        for (iVec2D d : directions)
            for (iVec2D e : owner->grid_object->edge_tiles(cell, d))
                if (inside(e + d)) out.push_back(e + d);
    sort_unique(out);
    return out;
}

// The base ability gives an empty path; an override that carries its caster returns the cells
// here.
std::vector<iVec2D> Ability::MovementPath(iVec2D, iVec2D, iVec2D) {
    RefreshIfStale();
    return {};
}

std::vector<Character*> Ability::SecondaryTargets(iVec2D, iVec2D) { return {}; }

}  // namespace brennic::abilities
