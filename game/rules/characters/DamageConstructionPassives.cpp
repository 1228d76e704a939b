/*
 * Each override edits the passed hit in place once its early returns let it through. The first two
 * split physical hits on the ranged flag, while TunnelVision compares the target's direction with
 * the owner's facing. None of them stores anything between hits.
 */
#include "game/rules/characters/DamageConstructionPassives.h"

#include <climits>
#include <cstdlib>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"

namespace brennic::characters {

namespace {

bool physical_kind(const DamageInstance& d) {
    return d.type == damage_type::physical || d.type == damage_type::physical_spell;
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void AddMeleeKnockback::OnConstructDamage(DamageInstance& damage) {
    if (!physical_kind(damage) || damage.ranged) return;
    // A hit without knockback counts as a push: with 2 stacks, 0 becomes 2 and -1 becomes -3.
    if (damage.knockback >= 0)
        damage.knockback += stacks;
    else
        damage.knockback -= stacks;
}

void AddRangedCritChance::OnConstructDamage(DamageInstance& damage) {
    if (!physical_kind(damage) || !damage.ranged) return;
    damage.crit_chance += data->get_percent_or(0.0);
}

void TunnelVision::OnConstructDamage(DamageInstance& damage) {
    if (!damage.ability || !owner || !owner->grid_object) return;
    const int32_t t = damage.type;
    const bool attack = (t >= damage_type::physical && t <= damage_type::physical_spell) || t == damage_type::trap ||
                        t == damage_type::knockblock || t == damage_type::generic_physical || t == damage_type::trample;
    if (!attack) return;
    const TacticsObject* o = owner->grid_object;
    iVec2D nearest = o->cell;
    int best = INT_MAX;
    // An owner on several tiles looks from the one closest to the target; the first wins a tie.
    for (iVec2D c : o->occupied_tiles(o->cell)) {
        const int d = std::abs(damage.target_cell.x - c.x) + std::abs(damage.target_cell.y - c.y);
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    const iVec2D d = damage.target_cell - nearest;
    // With facing (1, 0), an offset of (3, 0) matches, but (3, 1) reduces to (1, 1) and does not.
    const bool in_view = d == iVec2D{0, 0} || iVec2D{sign(d.x), sign(d.y)} == owner->facing;
    const bool rolls = (t >= damage_type::physical && t <= damage_type::physical_spell) || t == damage_type::generic_physical;
    // Traps, knockblocks and tramples keep their accuracy, yet can still gain the crit chance
    // below.
    if (!damage.cant_miss && damage.source && rolls) damage.accuracy = in_view ? 1.0 : 0.0;
    if (in_view) damage.crit_chance += data->child("crit_chance").get_percent_or(0.0);
}

}  // namespace brennic::characters
