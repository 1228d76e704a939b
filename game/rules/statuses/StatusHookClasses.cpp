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
    damage.amount = std::max(1, 100 - target->health);
}

void ChangeTile::OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int, const RukObject* data) {
    if (!data || !damage.source || !damage.source->entity) return;
    battlefield::TacticsGrid* grid = damage.source->FindSceneComponent<battlefield::TacticsGrid>();
    if (!grid) return;
    std::vector<std::string> kinds;
    const RukObject& tile = data->child("tile");
    if (tile.is_container()) {
        for (const RukObject& k : tile.children) kinds.push_back(k.get_string_or(""));
    } else if (tile.type != RukObject::Type::Null) {
        kinds.push_back(tile.get_string_or(""));
    }
    std::erase(kinds, std::string());
    if (kinds.empty()) return;
    std::vector<iVec2D> cells = {cell};
    const RukObject& aoe = data->child("aoe");
    if (aoe.type != RukObject::Type::Null) {
        const int r = std::max(0, aoe.get_int_or(1));
        cells.clear();
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (std::abs(dx) + std::abs(dy) <= r) cells.push_back({cell.x + dx, cell.y + dy});
    }
    for (iVec2D c : cells) {
        if (!grid->in_bounds(c)) continue;
        battlefield::TacticsTile* ground = grid->tile_at(c, battlefield::TacticsLayer::Tiles);
        if (!ground) continue;
        const std::string own = ground->type_name();
        std::vector<const std::string*> pool;
        for (const std::string& k : kinds)
            if (k != own) pool.push_back(&k);
        if (pool.empty()) continue;
        ground->ReplaceWith(*pool[static_cast<size_t>(random_index(static_cast<int>(pool.size()), thread_random))], false);
    }
}

}  // namespace brennic::passives
