#include "game/rules/passives/debug/DebugPassives.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// Whether the owner holds the turn that runs now.
bool holds_turn(const Character* owner) {
    const TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    return control && control->current_character == owner;
}

// The running turn goes over from one brain to the other, of the same kind.
void hand_over_turn(ai::Brain* from, ai::Brain* to, int32_t fallback_kind) {
    const int32_t kind = from ? from->turn_kind : fallback_kind;
    if (from) from->OnEndTurn();
    if (to) to->BeginTurn(kind);
}

// Whether the brain is a live one of the owner's entity. The owner's brain pointer is plain: a
// passive that replaced the brain may have destroyed the one it points at, so it is compared,
// never followed, until it is found among the entity's live components.
bool live_brain_of(const Character* owner, const ai::Brain* brain) {
    if (owner == nullptr || owner->entity == nullptr || brain == nullptr) return false;
    for (ai::Brain* b : owner->entity->GetComponents<ai::Brain>())
        if (b == brain && b->is_live()) return true;
    return false;
}

}  // namespace

void DebugWTF::ModifyDerivedStats() {
    if (owner) owner->overmana_allowed = true;
}

void DebugWTF::OnRefreshAbility(Ability* ability) {
    if (ability == nullptr) return;
    CostInfo& cost = ability->cost_info;
    cost.move_points = cost.act_points = cost.health = cost.charge = cost.coins = 0;
    cost.requires_reload = false;
    cost.cant_cast = false;
}

void DebugWTF::late_update() {
    if (owner == nullptr || removed) return;
    for (Ability* a : owner->get_abilities(true))
        if (a) owner->mana = std::max(owner->mana, a->cost_info.mana);
}

void DebugBrainTakeover::OnInit() {
    if (owner == nullptr || owner->entity == nullptr) return;
    replaced = PooledHandle<ai::Brain>(owner->brain);
    ai::Brain* made = characters::attach_brain("PlayerBrain", owner, RukObject::shared_null);
    // The owner thinks with its own brain until the next step hands it over.
    if (made) owner->brain = replaced.get();
    player = PooledHandle<ai::Brain>(made);
}

void DebugBrainTakeover::late_update() {
    ai::Brain* now = owner ? owner->brain : nullptr;
    ai::Brain* mine = player.get();
    if (removed || now == nullptr || mine == nullptr || now == mine || !live_brain_of(owner, now)) return;
    if (now->has_type(ai::PlayerBrain::kTypeId) || now->has_type(ai::NoBrain::kTypeId)) return;
    replaced = PooledHandle<ai::Brain>(now);
    owner->brain = mine;
    if (holds_turn(owner)) hand_over_turn(now, mine, owner->turn_kind);
}

void DebugBrainTakeover::OnRemove() {
    ai::Brain* mine = player.get();
    if (owner) {
        // The replaced brain comes back whoever is in charge now, and takes over the running turn
        // from the brain that held it.
        ai::Brain* restored = replaced.get();
        ai::Brain* before = owner->brain;
        owner->brain = restored;
        ai::Brain* in_charge = before == mine || live_brain_of(owner, before) ? before : nullptr;
        if (restored && restored != before && holds_turn(owner)) hand_over_turn(in_charge, restored, owner->turn_kind);
    }
    if (mine && mine->entity && mine->entity->scene) mine->entity->scene->destroy_component(mine, true);
    player = PooledHandle<ai::Brain>();
}

}  // namespace brennic::passives
