// The passives of the campaign's tutorial battles: the battle-wide listener that carries a
// battle's decisions, turns, deaths and hits to the tutorial's driver, and the two rigs that
// bend a tutorial battle's rules for the player's cats (they cannot lose it, and their first
// random stat gain is strength).
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/field/GlobalModifier.h"

namespace brennic::battlefield {
class TutorialBattleEvents;
}  // namespace brennic::battlefield

namespace brennic::passives {

// A party cat in the tutorial's sense: its definition says it is the player's and it has a cat
// of the house bound.
bool tutorial_party_cat(const Character* c);

class CombatTutorialDriverEventListener
    : public DeriveComponentWithBoilerplate<CombatTutorialDriverEventListener, GlobalModifier,
                                            class_id::CombatTutorialDriverEventListener> {
public:
    void OnInit() override;
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
    void CharacterInAuraBeginTurn(Character* in_aura) override;

    // Set by the driver that made it; lives as long as the battle.
    battlefield::TutorialBattleEvents* driver = nullptr;
};

// The owner cannot be killed while it is the last party cat standing (at level 2: never), a hit
// at 1 health or less then misses, and its corpse cannot be destroyed.
class TutorialRigCantLose
    : public DeriveComponentWithBoilerplate<TutorialRigCantLose, Passive, class_id::TutorialRigCantLose> {
public:
    void OnInit() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

// The owner's first "RandomStatUp" becomes "StrengthUp": the tutorial's lesson about stats sees
// the same stat every time.
class TutorialRigFirstRandomStat
    : public DeriveComponentWithBoilerplate<TutorialRigFirstRandomStat, Passive, class_id::TutorialRigFirstRandomStat> {
public:
    void OnReceiveStatus(Character* applier, std::string& status_name, int& amount, const RukObject* status_data,
                         DamageInstance* damage) override;
    bool used = false;
};

}  // namespace brennic::passives
