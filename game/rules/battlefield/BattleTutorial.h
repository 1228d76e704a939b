// What a battle's rules ask of a tutorial that runs beside it: while the guide speaks the battle
// waits, the player's choices are events the guide may be waiting for, and the guide may keep
// the player from ending a turn before it has explained something. The view installs one once a
// tutorial drives a battle of its director; every other battle (headless, or no tutorial) gets
// the default, which never holds the battle, hears nothing and allows every end of turn.
//
// Only timing and the player's own choices depend on it: a held battle does nothing while it
// waits, so it takes the same turns as one without a tutorial.
#pragma once

#include <string>

namespace brennic {
class Component;
struct Context;
}  // namespace brennic

namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {

struct TurnAction;

// What a tutorial's driver hears of its battle through the battle-wide listener passive, which
// holds it as a plain pointer for the battle's life.
class TutorialBattleEvents {
public:
    // A party cat decided something other than nothing.
    virtual void OnPlayerDecision(const TurnAction& action) = 0;
    virtual void OnCharacterBeginTurn(characters::Character* character) = 0;
    virtual void OnCharacterDies(characters::Character* dead) = 0;
    // The character a hit struck, missed or was blocked on, or a hit on a dead one.
    virtual void NoteHit(characters::Character* struck) = 0;
    // No hit of this battle may be critical (the tutorial's first fight).
    virtual bool CriticalsBarred() const = 0;

protected:
    ~TutorialBattleEvents() = default;
};

class BattleTutorial {
public:
    virtual ~BattleTutorial() = default;
    // The guide of the tutorial that drives `in_battle`'s scene is saying something the battle
    // must not run past.
    virtual bool holds_battle(const Component& /*in_battle*/) const { return false; }
    // The player chose something in that battle ("action_selected", "ability_selected",
    // "end_turn"): a wait of the guide for that event passes.
    virtual void player_choice(const Component& /*in_battle*/, const std::string& /*event*/) {}
    // Whether the tutorial lets the player end the current turn now.
    virtual bool may_end_turn(const Component& /*in_battle*/) { return true; }
    // Every frame in which the battle is not busy: the tutorial may start what it explains now.
    virtual void idle_update(const Component& /*in_battle*/) {}
    // The guide speaks and keeps the mouse: nothing on the battlefield counts as under the
    // pointer, so no fighter lights up or explains itself over the guide's words.
    virtual bool pointer_parked(const Component& /*in_battle*/) const { return false; }
};

// The tutorial of a director's battles: the installed one, else the do-nothing default.
BattleTutorial& battle_tutorial(Context& context);
// Not owned; whoever sets it keeps it alive as long as the director (a static instance will do).
void set_battle_tutorial(Context& context, BattleTutorial* tutorial);

}  // namespace brennic::battlefield
