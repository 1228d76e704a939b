// Hits that leave something behind, and statuses that make things appear around or in place of
// whoever they land on: coins knocked out or bounced back toward the attacker, rocks, objects and
// dust clouds on the hit cell, food from a cleaved foe, a clone or pickups knocked loose, coins
// scattered a few cells off, and characters replaced by an object, another character or rocks.
//
// The tile, damage-report, kill and damage-instance hooks are bound by StatusHooks.inc; the
// handlers of the instant names run from the instant effects' table. Every new character comes
// through the lob and spawn helpers (Lobbing.h) and records the hit's id, so the hit that made it
// does not strike it.
#pragma once

#include <string>

#include "game/rules/passives/PassiveTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::battlefield {
class TacticsGrid;
}  // namespace brennic::battlefield

namespace brennic::passives {

// --- Tile hooks ---------------------------------------------------------------------------------
#define QUILL_SPAWN_TILE_HOOK(owner) \
    struct owner { static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data); };
// A coin of the stacks' value lands behind whoever was hit (on the cell itself when it is empty).
QUILL_SPAWN_TILE_HOOK(SpawnCoin)
// A coin, an object, a rock or a hot rock flies back toward the attacker.
QUILL_SPAWN_TILE_HOOK(BounceCoin)
QUILL_SPAWN_TILE_HOOK(BounceObject)
QUILL_SPAWN_TILE_HOOK(BounceRock)
QUILL_SPAWN_TILE_HOOK(BounceHotRock)
// The named object on the hit cell: whoever stands there, only on a cell without characters, or
// only on a cell without any occupant that has a character.
QUILL_SPAWN_TILE_HOOK(ObjectOnHit)
QUILL_SPAWN_TILE_HOOK(ObjectOnHitEmpty)
QUILL_SPAWN_TILE_HOOK(ObjectOnHitFullyEmpty)
// A new dust cloud replaces whatever gas stood on the cell.
QUILL_SPAWN_TILE_HOOK(DustOnHit)
// A small rock on a cell without a blocker, sent flying along the hit.
QUILL_SPAWN_TILE_HOOK(SendRock)
// The hit cell's ground turns to brambles; flowers bloom on it (bloom first, then flowers unless
// some already grow there).
QUILL_SPAWN_TILE_HOOK(BramblesOnHit)
QUILL_SPAWN_TILE_HOOK(FlowersOnHit)
#undef QUILL_SPAWN_TILE_HOOK

// Food (cooked when the target burns, poisoned for zombies), scrap for shield lost and a blessing
// for a divine shield broken, each thrown behind the target.
struct Cleave {
    static void OnDamageReport(Character* source, Character* target, const DamageReport& report, int stacks,
                               const RukObject* data);
};
// A kill leaves the named thing (food by default) on the nearest free cell; the corpse pops.
struct SpawnThingIfHitKills {
    static void OnKilledCharacter(DamageInstance& damage, Character* killed, int stacks, const RukObject* data,
                                  bool speculative);
};

// --- Damage-instance hooks (what the AI is told the hit does) ---------------------------------
struct Imprison {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};
struct ScatterHeldCoin {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};
struct WaggleClone {
    static void OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int stacks, const RukObject* data,
                                          bool speculative);
};

// --- Instant handlers, as the instant effects' table runs them ---------------------------------
namespace spawn_effects {
void knock_out_coin(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void knock_out_pickups(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void knock_out_clone(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void coin_toss_bounce(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void object_on_hit_character(DamageInstance* damage, Character* target, Character* source, int amount,
                             const RukObject& data);
void imprison(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void scatter_held_coin(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void scatter_random_pickups(DamageInstance* damage, Character* target, Character* source, int amount,
                            const RukObject& data);
void scatter_coins(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void waggle_clone(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void pop_and_spawn(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void break_into_rocks(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);

// A cell a few steps from `centre` for a scattered drop: a Manhattan distance of 2 to 4 drawn
// from the rules stream (up to ten tries for a cell on the board, then the board's edge), and
// from there the nearest free cell, where occupants of the shared pickup type do not block.
// (-1, -1) when the board is full.
iVec2D scatter_point(battlefield::TacticsGrid& grid, iVec2D centre, int32_t shared_pickup_type);
}  // namespace spawn_effects

}  // namespace brennic::passives
