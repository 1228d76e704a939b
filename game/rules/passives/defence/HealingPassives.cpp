/*
 * Reacts to battle events with healing: the turn, spawn and battle end hooks give health directly,
 * the OnDealDamage hooks rewrite a hit in place before it lands, and the report hooks answer what
 * a hit really did. Inside a DamageInstance healing is a negative amount, while GainHealth and the
 * report's healing and overheal count it as positive, so a sign test tells a heal from a blow.
 * Passives on the same hit see each other's edits, so the priorities set in OnInit decide the
 * result: a heal turned into damage early can still be multiplied by a later one. The queued hooks
 * also leave queued_hook_acted behind, which says whether their heal had any room to work.
 */
#include "game/rules/passives/defence/HealingPassives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/triggers/TriggerStatusPassives.h"
#include "util/core/HeldInt.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace {

// A character allowed to overheal counts as below full at any health, so 10 of 10 still passes.
bool below_full_health(const Character* c) { return c->health < c->max_health || c->overheal_allowed; }

bool on_grid(const Character* c) { return c->grid_object && c->grid_object->is_on_grid(); }

// The owner's own heal: holy, with the owner as healer.
void holy_heal(Character* owner, Character* who, int amount) { who->GainHealth(amount, owner, false, true, false, false); }

// Every live character of the owner's scene, in the scene's order.
template <class F> void for_each_character(const Passive* p, F&& fn) {
    if (!p->owner || !p->owner->entity || !p->owner->entity->scene) return;
    ComponentTypeList* list = p->owner->entity->scene->type_list(Character::kTypeId);
    if (!list) return;
    // Held for the walk, so that a character joining meanwhile leaves this snapshot alone.
    ++list->refcount;
    ComponentListRef<Character> characters(list);
    // The destroyed flag is read as each character comes up, so one destroyed by an earlier
    // callback is passed over. The dead flag is not tested here.
    for (uint32_t i = 0; i < characters.size(); ++i)
        if (!characters[i]->destroyed) fn(characters[i]);
}

}  // namespace

// With data of "50%", 40 max health and 25 health, 15 is missing and 7.5 is cut to 7. Without a
// percent the stacks are given as they are.
template <class Self, int32_t Id, bool AtStart> void HealAtMoment<Self, Id, AtStart>::heal() {
    Character* o = this->owner;
    if (!o) return;
    int amount = this->stacks;
    if (this->data && this->data->is_percent()) {
        // An overhealed owner has more health than its maximum; the floor of 0 turns that into
        // nothing missing.
        const double missing = std::max(o->max_health - o->health, 0);
        amount = static_cast<int>(std::trunc(this->data->get_percent_or(0.0) * missing));
        amount = std::max(amount, 0);
    }
    if (amount == 0) return;
    o->GainHealth(amount, nullptr, false, false, false, false);
}

// The body of heal() lives in this file while the hooks that call it are inline in the header, so
// each class built on the template needs its instantiation here to link.
template class HealAtMoment<HealAtEnd, class_id::HealAtEnd, false>;
template class HealAtMoment<HealAtStart, class_id::HealAtStart, true>;

void HealNeighborsEachTurn::OnTurnEndQueued() {
    Passive::OnTurnEndQueued();
    TacticsGrid* g = grid();
    if (!owner || !owner->grid_object || !g) return;
    const bool allies_only = data->child("allies_only").get_bool_or(false);
    bool healed = false;
    for (iVec2D cell : owner->grid_object->neighbor_tiles(owner->grid_object->cell, false)) {
        if (!g->in_bounds(cell)) continue;
        // Copied: a heal may move the board's occupants.
        const TacticsGrid::CellOccupants occupants = g->occupants(cell);
        for (TacticsObject* o : occupants) {
            Character* c = o ? o->character : nullptr;
            if (!c || (allies_only && !owner->IsAlly(c))) continue;
            if (!below_full_health(c)) continue;
            holy_heal(owner, c, stacks);
            healed = true;
        }
    }
    // True when at least one neighbour was healed. The early return above leaves the flag as the
    // base call left it.
    queued_hook_acted = healed;
}

void HealAlliesEachTurn::OnTurnEndQueued() {
    Passive::OnTurnEndQueued();
    if (!owner) return;
    // A "mana" that is absent or not a number becomes 0, which switches off both the mana gift and
    // the mana test below.
    const RukObject& m = data->child("mana");
    const int mana = m.type == RukObject::Type::Number ? m.get_int_or(0) : 0;
    const bool exclude_self = data->child("exclude_self").get_bool_or(true);
    bool counted = false;
    for_each_character(this, [&](Character* c) {
        if ((c == owner && exclude_self) || !owner->IsAlly(c) || !on_grid(c)) return;
        // Tested before the gifts, since a character they fill would no longer look in need. The
        // result only feeds the flag: allies already full are still given the heal and the mana.
        if (below_full_health(c) || (mana != 0 && (c->mana < c->max_mana || c->overmana_allowed))) counted = true;
        holy_heal(owner, c, stacks);
        if (mana != 0) c->GainMana(mana, true);
    });
    queued_hook_acted = counted;
}

void ShareHealthRegen::OnTurnEnd() {
    if (!owner) return;
    // Read once before the walk, so all allies get the same amount even if a heal changes the
    // owner's regeneration on the way.
    const int regen = owner->health_regen;
    for_each_character(this, [&](Character* c) {
        if (c != owner && owner->IsAlly(c) && on_grid(c)) holy_heal(owner, c, regen);
    });
}

