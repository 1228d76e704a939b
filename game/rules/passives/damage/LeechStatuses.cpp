/*
 * Drains carriers for the character that applied the leeches, and echoes lost health between
 * soul-linked characters. A leech status first settles who its applier is, then ticks from one of
 * two places: the round's end, or a delayed callback after the applier's turn. Stacks that are
 * lost are reported to the applier's ImmortalLeeches, which holds them for its next basic attack.
 * SoulLink only queues during damage and deals its echoes in late_update. Work that outlives a
 * call holds its characters and statuses by handle, since they may be gone by then.
 */
#include "game/rules/passives/damage/LeechStatuses.h"

#include <algorithm>
#include <type_traits>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusRegistry.h"

namespace brennic::passives {

namespace {

// An applier that still stands on the board: one taken off it alive has gone as much as a dead
// one.
bool present(const Character* c) {
    return c && !c->dead && c->grid_object && !c->grid_object->removed && c->entity && !c->entity->being_destroyed;
}

void play_on(const Component& from, std::string_view sound, Character* at) {
    if (from.director && at) from.director->presentation().play_sound_event(sound, at);
}

}  // namespace

template <class Self, int32_t Id> void LeechStatus<Self, Id>::OnInit() {
    Status::OnInit();
    // The summoner is noted while the applier can still be read; once the applier is gone, its
    // spawner could no longer be asked for.
    const Character* from = this->get_source();
    next_source = from ? from->spawner : PooledHandle<Character>();
}

// Goes one step up the chain per call. If A was summoned by B and B by C, the loss of A makes B
// the source and C the next in line; should B be gone as well, the following call moves on to C.
// Without a next in line the source stays as it was. Callers must check `removed` afterwards,
// because a merge ends this status.
template <class Self, int32_t Id> void LeechStatus<Self, Id>::hand_over() {
    if (present(this->get_source())) return;
    Character* next = next_source.get();
    if (!next || !this->entity) return;
    for (Component* c : this->entity->components) {
        if (!c || c == this || c->destroyed || !class_is_a(c->type_id(), Self::kTypeId)) continue;
        auto* other = static_cast<Self*>(c);
        if (other->removed || other->get_source() != next) continue;
        // Merging 3 stacks into 2 leaves 5 on the other status. This one is emptied before Remove,
        // so OnRemove reports 0 lost stacks and ImmortalLeeches is not credited for leeches that
        // only changed hands.
        other->stacks = saturated_stacks(other->stacks, this->stacks);
        this->stacks = 0;
        this->Remove();
        return;
    }
    this->set_source(next);
    next_source = next->spawner;
}

template <class Self, int32_t Id> void LeechStatus<Self, Id>::OnRoundEndQueued() {
    Status::OnRoundEndQueued();
    hand_over();
    if (this->removed) return;
    // An applier that takes turns drains at the end of its own turn instead.
    const Character* from = this->get_source();
    // A dead applier that cannot act gets no turn end to drain at, so its leeches tick here, as do
    // those with no applier or one that takes no turns.
    if (from && from->turn_order.takes_turns && (!from->dead || from->CanActWhileDead())) {
        this->queued_hook_acted = false;
        return;
    }
    static_cast<Self*>(this)->Tick();
}

template <class Self, int32_t Id> void LeechStatus<Self, Id>::OnAnyCharacterEndTurn(Character* whose_turn) {
    hand_over();
    if (this->removed || !whose_turn || whose_turn != this->get_source()) return;
    // The status may be removed or handed on during the wait, so ownership is settled again in the
    // callback. It ticks only if the applier is still the character whose turn ended; leeches that
    // passed to a summoner meanwhile do not tick for this turn.
    const PooledHandle<Self> self(static_cast<Self*>(this));
    const PooledHandle<Character> turn_of(whose_turn);
    schedule_callback(this->scene, 0.1, [self, turn_of] {
        Self* me = self.get();
        if (!me || me->removed) return;
        me->hand_over();
        if (me->removed) return;
        Character* from = me->get_source();
        if (from && from == turn_of.get()) me->Tick();
    });
}

// Whatever stacks are left when the status goes are lost too (a carrier's death clears them first).
template <class Self, int32_t Id> void LeechStatus<Self, Id>::OnRemove() { this->OnStacksRemoved(this->stacks); }

// Needs the source to be still set and to have an entity; otherwise the lost stacks are credited
// to nobody. Every ImmortalLeeches on the applier gets the full number.
template <class Self, int32_t Id> void LeechStatus<Self, Id>::OnStacksRemoved(int removed_stacks) {
    Status::OnStacksRemoved(removed_stacks);
    Character* from = this->get_source();
    if (removed_stacks <= 0 || !from || !from->entity) return;
    constexpr bool mana = std::is_same_v<Self, ManaLeeches>;
    for (Component* c : from->entity->components)
        if (c && !c->destroyed && class_is_a(c->type_id(), class_id::ImmortalLeeches)) {
            auto* keeper = static_cast<ImmortalLeeches*>(c);
            if (!keeper->removed) keeper->credit(removed_stacks, mana);
        }
}

template class LeechStatus<Leeches, class_id::Leeches>;
template class LeechStatus<ManaLeeches, class_id::ManaLeeches>;

void ImmortalLeeches::credit(int n, bool mana) {
    int32_t& into = attacking ? (mana ? mana_leeches_during_attack : leeches_during_attack)
                              : (mana ? mana_leeches_to_add : leeches_to_add);
    into = saturated_stacks(into, n);
    // Outside an attack the next basic attack must be read again to carry them.
    if (!attacking && owner) abilities::bump_refresh_counter(owner);
}

void ImmortalLeeches::OnCastAbility(Ability* ability) {
    if (!removed && ability && ability->IsBasicAttack(false)) attacking = true;
}

void ImmortalLeeches::OnAbilityComplete(Ability*, int repeat_pending) {
    if (!attacking || repeat_pending != 0) return;
    // Assigned, not added: with 2 carried into the attack and 3 lost during it, the next attack
    // carries 3, and with none lost it carries 0. Repeats still pending return above, so a chained
    // attack counts as one.
    leeches_to_add = leeches_during_attack;
    mana_leeches_to_add = mana_leeches_during_attack;
    leeches_during_attack = mana_leeches_during_attack = 0;
    attacking = false;
}

void ImmortalLeeches::OnRefreshAbility(Ability* ability) {
    if (removed || !ability || !ability->IsBasicAttack(false)) return;
    // Reading the carry-over does not spend it, so the attack can be refreshed any number of times
    // before it completes.
    if (leeches_to_add > 0) ability->damage_instance.AddEffectStacks("Leeches", leeches_to_add);
    if (mana_leeches_to_add > 0) ability->damage_instance.AddEffectStacks("ManaLeeches", mana_leeches_to_add);
}

void Leeches::Tick() {
    if (!owner || owner->dead) return;
    Character* from = get_source();
    if (from) {
        // Measured before the bite lowers the health: 5 stacks on a carrier with 3 health heal the
        // applier by 3, while the bite is still dealt at 5. Health at or below zero feeds nothing.
        const int fed = std::min(stacks, std::max(0, owner->health));
        if (fed != 0) from->GainHealth(fed, nullptr, false, false, false, false);
    }
    DamageInstance bite = MakeDamageInstance(stacks, from, from == nullptr);
    bite.hit_tag = intern_status_name("damagesource_leech");
    bite.piercing = !owner->no_health_only_shield;
    owner->ReceiveDamage(bite);
    PlayTick("");
    play_on(*this, "ReceiverTick_Leeches", get_source());
}

void ManaLeeches::Tick() {
    if (!owner || owner->dead) return;
    if (owner->mana_matters) owner->GainMana(-stacks, true);
    if (Character* from = get_source()) {
        if (from->mana_matters) {
            // Source and stacks are both read when the callback runs, so a hand-over during the
            // half second pays the new applier, and a status that no longer exists pays nobody.
            const PooledHandle<ManaLeeches> self(this);
            schedule_callback(scene, 0.5, [self] {
                ManaLeeches* me = self.get();
                Character* to = me ? me->get_source() : nullptr;
                if (to) to->GainMana(me->stacks, true);
            });
        }
        // The drained mana is seen leaving the carrier toward the applier.
        if (director) director->presentation().play_particles_from("ManaDrain", from, owner, stacks);
    }
    PlayTick("");
    play_on(*this, "ReceiverTick_ManaLeeches", get_source());
}

void SoulLink::OnReceivedDamageReport(const DamageReport& report) {
    if (report.health_damage <= 0) return;
    const DamageInstance* hit = report.damage;
    // An echo arrives as damage from a SoulLink passive and stops here; otherwise two linked
    // characters would pass the same loss back and forth without end.
    if (hit && hit->passive && class_is_a(hit->passive->type_id(), class_id::SoulLink)) return;
    echoes.push_back({report.health_damage, PooledHandle<Character>(hit ? hit->GetSourceCharacter() : nullptr),
                      hit && hit->no_retaliation});
    // The echo is delivered even when the blow was the owner's last.
    active_while_dead = true;
    removed_on_death = false;
}

void SoulLink::late_update() {
    Status::late_update();
    if (echoes.empty()) return;
    // The queue is emptied before any damage is dealt, so losses reported while the echoes land
    // are queued afresh instead of growing the list being walked.
    const std::vector<Echo> pending = std::move(echoes);
    echoes.clear();
    // Links are gathered as handles first, because dealing damage can remove statuses and so
    // disturb the scene's own list.
    std::vector<PooledHandle<SoulLink>> links;
    if (ComponentTypeList* list = scene ? scene->type_list(class_id::SoulLink) : nullptr)
        for (Component* c : *list)
            if (c && c != this && !c->destroyed) links.emplace_back(static_cast<SoulLink*>(c));
    for (const Echo& e : pending) {
        // The loss is repeated, not split: 4 health lost with two other links costs each of them
        // 4. The checks are made anew for every echo, since an earlier one may have killed that
        // owner.
        for (const PooledHandle<SoulLink>& h : links) {
            SoulLink* other = h.get();
            if (!other || other->removed || !other->owner || other->owner->dead) continue;
            Character* attacker = e.attacker.get();
            other->set_source(attacker);
            DamageInstance echo = other->MakeDamageInstance(e.amount, attacker, true);
            echo.piercing = true;
            echo.no_retaliation = e.no_reaction;
            other->owner->ReceiveDamage(echo);
            PlayTick("");
        }
    }
    active_while_dead = false;
    removed_on_death = true;
}

}  // namespace brennic::passives
