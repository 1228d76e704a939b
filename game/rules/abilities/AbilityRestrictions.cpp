// Whether one cell is a legal target (the target restrictions) or stays in an area (the area
// restrictions), and the grid walk of the line-of-sight checks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/memory/CustomVector.h"

namespace brennic::abilities {

// Walks from cell to cell along the segment between `from` and the centre of `to`, asking `blocks`
// about the cells in between. The start cell and `to` itself are not asked, so a character
// standing on the target doesn't hide itself. From (0.5, 0.5) to cell (2, 1) the walk asks (1, 0)
// and (1, 1), then arrives.
bool line_of_sight(Vec2D from, iVec2D to, const std::function<bool(iVec2D)>& blocks) {
    const Vec2D end{to.x + 0.5, to.y + 0.5};
    const double dx = end.x - from.x, dy = end.y - from.y;
    iVec2D cell{static_cast<int32_t>(std::floor(from.x)), static_cast<int32_t>(std::floor(from.y))};
    const int32_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    // A true diagonal passes through corners only, and the cells beside them are then ignored: two
    // characters touching corner to corner don't stop it.
    const bool exact_diagonal = std::abs(std::abs(dx) - std::abs(dy)) < 1e-4;
    // Parameter along the segment at which it next crosses a vertical or horizontal cell line.
    auto next_cross = [](double p, double d, int32_t c, int32_t s) {
        // A segment parallel to these lines never crosses one; infinity makes the other axis win
        // the comparison.
        if (s == 0) return std::numeric_limits<double>::infinity();
        // A start lying exactly on a line, as the centre of a 2x2 body does, gives 0 when walking
        // down the axis, so the first step leaves the cell that floor picked.
        const double line = s > 0 ? c + 1.0 : c;
        return (line - p) / d;
    };
    // Tolerance for two crossings that rounding has set apart. From (0.5, 0.5) to cell (3, 1) the
    // second step has both at 0.5, which is a corner.
    constexpr double kCorner = 1e-9;
    // The step limit bounds the walk; a line still open after 100 steps counts as clear.
    for (int step = 0; step < 100; ++step) {
        if (cell == to) return true;
        const double tx = next_cross(from.x, dx, cell.x, sx), ty = next_cross(from.y, dy, cell.y, sy);
        if (std::abs(tx - ty) < kCorner && sx != 0 && sy != 0) {
            // Through a corner: the two cells beside it block only together.
            if (!exact_diagonal) {
                const iVec2D a{cell.x + sx, cell.y}, b{cell.x, cell.y + sy};
                // When one of the two side cells is the target, the line has as good as arrived,
                // so the pair can't block it.
                if (a != to && b != to && blocks(a) && blocks(b)) return false;
            }
            cell = {cell.x + sx, cell.y + sy};
        } else if (tx < ty) {
            cell.x += sx;
        } else {
            cell.y += sy;
        }
        if (cell == to) return true;
        if (blocks(cell)) return false;
    }
    return true;
}

namespace {

TacticsLayer layer_of(uint8_t v) { return static_cast<TacticsLayer>(v); }

// The character of the first occupant of the cell with a character on a layer matching `layer`.
Character* first_character(const TacticsGrid* grid, iVec2D c, TacticsLayer layer) {
    // A cell off the grid, or no grid at all, reads as nobody there. Dead characters are returned
    // too, so callers that want the living must test for it.
    if (!grid || !grid->in_bounds(c)) return nullptr;
    for (const TacticsObject* o : grid->occupants(c))
        if (o->character && layers_match(o->layer, layer)) return o->character;
    return nullptr;
}

// Covers the truly dead as well as characters that merely count as a corpse.
bool is_corpse(const Character* c) { return c->dead || owner_counts_as_corpse(c); }

// The caster's cells were it at a cell, in owner_cells_at's order. A target check asks for them
// for every cell in reach; a footprint of up to eight cells is held in place, not on the heap.
using Feet = CustomVectorInterface<iVec2D, PodBufferPreallocated<iVec2D, 8>>;

// An ability without an owner on the grid is treated as standing on the single cell `at`.
Feet feet_at(const Ability* a, iVec2D at) {
    Feet feet;
    if (const TacticsObject* o = a->owner ? a->owner->grid_object : nullptr)
        o->for_each_occupied_tile(at, [&feet](iVec2D c) { feet.push_back(c); });
    else
        feet.push_back(at);
    return feet;
}

bool same_team(const TacticsObject* a, const TacticsObject* b) {
    // Group 0 means no team: two objects that both have 0 are not team mates.
    const int32_t ga = owner_team_group(a), gb = owner_team_group(b);
    return ga != 0 && ga == gb;
}

}  // namespace

// Tells whether the ability may be aimed at cell `t` with direction `o`. Each restriction bit that
// is set can refuse the cell, and the tests run in a fixed order in which a few return a final
// answer early. Layer tests use the caster's layer L, or Characters when it has no body on the
// grid.
bool Ability::TargetIsValid(iVec2D t, iVec2D o) {
    const uint64_t R = target_info.restrictions;
    Character* O = owner;
    const TacticsObject* B = O ? O->grid_object : nullptr;
    const TacticsLayer L = B ? B->layer : TacticsLayer::Characters;
    const Feet feet = feet_at(this, t);
    const RangeMode rm = target_info.range_mode;
    const bool movement_range = rm == RangeMode::ground_move || rm == RangeMode::water_move;
    auto has = [&](uint64_t bit) { return (R & bit) != 0; };
    auto at = [&](iVec2D c, TacticsLayer l) { return first_character(grid, c, l); };

    if (has(tr::must_move) && B && t == B->cell) return false;
    // A range preview shows reach rather than legal targets, so it skips nearly all restrictions.
    // Movement ranges go on to the two moveable tests first, because there the obstacles shape the
    // reach itself.
    if (range_preview && !movement_range) return true;
    // True when the caster's whole footprint fits at `t`. A cell is blocked by a solid object on a
    // matching layer that is neither the caster nor of its team group. Trample lets the caster
    // pass over characters, but solid objects without a character still block.
    auto moveable = [&](bool trample_ignores) {
        const bool ignore_characters = trample_ignores && O && (O->HasTrample() || target_info.has_trample_effect);
        for (iVec2D c : feet) {
            if (!grid || !grid->in_bounds(c)) return false;
            for (const TacticsObject* x : grid->occupants(c)) {
                if (x == B || same_team(x, B) || !x->solid || !layers_match(x->layer, L)) continue;
                if (ignore_characters && x->character) continue;
                return false;
            }
        }
        return true;
    };
    if (has(tr::must_be_moveable) && !moveable(true)) return false;
    if (has(tr::must_be_movable_ignore_trample) && !moveable(false)) return false;
    if (range_preview) return true;
    // Only characters on the caster's layer count here, and a cell off the grid is not refused by
    // this test or the next.
    if (has(tr::must_be_empty) && grid && grid->in_bounds(t) && grid->has_character_at(t, L)) return false;
    if (has(tr::require_empty_tile_in_front) && grid && grid->in_bounds(t + o) && grid->has_character_at(t + o, L)) return false;
    // Compares where the cast would leave the caster, not the aimed cell, with where it stands
    // now.
    if (has(tr::dash_must_move) && B && CastEndCell(t, o) == B->cell) return false;
    // Looks at the neighbours of each cell the caster would cover at `t`. The direction `d` runs
    // from the caster's cell to the victim, and the cell passed on is the victim's cell that is
    // touched, which matters for bodies covering several cells.
    auto behind = [&](bool enemy, bool front) {
        for (iVec2D c : feet)
            for (iVec2D d : kNeighbourOrder) {
                Character* X = at(c + d, L);
                if (!X || X == O || X->dead) continue;
                if (enemy && !O->IsEnemy(X)) continue;
                if (front ? owner_is_front_attack(X, d, c + d) : owner_is_backstab(X, d, c + d)) return true;
            }
        return false;
    };
    if (has(tr::must_be_directly_behind_character) && !behind(false, false)) return false;
    if (has(tr::must_be_directly_behind_enemy) && !behind(true, false)) return false;
    if (has(tr::must_be_directly_in_front_of_enemy) && !behind(true, true)) return false;
    // The same neighbour walk with a free choice of whom to accept. The caster itself is skipped,
    // since its present cells may border the new ones, and so are the dead.
    auto adjacent = [&](auto accept) {
        for (iVec2D c : feet)
            for (iVec2D d : kNeighbourOrder) {
                Character* X = at(c + d, L);
                if (!X || X == O || X->dead) continue;
                if (accept(X)) return true;
            }
        return false;
    };
    if (has(tr::must_be_adjacent_to_ally) && !adjacent([&](Character* X) { return O->IsAlly(X); })) return false;
    if (has(tr::must_be_adjacent_to_enemy) && !adjacent([&](Character* X) { return O->IsEnemy(X); })) return false;
    if (has(tr::must_be_adjacent_to_most_hurt_ally)) {
        // Several allies can tie for the largest missing health; standing beside one of them is
        // enough.
        std::vector<Character*> hurt = most_hurt_allies(O);
        if (!adjacent([&](Character* X) { return std::find(hurt.begin(), hurt.end(), X) != hurt.end(); })) return false;
    }
    // Like the moveable test with trample, but a character with the passive "Wall" doesn't block
    // even when the caster can't trample.
    if (has(tr::must_be_moveable_ignore_wall)) {
        const bool ignore_characters = O && (O->HasTrample() || target_info.has_trample_effect);
        for (iVec2D c : feet) {
            if (!grid || !grid->in_bounds(c)) return false;
            for (const TacticsObject* x : grid->occupants(c)) {
                if (x == B || same_team(x, B) || !x->solid || !layers_match(x->layer, L)) continue;
                if (x->character && (ignore_characters || owner_has_passive(x->character, "Wall"))) continue;
                return false;
            }
        }
    }
    const bool in = grid && grid->in_bounds(t);
    // Two views of the same cell: `onL` is found on the caster's own layer, `onChars` on the
    // Characters layer. They differ for a caster that lives on another layer, so choose the one a
    // new restriction means.
    Character* onL = in ? at(t, L) : nullptr;
    Character* onChars = in ? at(t, TacticsLayer::Characters) : nullptr;
    // Who stands on the cell is listed only for the restrictions below that read it: a brain
    // asks this of every cell in reach of every stand cell, and most abilities have none of them.
    constexpr uint64_t kReadsEveryone = tr::must_target_alpha_if_exists | tr::must_have_tag | tr::must_not_have_tag |
                                        tr::must_not_have_large_character;
    constexpr uint64_t kReadsCharactersLayer = tr::must_have_cat | tr::must_have_player_cat | tr::must_have_aggro_target |
                                               tr::must_target_cat_with_empty_or_destructible_weapon_slot |
                                               tr::must_not_be_knockback_immune_animate_character;
    // A new restriction that reads this list, or the next one, must add its bit to the matching
    // mask above; otherwise it sees an empty list and judges the cell as unoccupied.
    const std::vector<Character*> everyone =
        in && (R & kReadsEveryone) ? grid->characters_at(t, TacticsLayer::Any) : std::vector<Character*>{};
    const std::vector<Character*> chars_layer =
        in && (R & kReadsCharactersLayer) ? grid->characters_at(t, TacticsLayer::Characters) : std::vector<Character*>{};
    // A swap needs two bodies of the same size code that fit in each other's place. The aimed cell
    // must be the other body's anchor cell, not just one it covers, and large or knockback immune
    // characters stay where they are.
    if (has(tr::must_be_swappable)) {
        if (!onL || !onL->grid_object || !B) return false;
        const TacticsObject* X = onL->grid_object;
        if (X->size_code != B->size_code || X->cell != t || X->large || onL->knockback_immune) return false;
    }
    if (has(tr::must_have_character) && (!onChars || onChars->is_static)) return false;
    // Without an alpha in the battle this restriction lapses and other targets stay legal.
    if (has(tr::must_target_alpha_if_exists) && alpha_exists(O)) {
        if (!std::any_of(everyone.begin(), everyone.end(), owner_is_alpha)) return false;
    }
    if (has(tr::must_have_corpse) && (!onChars || !is_corpse(onChars))) return false;
    if (has(tr::must_have_destructible_corpse) && (!onChars || !is_corpse(onChars) || owner_indestructible(onChars))) return false;
    // A dead character passes here; the living test below also refuses the dead and the static.
    if (has(tr::must_have_animate_character) && (!onL || onL->kind == CharacterKind::object || onL->inanimate)) return false;
    if (has(tr::must_have_living_character) &&
        (!onL || onL->dead || onL->is_static || onL->inanimate || onL->kind == CharacterKind::object))
        return false;
    if (has(tr::must_have_ally) && (!onL || !O->IsAlly(onL))) return false;
    if (has(tr::must_have_enemy) && (!onL || !O->IsEnemy(onL))) return false;
    if (has(tr::must_have_familiar) && (!onL || !owner_is_familiar_of(onL, O))) return false;
    // A ban of this kind accepts an empty cell, while the must_have tests around it need somebody
    // there.
    if (has(tr::must_not_have_boss) && onL && onL->kind == CharacterKind::boss) return false;
    if (has(tr::must_have_buddy) && (!onL || owner_buddy(O) != onL)) return false;
    const std::string& tag = target_info.target_requires_tag;
    // With neither tag restriction set this result is not used, so it doesn't matter that the list
    // may be empty then.
    const bool tagged = std::any_of(everyone.begin(), everyone.end(), [&](Character* c) { return c->has_tag(tag); });
    if (has(tr::must_have_tag) && !tagged) return false;
    if (has(tr::must_not_have_tag) && tagged) return false;
    if (has(tr::must_have_cat) &&
        !std::any_of(chars_layer.begin(), chars_layer.end(), [](Character* c) { return c->kind == CharacterKind::cat && c->has_cat_data; }))
        return false;
    if (has(tr::must_have_player_cat) &&
        !std::any_of(chars_layer.begin(), chars_layer.end(), [](Character* c) { return c->IsPlayerCatWithData(); }))
        return false;
    if (has(tr::must_have_aggro_target)) {
        // A caster that has no aggro target has no legal cell under this restriction.
        Character* aggro = owner_aggro_target(O);
        if (chars_layer.empty() || !aggro || std::find(chars_layer.begin(), chars_layer.end(), aggro) == chars_layer.end())
            return false;
    }
    // True when nothing in the area cast at `t` would refuse to be pushed. Knockback immune
    // characters refuse in both variants, large objects only in the plain one. One area cell off
    // the grid fails it, whereas an empty area passes, which is why aoe_must_exist is a separate
    // test.
    auto displaceable = [&](bool large_blocks) {
        for (iVec2D c : AOETiles(t, o)) {
            if (!grid || !grid->in_bounds(c)) return false;
            for (const TacticsObject* x : grid->occupants(c)) {
                if (x == B || same_team(x, B) || !layers_match(x->layer, L) || !x->solid) continue;
                if ((large_blocks && x->large) || (x->character && x->character->knockback_immune)) return false;
            }
        }
        return true;
    };
    if (has(tr::aoe_must_be_displaceable) && !displaceable(true)) return false;
    if (has(tr::aoe_must_be_force_displaceable) && !displaceable(false)) return false;
    if (has(tr::aoe_must_exist) && AOETiles(t, o).empty()) return false;
    if (has(tr::must_have_line_of_sight)) {
        // The line starts at the centre of the body: a pivot of (1, 1) at cell (2, 2) gives (3.0,
        // 3.0), the middle of a 2x2 body.
        const Vec2D from{B ? B->cell.x + 0.5 + B->rotation_pivot.x * 0.5 : 0.5, B ? B->cell.y + 0.5 + B->rotation_pivot.y * 0.5 : 0.5};
        const auto blocks = [&](iVec2D c) {
            // Cells outside count as blocked. Otherwise a character on the caster's layer blocks,
            // dead or alive, except the caster, whose own further cells lie on the way when it is
            // large.
            if (!inside(c)) return true;
            Character* x = at(c, L);
            return x != nullptr && x != O;
        };
        // Handed on by one reference, which the function wrapper holds without a heap block.
        if (!line_of_sight(from, t, [&blocks](iVec2D c) { return blocks(c); })) return false;
    }
    if (has(tr::must_have_liquid)) {
        const TacticsTile* tile = in ? grid->tile_at(t, TacticsLayer::Tiles) : nullptr;
        if (!tile || !tile_is_liquid(tile)) return false;
    }
    if (has(tr::must_be_conductive)) {
        if (!in) return false;
        // One conductive occupant of any sort is enough.
        const auto& occ = grid->occupants(t);
        if (std::none_of(occ.begin(), occ.end(), [](const TacticsObject* x) { return x->conductive != 0; })) return false;
    }
    if (has(tr::must_fit_2x2)) {
        // `t` is the low corner of the square, so on a grid 10 wide x may run from 0 to 8. Without
        // a grid a 10 by 10 one is assumed. The answer is final: the restrictions tested further
        // down are not asked.
        const int32_t w = grid ? static_cast<int32_t>(grid->width) : 10, h = grid ? static_cast<int32_t>(grid->height) : 10;
        return t.x >= 0 && t.x < w - 1 && t.y >= 0 && t.y < h - 1;
    }
    if (has(tr::diagonal_only) && (o.x == 0 || o.y == 0)) return false;
    const TargetMode m = target_info.target_mode;
    // In these modes `o` is the direction the player or the draw chose; in the others the
    // direction has to be worked out from the cell.
    const bool directional = m == TargetMode::direction || m == TargetMode::direction8 || m == TargetMode::random_direction;
    // The caster's own centre lies in every direction: aiming there is behind it as much as in
    // front of it.
    auto toward = [&] {
        // Coordinates are doubled so that a centre between cells stays a whole number. With the
        // caster at (2, 2), pivot (1, 1) and target (4, 2) the offset becomes (3, -1).
        return directions_towards({2 * (t.x - (B ? B->cell.x : 0)) - (B ? B->rotation_pivot.x : 0),
                                   2 * (t.y - (B ? B->cell.y : 0)) - (B ? B->rotation_pivot.y : 0)});
    };
    // A cell can lie in more than one direction, so outside the directional modes it is enough
    // that the wanted one is among them.
    auto orientation_matches = [&](iVec2D want) {
        if (directional) return o == want;
        return toward().holds(want);
    };
    if (has(tr::must_match_locked_orientation) && !orientation_matches(owner_locked_orientation(O))) return false;
    if (has(tr::must_match_current_orientation) && !orientation_matches(owner_facing())) return false;
    if (has(tr::cant_target_behind)) {
        // Facing (1, 0) makes (-1, 0) the refused direction.
        const iVec2D back{-owner_facing().x, -owner_facing().y};
        if (orientation_matches(back)) return false;
    }
    if (has(tr::must_target_cat_with_empty_or_destructible_weapon_slot) && !std::any_of(chars_layer.begin(), chars_layer.end(), cat_weapon_slot_usable))
        return false;
    // The square has `t` as its low corner. Ordinary solid occupants are accepted, since they can
    // be pushed aside; only large or knockback immune ones outside the caster's team group refuse
    // it.
    if (has(tr::must_fit_2x2_character)) {
        for (iVec2D c : {t, t + iVec2D{1, 0}, t + iVec2D{0, 1}, t + iVec2D{1, 1}}) {
            if (!grid || !grid->in_bounds(c)) return false;
            for (const TacticsObject* x : grid->occupants(c))
                if (x != B && !same_team(x, B) && layers_match(x->layer, L) && x->solid &&
                    (x->large || (x->character && x->character->knockback_immune)))
                    return false;
        }
    }
    if (has(tr::must_not_be_knockback_immune_animate_character) &&
        std::any_of(chars_layer.begin(), chars_layer.end(), [](Character* c) { return c->knockback_immune && !c->inanimate; }))
        return false;
    if (has(tr::must_not_have_large_character) &&
        std::any_of(everyone.begin(), everyone.end(), [](Character* c) { return c->grid_object && c->grid_object->large; }))
        return false;
    // The layer comes from the damage the ability deals, not from the caster, so this can look at
    // a different character than `onL`.
    if (target_info.range_excludes_blocking && in && first_character(grid, t, layer_of(damage_instance.layer))) return false;
    // The element requirement comes last and decides alone: one occupant, character or tile, that
    // shares an element with the list makes the cell valid.
    if (target_info.target_requires_element.empty()) return true;
    if (!in) return false;
    for (const TacticsObject* x : grid->occupants(t)) {
        if (x->character && x->character->get_elements().shares(target_info.target_requires_element)) return true;
        if (x->tile && tile_elements(x->tile).shares(target_info.target_requires_element)) return true;
    }
    return false;
}

// Tells whether `cell` stays in the area of a cast aimed at `target`. As with targets, the set
// bits must all hold up to the first test that returns a final answer. `X` is taken from the
// Characters layer whatever layer the caster is on, while `everyone` covers all layers.
bool Ability::AOETileIsValid(iVec2D cell, iVec2D facing, iVec2D target) {
    if (skip_aoe_restrictions) return true;
    const uint64_t A = target_info.aoe_restrictions;
    auto has = [&](uint64_t bit) { return (A & bit) != 0; };
    Character* O = owner;
    const TacticsObject* B = O ? O->grid_object : nullptr;
    const bool in = grid && grid->in_bounds(cell);
    Character* X = in ? first_character(grid, cell, TacticsLayer::Characters) : nullptr;
    const std::vector<Character*> everyone = in ? grid->characters_at(cell, TacticsLayer::Any) : std::vector<Character*>{};
    // Two kinds of sight. The plain one is stopped by another character on the caster's layer. The
    // piercing one looks at all layers but is stopped only by characters whose pierce mode isn't
    // 0.
    auto sight_from = [&](Vec2D from, bool pierce) {
        return line_of_sight(from, cell, [&](iVec2D c) {
            if (!inside(c)) return true;
            if (pierce) {
                for (Character* ch : grid->characters_at(c, TacticsLayer::Any))
                    if (ch != O && owner_pierce_mode(ch) != 0) return true;
                return false;
            }
            Character* x = first_character(grid, c, B ? B->layer : TacticsLayer::Characters);
            return x != nullptr && x != O;
        });
    };
    const Vec2D centre{B ? B->cell.x + 0.5 + B->rotation_pivot.x * 0.5 : 0.5, B ? B->cell.y + 0.5 + B->rotation_pivot.y * 0.5 : 0.5};

    // Solid objects of any kind block here, but only on the layer the damage acts on. A cell off
    // the grid is refused.
    if (has(ar::exclude_blocking)) {
        if (!in) return false;
        for (const TacticsObject* x : grid->occupants(cell))
            if (x->solid && layers_match(x->layer, layer_of(damage_instance.layer))) return false;
    }
    if (has(ar::must_have_character) && (!X || X->is_static)) return false;
    // The threshold itself still counts as low: with a threshold of 5, health 5 passes and 6 does
    // not.
    if (has(ar::must_have_low_health_character) &&
        (!X || X->dead || X->health > target_info.low_health_character_threshold))
        return false;
    if (has(ar::must_be_empty) && !everyone.empty()) return false;
    // Weaker than must_be_empty: characters on layers other than Characters may be there.
    if (has(ar::must_be_partially_empty) && X) return false;
    if (has(ar::must_not_have_known_trap) && in && O) {
        // Only traps of a faction allied with the owner count as known; a trap of another side
        // doesn't keep the cell out.
        for (TacticsTile* trap : grid->tiles_at(cell, TacticsLayer::Traps))
            if (Faction::AreAllied(O->faction, tile_faction(trap))) return false;
    }
    // The exclude pair keeps empty cells in the area, while the allies_only and enemies_only pair
    // drops them.
    if (has(ar::exclude_allies) && X && O->IsAlly(X)) return false;
    if (has(ar::exclude_enemies) && X && O->IsEnemy(X)) return false;
    if (has(ar::allies_only) && (!X || !O->IsAlly(X))) return false;
    if (has(ar::enemies_only) && (!X || !O->IsEnemy(X))) return false;
    if (has(ar::familiars_only) && (!X || !owner_is_familiar_of(X, O))) return false;
    if (has(ar::must_have_player_cat) && (!X || !X->IsPlayerCatWithData())) return false;
    if (has(ar::must_have_cat) && (!X || X->kind != CharacterKind::cat || !X->has_cat_data)) return false;
    if (has(ar::must_have_cat_with_empty_weapon_slot) && (!X || !cat_weapon_slot_open(X))) return false;
    if (has(ar::must_have_corpse) && (!X || !is_corpse(X))) return false;
    if (has(ar::must_have_corpse_or_sleeping) && (!X || !(is_corpse(X) || owner_has_passive(X, "Sleep")))) return false;
    // Stricter than the target restriction of the same name, as inanimate characters are refused
    // too.
    if (has(ar::must_have_destructible_corpse) && (!X || !is_corpse(X) || owner_indestructible(X) || X->inanimate)) return false;
    if (has(ar::must_not_have_corpse) && X && is_corpse(X)) return false;
    if (has(ar::must_have_animate_character) && (!X || X->kind == CharacterKind::object || X->inanimate)) return false;
    // Final in both directions: once this bit is set, the tests below have no say.
    if (has(ar::character_has_turns_left)) return X && character_has_turns_left(X);
    if (has(ar::must_backstab)) {
        // The backstab is judged by the direction in which the hit would push this cell, which can
        // differ from cell to cell in one area. Damage marked as flipped is judged from the
        // opposite side.
        iVec2D h = ModifiedKnockbackDirection(owner_cell(), target, cell, facing);
        if (damage_backstab_flipped(damage_instance)) h = {-h.x, -h.y};
        if (!X || X->dead || !owner_is_backstab(X, h, cell)) return false;
    }
    if ((has(ar::must_have_line_of_sight) || has(ar::must_have_line_of_sight_unpurgable)) && !sight_from(centre, false)) return false;
    // Measured from the centre of the aimed cell, so an area can spread around a corner that the
    // caster can't see past.
    if (has(ar::must_have_target_line_of_sight) && !sight_from({target.x + 0.5, target.y + 0.5}, false)) return false;
    if (has(ar::must_have_piercing_line_of_sight)) {
        if (!sight_from(centre, true)) return false;
        // The walk above doesn't ask about the cell itself, so its occupants are judged here by
        // the strictest mode among them. Mode 1 takes the hit and shields what lies beyond; mode 2
        // keeps its own cell out as well.
        int32_t m = 0;
        for (Character* ch : everyone)
            if (ch != O) m = std::max(m, owner_pierce_mode(ch));
        if (m == 2) return false;
    }
    if (has(ar::tile_must_have_element)) {
        const TacticsTile* tile = in ? grid->tile_at(cell, TacticsLayer::Tiles) : nullptr;
        if (!tile || !tile_elements(tile).shares(target_info.aoe_tile_requires_element)) return false;
    }
    if (has(ar::character_must_be_affected_by_tile_with_element)) {
        if (!X) return false;
        bool found = false;
        // A character covering several cells stands on several tiles; one with a matching element
        // is enough.
        X->for_each_standing_tile([&](TacticsTile* tile) {
            if (tile_elements(tile).shares(target_info.aoe_tile_requires_element)) found = true;
        });
        if (!found) return false;
    }
    if (has(ar::exclude_direct_target)) {
        if (cell == target) return false;
        // Whoever stands on the aimed cell is excluded with its whole footprint, otherwise a large
        // target would still be hit through its other cells.
        if (grid && grid->in_bounds(target))
            for (Character* ch : grid->characters_at(target, TacticsLayer::Any))
                if (ch->grid_object) {
                    const std::vector<iVec2D> f = ch->grid_object->occupied_tiles(ch->position());
                    if (std::find(f.begin(), f.end(), cell) != f.end()) return false;
                }
    }
    if (has(ar::must_have_tag) &&
        std::none_of(everyone.begin(), everyone.end(), [&](Character* c) { return c->has_tag(target_info.target_requires_tag); }))
        return false;
    // With the target at (2, 2), cell (3, 4) is 1 + 2 = 3 steps away and so odd. The target cell
    // itself has distance 0 and belongs to the even pattern.
    const int32_t parity = manhattan(cell, target) % 2;
    if (has(ar::checker_parity_even) && parity == 1) return false;
    if (has(ar::checker_parity_odd) && parity == 0) return false;
    if (has(ar::must_have_living_character) &&
        (!X || X->dead || X->is_static || X->inanimate || X->kind == CharacterKind::object))
        return false;
    if (has(ar::must_have_enemy_or_robot) && (!X || !(O->IsEnemy(X) || X->has_tag("robot")))) return false;
    if (has(ar::must_have_aggro_target) && (!owner_aggro_target(O) || X != owner_aggro_target(O))) return false;
    if (has(ar::must_have_special_tag)) {
        const RukObject& tag = def("target").child("special_tile_tag");
        const std::vector<iVec2D> cells = level_tagged_cells(O, is_text(tag) ? tag.string_value : "");
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) return false;
    }
    const TacticsLayer L = B ? B->layer : TacticsLayer::Characters;
    // The counterpart of `displaceable` for a single cell, with the result reversed: true means
    // that something can't be pushed away, or that the cell is off the grid.
    auto blocker = [&](bool large_blocks) {
        if (!grid || !grid->in_bounds(cell)) return true;
        for (const TacticsObject* x : grid->occupants(cell)) {
            if (x == B || same_team(x, B) || !x->solid || !layers_match(x->layer, L)) continue;
            if ((large_blocks && x->large) || (x->character && x->character->knockback_immune)) return true;
        }
        return false;
    };
    if (has(ar::must_be_displaceable) && blocker(true)) return false;
    if (has(ar::must_be_force_displaceable)) return !blocker(false);
    return true;
}

}  // namespace brennic::abilities
