/*
 * Turns the steps of a status's owner into side effects: a step can hurt the owner, drop
 * characters on the cells it has just vacated, or strike whoever stands on the cells it has just
 * entered. Two helpers do the shared work, one placing characters over the previous footprint, the
 * other building trample hits. The step handlers rely on the grid object having moved already when
 * OnMove runs. The statuses tied to a push end themselves by watching the owner's knockback, while
 * DisableTrample acts just as it comes and as it goes.
 */
#include "game/rules/passives/movement/KnockbackTrailStatuses.h"

#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace trail_detail {

int leave_behind(Character* owner, Character* spawner, const std::string& name, TacticsLayer layer) {
    TacticsGrid* grid = owner ? owner->grid() : nullptr;
    if (!grid || !owner->grid_object || !spawner || name.empty()) return 0;
    Scene* scene = owner->owning_scene();
    auto* control = owner->FindSceneComponent<battlefield::TurnControl>();
    int placed = 0;
    for (iVec2D cell : owner->grid_object->occupied_tiles(owner->grid_object->previous_cell)) {
        if (!grid->in_bounds(cell) || grid->has_character_at(cell, layer)) continue;
        // The name is copied afresh for each cell because OnPreSpawnCharacter may rewrite it, and
        // a change made for one cell must not carry over to the next.
        std::string made_name = name;
        spawner->OnPreSpawnCharacter(made_name);
        Character* made = characters::SpawnCharacter(made_name, scene);
        if (!made) continue;
        // The new character is put on its cell before OnSpawnCharacter and the turn order hear of
        // it, so both meet it where it stands.
        if (made->grid_object) made->grid_object->Move(cell, false, false);
        spawner->OnSpawnCharacter(made, nullptr);
        if (control) control->AddCharacter(made, battlefield::TurnControl::SpawnIn::initiative, nullptr);
        ++placed;
    }
    return placed;
}

DamageInstance trample_hit(Character* owner, Ability* dash, iVec2D cell, int64_t id, int32_t amount, bool contact) {
    DamageInstance hit;
    // With a dash, ConstructDamage fills the hit and the amount argument goes unused; without one,
    // the amount is taken as it is and the owner's grid object becomes the source. The type, id
    // and contact flags are set after this, so that they hold whatever ConstructDamage wrote.
    if (dash)
        dash->ConstructDamage(hit, owner->position(), dash->current_action.plain.target, cell, owner->facing, contact, id, 0);
    else
        hit.amount = amount;
    if (!dash) hit.source = owner->grid_object;
    hit.type = characters::damage_type::trample;
    hit.id = id;
    if (dash) hit.target_cell = cell;
    hit.cant_miss = true;
    hit.two_way_contact = contact;
    hit.forced_contact = contact;
    return hit;
}

namespace {

bool pushed(const Passive& p) {
    const auto* knockbacks = p.FindSceneComponent<battlefield::KnockbackManager>();
    return knockbacks && p.owner && p.owner->grid_object && knockbacks->IsKnockedBack(p.owner->grid_object, false);
}

}  // namespace

}  // namespace trail_detail

using namespace trail_detail;

// --- Drag ----------------------------------------------------------------------------------------

void Drag::OnMove() {
    Character* from = get_source();
    if (!owner || !from || !pushed(*this)) return;
    // Only the push the status's own applier is causing drags.
    if (owner->knocked_back_by.get() != from) return;
    // With 3 stacks, a push over four cells makes four separate hits built from 3 each, not one of
    // 12.
    DamageInstance d = Passive::MakeDamageInstance(stacks, from, false);
    owner->ReceiveDamage(d);
}

void Drag::OnKnockbackEndLate(const KnockbackRecord&) {
    // A knockback of (0, 0) means that no further push is waiting; a bounce that has set it to (1,
    // 0), say, keeps the status for the next stretch.
    if (owner && owner->grid_object && owner->grid_object->knockback == iVec2D{0, 0}) Remove();
}

// --- What is left on the cells walked off -----------------------------------------------------

void LeaveBehind::OnMove() {
    if (uses_left <= 0 || !owner) return;
    const std::string name = data && data->child("object").exists() ? data->child("object").get_string() : "";
    if (name.empty()) return;
    const RukObject& layer_word = characters::character_content().definition(name).child("properties").child("layer");
    const TacticsLayer layer = battlefield::str_to_tacticslayer(layer_word.get_string_or("characters"));
    // A use is spent per step, not per object: a wide owner that vacates two free cells leaves two
    // objects and pays once, and a step that places nothing costs nothing.
    if (leave_behind(owner, owner, name, layer) > 0) --uses_left;
}

