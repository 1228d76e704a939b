// The data designer's simplest trigger tool: the data names the statuses, the class names the
// moment (the owner spawns, a turn or round begins or ends, it dodges, kills, crits, is healed or
// hurt, casts a spell ...). The plain triggers are one table (TriggerStatusPassives.inc); those
// that count, remember or check the turn that passed have classes of their own below.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace trigger_detail {
// The kinds of attacks, abilities and collisions.
bool attack_kind(int32_t type);
// A cast that counts: not a repeat another passive made.
bool counted(const Ability* ability);
// The status list of the passive (its data's "statuses", else the data) to the target, with
// the owner as source.
void apply_list(Passive* p, Character* target, int multiplier = 1, int context = 0,
                const std::vector<std::string>* excluded = nullptr);
}  // namespace trigger_detail

#define QUILL_STATUS_TRIGGER(Name, Hook, Params, Condition, Target)                         \
    class Name : public DeriveComponentWithBoilerplate<Name, Passive, class_id::Name> {     \
    public:                                                                                 \
        void Hook Params override {                                                         \
            if (Condition) trigger_detail::apply_list(this, Target);                        \
        }                                                                                   \
    };
#include "game/rules/passives/triggers/TriggerStatusPassives.inc"
#undef QUILL_STATUS_TRIGGER

// At each of its owner's turn begins, through the owner's animation queue (a pause follows).
class StatusEachTurnBegin : public DeriveComponentWithBoilerplate<StatusEachTurnBegin, Passive, class_id::StatusEachTurnBegin> {
public:
    void OnTurnBeginQueued() override;
};

// Set-up alone: the list lands once, and the passive goes.
class ApplyStatuses : public DeriveComponentWithBoilerplate<ApplyStatuses, Passive, class_id::ApplyStatuses> {
public:
    void OnInit() override;
};

// Only at the end of a turn that began with it: a copy given during a turn waits for the next.
class StatusEachTurnEndIfEnabledAtStartOfTurn
    : public DeriveComponentWithBoilerplate<StatusEachTurnEndIfEnabledAtStartOfTurn, Passive,
                                            class_id::StatusEachTurnEndIfEnabledAtStartOfTurn> {
public:
    void OnTurnBegin() override;
    void OnTurnEnd() override;
    int64_t turn_entry_at_begin = -1;

private:
    int64_t current_entry() const;
};

// The n-th turn end of its owner applies the list n times.
class StatusEachTurnEndForEachTurn
    : public DeriveComponentWithBoilerplate<StatusEachTurnEndForEachTurn, Passive, class_id::StatusEachTurnEndForEachTurn> {
public:
    void OnTurnEndQueued() override;
    int32_t turn_ends = 0;
};

// Every "turns" (1 by default) turn begins, or turn ends, of the owner.
class StatusEveryXTurnBegins
    : public DeriveComponentWithBoilerplate<StatusEveryXTurnBegins, Passive, class_id::StatusEveryXTurnBegins> {
public:
    void OnTurnBeginQueued() override;
    int32_t turn_counter = 0;
};
class StatusEveryXTurnEnds : public DeriveComponentWithBoilerplate<StatusEveryXTurnEnds, Passive, class_id::StatusEveryXTurnEnds> {
public:
    void OnTurnEndQueued() override;
    int32_t turn_counter = 0;
};

// Data: "status" (a class name), "consume", "animation" and the list; at each turn begin, when
// the owner has a passive of that class.
class StatusEachTurnBeginIfHasStatus
    : public DeriveComponentWithBoilerplate<StatusEachTurnBeginIfHasStatus, Passive, class_id::StatusEachTurnBeginIfHasStatus> {
public:
    void OnTurnBeginQueued() override;
};

// The checks at the end of the owner's turn: what it did not do, or what it has left.
enum class TurnEndCheck { didnt_move, didnt_act, unused_move_points, unused_act_points };

// The value the check found (0 when it fails): the context the list's amounts see.
int turn_end_check_value(const Character* owner, TurnEndCheck check);

template <class Self, int32_t Id, TurnEndCheck Check>
class TurnEndCheckPassive : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnTurnEndQueued() override {
        const int n = turn_end_check_value(this->owner, Check);
        if (n <= 0) {
            this->queued_hook_acted = false;
            return;
        }
        const bool points = Check == TurnEndCheck::unused_move_points || Check == TurnEndCheck::unused_act_points;
        trigger_detail::apply_list(this, this->owner, 1, points ? n : 0);
    }
    bool IsActive() override { return turn_end_check_value(this->owner, Check) > 0; }
};

