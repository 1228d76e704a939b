// Statuses that make a character act outside its own choice queue their action on the battle's turn
// controller, unless the character cannot act; the weapon transfer hands a cat's weapon over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/ai/Brain.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;
using items::Equipment;

// One forced action applied to the target: whether it queues anything when the target is fine,
// stunned or dead, and where it queues (the front when "immediate").
struct ForcedCase {
    const char* status;
    const char* data;
    bool queues_when_stunned;
    bool queues_when_dead;
    bool at_front;
};

TEST(ForcedActions, EachQueuesOneActionUnlessItsCharacterCannotAct) {
    const ForcedCase cases[] = {
        {"ForceAttack", "", false, false, false},
        {"ForceAttack", "{ immediate true }", false, false, true},
        {"FlippedFacingForceAttack", "", false, false, false},
        {"ForceUseAbility_NonStack", "Bolt", false, false, false},
        {"ForceMoveAndAttack", "", false, false, false},
    };
    for (const ForcedCase& k : cases) {
        for (const char* state : {"fine", "stunned", "dead"}) {
            SCOPED_TRACE(std::string(k.status) + " " + k.data + " on a " + state + " target");
            BoundBattle b;
            Character* c = b.cat("Cat", {4, 4}, 1);
            b.frame();
            if (std::string(state) == "stunned") c->flags.set(21);
            if (std::string(state) == "dead") c->dead = true;
            bool marker = false;
            b.control->QueueCallback([&] { marker = true; });
            EXPECT_EQ(b.apply(k.status, c, 1, k.data), nullptr);
            const bool queues = std::string(state) == "fine" || (std::string(state) == "stunned" && k.queues_when_stunned) ||
                                (std::string(state) == "dead" && k.queues_when_dead);
            ASSERT_EQ(b.control->actions.size(), queues ? 2u : 1u);
            if (!queues) continue;
            const TurnAction& forced = k.at_front ? b.control->actions.front() : b.control->actions.back();
            EXPECT_EQ(forced.kind(), TurnActionKind::Callback);
            EXPECT_FALSE(marker);
        }
    }
}

// When the queue reaches it, the flipped attack turns its character round and strikes at once.
TEST(ForcedActions, AFlippedAttackTurnsItsCharacterRoundAndStrikesBehindIt) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* behind = b.cat("Behind", {3, 4}, 2);
    Character* ahead = b.cat("Ahead", {5, 4}, 2);
    b.frame();
    c->facing = {1, 0};
    b.apply("FlippedFacingForceAttack", c, 1);
    ASSERT_EQ(b.control->actions.size(), 1u);
    TurnAction forced = b.control->actions.front();
    b.control->actions.pop_front();
    forced.callback();
    b.settle();
    EXPECT_EQ(c->facing, (iVec2D{-1, 0}));
    EXPECT_LT(behind->health, 20);
    EXPECT_EQ(ahead->health, 20);
}

// The forced walk comes before the forced attack although the attack is queued first; an immobile
// character only attacks.
TEST(ForcedActions, AForcedWalkGoesBeforeTheAttackItLeadsTo) {
    for (bool immobile : {false, true}) {
        SCOPED_TRACE(immobile ? "immobile" : "free to move");
        BoundBattle b;
        Character* c = b.cat("Cat", {2, 4}, 1);
        Character* foe = b.cat("Foe", {6, 4}, 2);
        ASSERT_NE(foe, nullptr);
        c->brain = b.scene->AddComponent<ai::Brain>(c->entity);
        c->brain->owner = c;
        b.frame();
        b.apply("ForceMoveAndAttack", c, 1);
        ASSERT_EQ(b.control->actions.size(), 1u);
        TurnAction forced = b.control->actions.front();
        b.control->actions.pop_front();
        if (immobile) c->flags.set(20);
        forced.callback();
        if (immobile) {
            ASSERT_EQ(b.control->actions.size(), 1u);
            EXPECT_EQ(b.control->actions.front().kind(), TurnActionKind::Callback) << "the attack alone";
            continue;
        }
        ASSERT_EQ(b.control->actions.size(), 2u);
        EXPECT_EQ(b.control->actions[0].kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(b.control->actions[0].plain.ability, c->basic_move) << "the walk first";
        EXPECT_EQ(b.control->actions[1].kind(), TurnActionKind::Callback) << "then the attack";
    }
}

// A character waits for one forced use at a time; once its use comes, another may wait.
TEST(ForcedActions, TheNonStackingUseWaitsOncePerCharacter) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* other = b.cat("Other", {6, 4}, 1);
    b.frame();
    for (int i = 0; i < 3; ++i) b.apply("ForceUseAbility_NonStack", c, 1, "Bolt");
    b.apply("ForceUseAbility_NonStack", other, 1, "Bolt");
    ASSERT_EQ(b.control->actions.size(), 2u);
    TurnAction forced = b.control->actions.front();
    b.control->actions.pop_front();
    forced.callback();
    ASSERT_FALSE(b.control->actions.empty());
    EXPECT_EQ(b.control->actions.front().kind(), TurnActionKind::UseAbility) << "the use goes next";
    EXPECT_EQ(b.control->actions.front().plain.ability, c->spells[0]);
    b.apply("ForceUseAbility_NonStack", c, 1, "Bolt");
    EXPECT_EQ(b.control->actions.back().kind(), TurnActionKind::Callback) << "after its use came, a new one may wait";
}

