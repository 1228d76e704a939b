/*
 * Drops strikes on random board cells when a character's turn ends, and holds a few smaller field
 * effects. The end-of-turn hooks build a damage instance and hand it to strike_at_turn_end, which
 * draws the cell and the chance and lets a particle deliver the damage. The cell it returns is
 * remembered as the last strike. A separate picker draws distinct cells with a generator given by
 * its caller. The remaining hooks pass their stacks to hold_add for health regeneration, board
 * range and ability targeting.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

// Gives back the cell chosen for the strike, or kNoCell when nothing falls. The damage is taken by
// value, so the id and target set here stay out of the caller's copy.
iVec2D strike_at_turn_end(GlobalModifier& modifier, Character* in_aura, DamageInstance damage, const char* clip) {
    const TurnControl* control = modifier.FindSceneComponent<TurnControl>();
    // The turn must belong to this very character, so an event for anyone else in the aura brings
    // no strike.
    if (!in_aura || !control || control->current_character != in_aura) return kNoCell;
    TacticsGrid* grid = modifier.grid();
    if (!grid) return kNoCell;
    damage.id = DamageInstance::NextID();
    // Row first, then column, each over the board's own size; then the chance. The three draws
    // are made whatever the chance.
    const auto y = static_cast<int32_t>(std::floor(random_unit(thread_random) * grid->height));
    const auto x = static_cast<int32_t>(std::floor(random_unit(thread_random) * grid->width));
    damage.target_cell = {x, y};
    const double chance = modifier.data->get_percent_or(0.5);
    // The comparison is strict, so a chance of 0 never strikes. By now the id and all three draws
    // are used up either way.
    if (!(random_unit(thread_random) < chance)) return kNoCell;
    // The particle lands its hit through a handle, because the board may be gone by the time the
    // callback runs.
    PooledHandle<TacticsGrid> held(grid);
    SpawnSpellParticle(modifier.owning_scene(), clip, damage.target_cell, iVec2D{0, 0},
                       [held, damage](int64_t) mutable {
                           if (TacticsGrid* g = held.get()) g->damage_tile(damage, damage.target_cell);
                       },
                       0.0);
    return damage.target_cell;
}

void RandomLightning::CharacterInAuraEndTurn(Character* in_aura) {
    DamageInstance bolt = MakeDamageInstance(5, nullptr, true);
    bolt.type = damage_type::spell;
    bolt.AddElement(Element::electric);
    const iVec2D struck = strike_at_turn_end(*this, in_aura, bolt, "Bolt");
    // A turn without a strike keeps the earlier cell instead of overwriting it with kNoCell.
    if (!(struck == kNoCell)) last_strike = struck;
}

void MeteorShower::CharacterInAuraEndTurn(Character* in_aura) {
    DamageInstance meteor = MakeDamageInstance(10, nullptr, true);
    meteor.type = damage_type::generic_physical;
    // The checks keep an effect that the instance already carries from being added a second time.
    if (!meteor.HasEffect("Burn")) meteor.AddEffect("Burn", 1, 1.0, false);
    if (!meteor.HasEffect("BounceHotRock")) meteor.AddEffect("BounceHotRock", 1, 1.0, false);
    meteor.AddElement(Element::fire);
    meteor.AddElement(Element::napalm);
    const iVec2D struck = strike_at_turn_end(*this, in_aura, meteor, "MeteorFall");
    if (!(struck == kNoCell)) last_strike = struck;
}

// Draws up to count different entries by a partial shuffle: step k swaps a random entry from the
// undrawn rest into place k. With 5 cells left, a first draw of 0.5 takes index floor(2.5) = 2. A
// second draw of 0.5 takes 1 + floor(0.5 * 4) = 3. The candidates are a copy, so the caller's list
// is untouched.
std::vector<iVec2D> pick_random_cells(int32_t count, std::vector<iVec2D> candidates, const TacticsGrid& grid,
                                      Random& random) {
    std::vector<iVec2D> kept;
    for (iVec2D c : candidates) {
        // Cells off the board stay in the draw and can use up one of the picks. They must skip the
        // occupant lookup below.
        if (!grid.in_bounds(c)) {
            kept.push_back(c);
            continue;
        }
        const Character* first = nullptr;
        // The first character found on the cell decides. A cell is dropped when that one is
        // static, whoever else stands there.
        for (const TacticsObject* o : grid.occupants(c))
            if (o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any)) {
                first = o->character;
                break;
            }
        if (!first || !first->is_static) kept.push_back(c);
    }
    std::vector<iVec2D> picked;
    // A negative count becomes 0 before the cast. As an unsigned size it would turn into a huge
    // number and pick everything.
    const auto n = static_cast<size_t>(std::max<int32_t>(0, count));
    for (size_t k = 0; k < std::min(n, kept.size()); ++k) {
        const size_t j = k + static_cast<size_t>(std::floor(random_unit(random) * static_cast<double>(kept.size() - k)));
        std::swap(kept[k], kept[j]);
        picked.push_back(kept[k]);
    }
    return picked;
}

void GlobalHealthRegenAura::CharacterInAuraModifyDerivedStats(Character* c) {
    if (c && !c->is_static) hold_add(c->health_regen, stacks);
}

}  // namespace brennic::passives

namespace brennic::passives {

void LowGravityRangeBoost::OnInit() {
    GlobalModifier::OnInit();
    if (TacticsGrid* g = grid()) hold_add(g->range_bonus, stacks);
}

void LowGravityRangeBoost::CharacterInAuraOnRefreshAbility(Character*, Ability* ability) {
    if (!ability || !ability->low_gravity_boostable) return;
    auto& target = ability->target_info;
    // Abilities aimed at a tile, chosen or random, gain reach. The others gain a wider area
    // instead, since their mode is not among the tile modes listed here.
    switch (target.target_mode) {
        case abilities::TargetMode::tile:
        case abilities::TargetMode::random_tile:
        case abilities::TargetMode::random_closest_tile:
        case abilities::TargetMode::random_farthest_tile: hold_add(target.max_range, stacks); break;
        default: hold_add(target.max_aoe, stacks); break;
    }
}

}  // namespace brennic::passives