class StatusIfDidntMove : public TurnEndCheckPassive<StatusIfDidntMove, class_id::StatusIfDidntMove, TurnEndCheck::didnt_move> {};
class StatusIfDidntAct : public TurnEndCheckPassive<StatusIfDidntAct, class_id::StatusIfDidntAct, TurnEndCheck::didnt_act> {};
class StatusIfUnusedMovePoints
    : public TurnEndCheckPassive<StatusIfUnusedMovePoints, class_id::StatusIfUnusedMovePoints, TurnEndCheck::unused_move_points> {};
class StatusIfUnusedActPoints
    : public TurnEndCheckPassive<StatusIfUnusedActPoints, class_id::StatusIfUnusedActPoints, TurnEndCheck::unused_act_points> {};

// Its stacks as damage to the owner after a turn without an ability other than the basic move
// and attack.
class DamageIfDidntAct : public DeriveComponentWithBoilerplate<DamageIfDidntAct, Passive, class_id::DamageIfDidntAct> {
public:
    void OnTurnEndQueued() override;
    bool IsActive() override;
};

// "even_if_dead": the list lands at the battle's end even on a dead owner.
class StatusOnBattleEnd : public DeriveComponentWithBoilerplate<StatusOnBattleEnd, Passive, class_id::StatusOnBattleEnd> {
public:
    void OnInit() override;
    void OnBattleEnd() override;
};

// Given after the battle began, it applies the list; in every case it goes at once.
class StatusIfBattleAlreadyBegan
    : public DeriveComponentWithBoilerplate<StatusIfBattleAlreadyBegan, Passive, class_id::StatusIfBattleAlreadyBegan> {
public:
    void OnInit() override;
};

// At the battle's start, to every ally of the owner but itself.
class StatusAlliesOnBattleStart
    : public DeriveComponentWithBoilerplate<StatusAlliesOnBattleStart, Passive, class_id::StatusAlliesOnBattleStart> {
public:
    void OnBattleStart() override;
};

// Applies after a spell of the owner has completed, so the statuses land after its effects; a
// spell repeated in one cast applies once, at the last completion.
class StatusAfterCastSpell : public DeriveComponentWithBoilerplate<StatusAfterCastSpell, Passive, class_id::StatusAfterCastSpell> {
public:
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    bool spell_cast_seen = false;
};

// Casts of abilities with the data's "tag" ("exclude_basicattack" leaves basic attacks out).
class StatusOnUseAbilityWithTag
    : public DeriveComponentWithBoilerplate<StatusOnUseAbilityWithTag, Passive, class_id::StatusOnUseAbilityWithTag> {
public:
    void OnCastAbility(Ability* ability) override;
};

// Casts of abilities that cost exactly "mana" (1 by default).
class StatusOnUseAbilityWithManaCost
    : public DeriveComponentWithBoilerplate<StatusOnUseAbilityWithManaCost, Passive, class_id::StatusOnUseAbilityWithManaCost> {
public:
    void OnCastAbility(Ability* ability) override;
};

// Casts of abilities whose hit carries the data's "element".
class StatusOnUseElementAbility
    : public DeriveComponentWithBoilerplate<StatusOnUseElementAbility, Passive, class_id::StatusOnUseElementAbility> {
public:
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    int32_t element = 0;
};

// A hit taken whole by the divine shield: the list with its amounts times the hit's.
class ScaledStatusOnHolyShieldBlock
    : public DeriveComponentWithBoilerplate<ScaledStatusOnHolyShieldBlock, Passive, class_id::ScaledStatusOnHolyShieldBlock> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
};

// Mana spent: the list with its amounts times the cost.
class ScaledStatusOnSpendMana
    : public DeriveComponentWithBoilerplate<ScaledStatusOnSpendMana, Passive, class_id::ScaledStatusOnSpendMana> {
public:
    void OnSpendMana(Ability* ability, int& cost) override;
};

// While enabled, the owner keeps one extra turn queued at the end of each round; disabled, the
// extra turn it queued goes again.
class TogglableRoundEndExtraTurn
    : public DeriveComponentWithBoilerplate<TogglableRoundEndExtraTurn, Passive, class_id::TogglableRoundEndExtraTurn> {
public:
    void OnInit() override;
    void OnRoundBegin() override;
    void on_enable() override;
    void on_disable() override;
    int32_t extra_turn_id = -1;
    // Matches no round: the first queueing always counts as a new round's.
    int32_t extra_turn_round = -10;

private:
    void ensure_queued();
};

}  // namespace brennic::passives
