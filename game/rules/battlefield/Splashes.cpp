// The splash hits that hits queue on the cells around them, carried out on the next update of the
// grid.
#include <algorithm>
#include <utility>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "util/memory/ComponentHandle.h"
#include "game/rules/characters/Character.h"

namespace brennic::battlefield {

bool TacticsGrid::splash_pending_at(iVec2D c) const {
    return std::any_of(pending_splashes.begin(), pending_splashes.end(),
                       [c](const PendingSplash& p) { return p.cell == c; });
}

void TacticsGrid::PopSplashes() {
    if (pending_splashes.empty()) return;
    // Taken out first: a splash that lands at once may queue splashes of its own for the next step.
    std::vector<PendingSplash> due = std::move(pending_splashes);
    pending_splashes.clear();
    if (entity && entity->scene && entity->scene->shutting_down) return;
    PooledHandle<TacticsGrid> self(this);
    for (PendingSplash& p : due)
        play_effect("fx_magicSplash", p.cell, {0, 0}, [self, splash = std::move(p)]() mutable {
            // A splash off the board shows but strikes nothing.
            if (TacticsGrid* g = self.get(); g && g->in_bounds(splash.cell)) g->damage_tile(splash.hit, splash.cell);
        });
}

std::vector<SpeculativeDamageResult> TacticsGrid::speculate_queued_splash(size_t from) {
    std::vector<SpeculativeDamageResult> out;
    if (from >= pending_splashes.size()) return out;
    std::vector<PendingSplash> speculated(std::make_move_iterator(pending_splashes.begin() + std::ptrdiff_t(from)),
                                          std::make_move_iterator(pending_splashes.end()));
    pending_splashes.resize(from);
    for (PendingSplash& p : speculated) {
        p.hit.extra_flag_c = true;
        if (!in_bounds(p.cell)) continue;
        for (const SpeculativeDamageResult& r : speculative_damage_tile(p.hit, p.cell, false, false, nullptr)) out.push_back(r);
    }
    return out;
}

}  // namespace brennic::battlefield
