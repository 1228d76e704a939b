/*
 * Protects the owner by changing a DamageInstance before it lands: marking it missed or blocked,
 * lowering its accuracy or shrinking its amount. Dodge and SpellShield act in OnReceiveDamage and
 * pay a stack for a real hit, while a speculative one is only rewritten to show the outcome. Blur,
 * stealth and the braces act in OnReceivedDamage and spend nothing. The remaining statuses answer
 * projectiles, turn events or damage reports, and several remove themselves once they have done
 * their work.
 */
#include "game/rules/passives/defence/DefensiveStatuses.h"

#include <algorithm>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

using damage_detail::ally_check_passes;

// What a preview of an avoided hit shows: nothing, but stripping the defence still counts for
// the AI as harm done.
void preview_as_avoided(DamageInstance& damage) {
    damage.type = damage_type::heal;
    damage.amount = 0;
    damage.elements.clear();
    damage.effects.resize(0);
    damage.knockback = 0;
    // Added after the effects are emptied, or it would be lost with them.
    if (!damage.HasEffect("GenericDebuff")) damage.AddEffect("GenericDebuff", 2, 1.0, false);
}

void shell_animation(Status& s, const char* name) {
    if (!s.owner) return;
    characters::character_detail::view_of(*s.owner).queue_animation(s.owner, name);
}

// The tests blur and stealth share: which hits can be made to miss.
bool may_miss(const DamageInstance& damage, const Character* owner) {
    if (damage.cant_miss || !damage.source || !status_rules::is_avoidable(damage.type)) return false;
    Character* from = damage.GetSourceCharacter();
    // A hit from an ally can miss only if it does damage, so an ally's harmless or healing effect
    // always gets past blur and stealth. A hit with no source character counts as not from an
    // ally.
    return !(from && owner && from->IsAlly(owner)) || damage.amount > 0;
}

}  // namespace

void Dodge::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // A hit already marked missed is passed over, so one hit never costs both a Dodge and a
    // SpellShield stack.
    if (damage.missed || damage.cant_miss || !damage.source || !status_rules::is_avoidable(damage.type)) return;
    if (speculative) {
        // The preview leaves both the stacks and the missed flag alone. The ally check matters
        // only here; a real hit is dodged without it.
        if (ally_check_passes(this, damage, true)) preview_as_avoided(damage);
        return;
    }
    damage.missed = true;
    shell_animation(*this, "dodge");
    RemoveStacks(1);
}

void DodgeAttacksEachTurn::top_up() {
    if (!owner || !entity) return;
    // The owner's Dodge is the first live one of its components of that class: a Dodge spent to
    // nothing is removed though it lingers until the scene frees it, and raising its count would
    // leave the owner with no dodge at all.
    for (Component* c : entity->components) {
        if (!c || c->destroyed || !c->has_type(class_id::Dodge)) continue;
        auto* dodge = static_cast<Status*>(c);
        if (dodge->removed) continue;
        // With 3 stacks here, a Dodge of 1 rises to 3 and one of 5 stays at 5. Either way the
        // search ends at the first live Dodge.
        if (dodge->stacks < stacks) dodge->SetStacks(stacks, owner);
        return;
    }
    apply_status("Dodge", owner, stacks, nullptr, owner, nullptr, false, true);
}

void SpellShield::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // Unlike Dodge, this asks neither for a source nor whether the hit can miss; being a spell hit
    // is enough.
    if (damage.missed || !status_rules::is_spell_hit(damage.type)) return;
    if (speculative) {
        if (ally_check_passes(this, damage, true)) preview_as_avoided(damage);
        return;
    }
    damage.missed = true;
    RemoveStacks(1);
}

void Invulnerable::OnApplied() { shell_animation(*this, "turtlestart"); }

void Invulnerable::OnRemove() {
    // A dead owner plays no closing animation.
    if (owner && !owner->dead) shell_animation(*this, "turtleend");
}

void Invulnerable::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // Only the amount is cleared; effects and knockback stay on the hit.
    if (ally_check_passes(this, damage, speculative)) damage.amount = 0;
}

namespace {
void show_shell(Status& s) {
    // Set again at each late update, so another idle state does not last while the shell is up. It
    // stops as soon as the status is marked removed.
    if (s.owner && !s.removed) s.owner->SetAnimationState(characters::kAnimIdle, "turtle");
}
}  // namespace

void Invulnerable::late_update() { show_shell(*this); }

void BombRatTurtle::late_update() { show_shell(*this); }

void BombRatTurtle::OnApplied() { shell_animation(*this, "turtlestart"); }

void BombRatTurtle::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!ally_check_passes(this, damage, speculative)) return;
    // The listed types pass unchanged, so healing and spell costs still work inside the shell. A
    // damage type not named here is blocked.
    switch (damage.type) {
        case damage_type::none:
        case damage_type::status:
        case damage_type::heal:
        case damage_type::regeneration:
        case damage_type::spell_cost:
        case damage_type::spawn: return;
        default: damage.blocked = true; damage.amount = 0;
    }
}