void LeaveBehindRockOnKnockback::OnInit() {
    // The status goes on acting for an owner that dies in mid-push; update() ends it, not the
    // death.
    active_while_dead = true;
    removed_on_death = false;
}

void LeaveBehindRockOnKnockback::OnMove() {
    if (!owner) return;
    Character* from = get_source();
    Character* spawner = from && !from->dead ? from : owner;
    if (leave_behind(owner, spawner, "SmallRock", TacticsLayer::Characters) > 0) RemoveStacks(1);
}

void LeaveBehindRockOnKnockback::update() {
    Status::update();
    // The owner must be in motion by the first update, since one that is neither pushed nor
    // displaced loses the status here, whatever stacks are left. Without a DisplacementManager
    // only the push counts.
    if (removed || !owner || pushed(*this)) return;
    const auto* displacements = FindSceneComponent<characters::DisplacementManager>();
    if (!displacements || !displacements->IsBeingDisplaced(owner)) Remove();
}

// --- Trample ------------------------------------------------------------------------------------

void JustInCaseTrample::OnInit() {
    active_while_dead = true;
    removed_on_death = false;
}

void JustInCaseTrample::OnMove() {
    if (!owner || owner->HasTrample()) return;
    TacticsGrid* grid = owner->grid();
    TacticsObject* me = owner->grid_object;
    if (!grid || !me) return;
    auto* displacements = FindSceneComponent<characters::DisplacementManager>();
    // One id serves every hit of this step, and the next step draws a new one.
    const int64_t damage_id = DamageInstance::NextID();
    DamageInstance trample = trample_hit(owner, nullptr, me->cell, damage_id, stacks, false);
    // The owner's passives adjust the hit once, ahead of the loop. Each victim is then given its
    // own copy, so nothing done to the hit by one victim reaches the next.
    owner->for_each_passive([&](Passive* p) { p->OnConstructDamage(trample); });
    // A trampling dash strikes with its own hit, not the status's; never its own caster.
    Ability* dash = owner->casting && owner->casting->override_trample_damage ? owner->casting : nullptr;
    if (dash) me->received_damage_ids.push_back(dash->cast_serial);
    for (iVec2D cell : me->occupied_tiles(me->cell)) {
        if (!grid->in_bounds(cell)) continue;
        if (dash) {
            DamageInstance hit = trample_hit(owner, dash, cell, damage_id, 0, false);
            // Held in a local, so that the loop does not walk the grid's own list while a hit may
            // be moving or removing an occupant.
            const TacticsGrid::CellOccupants everyone = grid->occupants(cell);
            for (TacticsObject* o : everyone)
                if (o != me) o->ReceiveDamage(hit, false);
        }
        for (Character* c : grid->characters_at(cell, me->layer)) {
            if (!c || c == owner || !c->grid_object || c->grid_object->occupied_tiles(c->grid_object->cell).size() > 1 ||
                c->knockback_immune)
                continue;
            // A pickup that the owner can collect is neither hit nor touched here.
            if (auto* pickup = c->entity ? c->entity->GetComponent<Pickup>() : nullptr; pickup && pickup->CanCollect(owner, false))
                continue;
            if (displacements) displacements->SettleCharacter(c, false);
            if (stacks != 0 && !dash && trample.amount > 0) {
                DamageInstance copy = trample;
                c->grid_object->ReceiveDamage(copy, false);
            }
            // Contact is made both ways even when this branch dealt no damage, as with 0 stacks or
            // during a dash.
            c->MadeContact(owner);
            owner->MadeContact(c);
        }
    }
}

void DisableTrample::OnInit() { switch_tramples(false); }
void DisableTrample::OnRemove() { switch_tramples(true); }

void DisableTrample::switch_tramples(bool on) {
    if (!entity) return;
    // Every component, the switched-off ones too: the by-type look-up lists only enabled ones.
    for (Component* c : entity->components) {
        // A trample already in the wanted state is passed over, so enable() and disable() run on a
        // real change alone.
        if (!c || c->destroyed || !c->has_type(Trample::kTypeId) || c->enabled == on) continue;
        if (on)
            c->enable();
        else
            c->disable();
    }
    if (owner) owner->mark_passives_dirty();
}

}  // namespace brennic::passives
