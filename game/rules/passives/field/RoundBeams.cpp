// Beams that strike at a round's end where they were shown at its begin: the judgement beams and
// the solar flare (BattleModifiers.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// A beam on a cell whose hit lands the damage there; cells off the board draw and hit nothing.
// Null when no beam is left: the scene is going, or its hit landed as it was made.
SpellParticle* beam(GlobalModifier& m, const char* clip, DamageInstance damage, double delay, const RukObject& params) {
    // The grid is needed to land the hit and the scene to carry the particle, so nothing is built
    // when either is absent or the scene is shutting down.
    TacticsGrid* grid = m.grid();
    Scene* scene = m.owning_scene();
    if (!grid || !scene || scene->shutting_down) return nullptr;
    // The hit lands after the delay, when the board may already be gone. The callback therefore
    // keeps a handle and asks it again, instead of holding the raw pointer.
    PooledHandle<TacticsGrid> held(grid);
    const iVec2D cell = damage.target_cell;
    PooledHandle<SpellParticle> made(scene->AddComponent<SpellParticle>(
        scene->create_entity(), std::string(clip), -1, cell, delay, params, [held, damage](int64_t) mutable {
            if (TacticsGrid* g = held.get()) g->damage_tile(damage, damage.target_cell);
        }));
    SpellParticle* p = made.get();
    return p && !p->destroyed ? p : nullptr;
}

// The judgement beam darkens the screen but for the characters it strikes, and dissolves into
// the shadows.
const RukObject& judgement_beam_params() {
    // Parsed once on the first call and then shared by reference, so the text is not read again
    // for every beam.
    static const RukObject params = RukObject::load_from_text(
        "darken_screen true darken_screen_exclude_characters_on_tile true particle_mat shadow_occluded_spelldissolve");
    return params;
}

}  // namespace

void JudgementDay::OnInit() {
    GlobalModifier::OnInit();
    // Joining a battle already under way means this round's begin has passed, so the marks are
    // drawn here. Otherwise they wait for the next OnRoundBegin.
    if (battle_has_begun(*this)) OnRoundBegin();
}

// The count rises before the draw, so the first call marks one cell, the second two and the third
// three, until the board has no more cells to offer. Cells held by a static character are left out
// by pick_random_cells.
void JudgementDay::OnRoundBegin() {
    ++round_count;
    TacticsGrid* grid = this->grid();
    if (!grid) return;
    std::vector<iVec2D> candidates;
    // Columns are outer here. The order of the candidates decides which cell a given random draw
    // lands on, so changing it changes the marks for the same random sequence.
    for (int32_t x = 0; x < static_cast<int32_t>(grid->width); ++x)
        for (int32_t y = 0; y < static_cast<int32_t>(grid->height); ++y) candidates.push_back({x, y});
    marked = pick_random_cells(round_count, std::move(candidates), *grid, thread_random);
}

void JudgementDay::late_update() {
    // The drawing hook may be unset. After the strike the list is empty, so nothing is marked
    // until the next round begins.
    if (draw_area_indicator) draw_area_indicator(*this, marked, "rapture");
}

void JudgementDay::OnRoundEndQueued() {
    // One id serves all beams of the round, which ties their hits together as a single strike.
    const int64_t damage_id = DamageInstance::NextID();
    for (iVec2D cell : marked) {
        DamageInstance strike = MakeDamageInstance(stacks, nullptr, true);
        strike.type = damage_type::spell;
        strike.id = damage_id;
        strike.target_cell = cell;
        strike.AddElement(Element::holy);
        // The mirroring is looks only and draws from the visual generator, so it does not shift
        // the sequence that the rules draw from. A beam that is already gone takes no draw.
        if (SpellParticle* p = beam(*this, "HyperBeam", strike, 0.0, judgement_beam_params()))
            p->mirror_x = static_cast<int64_t>(random_next(thread_visual_random)) > 0 ? 1.0 : -1.0;
    }
    // The marks are spent. Keeping them would leave the indicator up and let the same cells be
    // struck again.
    marked.clear();
}

void SolarFlare::OnInit() {
    GlobalModifier::OnInit();
    // Reset before the round's draw below. The other way round, the target just drawn would be
    // wiped out.
    target = kNoCell;
    if (battle_has_begun(*this)) OnRoundBegin();
    // Plain numbers only: the flare's data holds no formulas.
    flare_damage = DamageInstance{};
    // The two readers stand in for formula evaluation: a value that is not a number yields the
    // fallback. Data that is not an object leaves the default damage.
    if (data && data->type == RukObject::Type::Object)
        flare_damage.Decode(
            *data, nullptr, [](const RukObject& v, int fallback, bool) { return v.type == RukObject::Type::Number ? static_cast<int>(v.int_value) : fallback; },
            [](const RukObject& v, double fallback, bool) { return v.type == RukObject::Type::Number ? v.number_value : fallback; });
}

// The centre is drawn row first, then column. Scaling and flooring gives an index from 0 to size -
// 1: on a board 10 wide, a draw of 0.37 gives floor(3.7) = 3. Unlike the judgement marks, the draw
// takes no account of who stands there.
void SolarFlare::OnRoundBegin() {
    TacticsGrid* grid = this->grid();
    if (!grid) return;
    const auto y = static_cast<int32_t>(std::floor(random_unit(thread_random) * grid->height));
    const auto x = static_cast<int32_t>(std::floor(random_unit(thread_random) * grid->width));
    target = {x, y};
}

// The cells within two orthogonal steps of the target form a diamond of 1 + 4 + 8 = 13 cells, cut
// off at the board's edge. Around a corner of a large board 6 remain. Without a target the list is
// empty, so both the indicator and the strike do nothing.
std::vector<iVec2D> SolarFlare::flare_cells() const {
    std::vector<iVec2D> out;
    const TacticsGrid* grid = const_cast<SolarFlare*>(this)->grid();
    if (!grid || target == kNoCell) return out;
    for (int32_t dx = -2; dx <= 2; ++dx)
        for (int32_t dy = -2; dy <= 2; ++dy) {
            const iVec2D c{target.x + dx, target.y + dy};
            if (std::abs(dx) + std::abs(dy) <= 2 && grid->in_bounds(c)) out.push_back(c);
        }
    return out;
}

void SolarFlare::late_update() {
    if (draw_area_indicator) draw_area_indicator(*this, flare_cells(), "solarflare");
}

void SolarFlare::OnRoundEndQueued() {
    const int64_t damage_id = DamageInstance::NextID();
    for (iVec2D c : flare_cells()) {
        DamageInstance strike = flare_damage;
        strike.type = damage_type::spell;
        strike.id = damage_id;
        strike.target_cell = c;
        // The flare spreads outward by a quarter second per step: the centre is hit at 0, its
        // neighbours at 0.25 and the outer ring at 0.5.
        beam(*this, "Holybeam", strike, (std::abs(c.x - target.x) + std::abs(c.y - target.y)) * 0.25, RukObject::shared_null);
    }
    // Cleared after the loop, since the delays above are measured from the target. Each beam
    // already holds its own copy of its cell.
    target = kNoCell;
}

}  // namespace brennic::passives
