/*
 * Remembers a qualifying cast when it is made and gives the owner a copy of it as pending action
 * once it completes. OnCastAbility fills pending_ability and saved_action together, and
 * OnAbilityComplete uses them up; there is one slot, so a later qualifying cast replaces a waiting
 * one.
 */
#include "game/rules/passives/reactions/DoubleCastPassives.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// The repeat-cast passives hear a cast before the owner's other passives do.
void DoubleCastSpellPassive::OnInit() { priority = -1; }

bool DoubleCastSpellPassive::ShouldDoubleCast(Ability*) { return true; }

void DoubleCastSpellPassive::OnCastAbility(Ability* ability) {
    // A repeat is not the owner's own decision: it is never repeated by the one that made it.
    if (!ability || ability->current_action.plain.extra || !ShouldDoubleCast(ability)) return;
    pending_ability = ability;
    saved_action = ability->current_action;
}

void queue_repeat_cast(Character* owner, Ability& ability, TurnAction repeat) {
    if (!owner || owner->has_flag(static_cast<int>(Element::stunned))) return;
    if (ability.target_info.target_mode == TargetMode::tile) {
        // Candidates are asked for after the first cast, so they reflect what that cast changed on
        // the board.
        const std::vector<iVec2D> candidates = ability.target_cells();
        if (candidates.empty()) return;
        const iVec2D aim = repeat.plain.target;
        const auto distance = [aim](iVec2D c) { return double(std::abs(c.x - aim.x) + std::abs(c.y - aim.y)); };
        double nearest = std::numeric_limits<double>::infinity();
        // Distance is counted in steps along x and y: for an aim of (3,3), the cells (3,4) and
        // (2,3) tie at 1 and (5,3) drops out at 2.
        for (iVec2D c : candidates) nearest = std::min(nearest, distance(c));
        std::vector<iVec2D> ties;
        for (iVec2D c : candidates)
            if (std::abs(distance(c) - nearest) <= 1e-4) ties.push_back(c);
        repeat.plain.target = ties[static_cast<size_t>(random_index(static_cast<int>(ties.size()), thread_random))];
    }
    owner->SetPendingAction(std::move(repeat));
}

void DoubleCastSpellPassive::OnAbilityComplete(Ability*, int repeat_pending) {
    // While repeat_pending is not 0 the saved cast is kept for a later call.
    if (!pending_ability || repeat_pending != 0) return;
    Ability* ability = pending_ability;
    pending_ability = nullptr;
    saved_action.plain.extra = true;
    queue_repeat_cast(owner, *ability, saved_action);
}

bool DoubleCastSpellIfManaCostUnderThreshold::ShouldDoubleCast(Ability* ability) {
    // The bound is strict: 3 stacks repeat spells that cost 1 or 2 mana, and 1 stack repeats none.
    return ability->IsSpell() && ability->cost_info.mana > 0 && ability->cost_info.mana < stacks;
}

bool DoubleCastTaggedSpells::ShouldDoubleCast(Ability* ability) {
    return ability->HasTag(data->child("tag").get_string_or(""));
}

}  // namespace brennic::passives
