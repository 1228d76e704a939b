// The moments a character turns into another: after some of its turns, when statuses pile up, when
// an element acts on it, when its buddy dies, and when it dies (its successor made by the passive,
// at the corpse's pop or at once, a killing push moving the successor).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/WaterKittenTrap.h"
#include "game/rules/passives/enemies/PartnerPassives.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/forms/TransformationPassives.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace bound_test {
namespace {

using battlefield::Element;

const char* kForms =
    "Moth { properties { health 12 } } "
    "BigMoth { properties { health 30 } } "
    "FireMoth { properties { health 12 } passives { TransformOnElementInfluence { element fire object BigMoth } } }";

Character* on_cell(BoundBattle& b, iVec2D cell) { return b.grid->character_at(cell, battlefield::TacticsLayer::Characters); }

std::vector<Character*> on_board(BoundBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == name && c->grid_object && !c->grid_object->removed) out.push_back(c);
    return out;
}

// The count runs at the hook its class names, and the owner turns when it runs out; the other
// hook leaves the count alone.
TEST(TimedTransformation, TheCountRunsOutAtItsOwnHookAndTheOwnerTurns) {
    struct Case {
        const char* status;
        bool at_begin;
    };
    for (const Case k : {Case{"TransformInXTurns", true}, Case{"TransformAfterXTurns", false}}) {
        SCOPED_TRACE(k.status);
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Cocoon", {4, 4}, 2);
        b.frame();
        ASSERT_NE(b.apply(k.status, c, 1, "{ turns 2 object Moth }"), nullptr);
        b.frame();
        EXPECT_EQ(c->status_stacks(k.status), 2) << "the count comes from \"turns\"";
        auto own_hook = [&] {
            k.at_begin ? b.begin_turn(c) : b.end_turn(c);
            b.settle();
        };
        auto other_hook = [&] {
            k.at_begin ? b.end_turn(c) : b.begin_turn(c);
            b.settle();
        };
        other_hook();
        EXPECT_EQ(c->status_stacks(k.status), 2) << "the other hook counts nothing";
        own_hook();
        EXPECT_EQ(on_cell(b, {4, 4}), c) << "one turn: not yet";
        own_hook();
        Character* moth = on_cell(b, {4, 4});
        ASSERT_NE(moth, nullptr);
        EXPECT_EQ(moth->name, "Moth");
        EXPECT_TRUE(c->grid_object->removed);
    }
}

TEST(TimedTransformation, ARangeOfTurnsDrawsEachCountOfTheRangeAndNoOther) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        Character* c = b.cat("Cocoon" + std::to_string(i), {i % 10, i / 10}, 2);
        b.frame();
        b.apply("TransformAfterXTurns", c, 1, "{ turns [2 4] object Moth }");
        b.frame();
        seen.insert(c->status_stacks("TransformAfterXTurns"));
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    // A mod's range ending at the int's top draws it too.
    Character* c = b.cat("Slow", {0, 5}, 2);
    b.frame();
    b.apply("TransformAfterXTurns", c, 1, "{ turns [2147483647 2147483647] object Moth }");
    b.frame();
    EXPECT_EQ(c->status_stacks("TransformAfterXTurns"), INT32_MAX);
}

// With an animation named, the old form plays it first and turns when it is over.
TEST(TimedTransformation, AnAnimationPlaysBeforeTheChange) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    Character* c = b.cat("Cocoon", {4, 4}, 2);
    b.frame();
    b.apply("TransformAfterXTurns", c, 1, "{ turns 1 object Moth animation hatch }");
    b.frame();
    b.end_turn(c);
    EXPECT_EQ(on_cell(b, {4, 4}), c) << "the change waits for the animation";
    b.settle();
    Character* moth = on_cell(b, {4, 4});
    ASSERT_NE(moth, nullptr);
    EXPECT_EQ(moth->name, "Moth");
    EXPECT_TRUE(c->grid_object->removed);
    // The old form, playing out on the cell, is drawn just behind the new one.
    EXPECT_NEAR(c->display_position.x, moth->display_position.x - 0.01, 1e-9);
    EXPECT_NEAR(c->display_position.z, moth->display_position.z - 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(c->display_position.y, moth->display_position.y);
}

