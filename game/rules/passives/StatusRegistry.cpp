/*
 * Answers what a status name means and runs the hooks bound to it. Names are hashed to a row
 * number, and that number indexes both kStatusRows and a parallel array of hook pointers, so one
 * lookup serves the properties and the hooks. Both structures are built together on the first
 * lookup, when each row's hook owners are matched against the list of bound hooks. The property
 * getters fall back to neutral answers for an unknown name, and the OnStatus functions do nothing
 * for one.
 */
#include "game/rules/passives/StatusRegistry.h"

#include <cstring>
#include <string>
#include <vector>

#include "game/rules/passives/Status.h"
#include "game/rules/passives/SpawnHitEffects.h"
#include "game/rules/passives/MetronomeStatuses.h"
#include "game/rules/passives/StatusHookClasses.h"

#include "util/diagnostics/Logger.h"

namespace brennic::passives {

namespace {

// The hooks built so far, by owner class and kind (StatusHooks.inc). A family that gives a name its
// hook adds its line there; every other row runs nothing at that moment.
struct BoundHook {
    // Views the text of the owner's class name as StatusHooks.inc spells it; a row's hook_owner
    // must match it exactly.
    std::string_view owner;
    StatusHookKind kind;
    // Only the pointer that belongs to `kind` is set; the other three stay null.
    StatusDamageInstanceHook damage_instance = nullptr;
    StatusTileHook tile = nullptr;
    StatusKilledCharacterHook killed_character = nullptr;
    StatusDamageReportHook damage_report = nullptr;
};

// The kind written in StatusHooks.inc is pasted into the macro name, which picks the field to
// fill. The initialisers are positional, so the leading nullptrs must follow the field order of
// BoundHook.
const std::vector<BoundHook> kBoundHooks = {
#define QUILL_STATUS_HOOK(owner, kind) QUILL_BIND_##kind(owner),
#define QUILL_BIND_DamageInstance(owner) {#owner, StatusHookKind::DamageInstance, &owner::OnAppliedToDamageInstance}
#define QUILL_BIND_Tile(owner) {#owner, StatusHookKind::Tile, nullptr, &owner::OnAppliedToTile}
#define QUILL_BIND_KilledCharacter(owner) {#owner, StatusHookKind::KilledCharacter, nullptr, nullptr, &owner::OnKilledCharacter}
#define QUILL_BIND_DamageReport(owner) {#owner, StatusHookKind::DamageReport, nullptr, nullptr, nullptr, &owner::OnDamageReport}
#include "game/rules/passives/StatusHooks.inc"
#undef QUILL_BIND_DamageInstance
#undef QUILL_BIND_Tile
#undef QUILL_BIND_KilledCharacter
#undef QUILL_BIND_DamageReport
#undef QUILL_STATUS_HOOK
};

// Owner and kind must both match, since one owner may have hooks of several kinds. The scan is
// linear, which is cheap enough because the hooks run from the pointers stored in Index and not
// through here.
const BoundHook* bound(std::string_view owner, StatusHookKind kind) {
    for (const BoundHook& h : kBoundHooks)
        if (h.kind == kind && h.owner == owner) return &h;
    return nullptr;
}

// What a row calls at each moment: its owner's bound hook, or nothing.
struct RowHooks {
    StatusDamageInstanceHook damage_instance = nullptr;
    StatusTileHook tile = nullptr;
    StatusKilledCharacterHook killed_character = nullptr;
    StatusDamageReportHook damage_report = nullptr;
};

// The names by their hash: an open-addressed table of row numbers, a quarter full, so a lookup is
// one short hash, usually one slot, and one compare of the whole name.
class NameTable {
public:
    NameTable() {
        // Row 0 is a real row, so zeroed slots would read as taken; every slot needs the empty
        // mark before the first insertion.
        for (uint32_t& slot : slots_) slot = kEmpty;
        for (uint32_t i = 0; i < kStatusCount; ++i) {
            size_t at = slot_of(kStatusRows[i].name);
            while (slots_[at] != kEmpty) at = (at + 1) & kMask;
            // A collision moves to the next free slot, wrapping from 4095 to 0. find must step the
            // same way, or it would miss displaced names.
            slots_[at] = i;
        }
    }
    // The row of the name, or kEmpty.
    uint32_t find(std::string_view name) const {
        // The loop has no count of its own: it ends because at least three quarters of the slots
        // stay empty.
        for (size_t at = slot_of(name);; at = (at + 1) & kMask) {
            const uint32_t row = slots_[at];
            if (row == kEmpty) return kEmpty;
            const std::string_view held = kStatusRows[row].name;
            // Different names can share a slot, so the full text decides. Sizes are compared
            // first, which keeps memcmp within both names.
            if (held.size() == name.size() && std::memcmp(held.data(), name.data(), name.size()) == 0) return row;
        }
    }
    static constexpr uint32_t kEmpty = UINT32_MAX;

private:
    static constexpr size_t kSlots = 4096;
    // Wraps an index by masking, which works only while kSlots is a power of two.
    static constexpr size_t kMask = kSlots - 1;
    static_assert(kSlots >= 4 * kStatusCount);
    // The length and the first and last eight bytes: names that share all three still land, one
    // slot further on.
    static size_t slot_of(std::string_view name) {
        // Zeroed because a name shorter than eight bytes fills only part of head and none of tail.
        uint64_t head = 0, tail = 0;
        const size_t n = name.size();
        if (n >= 8) {
            std::memcpy(&head, name.data(), 8);
            // For 8 to 15 bytes this overlaps head: with ten bytes, tail starts at the third.
            std::memcpy(&tail, name.data() + n - 8, 8);
        } else {
            std::memcpy(&head, name.data(), n);
        }
        uint64_t h = head * 0x9E3779B97F4A7C15ULL ^ tail * 0xC2B2AE3D27D4EB4FULL ^ n;
        h ^= h >> 31;
        // Shifting a 64-bit product right by 52 leaves its top 12 bits, 0 to 4095, exactly the
        // range of kSlots. A larger table needs a smaller shift, or its upper slots would never be
        // a starting point.
        return static_cast<size_t>(h * 0x9E3779B97F4A7C15ULL >> 52) & kMask;
    }
    uint32_t slots_[kSlots];
};

// hooks[i] belongs to kStatusRows[i], so the row number found by name serves for both.
struct Index {
    NameTable by_name;
    RowHooks hooks[kStatusCount];

