#include "game/rules/statuses/StatusRegistry.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

#include "game/rules/statuses/Status.h"
#include "game/rules/passives/hits/SpawnHitEffects.h"
#include "game/rules/passives/reactions/MetronomeStatuses.h"
#include "game/rules/statuses/StatusHookClasses.h"
#include "game/rules/passives/hits/ConditionalStatuses.h"
#include "game/rules/passives/hits/HitEffectHooks.h"
#include "game/rules/passives/turns/ExtraTurnStatuses.h"
#include "game/rules/passives/hits/GroundHitEffects.h"
#include "game/rules/passives/damage/Explosions.h"
#include "game/rules/passives/hits/ChainedHitEffects.h"
#include "game/rules/passives/movement/DelayedWind.h"
#include "game/rules/passives/looks/ShowEffects.h"
#include "game/rules/passives/reactions/WatchTowerStatuses.h"
#include "game/rules/passives/bosses/BossCountdownStatuses.h"
#include "game/rules/statuses/instant/SwallowWhole.h"

#include "util/diagnostics/Logger.h"

namespace brennic::passives {

namespace {

// The hooks built so far, by owner class and kind (StatusHooks.inc). A family that gives a name its
// hook adds its line there; every other row runs nothing at that moment.
struct BoundHook {
    std::string_view owner;
    StatusHookKind kind;
    StatusDamageInstanceHook damage_instance = nullptr;
    StatusTileHook tile = nullptr;
    StatusKilledCharacterHook killed_character = nullptr;
    StatusDamageReportHook damage_report = nullptr;
};

std::vector<BoundHook> with_conditionals(std::vector<BoundHook> hooks) {
    for (const ConditionalHookBinding& c : conditional_hooks())
        hooks.push_back({c.name, StatusHookKind::DamageInstance, c.hook});
    return hooks;
}

// The conditionals come from their own table, one row per name.
const std::vector<BoundHook> kBoundHooks = with_conditionals({
#define QUILL_STATUS_HOOK(owner, kind) QUILL_BIND_##kind(owner),
#define QUILL_BIND_DamageInstance(owner) {#owner, StatusHookKind::DamageInstance, &owner::OnAppliedToDamageInstance}
#define QUILL_BIND_Tile(owner) {#owner, StatusHookKind::Tile, nullptr, &owner::OnAppliedToTile}
#define QUILL_BIND_KilledCharacter(owner) {#owner, StatusHookKind::KilledCharacter, nullptr, nullptr, &owner::OnKilledCharacter}
#define QUILL_BIND_DamageReport(owner) {#owner, StatusHookKind::DamageReport, nullptr, nullptr, nullptr, &owner::OnDamageReport}
#include "game/rules/statuses/StatusHooks.inc"
#undef QUILL_BIND_DamageInstance
#undef QUILL_BIND_Tile
#undef QUILL_BIND_KilledCharacter
#undef QUILL_BIND_DamageReport
#undef QUILL_STATUS_HOOK
});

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

// The names by their hash: an open-addressed table of row numbers, built while compiling, under
// two fifths full. A name is read as two words that between them hold all of its bytes up to 16
// (the first and last eight, or four, or the first, middle and last byte); the slot holds the row,
// the row's words and length decide the match, and only a name longer than 16 compares the bytes
// in between. Applying a status by name does this lookup every time, so it must cost next to
// nothing beside the application itself.
struct NameKey {
    uint64_t head = 0;
    uint64_t tail = 0;
    uint64_t size = 0;
};

static_assert(std::endian::native == std::endian::little, "the words of a name are read little-endian");

constexpr uint64_t bytes_le(const char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

constexpr NameKey key_of(std::string_view name) {
    const char* p = name.data();
    const size_t n = name.size();
    NameKey k;
    k.size = n;
    if (std::is_constant_evaluated()) {
        if (n >= 8) {
            k.head = bytes_le(p, 8);
            k.tail = bytes_le(p + n - 8, 8);
        } else if (n >= 4) {
            k.head = bytes_le(p, 4) | bytes_le(p + n - 4, 4) << 32;
        } else if (n > 0) {
            k.head = bytes_le(p, 1) | bytes_le(p + n / 2, 1) << 8 | bytes_le(p + n - 1, 1) << 16;
        }
        return k;
    }
    if (n >= 8) {
        std::memcpy(&k.head, p, 8);
        std::memcpy(&k.tail, p + n - 8, 8);
    } else if (n >= 4) {
        uint32_t a = 0, b = 0;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        k.head = a | static_cast<uint64_t>(b) << 32;
    } else if (n > 0) {
        k.head = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) |
                 static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                 static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    return k;
}

class NameTable {
public:
    constexpr NameTable() {
        for (uint16_t& slot : slots_) slot = kFree;
        for (uint32_t i = 0; i < kStatusCount; ++i) {
            const std::string_view name = kStatusRows[i].name;
            keys_[i] = key_of(name);
            size_t at = slot_of(keys_[i]);
            size_t probe = 1;
            while (slots_[at] != kFree) at = (at + 1) & kMask, ++probe;
            slots_[at] = static_cast<uint16_t>(i);
            if (probe > longest_probe) longest_probe = probe;
        }
    }
    // The row of the name, or kEmpty.
    uint32_t find(std::string_view name) const {
        if (name.size() > 16) return find_long(name);
        const NameKey k = key_of(name);
        for (size_t at = slot_of(k);; at = (at + 1) & kMask) {
            const uint16_t row = slots_[at];
            if (row == kFree) return kEmpty;
            const NameKey& held = keys_[row];
            if (held.head == k.head && held.tail == k.tail && held.size == k.size) return row;
        }
    }
    static constexpr uint32_t kEmpty = UINT32_MAX;

private:
    // A name longer than its two words also compares the bytes between them. Out of the way of the
    // short names, whose lookup then calls nothing and saves no registers.
    [[gnu::noinline]] uint32_t find_long(std::string_view name) const {
        const NameKey k = key_of(name);
        for (size_t at = slot_of(k);; at = (at + 1) & kMask) {
            const uint16_t row = slots_[at];
            if (row == kFree) return kEmpty;
            const NameKey& held = keys_[row];
            if (held.head == k.head && held.tail == k.tail && held.size == k.size &&
                std::memcmp(kStatusRows[row].name.data() + 8, name.data() + 8, k.size - 16) == 0)
                return row;
        }
    }
    static constexpr size_t kSlots = 2048;
    static constexpr size_t kMask = kSlots - 1;
    static constexpr uint16_t kFree = UINT16_MAX;
    static_assert(kSlots >= 2 * kStatusCount && kStatusCount < kFree);
    static constexpr size_t slot_of(const NameKey& k) {
        // One multiply after another: the top bits of the last product mix every bit of both words.
        const uint64_t h = ((k.head + k.size) ^ k.tail * 0xC2B2AE3D27D4EB4FULL) * 0x9E3779B97F4A7C15ULL;
        return static_cast<size_t>(h >> 53) & kMask;
    }
    uint16_t slots_[kSlots] = {};
    NameKey keys_[kStatusCount];

public:
    // The most slots a registered name's lookup reads.
    size_t longest_probe = 0;
};

constexpr NameTable kNames{};
static_assert(kNames.longest_probe <= 12, "the names' hash clusters: lookups would read long runs of slots");

struct Index {
    RowHooks hooks[kStatusCount];

    Index() {
        for (uint32_t i = 0; i < kStatusCount; ++i) {
            const StatusRow& row = kStatusRows[i];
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
    static const Index built;
    return built;
}

const StatusRow* lookup(std::string_view name, uint32_t* at = nullptr) {
    const uint32_t row = kNames.find(name);
    if (row == NameTable::kEmpty) return nullptr;
    if (at) *at = row;
    return &kStatusRows[row];
}

const StatusRow* lookup_or_report(std::string_view name, uint32_t* at = nullptr) {
    const StatusRow* row = lookup(name, at);
    if (!row) Logger::warning("NO STATUS NAMED " + std::string(name), "construction");
    return row;
}

}  // namespace

const StatusRow* find_status_row(std::string_view name) { return lookup(name); }

uint32_t find_status_index(std::string_view name) {
    const uint32_t row = kNames.find(name);
    return row == NameTable::kEmpty ? kNoStatus : row;
}

StatusType get_status_type(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row ? row->type : StatusType::Neutral;
}

StackMode get_status_stackmode(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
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
    if (!lookup_or_report(name, &at)) return;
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

bool status_hook_is_bound(std::string_view owner, StatusHookKind kind) { return bound(owner, kind) != nullptr; }

bool IsBuffStatusName(std::string_view name, int amount) {
    const StatusRow* row = lookup_or_report(name);
    if (!row) return false;
    if (amount >= 0 || (row->flags & Status::IgnoresAmountSign)) return row->type == StatusType::Buff;
    return row->type == StatusType::Debuff;
}

bool IsDebuffStatusName(std::string_view name, int amount) {
    const StatusRow* row = lookup_or_report(name);
    if (!row) return false;
    if (amount >= 0 || (row->flags & Status::IgnoresAmountSign)) return row->type == StatusType::Debuff;
    return row->type == StatusType::Buff;
}

bool IsPurgeableStatusName(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row && !(row->flags & (Status::Unpurgeable | Status::Unstrippable)) &&
           (row->type == StatusType::Buff || row->type == StatusType::Debuff);
}

bool IsAmplifiableStatusName(std::string_view name) {
    const StatusRow* row = lookup_or_report(name);
    return row && !(row->flags & Status::NotAmplifiable) &&
           (row->type == StatusType::Buff || row->type == StatusType::Debuff);
}

}  // namespace brennic::passives
