// Passives that throw a new occupant onto the board when one thing happens to their owner: a hit
// it takes, its death, a kill of a tagged character it took part in, a jump attack's take-off.
// Every occupant is a character built by name; spawn_rules holds what the spawners share.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace spawn_rules {

// The thing's name from data[key]: one drawn element of a list when lists are allowed, the text
// of a plain value, else the fallback.
std::string thing_name(const RukObject* data, const char* key, bool lists_allowed, const char* fallback = "Flea");
// "chance" as a number or a percent text, 1 without it.
double chance(const RukObject& data);
// A count from an int, or from [lo, hi] drawn toward hi by positive luck; a list of another
// length counts as 1.
int count(const RukObject& value, int fallback, double luck);
// The spawned character turns away from the spawner: toward the cell from the spawner's cell
// nearest to it, one of the ways drawn when two (or four) are as good.
void face_away(Character* made, iVec2D cell, const Character& owner);
// The name after the owner's pre-spawn hook, built on a new entity of the spawner's scene; null
// while the scene shuts down or when nothing can be made of it.
Character* build(Passive& spawner, std::string name);
// Throws the new character from the owner onto the free cell nearest the owner's cells (any free
// cell of every layer for a pickup when `pickups_anywhere`), turns it away and marks the spawner
// as having acted; with no free cell the character is taken off the grid and false returned.
bool throw_near_owner(Passive& spawner, Character* made, bool pickups_anywhere);
// The data's "prevent_chain_tag" as text, empty without one.
std::string chain_tag(const RukObject& data);
// The tag on the character's current and base tag lists, hidden, once each.
void add_hidden_tag(Character* c, const std::string& tag);

}  // namespace spawn_rules

// Data: "object", "chance", "good", "melee_ability_only", "health_only", "shield_only",
// "spawn_on_death_hit", "coins", "consider_all_layers", "auto_cast".
class SpawnThingOnDamage
    : public DeriveComponentWithBoilerplate<SpawnThingOnDamage, Passive, class_id::SpawnThingOnDamage> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
};

// Data: "object", "additional_statuses".
class SpawnThingOnDeath
    : public DeriveComponentWithBoilerplate<SpawnThingOnDeath, Passive, class_id::SpawnThingOnDeath> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

// Data: "tag" (required), "count".
class SpawnRandomPickupsOnTaggedUnitKilled
    : public DeriveComponentWithBoilerplate<SpawnRandomPickupsOnTaggedUnitKilled, Passive,
                                            class_id::SpawnRandomPickupsOnTaggedUnitKilled> {
public:
    void OnKillAny(Character* victim) override;
};

// Data: the name of the character left on the take-off cell.
class JumpAttackLeaveBehind
    : public DeriveComponentWithBoilerplate<JumpAttackLeaveBehind, Passive, class_id::JumpAttackLeaveBehind> {
public:
    void OnJumpAttackTakeoff(Ability* ability) override;
};

}  // namespace brennic::passives
