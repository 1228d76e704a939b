/*
 * Each eye answers a cast by queueing a callback on the turn controller, and the callback uses the
 * owner's ability named by the data. The flag `once` is raised when the callback is queued and
 * lowered at idle upkeep, so several casts in between give one move. The moves carry the extra
 * mark, which the cast check refuses, so eyes do not set each other off. The bouncing eye also
 * keeps a diagonal `direction`, which its dashes, the blows it takes and the field's edges all
 * rewrite.
 */
#include "game/rules/passives/enemies/BloatEyes.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/DashAttackAbility.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;

namespace bloat_eye_detail {

constexpr int kEyeImmobileFlag = 20;
constexpr int kEyeStunnedFlag = 21;
// The bounce turns at these columns and rows whatever the board's size.
constexpr int32_t kEyeFirstLine = 0;
constexpr int32_t kEyeLastLine = 9;

// Only text data names an ability; with anything else this gives null and the callers do nothing.
Ability* eye_ability(const Passive& p) {
    if (!p.owner || !p.data || p.data->type != RukObject::Type::String) return nullptr;
    return p.owner->FindAbility(p.data->get_string_or(""), true);
}

// A cast counts when no passive started it.
bool eye_cast_counts(const Ability* ability) { return ability && !ability->current_action.plain.extra; }

// Asked when the queued callback runs, not when the cast is heard, because the owner may have
// died, left the grid or been stunned in between.
bool eye_may_step(const Character* o) {
    return o && !o->dead && o->grid_object && !o->off_grid() && !o->has_flag(kEyeImmobileFlag) && !o->has_flag(kEyeStunnedFlag);
}

TurnControl* eye_control(Character* c) { return c ? c->FindSceneComponent<TurnControl>() : nullptr; }

// Cast at once, as the eye's own and not its choice.
void eye_use_now(Character* o, Ability* ability, iVec2D target, iVec2D facing) {
    TurnAction action = TurnAction::use_ability(ability, target, facing, o);
    // The same mark that eye_cast_counts refuses.
    action.plain.extra = true;
    o->DoAction(std::move(action), true);
}

int eye_sign(int v) { return (v > 0) - (v < 0); }

}  // namespace bloat_eye_detail

using namespace bloat_eye_detail;

// --- The bouncing eye ----------------------------------------------------------------------------

void BloatEyePassive::OnInit() {
    RegisterGlobal();
    // Each axis has its own coin flip, so the start is one of four diagonals and neither component
    // is 0.
    direction.x = random_bool(thread_random) ? 1 : -1;
    direction.y = random_bool(thread_random) ? 1 : -1;
}

void BloatEyePassive::CharacterInAuraOnCastAbility(Character*, Ability* ability) {
    if (once || !eye_cast_counts(ability)) return;
    TurnControl* control = eye_control(owner);
    if (!control) return;
    // Raised only once a controller is found, so a cast that cannot be queued leaves the answer
    // unspent.
    once = true;
    // The passive may be gone before the callback runs; the handle then gives null and nothing
    // happens.
    PooledHandle<BloatEyePassive> self(this);
    control->QueueCallback([self] {
        if (BloatEyePassive* p = self.get()) p->step();
    });
}

void BloatEyePassive::step() {
    Character* o = owner;
    if (removed || !eye_may_step(o)) return;
    // The target is the eye's own cell; the way to go travels in the facing argument.
    if (Ability* a = eye_ability(*this)) eye_use_now(o, a, o->position(), direction);
}

void BloatEyePassive::OnAbilityComplete(Ability* ability, int) {
    if (!owner || !ability || ability != eye_ability(*this)) return;
    const auto* dash = dynamic_cast<const abilities::BounceDashAbility*>(ability);
    if (!dash || dash->dash_direction == iVec2D{0, 0}) return;
    // The dash may have bounced on its way, so its final direction is kept and the next step
    // carries on from there.
    direction = dash->dash_direction;
    owner->Face(direction, false, false);
}

void BloatEyePassive::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (speculative || !owner || !damage.ability || !reaction_rules::blow_or_spell(damage.type)) return;
    // An axis the blow does not touch keeps its sign, so the direction stays diagonal: (1, 1) hit
    // along (-3, 0) becomes (-1, 1).
    if (damage.direction.x != 0) direction.x = eye_sign(damage.direction.x);
    if (damage.direction.y != 0) direction.y = eye_sign(damage.direction.y);
    owner->Face(direction, false, false);
}

void BloatEyePassive::late_update() {
    Character* o = owner;
    if (removed || !o || o->casting) return;
    const iVec2D at = o->position();
    // Only an outward heading is turned, so repeated calls do not flip it back: at (9, 4), (1, -1)
    // becomes (-1, -1) and then stays. In a corner both axes turn.
    if ((at.x == kEyeFirstLine && direction.x < 0) || (at.x == kEyeLastLine && direction.x > 0)) direction.x = -direction.x;
    if ((at.y == kEyeFirstLine && direction.y < 0) || (at.y == kEyeLastLine && direction.y > 0)) direction.y = -direction.y;
    o->Face(direction, false, false);
    if (draw_area_indicator) draw_area_indicator(*this, {at + direction}, std::to_string(id) + "bleye");
}

// --- The hopping eye -----------------------------------------------------------------------------

void BloatEyePassive2::CharacterInAuraOnCastAbility(Character* caster, Ability* ability) {
    if (once || !eye_cast_counts(ability) || !caster) return;
    TurnControl* control = eye_control(owner);
    if (!control) return;
    once = true;
    PooledHandle<BloatEyePassive2> self(this);
    PooledHandle<Character> who(caster);
    control->QueueCallback([self, who] {
        BloatEyePassive2* p = self.get();
        Character* c = who.get();
        if (p && c) p->hop(c);
    });
}

void BloatEyePassive2::hop(Character* caster) {
    Character* o = owner;
    if (removed || !eye_may_step(o) || !caster->grid_object || caster->off_grid()) return;
    Ability* a = eye_ability(*this);
    if (!a) return;
    const std::vector<iVec2D> cells = a->TargetTiles();
    if (cells.empty()) return;
    const std::vector<iVec2D> theirs = caster->grid_object->occupied_tiles(caster->position());
    // The lowest score wins below. With cells 2 and 5 away, an enemy caster scores them 2 and 5
    // and the nearer wins; an ally scores them -2 and -5 and the farther wins.
    const double towards = o->IsEnemy(caster) ? 1.0 : -1.0;
    std::vector<double> scores;
    double best = std::numeric_limits<double>::infinity();
    for (iVec2D cell : cells) {
        // Distance is the smallest column-plus-row gap between any cell of one body and any cell
        // of the other, so large bodies are measured from their nearest edges.
        int32_t nearest = std::numeric_limits<int32_t>::max();
        for (iVec2D mine : o->grid_object->occupied_tiles(cell))
            for (iVec2D other : theirs) nearest = std::min(nearest, std::abs(mine.x - other.x) + std::abs(mine.y - other.y));
        scores.push_back(towards * nearest);
        best = std::min(best, scores.back());
    }
    // All cells tied for the best score are kept for the pick.
    std::vector<iVec2D> kept;
    for (size_t i = 0; i < cells.size(); ++i)
        if (scores[i] <= best + 0.0001) kept.push_back(cells[i]);
    const iVec2D to = reaction_rules::pick(kept);
    // When the pick is the cell the eye already holds, it stays and casts nothing.
    if (to != o->position()) eye_use_now(o, a, to, iVec2D{0, 0});
}

}  // namespace brennic::passives
