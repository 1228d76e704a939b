/*
 * Static hooks that act on a hit through their arguments alone and keep no state between calls.
 * One rewrites a predicted hit's amount; the other gathers cells, draws a replacement for each
 * tile through ChooseReplacement and then turns the currents.
 */
#include "game/rules/statuses/StatusHookClasses.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void AIFavorLowHealth::OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int, const RukObject*,
                                                 bool speculative) {
    if (!speculative || !target) return;
    // Overwrites the amount instead of adding to it: health 30 gives 70, and health of 99 or more
    // gives 1, so the amount never falls to zero or below.
    damage.amount = std::max(1, 100 - target->health);
}

std::string ChangeTile::ChooseReplacement(const RukObject& kinds, const battlefield::TacticsTile& replaced) {
    const std::string own = replaced.type_name();
    return kinds.random_item_where([&own](const RukObject& e) { return e.get_string_or("") != own; }, thread_random)
        .get_string_or("");
}

void ChangeTile::OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int, const RukObject* data) {
    if (!data || !damage.source || !damage.source->entity) return;
    battlefield::TacticsGrid* grid = damage.source->FindSceneComponent<battlefield::TacticsGrid>();
    if (!grid) return;
    std::vector<iVec2D> cells = {cell};
    // Without "aoe" only the hit cell stays in the list. Otherwise the list is rebuilt as a
    // diamond that includes the centre: radius 0 gives 1 cell, 1 gives 5, 2 gives 13, and a
    // negative radius gives none.
    if (const RukObject& aoe = data->child("aoe"); aoe.type != RukObject::Type::Null) {
        const int r = aoe.get_int_or(1);
        cells.clear();
        for (int i = -r; i <= r; ++i)
            for (int j = -r; j <= r; ++j)
                if (std::abs(i) + std::abs(j) <= r) cells.push_back({cell.x + i, cell.y + j});
    }
    const RukObject& kinds = data->child("tile");
    for (iVec2D c : cells) {
        // The diamond is not clipped to the board when it is built, so cells past the edge are
        // dropped here, before tile_at.
        if (!grid->in_bounds(c)) continue;
        battlefield::TacticsTile* ground = grid->tile_at(c, battlefield::TacticsLayer::Tiles);
        if (!ground) continue;
        // The draw is made anew for each cell, so one hit can leave a mix of kinds.
        battlefield::TacticsTile* reached = ground->ReplaceWith(ChooseReplacement(kinds, *ground), false);
        // A current that keeps its place (nothing else drawn, or the new kind refused) is still
        // turned by the hit: a current without a direction would never push anyone.
        if (!reached) reached = ground;
        if (reached->has_type(class_id::WaterTile_Current)) reached->direction = damage.direction;
    }
}

}  // namespace brennic::passives
