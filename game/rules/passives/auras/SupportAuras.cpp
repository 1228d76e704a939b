/*
 * Hooks called during battle that test who is affected, by alliance with the owner or by being an
 * alpha, and then act. Those for hits edit one shared DamageInstance in place: its amount is
 * lowered, its accuracy scaled through a common helper, or an effect attached. Settings from the
 * data are read in OnInit, before the hooks use them. The icon methods make their own tests, so a
 * change to who is covered has to be made in both places.
 */
#include "game/rules/passives/auras/SupportAuras.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/auras/AuraPassives.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/items/Pickups.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// Kinds 1 to 4 and 11: what a dodge can avoid.
bool support_dodgeable(int32_t type) { return (type >= 1 && type <= 4) || type == 11; }

// The dodge both dodge auras give, once their own test of the covered character has passed.
void support_dodge(const Passive& aura, DamageInstance& damage, bool speculative, double chance) {
    if (!damage_detail::ally_check_passes(&aura, damage, speculative)) return;
    if (damage.cant_miss || !damage.source || !support_dodgeable(damage.type)) return;
    const Character* from = damage.GetSourceCharacter();
    // An ally's heal or harmless touch, with an amount of 0 or less, keeps its accuracy; an ally's
    // hit above 0 can be dodged like an enemy's.
    if (from && aura.owner && aura.owner->IsAlly(from) && damage.amount <= 0) return;
    // Chances multiply instead of adding: accuracy 1.0 under two auras of 0.5 goes to 0.5 and then
    // 0.25. The inner clamp keeps a chance above 1 from giving a negative factor.
    damage.accuracy = std::clamp(damage.accuracy * std::clamp(1.0 - chance, 0.0, 1.0), 0.0, 1.0);
}

// Rounded, not cut: 0.29 * 100 falls just short of 29 in a double and would be shown as 28.
int32_t support_percent(double chance) { return static_cast<int32_t>(std::lround(chance * 100.0)); }

bool support_shown_alpha(const Character* c) { return c && !c->inanimate && !c->dead && owner_is_alpha(c); }

}  // namespace

void SharePickups::OnCollectPickup(Character* holder, bool collector) {
    if (!collector || !holder || !owner || !holder->entity) return;
    // The holder is the pickup's own character, not the one who collects it, so the Pickup is
    // sought on its entity.
    Pickup* pickup = holder->entity->GetComponent<Pickup>();
    if (!pickup) return;
    if (pickup->has_type(class_id::CoinPickup) && !data->child("include_coins").get_bool_or(false)) return;
    ComponentListRef<Character> all = owner->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        Character* c = all[i];
        if (c == owner || c->dead || !c->grid_object || c->grid_object->removed || !owner->IsAlly(c)) continue;
        pickup->extra_collectors.push_back(PooledHandle<Character>(c));
    }
}

void SmiteEnemiesWhoKill::OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) {
    if (!dead || !owner || dead->kind == CharacterKind::object || !entity) return;
    std::vector<Character*> smitten;
    if (killers)
        for (Character* k : *killers) smitten.push_back(k);
    smitten.push_back(killer);
    for (Character* k : smitten) {
        if (!k || !owner->IsEnemy(k)) continue;
        // The blow is dealt inside the callback, when the passive or the target may be gone; hence
        // handles, asked again there, and not raw pointers.
        battlefield::SpawnSpellParticleAtPoint(
            entity->scene, "Holybeam", k->display_position, {0, 0},
            [self = PooledHandle<SmiteEnemiesWhoKill>(this), target = PooledHandle<Character>(k)](int64_t) {
                SmiteEnemiesWhoKill* s = self.get();
                Character* t = target.get();
                if (!s || !t || !s->owner) return;
                const RukObject& d = s->data->contains("damage_instance") ? s->data->child("damage_instance") : *s->data;
                Character* o = s->owner;
                DamageInstance beam;
                beam.Decode(d, o->grid_object,
                            [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
                            [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); });
                beam.id = DamageInstance::NextID();
                o->OnConstructDamage(beam);
                t->ReceiveDamage(beam);
            },
            0.0, 0);
    }
}