    Index() {
        for (uint32_t i = 0; i < kStatusCount; ++i) {
            const StatusRow& row = kStatusRows[i];
            // hook_owner is indexed by the numeric value of the kind, so the order of
            // StatusHookKind and of that array must agree. A row may name a different owner for
            // each kind.
            auto hook = [&](StatusHookKind kind) { return bound(row.hook_owner[static_cast<int>(kind)], kind); };
            if (const BoundHook* h = hook(StatusHookKind::DamageInstance)) hooks[i].damage_instance = h->damage_instance;
            if (const BoundHook* h = hook(StatusHookKind::Tile)) hooks[i].tile = h->tile;
            if (const BoundHook* h = hook(StatusHookKind::KilledCharacter)) hooks[i].killed_character = h->killed_character;
            if (const BoundHook* h = hook(StatusHookKind::DamageReport)) hooks[i].damage_report = h->damage_report;
        }
    }
};

// Built on first use, before any battle asks; read only afterwards, so readers need no lock.
const Index& index() {
    // The language constructs this once even if several threads arrive together. It copies out of
    // kBoundHooks, so that list must be constructed before the first call.
    static const Index built;
    return built;
}

// `at` is written only when the name is found; on a miss the caller's value stays as it was.
const StatusRow* lookup(std::string_view name, uint32_t* at = nullptr) {
    const uint32_t row = index().by_name.find(name);
    if (row == NameTable::kEmpty) return nullptr;
    if (at) *at = row;
    return &kStatusRows[row];
}

// Warns on every miss, not just the first for a name. Callers that merely test a name use lookup
// instead.
const StatusRow* lookup_or_report(std::string_view name, uint32_t* at = nullptr) {
    const StatusRow* row = lookup(name, at);
    if (!row) Logger::warning("NO STATUS NAMED " + std::string(name), "construction");
    return row;
}

}  // namespace

const StatusRow* find_status_row(std::string_view name) { return lookup(name); }

StatusType get_status_type(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row ? row->type : StatusType::Neutral;
}

StackMode get_status_stackmode(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    // NoInstance for an unknown name, so the answer never suggests an instance to stack onto.
    return row ? row->stack_mode : StackMode::NoInstance;
}

bool is_status(std::string_view name) { return lookup(name) != nullptr; }

double get_status_value(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row ? row->value : 0.0;
}

unsigned get_status_flags(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row ? row->flags : 0u;
}

StatusIconInfo get_status_icon(std::string_view name, bool allow_missing) {
    // allow_missing only silences the warning; an unknown name gets the default no-icon record
    // either way.
    const StatusRow* row = allow_missing ? lookup(name) : lookup_or_report(name);
    return row ? row->icon : StatusIconInfo{};
}

bool IsHitEffect(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row && row->hit_effect;
}

void OnStatusAppliedToDamageInstance(std::string_view name, DamageInstance& damage, Character* target, int stacks,
                                     const RukObject* data, bool speculative) {
    uint32_t at = 0;
    // The early return matters: `at` is still 0 after a miss, and going on would run the hook of
    // row 0.
    if (!lookup_or_report(name, &at)) return;
    // A known name with no hook of this kind passes silently.
    if (StatusDamageInstanceHook hook = index().hooks[at].damage_instance) hook(damage, target, stacks, data, speculative);
}

void OnStatusKilledCharacter(std::string_view name, DamageInstance& damage, Character* killed, int stacks,
                             const RukObject* data, bool speculative) {
    uint32_t at = 0;
    if (!lookup_or_report(name, &at)) return;
    if (StatusKilledCharacterHook hook = index().hooks[at].killed_character) hook(damage, killed, stacks, data, speculative);
}

void OnStatusAppliedToTile(std::string_view name, const DamageInstance& damage, iVec2D cell, int stacks,
                           const RukObject* data) {
    uint32_t at = 0;
    if (!lookup_or_report(name, &at)) return;
    if (StatusTileHook hook = index().hooks[at].tile) hook(damage, cell, stacks, data);
}

void OnStatusDamageReport(std::string_view name, Character* source, Character* target, const DamageReport& report,
                          int stacks, const RukObject* data) {
    uint32_t at = 0;
    if (!lookup_or_report(name, &at)) return;
    if (StatusDamageReportHook hook = index().hooks[at].damage_report) hook(source, target, report, stacks, data);
}

// Asks about an owner class, not a status name, and so skips the name table and gives no warning.
bool status_hook_is_bound(std::string_view owner, StatusHookKind kind) { return bound(owner, kind) != nullptr; }

bool IsBuffStatusName(std::string_view name, int amount) {
    const StatusRow* row = lookup_or_report(name);
    if (!row) return false;
    // Zero counts as positive. An amount of -2 turns a Debuff name into a buff, unless the flag
    // makes the type alone decide. Neutral and Instant names are never buffs, whatever the amount.
    if (amount >= 0 || (row->flags & Status::IgnoresAmountSign)) return row->type == StatusType::Buff;
    return row->type == StatusType::Debuff;
}

bool IsDebuffStatusName(std::string_view name, int amount) {
    const StatusRow* row = lookup_or_report(name);
    if (!row) return false;
    // Mirrors IsBuffStatusName: the same amount and flag test, with the two types exchanged, so a
    // name is never both at once.
    if (amount >= 0 || (row->flags & Status::IgnoresAmountSign)) return row->type == StatusType::Debuff;
    return row->type == StatusType::Buff;
}

bool IsPurgeableStatusName(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    // Either flag alone is enough to refuse. The amount plays no part, as buffs and debuffs both
    // qualify.
    return row && !(row->flags & (Status::Unpurgeable | Status::Unstrippable)) &&
           (row->type == StatusType::Buff || row->type == StatusType::Debuff);
}

bool IsAmplifiableStatusName(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row && !(row->flags & Status::NotAmplifiable) &&
           (row->type == StatusType::Buff || row->type == StatusType::Debuff);
}

}  // namespace brennic::passives
