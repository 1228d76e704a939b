// The base of every status: a passive applied by name to a character, usually by another (its
// source), that counts stacks. It does not tick down by itself; families share the tick-down rule
// through TickDown. Statuses land through apply_status_as (ApplyStatus.h), which runs the
// receiving and applying characters' redirect hooks first (OnAppliedStatusCallback).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// What the status registry says of a name: type 0 buff, 1 debuff, higher neither; flag bits
// 0x02 and 0x20 not purgeable, 0x04 not amplifiable, 0x08 the sign of the amount does not flip
// buff and debuff, 0x10 the source's luck works against landing; the status bar's icon frame.
struct StatusProperties {
    int32_t type = 2;
    uint32_t flags = 0;
    int32_t icon_frame = -1;
};

// Installed by the status registry. Until it is, every name is unknown: the lookups below report
// "NO STATUS NAMED " with the name and answer a status that is neither buff nor debuff.
inline const StatusProperties* (*status_properties_of)(std::string_view name) = nullptr;
StatusProperties find_status_properties(std::string_view name);

// A stack count moved by `change`: like health and coins it saturates at the int range, so that
// stacking onto a huge count never wraps a buff into a debuff.
inline int32_t saturated_stacks(int32_t count, int64_t change) {
    const int64_t sum = static_cast<int64_t>(count) + change;
    return static_cast<int32_t>(sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : sum);
}

class Status : public DeriveComponentWithBoilerplate<Status, Passive, 1831> {
public:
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
    void RemoveStacks(int n);
    void SubtractStacks(int n, bool remove_at_zero);
    // The shared tick-down of statuses that last a number of turns: one stack goes (at most what
    // is left), and the status goes at 0; a negative count stays. Guarded, it acts only when the
    // owner's turn began with the status present (or its data said "tickdown_this_turn").
    void TickDown(bool guarded);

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

// Classification by name and amount, by the registry's type and flags.
bool IsBuffStatusName(std::string_view name, int amount);
bool IsDebuffStatusName(std::string_view name, int amount);
bool IsPurgeableStatusName(std::string_view name);
bool IsAmplifiableStatusName(std::string_view name);
// The same for a passive: false (0) when it is not a status.
bool IsBuffStatus(const Passive* p);
bool IsDebuffStatus(const Passive* p);
bool IsPurgeableStatus(const Passive* p);
unsigned GetStatusFlags(const Passive* p);

// Before a status lands: the target's passives hear OnReceiveStatus, then the source's
// OnApplyStatus, in their list order, until one sets the name to "None". They may rename and
// rescale the status in place.
void OnAppliedStatusCallback(Character* source, Character* target, std::string& status_name, int& stacks,
                             const RukObject* status_data, DamageInstance* damage);

}  // namespace brennic::passives