void HealDamagesEnemies::OnDealDamage(DamageInstance& damage, Character* target, bool) {
    // The sign flip makes the heal a blow: -8 with 3 stacks becomes 24.
    if (owner && target && damage.amount < 0 && owner->IsEnemy(target)) damage.amount = -damage.amount * stacks;
}

void HealsAlsoRegenMana::OnDealDamage(DamageInstance& damage, Character* target, bool) {
    if (!owner || !target || target == owner || damage.amount >= 0 || !owner->IsAlly(target)) return;
    if (!data->is_percent()) {
        damage.AddEffectStacks("ManaGain", stacks);
        return;
    }
    // Negated as a double, so even the lowest int32 has a positive counterpart. At 25% a heal of
    // 10 gives 2.5, cut to 2, and a heal of 3 gives 0.75, cut to 0 and raised to 1.
    const double share = data->get_percent_or(0.0) * -static_cast<double>(damage.amount);
    damage.AddEffectStacks("ManaGain", std::max(1, static_cast<int>(std::trunc(share))));
}

void HealsCanRevive::OnDealDamage(DamageInstance& damage, Character* target, bool) {
    if (!target || target == owner) return;
    damage.can_revive = true;
    // The sign is kept, so a heal of -5 with 2 stacks becomes -10. Damage on a corpse is not
    // multiplied, though it too carries can_revive.
    if (target->dead && damage.amount < 0) damage.amount *= stacks;
}

void OverhealGainsBothShield::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if (report.overheal <= 0 || !target) return;
    target->GainShield(stacks, false);
    // Skipped when the owner overheals itself, which would otherwise earn the shield twice.
    if (target != owner && owner) owner->GainShield(stacks, false);
}

void Empath::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if (!owner || !target || target == owner || report.healing < 1) return;
    // The condition of ?: is the whole "number or percent" test; other data falls back to 1.0.
    const double fraction = data->type == RukObject::Type::Number || data->is_percent() ? data->get_percent_or(1.0) : 1.0;
    holy_heal(owner, owner, static_cast<int>(round_up(fraction * report.healing)));
}

void StatusOnHeal::OnDealtDamageReport(Character*, const DamageReport& report) {
    if (report.healing <= 0 || !report.damage) return;
    // Works by exclusion: a damage type not listed here, a newly added one included, applies the
    // list.
    switch (report.damage->type) {
        case damage_type::none:
        case damage_type::heal:
        case damage_type::regeneration:
        case damage_type::spell_cost:
        case damage_type::spawn: return;
        default: trigger_detail::apply_list(this, owner);
    }
}

// The size is taken without its sign, so a heal of -6 with a multiplier of 1.5 becomes 9 damage.
void HolyDamageBlessing::OnDealDamage(DamageInstance& damage, Character* target, bool) {
    if (!owner || !target || !damage.elements.has(Element::holy) || !owner->IsEnemy(target)) return;
    const RukObject& m = data->child("damage_multiplier");
    const double multiplier = m.type == RukObject::Type::Number ? m.get_number_or(1.0) : 1.0;
    damage.amount = static_cast<int32_t>(std::trunc(std::abs(static_cast<double>(damage.amount)) * multiplier));
    // Both evaluators go through the owner, so values in the status entries are worked out for the
    // owner and not the target.
    const auto ieval = [o = owner](const RukObject& v, int fallback, bool) { return o->deval_int(v, fallback); };
    const auto deval = [o = owner](const RukObject& v, double fallback, bool) { return o->deval(v, fallback); };
    for (const RukObject& entry : data->children)
        if (entry.name != "damage_multiplier")
            damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, owner->grid_object, ieval, deval));
    // Holy stays on the hit beside fire, so HolyDamageMultiplierBonus, sorted one place later,
    // still finds it.
    damage.elements.add(Element::fire);
}

void HolyDamageMultiplierBonus::OnDealDamage(DamageInstance& damage, Character*, bool) {
    // With copies of 1 and 2 stacks, the first to ask gets 3 and a factor of 4, turning 5 damage
    // into 20; the other gets 0 and a factor of 1, which changes nothing.
    const int64_t factor = 1 + int64_t{CombinedStackCount("same_type")};
    if (!damage.elements.has(Element::holy) || damage.amount <= 0) return;
    damage.amount = static_cast<int32_t>(std::clamp<int64_t>(int64_t{damage.amount} * factor, INT32_MIN, INT32_MAX));
}

void HealingAura::CharacterInAuraEndTurnQueued(Character* in_aura) {
    if (!owner || !in_aura) return;
    if (data->child("allies_only").get_bool_or(false) && !owner->IsAlly(in_aura)) {
        queued_hook_acted = false;
        return;
    }
    // Must be read before the heal, which may fill the character and hide that it was needed.
    queued_hook_acted = below_full_health(in_aura);
    // Always given: the heal itself caps what a whole character takes.
    holy_heal(owner, in_aura, stacks);
}

void IncreaseHealingSpellRange::OnRefreshAbility(Ability* ability) {
    if (!ability || ability->target_info.target_mode != abilities::TargetMode::tile) return;
    // Chosen by exclusion, so an ability with any icon not named below gains the range.
    const std::string icon = ability->GetTypeIcon();
    // Blows, spells that hurt and walks keep their reach.
    if (icon == "melee" || icon == "ranged" || icon == "magic" || icon == "movement") return;
    hold_add(ability->target_info.max_range, stacks);
}

}  // namespace brennic::passives
