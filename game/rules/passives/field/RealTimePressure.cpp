// The clock on the player's choices (BattleModifiers.h).
#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// The extra half second keeps the first number from showing at once: 5 gives 5.5, whose floor is
// 5, and the "5" appears when half a second has passed. Data that is not a number counts as 5.
double RealTimePressure::full_length() const {
    if (data->type == RukObject::Type::Number) return data->get_number_or(5.0) + 0.5;
    return 5.5;
}

void RealTimePressure::OnInit() {
    GlobalModifier::OnInit();
    if (data->type != RukObject::Type::Number)
        Logger::warning("RealTimePressure wants its seconds as a number; it counts 5", "passives");
    // One clock per battle: a later one gives way to the first.
    {
        ComponentListRef<RealTimePressure> clocks = GetSceneComponents<RealTimePressure>();
        // The first clock in the list that is neither destroyed nor removed stays. If that is
        // another one, this clock removes itself before its countdown is set.
        for (uint32_t i = 0; i < clocks.size(); ++i) {
            RealTimePressure* first = clocks[i];
            if (!first || first->destroyed || first->removed) continue;
            if (first != this) {
                Remove();
                return;
            }
            break;
        }
    }
    // The player may be asked before the first update: the first second shown is the data's.
    countdown = full_length();
    next_tick = static_cast<int32_t>(std::floor(countdown));
}

// The clock runs only while the player is being asked. Each request sets `running` and each update
// clears it, so one update without a request in between puts the full time back.
void RealTimePressure::update() {
    if (!running) {
        countdown = full_length();
        next_tick = static_cast<int32_t>(std::floor(countdown));
        return;
    }
    countdown -= scaled_dt();
    running = false;
    // At most one number is shown per update; after a long frame the missed ones follow on the
    // next updates.
    if (countdown > next_tick) return;
    Character* c = current_character.get();
    Vec3D at{0, 0, 0};
    TacticsGrid* g = grid();
    if (c && c->grid_object && g && g->in_bounds(c->position())) at = c->display_position + Vec3D{0, 0.5, 0};
    const std::string shown = next_tick == 0 ? "!!!" : std::to_string(next_tick);
    if (show_countdown_popup) show_countdown_popup(*this, at, shown);
    if (c && director) director->presentation().play_sound_event("TimerChallengeCountdown_" + std::to_string(next_tick), c);
    next_tick -= 1;
}

// Characters without a player brain get an empty action and leave the clock alone. For the player
// the answer stays empty while time remains; at zero the choice is made for them, and clearing
// `running` lets the next update refill the clock.
TurnAction RealTimePressure::CharacterInAuraRequestAction(Character* c) {
    if (!c || !c->brain || !c->brain->has_type(ai::PlayerBrain::kTypeId)) return TurnAction();
    current_character = PooledHandle<Character>(c);
    running = true;
    if (countdown > 0) return TurnAction();
    running = false;
    return forced_choice(*c);
}

// Tries three ways in turn, going on only while the answer is to end the turn: the brain's own
// weights, then the careless preset, then a random usable ability on a random target. The turn
// ends only if all three find nothing.
TurnAction RealTimePressure::forced_choice(Character& c) {
    ai::Brain& brain = *c.brain;
    TurnAction action = brain.ChooseBestAbility(brain.GetUsableAbilities(false), &brain.metric, false, true);
    if (action.kind() == TurnActionKind::EndTurn) {
        // A copy, so the preset does not change the weights the brain keeps.
        ai::SpeculativeAbilityMetric careless = brain.metric;
        // Content without the preset keeps the brain's own weights: a mod's gap never ends the battle.
        try {
            ai::LoadDecisionWeights(&c, "always_cast_careless", careless);
        } catch (const ai::AIPresetError& error) {
            Logger::warning(error.what(), "content");
        }
        action = brain.ChooseBestAbility(brain.GetUsableAbilities(false), &careless, false, true);
    }
    if (action.kind() != TurnActionKind::EndTurn) return action;
    std::vector<Ability*> usable = brain.GetUsableAbilities(true);
    random_shuffle(usable, thread_random);
    const iVec2D from = c.position();
    for (Ability* a : usable) {
        if (!a || !a->CanUse(false)) continue;
        const int32_t mode = static_cast<int32_t>(a->target_info.target_mode);
        // Modes from 3 up need no target cell and are used from where the character stands, even
        // when TargetTiles would be empty.
        if (mode >= 3) return TurnAction::use_ability(a, from, c.facing, &c);
        const std::vector<iVec2D> cells = a->TargetTiles();
        if (cells.empty()) continue;
        const iVec2D cell = cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
        if (mode == 1 || mode == 2) return TurnAction::use_ability(a, cell, c.facing, &c);
        // Aimed at a cell: faced toward it from the middle of the footprint.
        const TacticsObject* o = c.grid_object;
        // Both sides are doubled so that a middle lying between cells stays a whole number. A
        // footprint from (0,0) to (1,1) at (2,2) has its middle at (2.5,2.5); aimed at (5,2) this
        // gives (5,-1), twice the true offset.
        const iVec2D extent = o ? o->footprint_min + o->footprint_max : iVec2D{0, 0};
        const iVec2D doubled{2 * (cell.x - from.x) - extent.x, 2 * (cell.y - from.y) - extent.y};
        const CellList ways = directions_towards(doubled);
        const iVec2D facing = ways[static_cast<size_t>(random_index(static_cast<int>(ways.size()), thread_random))];
        return TurnAction::use_ability(a, cell, facing, &c);
    }
    return action;
}

}  // namespace brennic::passives
