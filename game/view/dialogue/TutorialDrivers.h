// The components that tie the tutorial guide to a running battle or to the house: each listens
// for the screens' "TutorialNotify" events and passes them on to the guide's waits, and decides
// which of the guide's sequences starts when, by watching the battle (whose turn it is, what the
// player chose, whom a hit struck, who died, where the cats stand) or the house. While the guide
// speaks in a battle, the battle runs at normal speed and waits; a driver may refuse the player's
// end of turn while a lesson is open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Events.h"
#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/battlefield/TurnAction.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::characters {
class Character;
}  // namespace brennic::characters
namespace brennic::battlefield {
class TurnControl;
}  // namespace brennic::battlefield

namespace brennic::dialogue {

class Tutorial;

// A piece waiting to be played: its sequence key, the lesson step it opens (0 leaves the step
// alone) and the cat it talks about.
struct PendingTutorialPiece {
    std::string key;
    int32_t step = 0;
    cats::CatData* subject = nullptr;
};

class CombatTutorialDriver : public DeriveComponentWithBoilerplate<CombatTutorialDriver, Component, 547>,
                             public battlefield::TutorialBattleEvents {
public:
    CombatTutorialDriver();

    // The set-up the subclasses share: the campaign's guide and the battle's listener, or the
    // driver's entity goes.
    void init();
    void update() override;

    // Every frame the battle is idle: the lesson's step logic.
    virtual void IdleUpdate() {}
    void OnPlayerDecision(const battlefield::TurnAction& action) override { last_decision = action; }
    void OnCharacterBeginTurn(characters::Character* character) override;
    void OnCharacterDies(characters::Character* /*dead*/) override {}
    void NoteHit(characters::Character* struck) override { last_hit = PooledHandle<characters::Character>(struck); }
    bool CriticalsBarred() const override { return false; }
    // "act", "move" or "both": the current character gets those points of its turn back (and,
    // for "move", walks back to where its turn began).
    virtual void ResetTurn(const std::string& what);
    virtual void ForceCurrentCatUseAbility(const std::string& /*ability*/) {}
    virtual bool MayEndTurn() { return true; }

    // The guide's "TutorialNotify" wait.
    void OnTutorialNotify(const char* text);
    Tutorial* live_guide() const;
    // The guide speaks with the mouse locked: the battlefield sees no pointer.
    bool PointerParked() const;
    battlefield::TurnControl* turn_control() const;
    characters::Character* current_character() const;
    // Starts the guide's sequence of that key, marked, when nothing else plays and it has not
    // played yet.
    bool play(const std::string& key, cats::CatData* subject = nullptr);

    PooledHandle<Tutorial> guide;
    EventListener notify_listener;
    battlefield::TurnAction last_decision;
    iVec2D turn_start_cell{0, 0};
    PooledHandle<characters::Character> last_hit;
    int32_t cat_turns = 0;

protected:
    // The cat's-turn wait and the pending pieces, at the start of an idle update; `entered` is
    // told the step of the piece that starts.
    void run_pending(int32_t* entered);
    void QueuePiece(const std::string& key, int32_t step, cats::CatData* subject) { pending.push_back({key, step, subject}); }
    // A party cat's death is told when nothing else plays.
    void queue_cat_death(characters::Character* dead);
    std::vector<PendingTutorialPiece> pending;
};

enum class FirstFightStep : int32_t {
    Idle = 0,
    MeleeMove = 1,
    AttackRat = 2,
    RangedEarly = 3,
    RangedTomTom = 4,
    RangedAfterRoll = 5,
    MeleeSpit = 6,
    OutOfActions = 7,
};

// The tutorial's first battle: a melee cat and a ranged cat against a rat and TomTom, led
// through a move, an attack, a roll, a ranged attack and a spit, each checked for whom it struck.
class CombatTutorialDriver_FirstFight
    : public DeriveComponentWithBoilerplate<CombatTutorialDriver_FirstFight, CombatTutorialDriver, 551> {
public:
    void init();
    void update() override;
    void IdleUpdate() override;
    void OnCharacterDies(characters::Character* dead) override { queue_cat_death(dead); }
    bool CriticalsBarred() const override { return true; }
    bool MayEndTurn() override;
    void GuideRangedCat();

    PooledHandle<characters::Character> melee_cat, ranged_cat, rat, tomtom;
    FirstFightStep step = FirstFightStep::Idle;
    bool melee_attack_rat_shown = false;
    bool out_of_actions_shown = false;
    bool end_turn_taught = false;

private:
    void check_decision(FirstFightStep old, abilities::Ability* used);
    bool play_step(const std::string& key, FirstFightStep entered, cats::CatData* subject = nullptr);
};

// Every other battle of the tutorial adventure: the cats cannot lose, the boss is introduced, and
// a cat that ends its turn with something still to hit is told so once.
class CombatTutorialDriver_BossFight
    : public DeriveComponentWithBoilerplate<CombatTutorialDriver_BossFight, CombatTutorialDriver, 550> {
public:
    void init();
    // The boss's theme steps down to its quiet layer while the guide speaks.
    void update() override;
    void IdleUpdate() override;
    void OnCharacterBeginTurn(characters::Character* character) override;
    void OnCharacterDies(characters::Character* dead) override { queue_cat_death(dead); }
    bool MayEndTurn() override;
};

class CombatTutorialDriver_BeaniesFinalInstructions
    : public DeriveComponentWithBoilerplate<CombatTutorialDriver_BeaniesFinalInstructions, CombatTutorialDriver, 549> {
public:
    static constexpr const char* kNukeItem = "Nuke";
    static constexpr const char* kChild = "TheChild";
    // The lines of the last fight, which play again at every attempt at it.
    static const std::vector<std::string>& lines();

    // Only a battle a party cat brings the Nuke to is driven; its lines are forgotten first.
    void init();
    // While the guide speaks the cat's planned action is dropped; once it is done the basic
    // action is chosen for it again.
    void update() override;
    // One line at most for each turn of the Nuke's carrier, looked at when its bar opens.
    void IdleUpdate() override;
    void OnCharacterBeginTurn(characters::Character* character) override;
    // Puts a free use of the current character's ability of that name, aimed at its own cell, at
    // the front of the battle's queue.
    void ForceCurrentCatUseAbility(const std::string& ability) override;

    bool child_present = false;
    bool dialogue_was_running = false;
    PooledHandle<characters::Character> turn_character;
};

// The house part of the tutorial: the greeting and the first two days, the strays, the new
// adventure, the pipe, Jack, the food and the house boss, each told once. It can refuse the end
// of a day while the first days' lessons are open.
class HouseTutorialDriver : public DeriveComponentWithBoilerplate<HouseTutorialDriver, Component, 1102> {
public:
    HouseTutorialDriver();
    // Takes the campaign's guide and greets the player on day 0; on day 1 finds the stray and
    // the kitten the guide talks about.
    void init();
    void update() override;
    // Whether the house's day may end now; a refusal is told by the guide.
    bool AllowPassDay();
    // The wait the text answers; the boxes of the house start their explanation once.
    void OnTutorialNotify(const char* text, cats::CatData* cat);
    bool play(const std::string& key, cats::CatData* subject = nullptr);

    // Declared in this order so that "TutorialNotifyCat" leaves first.
    EventListener notify_listener;
    EventListener notify_cat_listener;
    PooledHandle<Tutorial> guide;
    int32_t day = 0;
    bool pipe_hint_shown = false;
    bool skipped = false;
    cats::CatData* stray = nullptr;
    cats::CatData* kitten = nullptr;
};

// The first live driver of the class in the director's scenes, in their order (scenes being torn
// down skipped); null when none.
CombatTutorialDriver* first_combat_driver(Director& director);
HouseTutorialDriver* first_house_driver(Director& director);

}  // namespace brennic::dialogue
