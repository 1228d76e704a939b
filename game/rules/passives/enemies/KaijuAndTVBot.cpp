/*
 * Sets the rules for fights with characters tagged "kaiju" and for passives that bar abilities.
 * The kaiju passives rewrite damage and statuses through references as they arrive. KaijuWinCon
 * waits for its buddy's death, then wins through one queued callback and keeps its owner from
 * lethal damage from that moment on. The disabling passives act when an ability is refreshed and
 * only ever set cant_cast, never clear it.
 */
#include "game/rules/passives/enemies/KaijuAndTVBot.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace kaiju_detail {

// The registry's marks of the displacement statuses, and of the charm and madness ones.
constexpr unsigned kKaijuDisplacementFlag = 0x200u;
constexpr unsigned kDisablerCharmFlag = 0x400u;
constexpr unsigned kDisablerMadnessFlag = 0x800u;

bool is_kaiju(const Character* c) { return c && c->has_tag("kaiju"); }


}  // namespace kaiju_detail

using namespace kaiju_detail;

void KaijuKnockbackImmune::OnInit() { active_while_dead = true; }

void KaijuKnockbackImmune::OnReceivedDamage(DamageInstance& damage, bool) {
    Character* from = damage.GetSourceCharacter();
    // Damage without a source character counts as not from a kaiju, so it too loses its knockback.
    if (!is_kaiju(from)) damage.knockback = 0;
    if (damage.ability && reaction_rules::blow_or_spell(damage.type) && is_kaiju(from)) {
        damage.hit_animation_alt = "hitBig";
        damage.crit_chance = 1.0;
    }
    damage.can_revive = false;
}

// A status is refused by changing the caller's name to "None"; displacements from a kaiju and
// statuses without the flag keep theirs.
void KaijuKnockbackImmune::OnReceiveStatus(Character* applier, std::string& name, int&, const RukObject*,
                                           DamageInstance*) {
    // A displacement that arrives with no one behind it is let through: nothing pushes then.
    if (applier && !is_kaiju(applier) && (get_status_flags(name) & kKaijuDisplacementFlag)) name = "None";
}

void KaijuWinCon::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (fired || !owner || !dead) return;
    if (!buddy && entity) buddy = entity->GetComponent<Buddy>();
    if (!buddy || !buddy->has_buddy || buddy->buddy.get() != dead) return;
    auto* control = owner->FindSceneComponent<battlefield::TurnControl>();
    if (!control) return;
    // Set only once the turn control is found, and before the callback runs: it blocks a second
    // win and makes damage non-lethal in the meantime.
    fired = true;
    PooledHandle<KaijuWinCon> self(this);
    control->QueueCallback([self] {
        if (KaijuWinCon* p = self.get()) p->win();
    });
}

void KaijuWinCon::win() {
    Character* o = owner;
    if (!o) return;
    // The owner may be dead by the time the callback runs, so it is brought back before it changes
    // form and plays its win.
    if (o->dead) o->Revive(0);
    if (FormChanger* forms = entity ? entity->GetComponent<FormChanger>() : nullptr)
        if (!forms->removed) forms->ChangeForm("Default", false);
    if (o->combat_animation_queue) o->combat_animation_queue->QueueAnimation("win", nullptr);
    o->weak_threshold = -1;
    if (director::QuilDirector* campaign = o->director ? director::QuilDirector::live(*o->director) : nullptr)
        if (campaign->progression && data && data->type == RukObject::Type::String) {
            std::string name = data->get_string_or("");
            // Goes through unsigned char, because std::tolower is undefined for negative char
            // values.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
            campaign->progression->winning_kaiju = name;
        }
    // Outside the campaign block, so the win holds in a battle without a campaign too.
    if (battlefield::Level* level = o->FindSceneComponent<battlefield::Level>()) level->forced_win = true;
}

void KaijuWinCon::OnReceivedDamage(DamageInstance& damage, bool) {
    if (fired) damage.non_lethal = true;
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

// Each class names its own test as a template argument; the body is in this file, so a new kind
// needs a line here as well.
template class TVBotDisable<TVBotDisableAttack, class_id::TVBotDisableAttack, tv_bot_detail::attack_kind>;
template class TVBotDisable<TVBotDisableMove, class_id::TVBotDisableMove, tv_bot_detail::move_kind>;
template class TVBotDisable<TVBotDisableSpells, class_id::TVBotDisableSpells, tv_bot_detail::spell_kind>;

void ChanceToDisableActionsIfNotCharmed::OnTurnBegin() {
    const bool readable = data && (data->type == RukObject::Type::Number || data->is_percent());
    if (!readable) {
        // A chance the data does not give leaves the passive inert, said once; the game goes on.
        if (!warned && owner)
            Logger::warning("ChanceToDisableActionsIfNotCharmed on " + owner->name + ": its data is not a chance", "data");
        warned = true;
        // The turn's roll is drawn all the same, so that the rolls after it stay where they were.
        random_unit(thread_random);
        disabled = false;
        return;
    }
    // With a chance of 0.25, a roll of 0.2 disables and one of 0.25 or more does not; the result
    // stands until the next turn begins.
    disabled = data->get_percent_or(0.0) > random_unit(thread_random);
}

void ChanceToDisableActionsIfNotCharmed::OnRefreshAbility(Ability* ability) {
    Character* o = owner;
    // The basic move is never barred here, whatever the roll.
    if (!disabled || !o || !ability || ability == o->basic_move) return;
    bool charmed = false;
    // Charm and madness are looked up at each refresh, not at the roll, so gaining or losing one
    // in mid-turn takes effect at the next refresh. Removed passives do not count.
    o->for_each_passive([&](Passive* p) {
        if (charmed || !p || p->removed || !p->IsStatus()) return;
        const StatusRow* row = find_status_row(p->type_name());
        charmed = row && (row->flags & (kDisablerCharmFlag | kDisablerMadnessFlag)) != 0;
    });
    if (!charmed) ability->cost_info.cant_cast = true;
}

}  // namespace brennic::passives