void BombRatTurtle::OnRemove() {
    // An owner that died or has left the grid does not burst.
    if (!owner || owner->dead || !owner->grid_object) return;
    shell_animation(*this, "turtleend");
    DamageInstance burst;
    burst.source = owner->grid_object;
    burst.passive = this;
    burst.type = damage_type::physical;
    burst.amount = 0;
    burst.knockback = 1;
    burst.id = DamageInstance::NextID();
    // The owner's passives shape the burst once, before it is copied for each target, so all
    // pushes carry the same changes and the same id.
    owner->for_each_passive([&burst](Passive* p) { p->OnConstructDamage(burst); });
    TacticsGrid* g = owner->grid();
    if (!g) return;
    static constexpr iVec2D kSides[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (iVec2D side : kSides) {
        for (iVec2D cell : owner->grid_object->edge_tiles(owner->position(), side)) {
            if (!g->in_bounds(cell)) continue;
            // Copied: the cell's list changes as the push moves what stood there.
            const std::vector<TacticsObject*> there = g->occupants(cell);
            for (TacticsObject* o : there) {
                if (o == owner->grid_object) continue;
                DamageInstance push = burst;
                // Each target is pushed straight out from the side it stands on; the copy keeps
                // one side's direction out of the next push.
                push.direction = side;
                o->ReceiveDamage(push, false);
            }
        }
    }
}

template <class Self, int Id> void BlurLike<Self, Id>::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!ally_check_passes(this, damage, speculative) || !may_miss(damage, this->owner)) return;
    // 30 stacks multiply accuracy by 0.7, and further sources multiply what is left. The clamp
    // keeps more than 100 stacks from turning accuracy negative.
    damage.accuracy *= std::clamp(1.0 - this->stacks * 0.01, 0.0, 1.0);
}

template class BlurLike<Blur, class_id::Blur>;

// The latest grant picks the cap: a blur at 90 that gains 5 more drops to 70.
void Blur::OnStacksAdded(int added) { stacks = std::min(stacks, added > 10 ? 90 : 70); }
template class BlurLike<DodgeChance_Status, class_id::DodgeChance_Status>;

void OldStealth::OnCastAbility(Ability* ability) {
    if (ability && !ability->is_move) has_cast = true;
}

void OldStealth::OnAbilityComplete(Ability* ability, int) {
    // has_cast is set only by a cast begun under stealth, so finishing one that was already under
    // way when stealth arrived does not end it. Moves never count.
    if (ability && !ability->is_move && has_cast) Remove();
}

void OldStealth::OnStacksAdded(int) {
    // A fresh grant forgets the cast in progress, so an ability that renews stealth does not strip
    // it on completing. The count stays at 1 however much is added.
    has_cast = false;
    stacks = 1;
}

void OldStealth::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (ally_check_passes(this, damage, speculative) && may_miss(damage, owner)) damage.accuracy *= 1.0 - 0.33;
}

namespace {

void blunt(const Passive* p, DamageInstance& damage, bool speculative, int32_t by) {
    // A hit of 5 against 3 becomes 2, and against 9 becomes 1. Zero and negative amounts are left
    // alone, so healing is not blunted. The subtraction runs in 64 bits so that it cannot overflow
    // before held narrows it.
    if (damage.amount > 0 && ally_check_passes(p, damage, speculative)) damage.amount = std::max(1, held(int64_t{damage.amount} - by));
}

}  // namespace

void Brace::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    blunt(this, damage, speculative, stacks);
}

void PassiveBrace::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    blunt(this, damage, speculative, stacks);
}

StatusIconInfo PassiveBrace::get_icon_info() {
    StatusIconInfo icon = Passive::get_icon_info();
    icon.frame = 28;
    icon.display_order = 2;
    icon.number_threshold = 2;
    return icon;
}

StatusIconInfo CapturedFamiliarIcon::get_icon_info() {
    if (!owner || owner->faction != characters::faction_id::allies) return StatusIconInfo{};
    return Status::get_icon_info();
}

void DamageReduction::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    blunt(this, damage, speculative, stacks);
}

void Reflect::OnHitByProjectile(Projectile* projectile) {
    // A projectile that refuses to be reflected costs no stack.
    if (!projectile || !owner || !projectile->Reflect(owner->grid_object)) return;
    if (stacks > 0) {
        --stacks;
        // The count was lowered directly, so the hook is called by hand.
        OnStacksRemoved(1);
    }
    if (stacks == 0) Remove();
    PlayTick("");
}

void BlessingOfPeace::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if (target == owner) return;
    // Damage soaked up by either kind of shield breaks the peace too; a hit that took nothing does
    // not, nor does hurting oneself.
    if (report.health_damage > 0 || report.shield_damage > 0 || report.divine_shield_damage > 0) Remove();
}

void BlessingOfPeace::OnTurnEnd() {
    if (owner) owner->GainDivineShield(stacks, false);
    Remove();
}

void LoseShieldNextTurn::OnTurnBeginQueued() {
    // A shield of 3 losing 5 stops at 0. The status goes after this one turn, even if there was
    // less shield to take.
    if (owner) owner->shield = std::max(0, held(int64_t{owner->shield} - stacks));
    Remove();
}

}  // namespace brennic::passives