// Stacks of every status of the named class count together, and the owner turns once.
TEST(TransformOnStatusThreshold, StacksOfTheNamedClassTogetherTurnTheOwnerOnce) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    Character* c = b.cat("Larva", {4, 4}, 2);
    b.frame();
    ASSERT_NE(b.attach("TransformOnStatusThreshold", c, "{ status BrittleStatusBase threshold 3 object Moth }"), nullptr);
    b.apply("BrittleCharismaUp", c, 1);
    b.apply("StrengthUp", c, 5);
    b.frame();
    EXPECT_EQ(on_cell(b, {4, 4}), c) << "1 of the class, the other status is of another";
    b.apply("BrittleAllStatsUp", c, 2);
    b.frame();
    b.frame();
    ASSERT_NE(on_cell(b, {4, 4}), c);
    EXPECT_EQ(on_cell(b, {4, 4})->name, "Moth");
    EXPECT_EQ(on_board(b, "Moth").size(), 1u) << "once";
}

// The element turns the owner, and the new form feels the same element: a fire moth turns on.
TEST(TransformOnElementInfluence, TheElementTurnsTheOwnerAndReachesTheNewForm) {
    for (const char* cls : {"TransformOnElementInfluence", "TransformOnElementInfluencex"}) {
        SCOPED_TRACE(cls);
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 2);
        b.frame();
        ASSERT_NE(b.attach(cls, c, "{ element fire object FireMoth }"), nullptr);
        b.frame();
        c->OnElementInfluence(ElementList(Element::water));
        EXPECT_EQ(on_cell(b, {4, 4}), c) << "another element";
        c->health = 5;
        c->OnElementInfluence(ElementList(Element::fire));
        b.frame();
        Character* now = on_cell(b, {4, 4});
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->name, "BigMoth") << "the fire moth felt the fire too";
        EXPECT_TRUE(on_board(b, "FireMoth").empty());
    }
}

// The buddy's death queues the change: the owner turns keeping its damage, the buddy's corpse goes.
TEST(TransformWhenBuddyDies, TheBuddysDeathTurnsTheOwnerAndPopsTheBuddy) {
    test::InstalledCharacters content(kForms);
    BoundBattle b;
    Character* c = b.cat("Larva", {4, 4}, 2);
    Character* partner = b.cat("Partner", {6, 6}, 2);
    Character* stranger = b.cat("Stranger", {1, 1}, 2);
    b.frame();
    auto* buddy = dynamic_cast<Buddy*>(b.attach("Buddy", c));
    ASSERT_NE(buddy, nullptr);
    ASSERT_NE(b.attach("TransformWhenBuddyDies", c, "BigMoth"), nullptr);
    b.frame();
    buddy->buddy = PooledHandle<Character>(partner);
    c->health = 14;
    b.control->actions.clear();
    stranger->Die(true, nullptr, false);
    EXPECT_TRUE(b.control->actions.empty()) << "another's death";
    partner->Die(true, nullptr, false);
    ASSERT_EQ(b.control->actions.size(), 1u) << "the change waits in the turn queue";
    EXPECT_EQ(on_cell(b, {4, 4}), c);
    TurnAction queued = std::move(b.control->actions.front());
    b.control->actions.pop_front();
    b.control->ExecuteAction(std::move(queued));
    b.settle();
    Character* big = on_cell(b, {4, 4});
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->name, "BigMoth");
    EXPECT_EQ(big->health, 24) << "14 and the 10 the maximum rose by";
    EXPECT_TRUE(partner->corpse_popped);
    EXPECT_TRUE(partner->grid_object->removed);
}

