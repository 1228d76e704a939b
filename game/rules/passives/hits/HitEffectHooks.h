// Hit effects that act on the hit itself or answer its report, without ever lying on a character:
// the owners of the static hooks StatusHooks.inc binds by name. Each changes the damage instance
// that carries it while the receiver walks the hit's effects (its amount, crit chance, knockback,
// flags, elements or effect list), or, once the hit is dealt, heals or feeds its dealer from what
// the report says it did.
#pragma once

#include "game/rules/passives/PassiveTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

#define QUILL_DAMAGE_INSTANCE_HOOK_OWNER(Owner)                                                              \
    struct Owner {                                                                                           \
        static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks,         \
                                              const RukObject* data, bool speculative);                      \
    };
#define QUILL_DAMAGE_REPORT_HOOK_OWNER(Owner)                                                                \
    struct Owner {                                                                                           \
        static void OnDamageReport(Character* source, Character* target, const DamageReport& report, int stacks, \
                                   const RukObject* data);                                                   \
    };

// Flags and numbers of the hit.
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(Piercing)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(NonLethal)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(Knockback)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(SetKnockback)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(RemoveKnockback)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(KnockbackDirectionIsFacingDirection)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(RandomKnockbackDirection)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(RandomKnockback)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(FlatBackstabDamage)
// A backstab pierces, bleeds or poisons (and pierces).
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(BackstabsPierce)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(BackstabsBleed)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(BackstabsPoison)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(RebukeDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(BonusDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(BonusCritChance)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(CapDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(OverrideDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(RandomBonusDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(RNGCannonRandomDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(HealPercentMaxHP)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(DamageBasedOnMissingHealth)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(BonusDamageBasedOnMana)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(BonusDamageBasedOnDistance)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(DistanceBonusDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(ShadowCrit)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(ContextualHeal)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(DamageOrHealConditionally)
// Elements and effects of the hit.
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(AddElement)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(AddElementOnConnect)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(ClearNegativeEffects)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(IgnoreBuffs)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(IgnoreDebuffs)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(IgnoreSelf)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(IgnoreDamage)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(XIsTargetHealth)
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(MergeDamageInstance)
// The leeches' hit: its blood flies back into its source. Serves every leech name.
QUILL_DAMAGE_INSTANCE_HOOK_OWNER(FlatLeech)

// What the dealt hit did feeds its dealer.
QUILL_DAMAGE_REPORT_HOOK_OWNER(Leech)
QUILL_DAMAGE_REPORT_HOOK_OWNER(LeechPercent)
QUILL_DAMAGE_REPORT_HOOK_OWNER(FlatLeechIfDamaged)
QUILL_DAMAGE_REPORT_HOOK_OWNER(ManaLeech)
QUILL_DAMAGE_REPORT_HOOK_OWNER(RemoteLeech)
QUILL_DAMAGE_REPORT_HOOK_OWNER(RemoteFlatLeech)
QUILL_DAMAGE_REPORT_HOOK_OWNER(OverHealToShield)
QUILL_DAMAGE_REPORT_HOOK_OWNER(OverHealToStatuses)
QUILL_DAMAGE_REPORT_HOOK_OWNER(ApplyStatusIfCrit)

#define QUILL_TILE_HOOK_OWNER(Owner)                                                                          \
    struct Owner {                                                                                           \
        static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data); \
    };
// The ground of the hit cell, on the grid of the hit's source.
QUILL_TILE_HOOK_OWNER(SpawnFlames)
#undef QUILL_TILE_HOOK_OWNER

#undef QUILL_DAMAGE_INSTANCE_HOOK_OWNER
#undef QUILL_DAMAGE_REPORT_HOOK_OWNER

// A real kill by a character lands the data's statuses on the killer itself.
struct ApplyToSourceOnKill {
    static void OnKilledCharacter(DamageInstance& damage, Character* killed, int stacks, const RukObject* data,
                                  bool speculative);
};

}  // namespace brennic::passives
