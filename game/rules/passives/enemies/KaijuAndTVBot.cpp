#include "game/rules/passives/enemies/KaijuAndTVBot.h"

#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace kaiju_detail {

// The registry's marks of the displacement statuses, and of the charm and madness ones.
constexpr unsigned kKaijuDisplacementFlag = 0x200u;
constexpr unsigned kDisablerCharmFlag = 0x400u;
constexpr unsigned kDisablerMadnessFlag = 0x800u;

bool is_kaiju(const Character* c) { return c && c->has_tag("kaiju"); }

// The kinds of hit that stand for an ability's blow or spell.
bool kaiju_ability_hit(int32_t type) {
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 9:
        case 10:
        case 11:
        case 12: return true;
        default: return false;
    }
}

}  // namespace kaiju_detail

using namespace kaiju_detail;

void KaijuKnockbackImmune::OnInit() { active_while_dead = true; }

void KaijuKnockbackImmune::OnReceivedDamage(DamageInstance& damage, bool) {
    Character* from = damage.GetSourceCharacter();
    if (!is_kaiju(from)) damage.knockback = 0;
    if (damage.ability && kaiju_ability_hit(damage.type) && is_kaiju(from)) {
        damage.hit_animation_alt = "hitBig";
        damage.crit_chance = 1.0;
    }
    damage.can_revive = false;
}

void KaijuKnockbackImmune::OnReceiveStatus(Character* applier, std::string& name, int&, const RukObject*,
                                           DamageInstance*) {
    // A displacement that arrives with no one behind it is let through: nothing pushes then.
    if (applier && !is_kaiju(applier) && (get_status_flags(name) & kKaijuDisplacementFlag)) name = "None";
}

namespace tv_bot_detail {
bool attack_kind(const Ability& a) { return a.IsBasicAttack(false) || a.IsWeaponAbility() || a.IsTrinketAbility(); }
bool move_kind(const Ability& a) { return a.IsBasicMove(); }
bool spell_kind(const Ability& a) { return a.IsSpell(); }
}  // namespace tv_bot_detail

template <class Self, int32_t Id, bool (*Kind)(const Ability&)>
void TVBotDisable<Self, Id, Kind>::CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) {
    Character* bot = this->owner;
    if (!bot || !in_aura || !ability || !bot->IsEnemy(in_aura)) return;
    if (Kind(*ability)) ability->cost_info.cant_cast = true;
}

template class TVBotDisable<TVBotDisableAttack, class_id::TVBotDisableAttack, tv_bot_detail::attack_kind>;
template class TVBotDisable<TVBotDisableMove, class_id::TVBotDisableMove, tv_bot_detail::move_kind>;
template class TVBotDisable<TVBotDisableSpells, class_id::TVBotDisableSpells, tv_bot_detail::spell_kind>;

void ChanceToDisableActionsIfNotCharmed::OnTurnBegin() {
    // A value that is not a chance is reported by the reading and rolls with what it answers.
    const double chance = data ? data->get_percent() : 0.0;
    disabled = chance > random_unit(thread_random);
}

void ChanceToDisableActionsIfNotCharmed::OnRefreshAbility(Ability* ability) {
    Character* o = owner;
    if (!disabled || !o || !ability || ability == o->basic_move) return;
    bool charmed = false;
    o->for_each_passive([&](Passive* p) {
        if (charmed || !p || p->removed || !p->IsStatus()) return;
        const StatusRow* row = find_status_row(p->type_name());
        charmed = row && (row->flags & (kDisablerCharmFlag | kDisablerMadnessFlag)) != 0;
    });
    if (!charmed) ability->cost_info.cant_cast = true;
}

}  // namespace brennic::passives
