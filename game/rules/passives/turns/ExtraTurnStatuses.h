// Extra turns one character grants another: the statuses that grant them, the limiter that
// remembers who was granted them this round, and what the AI's preview of such a hit makes of it.
#pragma once

#include <span>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// The characters its owner granted extra turns this round: in the first list those the preview
// must no longer grant one (it counts as a loss), in the second those it may grant again without
// gain. Both lists are emptied when the round ends.
class ExtraTurnAILimiter
    : public DeriveComponentWithBoilerplate<ExtraTurnAILimiter, Passive, class_id::ExtraTurnAILimiter> {
public:
    void OnRoundEnd() override {
        first.clear();
        second.clear();
    }
    bool in_first(const Character* c) const { return holds(first, c); }
    bool in_second(const Character* c) const { return holds(second, c); }

    std::vector<PooledHandle<Character>> first;
    std::vector<PooledHandle<Character>> second;

private:
    static bool holds(const std::vector<PooledHandle<Character>>& list, const Character* c);
};

// Both characters carry a limiter afterwards; the granter's records the receiver (never itself):
// in the first list unless second_list asks for the second and the receiver is not there yet.
void LinkExtraTurnAILimiters(Character* granter, Character* receiver, bool second_list);

// The preview's view of a hit that grants extra turns (the turns themselves come when the status
// lands), and of a flat AI bonus.
struct TakeExtraTurn {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};
struct AlliesTakeExtraTurn {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};
struct FlatAIBonus {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// The statuses that grant the turns when they land.
std::span<const InstantEffect> extra_turn_effects();

}  // namespace brennic::passives
