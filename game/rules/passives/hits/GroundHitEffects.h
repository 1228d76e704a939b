// Hit effects that act on the ground of the hit cell (creep, water, quakes, traps, splashes), on
// the hit's amount by arithmetic or distance, and on the item whose ability made a kill: the owners
// of the static hooks StatusHooks.inc binds by name. Every ground effect works on the grid of the
// hit's source; a hit without a source changes nothing.
#pragma once

#include <cstdint>

#include "game/rules/passives/PassiveTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

#define QUILL_GROUND_HOOK_OWNER(Owner)                                                                           \
    struct Owner {                                                                                               \
        static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data); \
    };
// The hit cell's ground turns to creep.
QUILL_GROUND_HOOK_OWNER(SpawnCreep)
// The ground within `stacks` steps (at most 20) turns to water.
QUILL_GROUND_HOOK_OWNER(AOEPuddle)
// Each ground tile within the data's "radius" steps quakes with the data's "chance".
QUILL_GROUND_HOOK_OWNER(QuakeAreaChance)
// The traps of the hit cell leave the board.
QUILL_GROUND_HOOK_OWNER(DeleteTraps)
// Every character within `stacks` steps that is no ally of the hit's source, nor stunned nor
// immobile, walks (when its turn queue reaches it) as near to the hit cell as its basic move goes,
// when that is nearer than it stands, and then faces the cell.
QUILL_GROUND_HOOK_OWNER(ForceMoveNonAlliesInRangeTowardsTile)
// `stacks` small rocks thrown onto the hit cell, or, when a character stands where the hit was
// aimed, onto the nearest open cell on the far side of it; none the hit itself strikes.
QUILL_GROUND_HOOK_OWNER(SpawnRock)
#undef QUILL_GROUND_HOOK_OWNER

// Splash hits of `stacks` damage queued on the cells around the hit cell (the four beside it; the
// big splash also the four two steps away and the four corners), carrying the hit's other effects,
// elements, knockback and damage id, each pushing outward. A cell already awaiting a splash gets
// no second one.
template <bool Big> struct Splash {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};
struct SplashDamage : Splash<false> {};
struct BigSplashDamage : Splash<true> {};

// A trap of the class laid on the hit cell. An owned trap takes the side of the hit's source
// character and remembers it as its owner; a trap laid "on a miss" only comes where the hit found
// no character.
enum class TrapKind : uint8_t { Damage, Snare, Bear, Web };
enum class TrapSide : uint8_t { Owned, Neutral };
template <TrapKind Kind, TrapSide Side, bool OnMissOnly> struct TrapLayer {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};
struct SpawnDamageTrap : TrapLayer<TrapKind::Damage, TrapSide::Owned, false> {};
struct SpawnSnareTrap : TrapLayer<TrapKind::Snare, TrapSide::Owned, false> {};
struct SpawnBearTrap : TrapLayer<TrapKind::Bear, TrapSide::Owned, false> {};
struct SpawnWebTrap : TrapLayer<TrapKind::Web, TrapSide::Owned, false> {};
struct SpawnNeutralWebTrap : TrapLayer<TrapKind::Web, TrapSide::Neutral, false> {};
struct SpawnBearTrapOnMiss : TrapLayer<TrapKind::Bear, TrapSide::Owned, true> {};
struct SpawnNeutralWebTrapOnMiss : TrapLayer<TrapKind::Web, TrapSide::Neutral, true> {};
// A plain trap whose graphic the data names, passing on the hit's amount, elements and every other
// effect of the hit.
struct SpawnCustomTrap {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};
// A real kill by a character pops the corpse and lays the killer's bear trap on the hit cell.
struct SpawnBearTrapIfHitKills {
    static void OnKilledCharacter(DamageInstance& damage, Character* killed, int stacks, const RukObject* data,
                                  bool speculative);
};

// The hit deals as much as its target's health has divisors; a prime health with two stacks
// refunds the spell's mana to its caster once the hit is dealt (MathRefund).
struct Math {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};
struct MathRefund {
    static void OnDamageReport(Character* source, Character* target, const DamageReport& report, int stacks,
                               const RukObject* data);
};
// The hit weakens with its distance from the cell its ability was aimed at.
struct DamageDistanceAOEFalloff {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};
// The hit burns and counts as an explosion.
struct ExplosionIfHitSomething {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// A real kill made with an item's ability raises that item's aux counter, or mends it.
struct IncreaseItemAuxOnKill {
    static void OnKilledCharacter(DamageInstance& damage, Character* killed, int stacks, const RukObject* data,
                                  bool speculative);
};
// Only in predictions, between two cats: a theft the hit could make weighs as a debuff, when the
// target wears a stealable piece of a kind the data names ("head", "face", "neck", "weapon",
// "trinket"; "armor" for the three armour kinds; anything else for all five) in a slot the thief
// has free.
struct StealEquipment {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};
struct RepairOnKill {
    static void OnKilledCharacter(DamageInstance& damage, Character* killed, int stacks, const RukObject* data,
                                  bool speculative);
};

}  // namespace brennic::passives
