// The instant status that lifts everyone off the board and sets them down again at random.
#include "game/rules/statuses/instant/SwallowWhole.h"

#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/passives/abilities/TurnEndReturnStatuses.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace board_scramble_rows {

using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TacticsObject;
using battlefield::TacticsTile;

// How long the screen stays black and silent while everyone is set down anew, in seconds.
constexpr double kScrambleBlackout = 0.75;

bool in_live_scene(const Character* c) {
    return c && c->entity && c->entity->scene && !c->entity->scene->shutting_down;
}

// Everyone on the board is lifted off and set down again on random free cells, in random order. The
// applier's enemies are confused first; those that are no bosses may leave the battle instead, as
// often as the data's share beats a roll the applier's luck tips. Whoever finds no cell dies. The
// screen goes black and silent for a moment meanwhile.
void scramble_everything(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    TacticsGrid* grid = target->grid();
    if (!grid || !in_live_scene(target)) return;
    constexpr iVec2D kLifted{-4000, -4000};
    std::vector<PooledHandle<Character>> lifted;
    for (Character* c : battlefield::scene_characters(*grid)) {
        TacticsObject* body = c->grid_object;
        if (!body || !grid->in_bounds(body->cell) || (c->inanimate && c->knockback_immune)) continue;
        lifted.emplace_back(c);
        body->Move(kLifted, false, false);
        c->display_position = body->display_position(kLifted);
    }
    for (size_t i = lifted.size(); i > 1; --i)
        std::swap(lifted[i - 1], lifted[static_cast<size_t>(random_index(static_cast<int>(i), thread_random))]);
    const double share = data.get_percent_or(0.0);
    for (const PooledHandle<Character>& h : lifted) {
        Character* d = h.get();
        if (!d || !d->grid_object) continue;
        const bool enemy = source && source->IsEnemy(d, false);
        if (enemy) apply_status("Confusion", d, 1, nullptr, source, nullptr, false, true);
        if (enemy && !d->IsBoss() && share > random_luck_roll(-source->luck_bonus, thread_random)) {
            d->grid_object->RemoveFromGrid(true);
            continue;
        }
        const iVec2D cell = grid->random_open_tile(d->grid_object);
        if (!grid->in_bounds(cell)) {
            // Squeezed out by the board, not struck: a cat takes no injury for it.
            if (!d->dead) d->Die(true, nullptr, false);
            d->OnCorpsePop(true);
            d->grid_object->RemoveFromGrid(true);
            continue;
        }
        d->grid_object->Move(cell, false, true);
        d->EndMove(false);
        d->display_position = d->grid_object->display_position(cell);
    }
    if (target->director) target->director->presentation().black_out(target, kScrambleBlackout);
}

constexpr InstantEffect kBoardScrambleEffects[] = {
    {"ScrambleEverything", &scramble_everything},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kBoardScrambleEffects); ++i) {
        if (i > 0 && !(kBoardScrambleEffects[i - 1].name < kBoardScrambleEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kBoardScrambleEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace board_scramble_rows

std::span<const InstantEffect> board_scramble_effects() { return board_scramble_rows::kBoardScrambleEffects; }

}  // namespace brennic::passives
