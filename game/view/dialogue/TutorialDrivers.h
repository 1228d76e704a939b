// The components that tie the tutorial guide to a running battle or to the house: each listens
// for the screens' "TutorialNotify" events and passes them on to the guide's waits. Which of the
// guide's sequences a driver starts at which point of a fight belongs to the drivers' step logic,
// which this build does not have yet: a driver here relays the events, keeps what the battle tells
// it, resets the current character's turn and answers whether the turn may end (always).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Events.h"
#include "game/rules/battlefield/TurnAction.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::dialogue {

class Tutorial;

class CombatTutorialDriver : public DeriveComponentWithBoilerplate<CombatTutorialDriver, Component, 547> {
public:
    CombatTutorialDriver();

    // The set-up the subclasses share: the campaign's guide, or the driver's entity goes.
    void init();
    void update() override;

    // Reacts to the battle and starts the guide's sequences (the step logic of each fight).
    virtual void TutorialStep() {}
    // A copy of each turn action decided in the battle.
    virtual void OnTurnAction(const battlefield::TurnAction& action) { last_action = action; }
    // A character from the battle's per-character hook.
    virtual void OnCharacter(characters::Character* character);
    virtual void OnCharacterDied(characters::Character* /*character*/) {}
    // "act", "move" or "both": the current character gets those points of its turn back.
    virtual void ResetTurn(const std::string& what);
    virtual void ForceCurrentCatUseAbility(const std::string& /*ability*/) {}
    virtual bool MayEndTurn() { return true; }

    // The guide's "TutorialNotify" wait.
    void OnTutorialNotify(const char* text);
    Tutorial* live_guide() const;

    PooledHandle<Tutorial> guide;
    EventListener notify_listener;
    battlefield::TurnAction last_action;
    uint32_t character_flags = 0;
    PooledHandle<characters::Character> remembered;
    int32_t counter = 0;
};

class CombatTutorialDriver_FirstFight
    : public DeriveComponentWithBoilerplate<CombatTutorialDriver_FirstFight, CombatTutorialDriver, 551> {
public:
    std::vector<PooledHandle<characters::Character>> rigged;
};

class CombatTutorialDriver_BossFight
    : public DeriveComponentWithBoilerplate<CombatTutorialDriver_BossFight, CombatTutorialDriver, 550> {
public:
    std::vector<PooledHandle<characters::Character>> rigged;
};

class CombatTutorialDriver_BeaniesFinalInstructions
    : public DeriveComponentWithBoilerplate<CombatTutorialDriver_BeaniesFinalInstructions, CombatTutorialDriver, 549> {
public:
    // Puts a use of the current character's ability of that name at the front of the battle's queue.
    void ForceCurrentCatUseAbility(const std::string& ability) override;

    bool first_flag = false;
    bool second_flag = false;
    PooledHandle<characters::Character> remembered_character;
};

class HouseTutorialDriver : public DeriveComponentWithBoilerplate<HouseTutorialDriver, Component, 1102> {
public:
    HouseTutorialDriver();
    // Takes the campaign's guide.
    void init();
    // The wait the text answers; the boxes of the house start their explanation once.
    void OnTutorialNotify(const char* text, cats::CatData* cat);

    // Declared in this order so that "TutorialNotifyCat" leaves first.
    EventListener notify_listener;
    EventListener notify_cat_listener;
    PooledHandle<Tutorial> guide;
    int32_t step = 0;
    bool first_flag = false;
    bool second_flag = false;
    cats::CatData* stray = nullptr;
    cats::CatData* kitten = nullptr;
};

// The first live driver of the class in the director's scenes, in their order (scenes being torn
// down skipped); null when none.
CombatTutorialDriver* first_combat_driver(Director& director);
HouseTutorialDriver* first_house_driver(Director& director);

}  // namespace brennic::dialogue