// The uses waiting belong to one scene: a scene with another serial starts with none, also when it
// took over the pooled place, and so the address, of the one before.
TEST(ForcedActions, TheNonStackingUsesWaitingInAnEndedSceneHoldNobodyBackInTheNext) {
    for (const char* status : {"UseAbility_NonStack", "ForceUseAbility_NonStack"}) {
        SCOPED_TRACE(status);
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        b.frame();
        // Past the serials of the scenes that other tests' directors made before.
        b.scene->serial += 2000;
        b.apply(status, c, 1, "Bolt");
        b.apply(status, c, 1, "Bolt");
        ASSERT_EQ(b.control->actions.size(), 1u) << "one use waits";
        b.scene->serial += 1000;
        b.apply(status, c, 1, "Bolt");
        EXPECT_EQ(b.control->actions.size(), 2u) << "the next scene's character may wait for its own use";
        b.apply(status, c, 1, "Bolt");
        EXPECT_EQ(b.control->actions.size(), 2u) << "and once only";
    }
}

// A battle that ended with a use still waiting holds nobody back in the next battle of the same
// thread, whose director counts its scenes and components from the start again.
TEST(ForcedActions, TheNonStackingUsesLeftWaitingByAnEndedBattleHoldNobodyBackInTheNext) {
    for (const char* status : {"UseAbility_NonStack", "ForceUseAbility_NonStack"}) {
        SCOPED_TRACE(status);
        uint64_t first_serial = 0;
        int64_t first_id = -1;
        for (int battle = 0; battle < 2; ++battle) {
            SCOPED_TRACE(battle == 0 ? "first battle" : "second battle");
            BoundBattle b;
            Character* c = b.cat("Cat", {4, 4}, 1);
            b.frame();
            if (battle == 0) {
                first_serial = b.scene->serial;
                first_id = c->id;
            } else {
                ASSERT_EQ(b.scene->serial, first_serial) << "the same scene serial as the battle before";
                ASSERT_EQ(c->id, first_id) << "the same character id as the battle before";
            }
            b.apply(status, c, 1, "Bolt");
            b.apply(status, c, 1, "Bolt");
            EXPECT_EQ(b.control->actions.size(), 1u) << "one use waits, its callback never run";
        }
    }
}

// The source's weapon goes to the target, whose own weapon breaks; an unarmed source gives nothing.
TEST(ForcedActions, AWeaponHandedOverBreaksTheTargetsOwn) {
    for (bool source_armed : {true, false}) {
        SCOPED_TRACE(source_armed ? "armed" : "unarmed");
        test::InstalledContent content;
        content->items = test::ruk("Stick { kind weapon } Twig { kind weapon }");
        BoundBattle b;
        Character* giver = b.cat("Giver", {4, 4}, 1);
        Character* taker = b.cat("Taker", {5, 4}, 1);
        cats::CatData giver_record, taker_record;
        if (source_armed) {
            giver_record.equipment[Equipment::kWeapon] = Equipment("Stick");
            giver_record.equipment[Equipment::kWeapon].id = 11;
        }
        taker_record.equipment[Equipment::kWeapon] = Equipment("Twig");
        taker_record.equipment[Equipment::kWeapon].id = 12;
        giver->cat = &giver_record;
        taker->cat = &taker_record;
        b.frame();
        b.apply("ForceTransferWeapon", taker, 1, "", giver);
        if (source_armed) {
            EXPECT_EQ(giver_record.equipment[Equipment::kWeapon].id, -1) << "the giver's slot is empty";
            EXPECT_EQ(taker_record.equipment[Equipment::kWeapon].name, "Stick");
        } else {
            EXPECT_EQ(taker_record.equipment[Equipment::kWeapon].name, "Twig") << "nothing to hand over";
            EXPECT_EQ(taker_record.equipment[Equipment::kWeapon].flags & Equipment::kBroken, 0);
        }
        giver->cat = nullptr;
        taker->cat = nullptr;
    }
}

}  // namespace
}  // namespace brennic
