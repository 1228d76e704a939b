// Working out a cast's preview: range cells by kind, the area under a key that stays the same
// from frame to frame, knockback arrows turned by the ability's modifier, and the path's pieces.
#include "game/rules/ai/AreaPreview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/forms/MonkStances.h"

namespace brennic::ai {

namespace {

// Builds the pieces and outlines that show an ability's reach, the cells a cast covers and the
// owner's path, and hands them to the overlay kept in the Director's context. PreviewAbilityRange
// and DrawAbilityAOE do nothing without an overlay. While `presenting_` is set, the Brain keeps
// the last range and the last area together with their inputs and works them out again only when
// an input differs. Stance changes are left out of this, as measuring them writes to the owner.
struct OverlaySlot {
    PreviewOverlay* overlay = nullptr;
};

std::vector<iVec2D> sorted_unique(std::vector<iVec2D> cells) {
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

PreviewOutline outline(std::vector<iVec2D> cells, std::string key, std::array<float, 4> colour) {
    return PreviewOutline{std::move(cells), std::move(key), colour, false};
}

}  // namespace

// Numbers the eight single steps from (1,0) as 0 round to (1,1) as 7. A zero step or a longer one
// gives -1, which the path drawing counts on.
int32_t step_direction_index(iVec2D s) {
    static constexpr iVec2D kSteps[8] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int32_t i = 0; i < 8; ++i)
        if (kSteps[i] == s) return i;
    return -1;
}

uint32_t jenkins_hash(uint32_t a) {
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

// Target (3,4) with direction (1,0) starts from 3 + 40 + 100 + 0 + 5500 = 5643. Each cell's hash
// is then folded in with XOR, so the order of the area does not matter and a cell listed twice
// cancels itself out. Negative coordinates wrap as unsigned numbers, which is well defined.
uint32_t preview_number(iVec2D target, iVec2D direction, const std::vector<iVec2D>& area) {
    uint32_t n = uint32_t(target.x) + 10u * uint32_t(target.y) + 100u * uint32_t(direction.x) + 1000u * uint32_t(direction.y) + 5500u;
    for (iVec2D c : area) n ^= jenkins_hash(10u * uint32_t(c.x) + uint32_t(c.y));
    return n;
}

namespace {

bool is_stance_change(const Ability* a) { return a->definition_name() == "tk_MonkStyleChange"; }

}  // namespace

// range_preview may switch the owner's stance preview and stats while it measures a stance change,
// so that result is not kept for reuse. A null ability yields an empty preview and touches
// nothing.
bool range_preview_reads_only(Ability* a) { return a == nullptr || !is_stance_change(a); }

// Takes two listings, the cells valid now and, with the flag raised, the full range, then widens
// both where the data asks for it and turns them into pieces. An ability without an owner gives an
// empty preview.
AbilityPreview range_preview(Ability* a) {
    AbilityPreview out;
    Character* c = a ? a->owner : nullptr;
    if (!c) return out;
    const iVec2D at = c->position();
    std::vector<iVec2D> all, valid;
    const TargetMode mode = a->target_info.target_mode;
    const bool directional = mode == TargetMode::direction || mode == TargetMode::direction8 ||
                             mode == TargetMode::random_direction || mode == TargetMode::none;
    // Both listings go through the ability's list-all flag, restored whatever it was.
    const bool was = a->range_preview;
    std::unique_ptr<Ability> stance;
    passives::MonkStances* stances = directional && is_stance_change(a) ? passives::monk_stances_of(c) : nullptr;
    // "default" names no ability: the next stance keeps the attack there is, and the preview is the
    // stance change's own.
    if (stances && stances->entry(stances->next()) != "default")
        stance = abilities::create_ability(c, stances->entry(stances->next()), nullptr);
    if (stance) {
        // A stance change shows what the next stance's attack reaches, with the passives that the
        // previewed stance grants in place while it is measured.
        stance->is_basic_attack = true;
        stance->refresh_data();
        const TargetMode m = stance->target_info.target_mode;
        const bool melee = m == TargetMode::direction || m == TargetMode::direction8 ||
                           m == TargetMode::random_direction || m == TargetMode::none;
        passives::set_monk_stance_preview(c, !melee, true);
        // The order counts: the stance preview must be on before the stats are worked out, and the
        // ability refreshes last so that it measures with them.
        c->recompute_stats(nullptr, true);
        stance->RefreshIfStale();
        const bool stance_was = stance->range_preview;
        if (melee) {
            valid = stance->DirectionalAreaTiles(at);
            stance->range_preview = true;
            all = stance->DirectionalAreaTiles(at);
        } else {
            stance->range_preview = true;
            all = stance->TargetTilesFrom(at);
            stance->range_preview = false;
            valid = a->TargetTilesFrom(at);
        }
        stance->range_preview = stance_was;
        // Switches the preview off for both values of the second argument and works the stats out
        // again. A return added between the switch-on and here would leave the previewed stance in
        // place on the owner.
        passives::set_monk_stance_preview(c, false, false);
        passives::set_monk_stance_preview(c, true, false);
        c->recompute_stats(nullptr, true);
    } else if (directional) {
        valid = a->DirectionalAreaTiles(at);
        a->range_preview = true;
        all = a->DirectionalAreaTiles(at);
    } else {
        valid = a->TargetTilesFrom(at);
        a->range_preview = true;
        all = a->TargetTilesFrom(at);
    }
    a->range_preview = was;
    if (a->target_info.range_display_include_aoe) {
        auto widen = [&](const std::vector<iVec2D>& cells) {
            std::vector<iVec2D> wide;
            for (iVec2D t : cells) {
                const std::vector<iVec2D> part = a->AreaTiles(t, c->facing);
                wide.insert(wide.end(), part.begin(), part.end());
            }
            return sorted_unique(wide);
        };
        all = widen(all);
        valid = widen(valid);
    }
    // This follows the area widening, so when both apply, each cell of the area, and not only the
    // aimed one, grows to the large owner's footprint.
    if (a->target_info.range_display_include_character_size && c->grid_object && c->grid_object->large) {
        auto widen = [&](const std::vector<iVec2D>& cells) {
            std::vector<iVec2D> wide;
            for (iVec2D t : cells) {
                const std::vector<iVec2D> part = c->grid_object->occupied_tiles(t);
                wide.insert(wide.end(), part.begin(), part.end());
            }
            return sorted_unique(wide);
        };
        all = widen(all);
        valid = widen(valid);
    }
    // The indicator frame: 2 for a move, 1 for a basic attack, 0 for the rest. Cells of the full
    // range that are not valid now add 3, so a move uses 2 and 5.
    const int32_t kind = a->is_move ? 2 : a->IsBasicAttack(false) ? 1 : 0;
    const std::string key = std::to_string(reinterpret_cast<uintptr_t>(a));
    // The board's own cells: a cell off this board (a 12 x 8 alley is not 10 x 10) is never shown.
    const TacticsGrid* grid = c->grid();
    auto on_board = [grid](iVec2D p) { return grid && grid->in_bounds(p); };
    std::vector<iVec2D> shown;
    for (iVec2D p : valid) {
        out.pieces.push_back({key + "rangev", 3, "AreaIndicator", p, kind});
        if (on_board(p)) shown.push_back(p);
    }
    for (iVec2D p : all)
        if (on_board(p) && std::find(shown.begin(), shown.end(), p) == shown.end())
            out.pieces.push_back({key + "rangeiv", 3, "AreaIndicator", p, kind + 3});
    out.outlines.push_back(outline(all, key + "r", {0.5f, 0.5f, 0.5f, 1.0f}));
    out.outlines.push_back(outline(valid, key + "r", kind == 2 ? std::array<float, 4>{0.31f, 0.43f, 0.25f, 1.0f}
                                                                : std::array<float, 4>{0.65f, 0.49f, 0.25f, 1.0f}));
    return out;
}

AbilityPreview area_preview(Ability* a, iVec2D target, iVec2D direction, int32_t frame) {
    AbilityPreview out;
    Character* c = a ? a->owner : nullptr;
    if (!c) return out;
    const iVec2D from = c->position();
    // What is shown is the displayed area (a splash's ring, a scattered cast's reach); the arrows
    // stand only on the cells the cast hits and pushes.
    const std::vector<iVec2D> area = a->AreaTiles(target, direction);
    const std::vector<iVec2D> path = a->MovementPath(from, target, direction);
    const std::string key = std::to_string(preview_number(target, direction, area));
    for (iVec2D p : area) out.pieces.push_back({key + "aoe", 4, "AreaIndicator", p, frame});
    const int32_t amount = frame == 20 ? 0 : a->damage_instance.knockback;
    if (amount != 0)
        for (iVec2D p : a->AOETiles(target, direction)) {
            iVec2D d = a->KnockbackDirection(from, target, p, direction);
            // The modifier turns first and a negative amount reverses afterwards, so (1,0) with
            // flip becomes (-1,0) and with knockback -2 comes back to (1,0). rotate_ccw takes
            // (1,0) to (0,1).
            switch (a->target_info.knockback_modifier) {
                case KnockbackModifier::rotate_ccw: d = {-d.y, d.x}; break;
                case KnockbackModifier::rotate_cw: d = {d.y, -d.x}; break;
                case KnockbackModifier::flip: d = {-d.x, -d.y}; break;
                case KnockbackModifier::none: break;
            }
            if (amount < 0) d = {-d.x, -d.y};
            // step_direction_index knows only the eight single steps, so the direction is reduced
            // before it is looked up; a zero one gets no arrow.
            d = dominant_direction(d);
            if (d == iVec2D{0, 0}) continue;
            out.pieces.push_back({key + "aoe", 4, "KnockbackArrow", p, step_direction_index(d)});
        }
    out.outlines.push_back(PreviewOutline{area, key + "a"});
    if (path.size() < 2) return out;
    const Vec3D path_offset = c->grid_object ? c->grid_object->display_offset : Vec3D{0.5, 0.0, 0.5};
    auto neighbours = [](iVec2D p, iVec2D q) { return std::max(std::abs(p.x - q.x), std::abs(p.y - q.y)) == 1; };
    // One pair of cells that are not direct neighbours makes the whole path a jump, drawn as a
    // straight piece from first to last; (2,2) to (5,2) is such a pair.
    bool jump = false;
    for (size_t j = 1; j < path.size(); ++j)
        if (!neighbours(path[j - 1], path[j])) jump = true;
    if (jump) {
        const iVec2D first = path.front(), last = path.back();
        const iVec2D v = last - first;
        const double length = std::hypot(double(v.x), double(v.y));
        // Signed angle from (1, -1) to the jump.
        const double cross = 1.0 * v.y - (-1.0) * v.x, dot = 1.0 * v.x + (-1.0) * v.y;
        // A jump of (3,0) gives cross 3 and dot 3, so 45 degrees, and the piece is turned by -45
        // and stretched to 3. A jump of (3,-3) gives angle 0.
        const double angle = std::atan2(cross, dot) * 180.0 / std::numbers::pi;
        for (int32_t layer : {4, 7}) {
            PreviewPiece piece{key + "path", layer, "PathIndicator", last, 100, path_offset};
            piece.rotation = -angle;
            piece.stretch = length;
            out.pieces.push_back(piece);
        }
        return out;
    }
    for (size_t j = 0; j < path.size(); ++j) {
        const iVec2D here = path[j];
        const iVec2D previous = j == 0 ? here : path[j - 1];
        const iVec2D next = j + 1 < path.size() ? path[j + 1] : here;
        int32_t in = step_direction_index(here - previous);
        // The first cell has no previous one, so its entry is taken as opposite to the first step.
        // The path (2,2), (3,2), (3,3) gives frames 4 * 9 + 0 + 1 = 37, then 0 * 9 + 6 + 1 = 7,
        // then 6 * 9 - 1 + 1 = 54, as the last cell has no exit.
        if (in < 0) in = step_direction_index(here - next);
        const int32_t out_index = step_direction_index(next - here);
        for (int32_t layer : {4, 7})
            out.pieces.push_back({key + "path", layer, "PathIndicator", here, in * 9 + out_index + 1, path_offset});
    }
    return out;
}

PreviewOverlay* preview_overlay(Director& d) { return d.context.local<OverlaySlot>().overlay; }

// The slot holds a bare pointer and owns nothing, so the overlay must outlive its stay here; null
// switches both Brain previews off.
void set_preview_overlay(Director& d, PreviewOverlay* overlay) { d.context.local<OverlaySlot>().overlay = overlay; }

void Brain::PreviewAbilityRange(Ability* ability) {
    PreviewOverlay* overlay = director ? preview_overlay(*director) : nullptr;
    if (!overlay || !ability) return;
    if (!presenting_ || !range_preview_reads_only(ability)) {
        overlay->show(*this, range_preview(ability));
        return;
    }
    PresentedPreview now = presented_inputs(ability, {}, {}, 0);
    if (!presented_range_.same_inputs(now)) {
        now.preview = range_preview(ability);
        ++previews_made;
        presented_range_ = std::move(now);
    }
    overlay->show(*this, presented_range_.preview);
}

void Brain::DrawAbilityAOE(Ability* ability, iVec2D cell, iVec2D facing, int32_t frame) {
    PreviewOverlay* overlay = director ? preview_overlay(*director) : nullptr;
    if (!overlay || !ability) return;
    if (!presenting_) {
        overlay->show(*this, area_preview(ability, cell, facing, frame));
        return;
    }
    PresentedPreview now = presented_inputs(ability, cell, facing, frame);
    if (!presented_area_.same_inputs(now)) {
        now.preview = area_preview(ability, cell, facing, frame);
        ++previews_made;
        presented_area_ = std::move(now);
    }
    overlay->show(*this, presented_area_.preview);
}

// Gathers what a kept preview is matched by; the ability must not be null. The stamps and the
// refresh counter stand for the state of board and owner, so a new dependency of the previews
// belongs here and in same_inputs, or an outdated picture stays up.
Brain::PresentedPreview Brain::presented_inputs(Ability* ability, iVec2D target, iVec2D direction, int32_t frame) const {
    PresentedPreview in;
    in.made = true;
    in.ability = ability;
    in.caster = ability->owner;
    if (const Character* c = ability->owner) {
        in.cell = c->position();
        in.facing = c->facing;
        in.figures = abilities::owner_refresh_counter(c);
        if (const TacticsGrid* grid = c->grid()) {
            in.occupancy = grid->occupancy_stamp;
            in.tiles = grid->tile_stamp;
            in.auras = grid->aura_stamp;
        }
    }
    in.target = target;
    in.direction = direction;
    in.frame = frame;
    return in;
}

// `made` must be set on both sides, so an entry never filled or just forgotten matches nothing.
// The preview itself is not compared.
bool Brain::PresentedPreview::same_inputs(const PresentedPreview& o) const {
    return made && o.made && ability == o.ability && caster == o.caster && cell == o.cell && facing == o.facing &&
           figures == o.figures && occupancy == o.occupancy && tiles == o.tiles && auras == o.auras &&
           target == o.target && direction == o.direction && frame == o.frame;
}

// Entries are matched by raw addresses, so a new ability at a freed one's address could pass for
// it; clearing them makes the next call work the preview out afresh.
void Brain::forget_presented_previews() {
    presented_range_ = PresentedPreview{};
    presented_area_ = PresentedPreview{};
}

}  // namespace brennic::ai
