// Flying bugs: bugs charmed or strengthened battle-wide, a lord of flies that turns food into allied
// flies and recruits the flying bugs of a won battle, the rot that breeds flies and draws bugs and
// worms, and the scaled allied fly an ability spawns.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// Tagged "bug", and flying by its definition's "properties".
bool is_flying_bug(const Character& c);

// Every flying bug fights on the owner's side (a boss fly alone); one steered by the player acts
// on its own.
class CharmAllFlies : public DeriveComponentWithBoilerplate<CharmAllFlies, Passive, class_id::CharmAllFlies> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
    TurnAction CharacterInAuraRequestAction(Character* in_aura) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
};

// Every flying bug's basic attack hits stacks harder.
class FlyDamageIncrease : public DeriveComponentWithBoilerplate<FlyDamageIncrease, Passive, class_id::FlyDamageIncrease> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
};

// When the battle is won, the food on the board becomes allied flies, and the flying bugs on the
// player's side are captured.
class DukeOfFlies : public DeriveComponentWithBoilerplate<DukeOfFlies, Passive, class_id::DukeOfFlies> {
public:
    void OnInit() override { active_while_dead = true; }
    // Heard only at the end of a won battle, after every character heard of the battle's end.
    void OnVictory() override;
};

// A fly at each of the owner's turn ends while it is on the board, a corpse too; bugs and worms
// go for it and their ability hits always land critically. A stack goes at each turn end unless
// kept.
class Rot : public DeriveComponentWithBoilerplate<Rot, Status, class_id::Rot> {
public:
    void OnInit() override;
    void OnTurnEndQueued() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    int SelfTauntPriority(Character* other) override;
    bool keep_stacks = false;
};

// The instant status "SpawnScaledRotFly": an allied fly for the source next to the target, bigger
// and tougher with the amount.
void spawn_scaled_rot_fly(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);

}  // namespace brennic::passives
