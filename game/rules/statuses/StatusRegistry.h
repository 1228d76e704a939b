// The status registry: every status name the game knows (792 of them), with its type, stack mode,
// default value, flag bits, icon record, the hooks that serve it on a hit and its hit-effect mark.
// The rows are one table, StatusTable.inc, fixed at build time and only read afterwards; a name is
// found through one hash lookup, and a status class finds its own row at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "game/rules/passives/PassiveTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// The four moments of a hit at which a status can act without being on a character, in the order
// of a row's hook owners.
enum class StatusHookKind : uint8_t { DamageInstance = 0, Tile = 1, KilledCharacter = 2, DamageReport = 3 };
inline constexpr int kStatusHookKinds = 4;

using StatusDamageInstanceHook = void (*)(DamageInstance& damage, Character* target, int stacks,
                                          const RukObject* data, bool speculative);
using StatusKilledCharacterHook = void (*)(DamageInstance& damage, Character* killed, int stacks,
                                           const RukObject* data, bool speculative);
using StatusTileHook = void (*)(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
using StatusDamageReportHook = void (*)(Character* source, Character* target, const DamageReport& report, int stacks,
                                        const RukObject* data);

struct StatusRow {
    std::string_view name;
    StatusType type;
    StackMode stack_mode;
    // The weight of one stack when the AI predicts what a hit does.
    double value;
    uint32_t flags;
    StatusIconInfo icon;
    // Per StatusHookKind, the class whose static hook of that kind serves the name; "_" for none.
    std::string_view hook_owner[kStatusHookKinds];
    // Belongs to the hit itself: a hit's statuses are stripped around it.
    bool hit_effect;

    constexpr bool has_hook_owner(StatusHookKind kind) const { return hook_owner[static_cast<int>(kind)] != "_"; }
};

inline constexpr StatusRow kStatusRows[] = {
#define QUILL_ICON(frame, negative, order, hide, threshold, merge, percent) \
    StatusIconInfo{frame, negative, order, (hide) != 0, threshold, merge, 0, (percent) != 0, false}
#define QUILL_STATUS(name, type, mode, value, flags, icon, damage, tile, killed, report, hit) \
    {#name, StatusType::type, StackMode::mode, value, flags, icon, {#damage, #tile, #killed, #report}, hit},
#include "game/rules/statuses/StatusTable.inc"
#undef QUILL_STATUS
#undef QUILL_ICON
};
inline constexpr size_t kStatusCount = std::size(kStatusRows);

namespace status_registry_detail {
constexpr bool rows_in_byte_order() {
    for (size_t i = 1; i < kStatusCount; ++i)
        if (!(kStatusRows[i - 1].name < kStatusRows[i].name)) return false;
    return true;
}
}  // namespace status_registry_detail
static_assert(status_registry_detail::rows_in_byte_order(), "StatusTable.inc must list each name once, in byte order");

// The row of a name known at compile time (a status class's own name), as its index in the table;
// kStatusCount when the name is not registered. By bisection over the sorted table.
constexpr size_t status_index_at_compile_time(std::string_view name) {
    size_t lo = 0, hi = kStatusCount;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (kStatusRows[mid].name < name)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < kStatusCount && kStatusRows[lo].name == name ? lo : kStatusCount;
}

// The row of a name at run time, one hash lookup; null, silently, for a name that is not registered.
const StatusRow* find_status_row(std::string_view name);
// The same lookup answering the row's index, kNoStatus for a name that is not registered: callers
// that keep tables of their own by row go straight to them.
inline constexpr uint32_t kNoStatus = UINT32_MAX;
uint32_t find_status_index(std::string_view name);

// The registry's lookups. A name that is not registered is reported ("NO STATUS NAMED " and the
// name, channel "construction") and answered with: type Neutral, stack mode NoInstance, value 0,
// flags 0, the no-icon record, not a hit effect. is_status never reports.
StatusType get_status_type(std::string_view name);
StackMode get_status_stackmode(std::string_view name);
bool is_status(std::string_view name);
double get_status_value(std::string_view name);
unsigned get_status_flags(std::string_view name);
// allow_missing silences the report, for callers that ask of names that need not be statuses.
StatusIconInfo get_status_icon(std::string_view name, bool allow_missing);
bool IsHitEffect(std::string_view name);

// The hooks of a status name at the four moments of a hit: the hook that serves the name, or
// nothing. A name that is not registered is reported and runs nothing. Arguments reach the hook
// unchanged, a null data pointer included.
void OnStatusAppliedToDamageInstance(std::string_view name, DamageInstance& damage, Character* target, int stacks,
                                     const RukObject* data, bool speculative);
void OnStatusKilledCharacter(std::string_view name, DamageInstance& damage, Character* killed, int stacks,
                             const RukObject* data, bool speculative);
void OnStatusAppliedToTile(std::string_view name, const DamageInstance& damage, iVec2D cell, int stacks,
                           const RukObject* data);
void OnStatusDamageReport(std::string_view name, Character* source, Character* target, const DamageReport& report,
                          int stacks, const RukObject* data);

// The classes named as hook owners whose hook of that kind is built (StatusHooks.inc); a row whose
// owner has none yet runs the shared empty hook. For the tests that list what is still to come.
bool status_hook_is_bound(std::string_view owner, StatusHookKind kind);

// Classification by name and amount, by the registry's type and flags: a negative amount swaps
// buff and debuff unless the status ignores the amount's sign.
bool IsBuffStatusName(std::string_view name, int amount);
bool IsDebuffStatusName(std::string_view name, int amount);
bool IsPurgeableStatusName(std::string_view name);
bool IsAmplifiableStatusName(std::string_view name);

}  // namespace brennic::passives