// Dying, the owner is followed by "obj": at the corpse's pop, or at once (a killing push then
// moves the successor).
TEST(TransformOnDeath, TheSuccessorTakesTheCellAtThePopOrAtOnceWithTheKillingPush) {
    struct Case {
        const char* cls;
        bool at_once;
    };
    for (const Case k : {Case{"TransformOnDeath", false}, Case{"TransformOnDeathImmediately", true}}) {
        SCOPED_TRACE(k.cls);
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 5);
        Character* foe = b.cat("Foe", {3, 4}, 1);
        auto* manager = b.scene->AddComponent<battlefield::KnockbackManager>(b.scene->create_entity());
        manager->grid = b.grid;
        b.frame();
        ASSERT_NE(b.attach(k.cls, c, "{ obj Moth }"), nullptr);
        // Another character's lock that follows the larva hears of the change.
        auto* lock = dynamic_cast<SpecialFriendsLockAbility*>(b.attach("SpecialFriendsLockAbility", foe));
        ASSERT_NE(lock, nullptr);
        lock->minion = PooledHandle<Character>(c);
        b.frame();
        EXPECT_TRUE(c->transforms_on_death);
        EXPECT_TRUE(c->no_splatter);
        EXPECT_FALSE(c->can_be_overkilled);
        DamageInstance blow;
        blow.amount = 100;
        blow.type = damage_type::physical;
        blow.cant_miss = true;
        blow.source = foe->grid_object;
        blow.knockback = k.at_once ? 2 : 0;
        blow.direction = {1, 0};
        blow.id = DamageInstance::NextID();
        c->ReceiveDamage(blow);
        ASSERT_TRUE(c->dead);
        if (!k.at_once) {
            EXPECT_EQ(on_cell(b, {4, 4}), c) << "the corpse lies there until it pops";
            c->OnCorpsePop(true);
        }
        for (int i = 0; i < 200; ++i) b.frame();
        const std::vector<Character*> moths = on_board(b, "Moth");
        ASSERT_EQ(moths.size(), 1u);
        EXPECT_EQ(moths[0]->base_faction, 5) << "its side";
        EXPECT_EQ(moths[0]->position(), (k.at_once ? iVec2D{6, 4} : iVec2D{4, 4})) << "pushed by the killing blow";
        EXPECT_FALSE(b.grid->in_bounds(c->position())) << "the old one left the board";
        EXPECT_EQ(lock->minion.get(), moths[0]) << "the others hear of the change";
    }
}

// The successor is started as soon as it is made, at the pop or at the killing blow, not at the
// scene's next step: it arrives on the cell there and then, so the trap under it, which goes off
// when a character of the player's side ends a move on it, springs in the same moment.
TEST(TransformOnDeath, TheSuccessorStartsAtOnceAndArrivesOnTheCell) {
    for (const char* cls : {"TransformOnDeath", "TransformOnDeathImmediately"}) {
        SCOPED_TRACE(cls);
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 1);
        b.frame();
        ASSERT_NE(b.attach(cls, c, "{ obj Moth }"), nullptr);
        TacticsTile* laid = battlefield::SpawnTileOrTrap("WaterKittenTrap", b.scene, {4, 4});
        ASSERT_NE(laid, nullptr);
        ASSERT_TRUE(laid->has_type(class_id::WaterKittenTrap));
        auto* trap = static_cast<battlefield::WaterKittenTrap*>(laid);
        b.frame();
        ASSERT_FALSE(trap->triggered);
        b.hit(c, 100);
        ASSERT_TRUE(c->dead);
        if (!c->grid_object->removed) c->OnCorpsePop(true);
        Character* moth = on_cell(b, {4, 4});
        ASSERT_NE(moth, nullptr);
        ASSERT_EQ(moth->name, "Moth");
        EXPECT_TRUE(moth->started);
        EXPECT_TRUE(trap->triggered) << "the successor arrived on the trap";
    }
}

// A successor no definition answers to leaves the corpse where it fell.
TEST(TransformOnDeath, ANameThatMakesNothingLeavesTheCorpseOnItsCell) {
    for (const char* cls : {"TransformOnDeath", "TransformOnDeathImmediately"}) {
        SCOPED_TRACE(cls);
        test::InstalledCharacters content(kForms);
        BoundBattle b;
        Character* c = b.cat("Larva", {4, 4}, 5);
        b.frame();
        ASSERT_NE(b.attach(cls, c, "{ obj NoSuchThing }"), nullptr);
        b.frame();
        b.hit(c, 100);
        ASSERT_TRUE(c->dead);
        c->OnCorpsePop(true);
        b.settle();
        EXPECT_TRUE(on_board(b, "NoSuchThing").empty());
        EXPECT_TRUE(b.grid->in_bounds(c->position())) << "not sent off the board";
    }
}

}  // namespace
}  // namespace bound_test
