// The casts at the battle's start on the ability board: the battle-start hook as the level's start
// raises it, then the turn controller plays what it queued; E in front of the owner tells the strike.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/BattleServices.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace battle_start_casts_test {

using namespace bound_test;

// Plays the battle's start for an owner holding one of the start-cast passives, with E on the next
// cell to take the blow. start() raises the hook, which may queue an action on the turn
// controller; play() then empties that queue by hand. Keeping the two apart lets a test look at
// the queue, or change the owner, in between.
struct Start {
    BoundBattle b;
    Character* o = nullptr;
    Character* e = nullptr;
    explicit Start(const std::string& passive) {
        o = b.cat("O", {4, 5}, 1);
        e = b.cat("E", {5, 5}, 2);
        ai::install_brains();
        for (Character* c : {o, e}) c->brain = ai::make_brain("GenericBrain", c, RukObject{});
        b.control->battle_began = true;
        EXPECT_NE(b.attach(passive, o, "Hit"), nullptr);
        b.frame();
    }
    void start() { battlefield::battle_services(*b.director).passive_hook(*o, battlefield::PassiveHook::BattleStart); }
    void play() {
        // The guard stops after 20 actions, so a queue that keeps refilling cannot hang the test.
        for (int guard = 0; guard < 20 && !b.control->actions.empty(); ++guard) {
            // The action is moved out before the pop, as popping destroys the queue's own element.
            TurnAction action = std::move(b.control->actions.front());
            b.control->actions.pop_front();
            if (action.kind() == TurnActionKind::UseAbility) {
                // A queued ability use must be marked extra.
                EXPECT_TRUE(action.plain.extra);
                o->DoAction(std::move(action));
            } else {
                b.control->ExecuteAction(std::move(action));
            }
            b.settle();
            o->FinishCast(false);
        }
        b.settle();
    }
};

TEST(BattleStartCasts, TheOwnerUsesItsAbilityAsTheBattleStarts) {
    struct Case {
        const char* passive;
        bool queued;
    };
    const Case cases[] = {
        {"AbilityOnBattleStart", true},
        {"AbilityOnBattleStart_Immediate", false},
        {"AbilityOnBattleStart_UseAI", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.passive);
        Start t(k.passive);
        // This callback waits first: a queued cast makes the size 2, an immediate one leaves 1.
        t.b.control->QueueAction(TurnAction::make_callback([] {}));
        t.start();
        EXPECT_EQ(t.b.control->actions.size(), k.queued ? 2u : 1u) << "queued behind what already waits";
        t.b.settle();
        t.play();
        EXPECT_EQ(t.e->health, 18);
    }
}

TEST(BattleStartCasts, AStunnedOrFallenOwnerCastsNothing) {
    for (const bool stunned : {true, false}) {
        SCOPED_TRACE(stunned ? "stunned" : "dead before its turn comes");
        Start t("AbilityOnBattleStart");
        if (stunned) t.b.apply("Stun", t.o, 1);
        t.start();
        // Death comes after the hook and before play(), so it is the playing of the queue that
        // must leave E at 20.
        if (!stunned) t.o->dead = true;
        t.play();
        EXPECT_EQ(t.e->health, 20);
    }
}

}  // namespace battle_start_casts_test
