#include "game/rules/passives/enemies/Hazards.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TurnControl;
using characters::DisplacementManager;

namespace hazard_detail {

constexpr int32_t kHarpoonReach = 9;
constexpr int32_t kHarpoonShotsPerUpkeep = 5;

bool grounded(const Character* c) {
    return c->grid_object && (c->grid_object->layer == TacticsLayer::Characters || c->grid_object->layer == TacticsLayer::Any);
}

DisplacementManager* displacement_of(const Character* c) {
    return c && c->entity ? c->entity->FindSceneComponent<DisplacementManager>() : nullptr;
}

// The first character on the facing's line from the owner, within reach and on the board; its
// distance in `steps`.
Character* first_in_line(const Character& o, int32_t& steps) {
    TacticsGrid* g = o.grid();
    if (!g) return nullptr;
    for (int32_t i = 1; i <= kHarpoonReach; ++i) {
        const iVec2D cell = o.position() + iVec2D{o.facing.x * i, o.facing.y * i};
        if (!g->in_bounds(cell)) return nullptr;
        for (Character* c : g->characters_at(cell, TacticsLayer::Any))
            if (c && c != &o && grounded(c)) {
                steps = i;
                return c;
            }
    }
    return nullptr;
}

}  // namespace hazard_detail

// --- The poison patch ------------------------------------------------------------------------

void StatusOverlappingCharactersAndDie::affect(Character* c) {
    Character* o = owner;
    if (!o || o->dead || !c || c == o) return;
    if (c->element_immunity.has(battlefield::Element::poison) || c->has_tag("poison_cloud_immune")) return;
    if (c->inanimate && !(c->grid_object && c->grid_object->tall)) return;
    if (!hazard_detail::grounded(c)) return;
    ApplyDataStatuses(c, o, 1, "statuses", 0);
    triggered = true;
}

void StatusOverlappingCharactersAndDie::OnMove() {
    TacticsGrid* g = grid();
    if (!g || !owner || !owner->grid_object) return;
    for (iVec2D cell : owner->grid_object->occupied_tiles(owner->position()))
        for (Character* c : g->characters_at(cell, TacticsLayer::Characters)) affect(c);
}

void StatusOverlappingCharactersAndDie::CharacterInAuraMove(Character* mover) { affect(mover); }

void StatusOverlappingCharactersAndDie::late_update() {
    if (triggered && owner && !owner->dead) owner->Die(false, nullptr, false);
}

// --- The launch pad --------------------------------------------------------------------------

void FlingObjectsOnTop::CharacterInAuraEndMove(Character* mover) {
    Character* o = owner;
    DisplacementManager* m = hazard_detail::displacement_of(o);
    TacticsGrid* g = grid();
    if (!o || !mover || !m || !g || m->IsBeingDisplaced(mover) || !o->grid_object) return;
    for (iVec2D cell : o->grid_object->occupied_tiles(o->position())) m->reserve(cell);
    std::vector<iVec2D> cells;
    const iVec2D at = o->position();
    for (int32_t y = 0; y < static_cast<int32_t>(g->height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(g->width); ++x)
            if (std::abs(x - at.x) + std::abs(y - at.y) <= stacks) cells.push_back({x, y});
    const iVec2D to = cells.empty() ? iVec2D{0, 0} : cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
    m->DisplaceCharacterTo(mover, to, DisplacementManager::Nearest, 3.0, nullptr, 0, 999, -1.0, 1.0, true);
    m->clear_reserved();
}

// --- The harpoon trap ------------------------------------------------------------------------

void HarpoonTrapPassive::OnInit() {
    ClearAuraTiles();
    aura_offsets.clear();
    for (int32_t i = 2; i <= hazard_detail::kHarpoonReach; ++i)
        for (iVec2D d : {iVec2D{i, 0}, iVec2D{0, i}, iVec2D{-i, 0}, iVec2D{0, -i}}) aura_offsets.push_back(d);
    if (owner) SetAuraTiles(owner->position());
}

void HarpoonTrapPassive::CharacterInAuraEndMove(Character* mover) {
    const TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    if (owner && owner->started && control && control->battle_began) check(mover);
}

void HarpoonTrapPassive::OnEndMove() { CharacterInAuraEndMove(nullptr); }

void HarpoonTrapPassive::OnIdleUpkeep() {
    busy = false;
    casts_this_upkeep = 0;
}

void HarpoonTrapPassive::check(Character* mover) {
    Character* o = owner;
    if (removed || !o || hook_pending || o->casting || busy || casts_this_upkeep >= hazard_detail::kHarpoonShotsPerUpkeep) return;
    if (mover) {
        int32_t steps = 0;
        if (hazard_detail::first_in_line(*o, steps) != mover) return;
    }
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (!control) return;
    hook_pending = true;
    PooledHandle<HarpoonTrapPassive> self(this);
    control->QueueCallback([self] {
        if (HarpoonTrapPassive* p = self.get()) p->fire();
    });
}

void HarpoonTrapPassive::fire() {
    hook_pending = false;
    Character* o = owner;
    if (removed || !o) return;
    int32_t steps = 0;
    Character* target = hazard_detail::first_in_line(*o, steps);
    if (!target || steps == 1 || (target->inanimate && target->knockback_immune)) return;
    const RukObject& named = data ? data->child("ability") : RukObject::shared_null;
    Ability* shot = o->FindAbility(named.type == RukObject::Type::String ? named.get_string_or("attack") : "attack", true);
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (!shot || !control) return;
    PooledHandle<HarpoonTrapPassive> self(this);
    control->QueueActionFront(TurnAction::make_callback([self] {
        if (HarpoonTrapPassive* p = self.get()) p->busy = false;
    }));
    TurnAction cast = TurnAction::use_ability(shot, o->position(), o->facing, o);
    cast.plain.extra = true;
    control->QueueActionFront(std::move(cast));
    busy = true;
    ++casts_this_upkeep;
}

}  // namespace brennic::passives