void EnemiesGetPickupsKnockedOut::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool) {
    if (!owner || !target || !owner->IsEnemy(target) || damage.amount < 1 || !damage.ability) return;
    // Kinds 5 to 8 are left alone. The set is wider than the dodgeable one: a hit of kind 9 knocks
    // pickups out, yet no dodge here avoids it.
    if (!((damage.type >= 1 && damage.type <= 4) || (damage.type >= 9 && damage.type <= 12))) return;
    damage.AddEffect("KnockOutPickups", stacks, 1.0, false);
}

void DamageReductionAura::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) {
    // When both the call and the hit are speculative, the reduction goes in only if the hit comes
    // from an ally of the target; one without a source is left as it is.
    if (speculative && damage.speculative()) {
        const Character* from = damage.GetSourceCharacter();
        if (!from || !target || !from->IsAlly(target)) return;
    }
    // Heals have to leave here: an amount of -4 would come out of the max below as 1, a wound.
    if (!owner || !target || !owner->IsAlly(target) || damage.amount <= 0) return;
    // A hit of 5 against 2 stacks becomes 3; a hit of 2 against 3 stacks is held at 1.
    damage.amount = std::max(1, damage.amount - stacks);
}

StatusIconInfo DamageReductionAura::get_aura_icon_info(Character* c) {
    if (!owner || !c || !owner->IsAlly(c)) return StatusIconInfo{};
    return aura_icon(28, -1, 2, stacks, false);
}

void LowHealthAllyDodgeChanceAura::OnInit() {
    RegisterGlobal();
    chance = data->child("chance").get_percent_or(0.5);
    threshold = data->child("threshold").get_int_or(5);
}

void LowHealthAllyDodgeChanceAura::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage,
                                                                bool speculative) {
    // Health is compared at the time of the hit, so with a threshold of 5 an ally brought from 6
    // to 5 gains the dodge from the next hit on.
    if (!owner || !target || !owner->IsAlly(target) || target->health > threshold) return;
    support_dodge(*this, damage, speculative, chance);
}

StatusIconInfo LowHealthAllyDodgeChanceAura::get_aura_icon_info(Character* c) {
    if (!owner || !c || c->inanimate || c->dead || !owner->IsAlly(c) || c->health > threshold) return StatusIconInfo{};
    return aura_icon(108, -1, 6, support_percent(chance), true);
}

void AlphaDodgeChance::OnInit() {
    RegisterGlobal();
    chance = data->child("chance").get_percent_or(0.5);
}

void AlphaDodgeChance::CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) {
    // Alliance is not asked, so the owner may be null here; the helper checks it before using it.
    if (!target || !owner_is_alpha(target)) return;
    support_dodge(*this, damage, speculative, chance);
}

StatusIconInfo AlphaDodgeChance::get_aura_icon_info(Character* c) {
    if (!support_shown_alpha(c)) return StatusIconInfo{};
    return aura_icon(108, -1, 6, support_percent(chance), true);
}

void AlphaStatusOnTurnBegin::CharacterInAuraBeginTurn(Character* in_aura) {
    if (!in_aura || in_aura == owner || !owner_is_alpha(in_aura)) return;
    // Without a "statuses" key the whole data is taken as the list.
    ApplyStatusList(data->contains("statuses") ? &data->child("statuses") : data, in_aura, nullptr, 1, owner, 0);
}

void AlphaAllStatsUp::OnInit() {
    aura_affects_owner = true;
    RegisterGlobal();
}

void AlphaAllStatsUp::CharacterInAuraModifyBaseStats(Character* c) {
    if (!c || !owner_is_alpha(c)) return;
    // This adds to whatever the stats hold, so it relies on fresh base stats: two calls on the
    // same values would add the stacks twice.
    for (int32_t& s : c->stats) hold_add(s, stacks);
}

StatusIconInfo AlphaAllStatsUp::get_aura_icon_info(Character* c) {
    if (!support_shown_alpha(c)) return StatusIconInfo{};
    return aura_icon(42, 51, 6, stacks, false);
}

void AllyUncappedHPAura::OnInit() {
    aura_affects_owner = true;
    RegisterGlobal();
}

void AllyUncappedHPAura::CharacterInAuraModifyBaseStats(Character* c) {
    // The flag is only raised here; nothing in this passive lowers it again when the aura ends.
    if (owner && c && owner->IsAlly(c)) c->overheal_allowed = true;
}

}  // namespace brennic::passives
