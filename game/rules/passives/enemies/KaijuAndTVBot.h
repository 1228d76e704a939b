// Giant monsters that only their own kind can push around, the TV bot whose presence switches off
// one kind of ability of all its foes, and a per-turn chance to be unable to act at all.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"

namespace brennic::passives {

// Only a hitter tagged "kaiju" pushes the owner, moves it by a displacement status, or gets the
// big hit it lands with an ability: a sure crit and the "hitBig" reaction. No hit revives it.
class KaijuKnockbackImmune
    : public DeriveComponentWithBoilerplate<KaijuKnockbackImmune, Passive, class_id::KaijuKnockbackImmune> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnReceiveStatus(Character* applier, std::string& name, int& amount, const RukObject* status_data,
                         DamageInstance* damage) override;
};

// When the owner's buddy, its rival, dies, the owner wins the battle: back on its feet in its
// default form, playing "win", and the kaiju the data names is the one the house remembers. From
// then on no hit can kill it.
class KaijuWinCon : public DeriveComponentWithBoilerplate<KaijuWinCon, Passive, class_id::KaijuWinCon> {
public:
    // It hears the rival's fall even when both fell in one exchange.
    void OnInit() override { active_while_dead = true; }
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void win();
    bool fired = false;
    const Buddy* buddy = nullptr;
};

namespace tv_bot_detail {
bool attack_kind(const Ability& a);
bool move_kind(const Ability& a);
bool spell_kind(const Ability& a);
}  // namespace tv_bot_detail

// Battle-wide: every refreshed ability of the kind, of each enemy of the standing bot, cannot be
// cast until it is refreshed again.
template <class Self, int32_t Id, bool (*Kind)(const Ability&)>
class TVBotDisable : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override { this->RegisterGlobal(); }
    void CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) override;
};
// Basic attacks, weapon and trinket abilities.
class TVBotDisableAttack
    : public TVBotDisable<TVBotDisableAttack, class_id::TVBotDisableAttack, tv_bot_detail::attack_kind> {};
class TVBotDisableMove : public TVBotDisable<TVBotDisableMove, class_id::TVBotDisableMove, tv_bot_detail::move_kind> {};
class TVBotDisableSpells
    : public TVBotDisable<TVBotDisableSpells, class_id::TVBotDisableSpells, tv_bot_detail::spell_kind> {};

// The data's chance, drawn once at each of the owner's turn beginnings, that it can do nothing but
// move this turn; a charmed or maddened owner always acts.
class ChanceToDisableActionsIfNotCharmed
    : public DeriveComponentWithBoilerplate<ChanceToDisableActionsIfNotCharmed, Passive,
                                            class_id::ChanceToDisableActionsIfNotCharmed> {
public:
    void OnTurnBegin() override;
    void OnRefreshAbility(Ability* ability) override;
    bool disabled = false;
    bool warned = false;
};

}  // namespace brennic::passives
