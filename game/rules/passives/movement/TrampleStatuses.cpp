// The lasting trample and the one that ends once its owner rests. A move or a push keeps one hit id
// from its first trampled cell until the owner has come to rest, so an occupant pushed into a later
// cell of the same path is not hurt twice; an occupant that cannot be pushed aside yet is tried
// again on the next step with that same id.
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/passives/movement/KnockbackTrailStatuses.h"
#include "game/rules/statuses/SharedStatusClasses.h"

namespace brennic::passives {

namespace {

bool held_by_knockbacks(const battlefield::KnockbackManager* knockbacks, const TacticsObject* o, bool trampling) {
    if (!knockbacks || !o) return false;
    if (knockbacks->IsKnockedBack(o, false)) return true;
    if (!trampling) return false;
    for (const TacticsObject* t : knockbacks->trampling)
        if (t == o) return true;
    return false;
}

}  // namespace

void Trample::OnInit() {
    active_while_dead = true;
    removed_on_death = false;
}

void Trample::OnMove() { DoTrample(-1); }

void Trample::update() {
    Status::update();
    if (removed || !owner) return;
    if (pending) {
        pending = false;
        DoTrample(pending_argument);
    }
    if (tracked_value != -1 &&
        !held_by_knockbacks(FindSceneComponent<battlefield::KnockbackManager>(), owner->grid_object, true))
        tracked_value = -1;
}

void Trample::DoTrample(int64_t damage_id) {
    if (!owner || trample_disabled || removed) return;
    TacticsGrid* grid = owner->grid();
    TacticsObject* me = owner->grid_object;
    if (!grid || !me) return;

    // Only the first trample of a character acts, with the stacks of all of them.
    int32_t amount = 0;
    Trample* first = nullptr;
    owner->for_each_passive([&](Passive* p) {
        if (!p->has_type(Trample::kTypeId)) return;
        if (!first) first = static_cast<Trample*>(p);
        amount += p->stacks;
    });
    if (first && first != this) return;

    auto* knockbacks = FindSceneComponent<battlefield::KnockbackManager>();
    auto* displacements = FindSceneComponent<characters::DisplacementManager>();
    bool listed = false;
    if (knockbacks) {
        for (const TacticsObject* t : knockbacks->trampling) listed |= t == me;
        if (!listed) knockbacks->trampling.push_back(me);
    }

    if (damage_id == -1) damage_id = tracked_value;
    if (damage_id == -1) damage_id = tracked_value = DamageInstance::NextID();

    DamageInstance trample = trail_detail::trample_hit(owner, nullptr, me->cell, damage_id, amount, true);
    owner->OnConstructDamage(trample);

    // A trampling dash strikes with its own hit, and never its own caster.
    Ability* dash = owner->casting && owner->casting->override_trample_damage ? owner->casting : nullptr;
    if (dash) me->received_damage_ids.push_back(dash->cast_serial);

    const std::vector<iVec2D> footprint = me->occupied_tiles(me->cell);
    if (displacements)
        for (iVec2D cell : footprint) displacements->adjust_reserved(cell, 1);

    for (iVec2D cell : footprint) {
        if (!grid->in_bounds(cell)) continue;
        const TacticsGrid::CellOccupants everyone = grid->occupants(cell);
        std::vector<Character*> standing;
        for (TacticsObject* o : everyone)
            if (o && o->character) standing.push_back(o->character);
        if (dash) {
            DamageInstance hit = trail_detail::trample_hit(owner, dash, cell, damage_id, 0, true);
            for (TacticsObject* o : everyone)
                if (o != me) o->ReceiveDamage(hit, false);
        }
        for (Character* c : standing) {
            if (!c || c == owner || c->destroyed || !c->grid_object || c->knockback_immune ||
                c->grid_object->occupied_tiles(c->grid_object->cell).size() > 1)
                continue;
            if (auto* pickup = c->entity ? c->entity->GetComponent<Pickup>() : nullptr; pickup && pickup->CanCollect(owner, false))
                continue;
            if (displacements && !displacements->SettleCharacter(c, false)) {
                pending = true;
                pending_argument = tracked_value;
                continue;
            }
            if (stacks != 0 && !dash && trample.amount > 0) {
                DamageInstance copy = trample;
                c->grid_object->ReceiveDamage(copy, false);
            }
        }
    }

    if (displacements)
        for (iVec2D cell : footprint) displacements->adjust_reserved(cell, -1);
    if (knockbacks && !listed)
        std::erase(knockbacks->trampling, me);
}

void TempTrampleUntilSettled::late_update() {
    Status::late_update();
    if (removed || !owner) return;
    if (!held_by_knockbacks(FindSceneComponent<battlefield::KnockbackManager>(), owner->grid_object, false)) Remove();
}

}  // namespace brennic::passives
