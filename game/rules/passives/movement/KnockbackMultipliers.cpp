/*
 * Changes hits that push, and reacts to characters being pushed. The multipliers scale knockback
 * or collision damage by their stacks, for the owner's own hits or, through a global aura, for its
 * side's. Other passives add statuses to whoever the owner knocks back, stop a pushed character to
 * damage it, or sharpen allied hits on enemies the owner can see.
 */
#include "game/rules/passives/movement/KnockbackMultipliers.h"

#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Applies to hits of every type; one with no knockback stays at 0.
void MultiplyKnockbackDistance::OnDealDamage(DamageInstance& damage, Character*, bool) { damage.knockback *= stacks; }

void MultiplyKnockbackDamage::OnDealDamage(DamageInstance& damage, Character*, bool) {
    if (damage.type == characters::damage_type::knockblock) damage.amount *= stacks;
}

namespace {

void register_side_knockback_aura(Passive& p) {
    p.priority = 2;
    p.RegisterGlobal();
    p.aura_affects_owner = true;
}

// A hit credited elsewhere counts only when the dealer is the one pushing the target.
bool credited_to_the_owners_side(const Character* owner, Character* dealer, const DamageInstance& damage,
                                 const Character* target) {
    // Being an ally is not enough: the hit must also show the dealer's own body as its visual, or
    // the target must be in the middle of that dealer's push.
    if (!owner || !dealer || !owner->IsAlly(dealer)) return false;
    return damage.hit_visual == dealer->grid_object || (target && target->knocked_back_by.get() == dealer);
}

}  // namespace

void AllyMultiplyKnockbackDamage::OnInit() { register_side_knockback_aura(*this); }

void AllyMultiplyKnockbackDamage::CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage,
                                                            Character* target, bool) {
    // With 2 stacks, 3 collision damage becomes 6. Each such passive multiplies in turn, so a
    // second one with 2 stacks makes it 12.
    if (damage.type == characters::damage_type::knockblock && credited_to_the_owners_side(owner, attacker, damage, target))
        damage.amount *= stacks;
}

void AllyMultiplyKnockbackDistance::OnInit() { register_side_knockback_aura(*this); }

void AllyMultiplyKnockbackDistance::CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage,
                                                              Character* target, bool) {
    if (credited_to_the_owners_side(owner, attacker, damage, target)) damage.knockback *= stacks;
}

void StatusThingsKnockedBack::OnKnockedBackOther(const DamageInstance&, Character* knocked) {
    // The data is either the status list itself or an object that holds it under "statuses".
    if (knocked) ApplyStatusList(data->contains("statuses") ? &data->child("statuses") : data, knocked, nullptr, 1, owner, 0);
}

void GravityWell::CharacterInAuraMove(Character* mover) {
    if (!owner || !mover || !mover->grid_object) return;
    battlefield::KnockbackManager* pushes = owner->FindSceneComponent<battlefield::KnockbackManager>();
    // Walking through is ignored; only a character being knocked back is caught.
    if (!pushes || !pushes->IsKnockedBack(mover->grid_object, false)) return;
    // The push ends on this cell.
    mover->grid_object->knockback = {0, 0};
    const RukObject& d = data->contains("damage_instance") ? data->child("damage_instance") : *data;
    Character* o = owner;
    DamageInstance pull;
    pull.Decode(d, o->grid_object,
                [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
                [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); });
    // Set after Decode, so the id and target cell hold whatever the data says. The owner's
    // passives then adjust the hit before it lands on the mover directly.
    pull.id = DamageInstance::NextID();
    pull.target_cell = mover->position();
    o->OnConstructDamage(pull);
    mover->ReceiveDamage(pull);
}

void LineOfSightTrueSightAura::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool) {
    if (!owner || !target || !owner->IsEnemy(target)) return;
    const Character* dealer = damage.source ? damage.source->character : nullptr;
    if (!dealer || !owner->IsAlly(dealer)) return;
    // An owner that sees hidden things skips the line of sight test. Otherwise one visible cell of
    // the target is enough.
    if (!owner->sees_hidden) {
        const TacticsGrid* board = grid();
        if (!board || !target->grid_object) return;
        bool seen = false;
        for (const iVec2D cell : target->grid_object->occupied_tiles())
            if (board->line_of_sight(owner, cell)) {
                seen = true;
                break;
            }
        if (!seen) return;
    }
    // Sure to hit whatever the damage type, while the crit bonus below is for physical types only.
    damage.cant_miss = true;
    if (damage.type == characters::damage_type::physical || damage.type == characters::damage_type::physical_spell) {
        const double x = data ? data->get_number_or(0.0) : 0.0;
        // Combines two independent chances, so the result stays within 1: a crit chance of 0.2
        // with data of 0.5 gives 1 - 0.8 * 0.5 = 0.6. Data of 0 leaves the chance as it was.
        damage.crit_chance = 1.0 - (1.0 - damage.crit_chance) * (1.0 - x);
    }
}

void ShowHiddenThings::ModifyDerivedStats() {
    // This is the flag LineOfSightTrueSightAura reads, so an owner with both passives needs no
    // line of sight.
    if (owner) owner->sees_hidden = true;
}

}  // namespace brennic::passives
