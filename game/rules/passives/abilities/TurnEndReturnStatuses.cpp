/*
 * Gives the owner one more cast as its turn ends, to send it back. The template borrows an ability
 * on init, shows its area while the status lasts, and at turn end puts a callback at the front of
 * the turn queue. That callback asks the derived class for the action, removes the status, then
 * queues the action at the front, in that order. The derived classes decide which cell is
 * previewed and which is finally aimed at.
 */
#include "game/rules/passives/abilities/TurnEndReturnStatuses.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/abilities/LentAbilities.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

constexpr int32_t kPreviewStyle = 20;

// The null test comes first, so the result of an emptied handle can be passed straight in.
bool stands(const Character* c) { return c && !c->dead && c->grid_object && !c->grid_object->removed; }

}  // namespace

template <class Self, int32_t Id>
void TurnEndReturn<Self, Id>::OnInit() {
    Status::OnInit();
    Character* o = this->owner;
    // A fresh one, even when the owner holds an ability of that name: this one goes with the status.
    lent_ability = lend_ability(o, this->data ? this->data->get_string_or("") : std::string());
}

template <class Self, int32_t Id>
void TurnEndReturn<Self, Id>::OnRemove() {
    take_back_lent_ability(this->owner, lent_ability);
}

template <class Self, int32_t Id>
void TurnEndReturn<Self, Id>::update() {
    Character* o = this->owner;
    iVec2D cell{};
    // Self is asked last and may have no cell to show, in which case nothing is drawn.
    if (!o || !o->brain || !lent_ability || !static_cast<const Self*>(this)->preview_cell(cell)) return;
    o->brain->DrawAbilityAOE(lent_ability, cell, o->facing, kPreviewStyle);
}

template <class Self, int32_t Id>
void TurnEndReturn<Self, Id>::OnTurnEnd() {
    Character* o = this->owner;
    TurnControl* control = o ? o->FindSceneComponent<TurnControl>() : nullptr;
    if (!control) return;
    // The callback runs later, when the status or its owner may be gone, so it captures handles
    // and looks both up again instead of keeping raw pointers.
    const PooledHandle<Self> self(static_cast<Self*>(this));
    const PooledHandle<Character> who(o);
    control->QueueCallbackFront([self, who] {
        Self* s = self.get();
        if (!s || s->removed || !who.get()) return;
        // Aimed while the lent ability is still the owner's; it outlives the status in the
        // owner's retired abilities until the cast is over.
        TurnAction back = s->the_return();
        s->Remove();
        // With no return to make, the status is gone all the same; only the cast is left out.
        if (back.plain.kind == TurnActionKind::None) return;
        if (TurnControl* tc = who.get()->template FindSceneComponent<TurnControl>()) tc->QueueActionFront(std::move(back));
    });
}

template <class Self, int32_t Id>
TurnAction TurnEndReturn<Self, Id>::cast_at(iVec2D cell, iVec2D facing) const {
    TurnAction a = TurnAction::use_ability(lent_ability, cell, facing, this->owner);
    a.plain.extra = true;
    return a;
}

// The template's members are defined in this source file, so each derived class has to be
// instantiated here for other files to link against them.
template class TurnEndReturn<TeleportBackAtTurnEnd, class_id::TeleportBackAtTurnEnd>;
template class TurnEndReturn<SwapBackAtTurnEnd, class_id::SwapBackAtTurnEnd>;

void TeleportBackAtTurnEnd::OnInit() {
    // Copied once as the status starts, so moves made while it lasts do not shift the goal.
    if (owner && owner->grid_object) start_cell = owner->grid_object->previous_cell;
    TurnEndReturn::OnInit();
}

bool TeleportBackAtTurnEnd::preview_cell(iVec2D& cell) const {
    // The start cell is shown whether or not the ability reaches it, so the preview can differ
    // from the cell the_return picks.
    cell = start_cell;
    return true;
}

// Of the cells the lent ability reaches from where the owner stands now, one of those nearest
// the start cell, drawn at random among equals.
TurnAction TeleportBackAtTurnEnd::the_return() {
    if (!owner || !lent_ability) return {};
    const std::vector<iVec2D> reach = lent_ability->TargetTiles();
    int best = INT_MAX;
    std::vector<iVec2D> nearest;
    for (iVec2D c : reach) {
        const int d = std::abs(c.x - start_cell.x) + std::abs(c.y - start_cell.y);
        if (d > best) continue;
        // A closer cell empties the list before joining it. From start (2,2) with reach (5,2),
        // (3,2), (2,3) the distances are 3, 1 and 1, so (5,2) is dropped and the draw is between
        // the other two.
        if (d < best) nearest.clear(), best = d;
        nearest.push_back(c);
    }
    if (nearest.empty()) return {};
    const iVec2D to = nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
    return cast_at(to, owner->facing);
}

bool SwapBackAtTurnEnd::preview_cell(iVec2D& cell) const {
    const Character* p = partner.get();
    if (!stands(p)) return false;
    cell = p->position();
    return true;
}

TurnAction SwapBackAtTurnEnd::the_return() {
    Character* p = partner.get();
    TacticsGrid* g = grid();
    if (!owner || !lent_ability || !stands(p) || !g) return {};
    const iVec2D cell = p->position();
    // The partner may have moved since the swap, so the cell it holds now is tested; if the
    // ability cannot target it, there is no return.
    if (lent_ability->TargetTiles().empty() || !lent_ability->TargetIsValid(cell, owner->facing) || !g->in_bounds(cell))
        return {};
    return cast_at(cell, {0, 0});
}

}  // namespace brennic::passives
