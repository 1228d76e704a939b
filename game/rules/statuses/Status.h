// The base of every status: a passive applied by name to a character, usually by another (its
// source), that counts stacks. It does not tick down by itself; families share the tick-down rule
// through TickDown. Statuses land through apply_status_as (ApplyStatus.h), which runs the
// receiving and applying characters' redirect hooks first (OnAppliedStatusCallback).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/HeldInt.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// A stack count moved by `change`: like health and coins it saturates at the int range, so that
// stacking onto a huge count never wraps a buff into a debuff.
inline int32_t saturated_stacks(int32_t count, int64_t change) { return held(int64_t{count} + change); }

class Status : public DeriveComponentWithBoilerplate<Status, Passive, 1831> {
public:
    using StatusType = passives::StatusType;
    using StackMode = passives::StackMode;
    // The bits of a status's flag word in the registry.
    enum StatusFlag : uint32_t {
        AffectsInanimate = 0x0001,
        Unpurgeable = 0x0002,
        NotAmplifiable = 0x0004,
        IgnoresAmountSign = 0x0008,
        LuckOpposesSource = 0x0010,
        Unstrippable = 0x0020,
        AffectsStatic = 0x0040,
        CrowdControl = 0x0080,
        CrowdControlWhenNegative = 0x0100,
        Displaces = 0x0200,
        Charms = 0x0400,
        Maddens = 0x0800,
        Stuns = 0x1000,
        GrantsExtraTurn = 0x2000,
        RemovesTarget = 0x4000,
    };

    Status();

    // The set-up of a newly created status; refused (destroyed at once, before any sound or
    // OnStacksAdded) on a dead owner or one immune to one of the status's elements.
    void init(int new_stacks, const RukObject* init_data, Character* applied_by) override;
    void init(const RukObject* init_data) override;
    void init(int new_stacks, const RukObject* init_data, bool run_on_init) override;
    StatusIconInfo get_icon_info() override;
    void OnOwnerDeath() override;
    DamageInstance MakeDamageInstance(int amount, Character* constructor, bool skip_construct) override;

    virtual void OnStacksAdded(int added) { passive_detail::ignore(added); }
    virtual void OnStacksRemoved(int removed_stacks) { passive_detail::ignore(removed_stacks); }

    void SetStacks(int n, Character* new_source);
    // The count moved after the set-up: the owner's abilities, which may scale with it, re-read
    // their data at their next use. Called by the shared routines that move a count (stacking,
    // setting, taking stacks away, the count effects).
    void stacks_moved();
    // The count went up or down by `n` (not 0): the abilities told, then the status's hook.
    void stacks_added(int n) {
        stacks_moved();
        OnStacksAdded(n);
    }
    void stacks_removed(int n) {
        stacks_moved();
        OnStacksRemoved(n);
    }
    void RemoveStacks(int n);
    void SubtractStacks(int n, bool remove_at_zero);
    // The shared tick-down of statuses that last a number of turns: one stack goes (at most what
    // is left), and the status goes at 0; a negative count stays. Guarded, it acts only when the
    // owner's turn began with the status present (or its data said "tickdown_this_turn").
    void TickDown(bool guarded);
    // An elite's buff: the status is no longer removed when its owner dies, and one that was rests
    // while the owner is dead instead.
    void make_permanent();

    // The character that applied the status last; null once it is gone.
    Character* get_source() const { return source.get(); }
    void set_source(Character* c) { source = PooledHandle<Character>(c); }

    bool refused() const { return destroyed; }

    PooledHandle<Character> source;
    uint64_t reserved_a = 0;
    uint64_t reserved_b = 0;
    bool removed_on_death = true;
    // Applied as a separate instance: later amounts of its class never stack onto it.
    bool separate = false;

private:
    void play_apply_sound();
};

// Classification of a passive, by the registry's type and flags of its name: false (0) when it is not a status.
bool IsBuffStatus(const Passive* p);
bool IsDebuffStatus(const Passive* p);
bool IsPurgeableStatus(const Passive* p);
unsigned GetStatusFlags(const Passive* p);

// Before a status lands: the target's passives hear OnReceiveStatus, then the source's
// OnApplyStatus, in their list order, until one sets the name to "None". They may rename and
// rescale the status in place.
void OnAppliedStatusCallback(Character* source, Character* target, std::string& status_name, int& stacks,
                             const RukObject* status_data, DamageInstance* damage);
// The applier's half alone: its passives' OnApplyStatus, until one sets the name to "None".
void OnOutgoingStatusCallback(Character* source, Character* target, std::string& status_name, int& stacks,
                              const RukObject* status_data, DamageInstance* damage);

}  // namespace brennic::passives
