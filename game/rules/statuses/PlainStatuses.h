// The statuses of PlainStatuses.inc, and the application of any status by its name.
#pragma once

#include <string>

#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"

namespace brennic::passives {

// How long a plain status lasts.
enum class PlainStatusRule {
    // Until something takes it away.
    kept,
    // Loses a stack at the end of each owner turn that began with it (TickDown guarded).
    guarded_tick,
    // Loses a stack at the end of every owner turn, through the owner's animation queue.
    queued_plain_tick,
    // A negative amount makes it endless for good; otherwise it loses a stack at each turn end.
    plain_tick_unless_permanent,
    // Gone at the end of its owner's turn.
    gone_at_turn_end,
    // Gone as its owner's next turn begins.
    gone_at_turn_begin,
    // Kept through death and heard on the corpse; loses a stack as each owner turn begins, and
    // the owner's death leaves no injury.
    turn_begin_tick_through_death,
    // Goes at its owner's next idle moment: it never outlives the action that gave it.
    gone_at_idle_upkeep,
};

namespace plain_status_detail {
bool stands_on_glitch(const Character* c);
// The death being played leaves the owner no injury to carry out of the fight.
void leave_no_injury(Character* c);
}  // namespace plain_status_detail

#define QUILL_PLAIN_STATUS(Name, Id, Rule)                                                  \
    class Name : public DeriveComponentWithBoilerplate<Name, Status, Id> {                \
    public:                                                                                \
        static constexpr PlainStatusRule kRule = PlainStatusRule::Rule;                    \
        /* Set once the count has become endless (plain_tick_unless_permanent). */         \
        bool permanent = false;                                                            \
        void OnInit() override {                                                           \
            if constexpr (kRule == PlainStatusRule::turn_begin_tick_through_death)         \
                removed_on_death = false;                                                  \
        }                                                                                  \
        void OnTurnBegin() override {                                                      \
            if constexpr (kRule == PlainStatusRule::gone_at_turn_begin) Remove();          \
            if constexpr (kRule == PlainStatusRule::turn_begin_tick_through_death)         \
                TickDown(false);                                                           \
        }                                                                                  \
        void OnDeath(Character* killer, const KillerList* killers) override {              \
            passive_detail::ignore(killer, killers);                                       \
            if constexpr (kRule == PlainStatusRule::turn_begin_tick_through_death)         \
                plain_status_detail::leave_no_injury(owner);                               \
        }                                                                                  \
        void OnTurnEnd() override {                                                        \
            if constexpr (kRule == PlainStatusRule::gone_at_turn_end) Remove();            \
            if constexpr (kRule == PlainStatusRule::guarded_tick) TickDown(true);          \
            if constexpr (kRule == PlainStatusRule::plain_tick_unless_permanent)           \
                if (!permanent) TickDown(false);                                           \
        }                                                                                  \
        void OnIdleUpkeep() override {                                                     \
            if constexpr (kRule == PlainStatusRule::gone_at_idle_upkeep)                   \
                Remove();                                                                  \
            else                                                                           \
                Status::OnIdleUpkeep();                                                    \
        }                                                                                  \
        void OnTurnEndQueued() override {                                                  \
            if constexpr (kRule == PlainStatusRule::queued_plain_tick)                     \
                TickDown(false);                                                           \
            else                                                                           \
                Status::OnTurnEndQueued();                                                 \
        }                                                                                  \
        void OnStacksAdded(int added) override {                                           \
            if constexpr (kRule == PlainStatusRule::plain_tick_unless_permanent)           \
                if (stacks < 0 || permanent) {                                             \
                    stacks = -1;                                                           \
                    permanent = true;                                                      \
                }                                                                          \
            Status::OnStacksAdded(added);                                                  \
        }                                                                                  \
    };
#include "game/rules/statuses/PlainStatuses.inc"
#undef QUILL_PLAIN_STATUS

}  // namespace brennic::passives
