// The passives around a death on the ability board, each raised by the battle's own routine: a
// blow through the damage pipeline, the scene's frames, the level's start.
#include <memory>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/enemies/DeathRules.h"
#include "game/rules/passives/enemies/RunAwayConditions.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace death_rules_test {
namespace {

using namespace bound_test;

// The characters that the passives here spawn or remove, found by name. CookedChickenLeg is what a
// burnt bird leaves when its data names nothing else.
const char* kCharacters =
    "CookedChickenLeg { properties { layer pickups } } Ash { properties { } } Moth { properties { } } "
    "Coin { properties { layer pickups } passives { CoinPickup 3 } }";

struct Board {
    Board() { b.lay_bare_ground(); }
    // Declared ahead of the battle so that the characters are installed before it is built and
    // stay so until it is gone, since members are destroyed in reverse order.
    InstalledCharacters installed{kCharacters};
    BoundBattle b;

    // The death as the art plays it out: once the body has gone down, the corpse counter is
    // looked at, and a counter at 0 pops the corpse.
    void gib(Character* c) {
        c->RefreshCorpseCounter();
        b.settle();
    }

    // Counts what still stands on the grid under that name. Death is not looked at, so a corpse
    // that has not been removed counts too.
    int count(const std::string& name) {
        int n = 0;
        for (Character* c : battlefield::scene_characters(*b.grid))
            if (c->name == name && !c->destroyed && c->grid_object && !c->grid_object->removed) ++n;
        return n;
    }
    // A blow of the target's whole health: it dies of it, and its corpse stays unless it pops.
    void fell(Character* target, Character* by, const ElementList& elements = {}) {
        // The amount is read from the target at the moment of the call, so the same helper works
        // for a hurt target and for one that has come back. Without a killer the source stays
        // null. Each blow takes a new id.
        DamageInstance d;
        d.amount = target->health;
        d.type = damage_type::physical;
        d.source = by ? by->grid_object : nullptr;
        d.elements = elements;
        d.id = DamageInstance::NextID();
        target->ReceiveDamage(d);
        b.settle();
    }
};

TEST(Phylactery, TheLichComesBackOncePerLivingPhylacteryAtFullHealth) {
    Board w;
    Character* lich = w.b.cat("Lich", {2, 2}, 2);
    Character* jars[] = {w.b.cat("Jar", {7, 7}, 2), w.b.cat("Jar", {8, 7}, 2)};
    Character* foe = w.b.cat("Foe", {3, 2}, 0);
    // Same name as the lich's jars but on another side, so a search by name alone would use it up
    // at the third death.
    Character* stranger_jar = w.b.cat("Jar", {0, 9}, 0);
    // The jars are set to 5, yet the lich must return at its own maximum: what it gets back does
    // not depend on the health left in the jar.
    for (Character* j : jars) j->health = 5;
    ASSERT_NE(w.b.attach("Phylactery", lich, "{ obj Jar statuses { StrengthUp 1 } }"), nullptr);
    for (int death = 1; death <= 3; ++death) {
        SCOPED_TRACE(death);
        lich->recompute_stats(nullptr, false);
        w.fell(lich, foe);
        w.gib(lich);
        // Two jars pay for two returns; the third death finds none left and is final.
        const bool back = death <= 2;
        EXPECT_EQ(lich->dead, !back);
        if (back) {
            EXPECT_EQ(lich->health, lich->max_health);
            EXPECT_EQ(live(lich, "StrengthUp"), 1) << "its statuses stay and the list lands again";
        }
        // The dead jars number 1, 2 and 2 over the three deaths. Only the sum is checked, so the
        // order in which jars are used is left open.
        EXPECT_EQ((jars[0]->dead ? 1 : 0) + (jars[1]->dead ? 1 : 0), std::min(death, 2));
    }
    EXPECT_FALSE(stranger_jar->dead) << "a phylactery of another side is not the lich's";
}

// A phylactery sacrificed at full health sends the lich running afterwards.
TEST(Phylactery, AFullPhylacterySacrificedMakesTheLichFlee) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "hurt");
        Board w;
        Character* lich = w.b.cat("Lich", {2, 2}, 2);
        Character* jar = w.b.cat("Jar", {7, 7}, 2);
        Character* foe = w.b.cat("Foe", {3, 2}, 0);
        // One point short of the maximum is the smallest wound there is, and it is already enough
        // to keep the lich from fleeing.
        if (!full) jar->health = jar->max_health - 1;
        // Sits on the lich's own entity and is there before the death, because the sacrifice
        // reports a full phylactery by setting a flag on it.
        auto* flee = w.b.scene->AddComponent<RunWhenMaxPhylacteryHeal>(lich->entity);
        ASSERT_NE(w.b.attach("Phylactery", lich, "{ obj Jar }"), nullptr);
        lich->recompute_stats(nullptr, false);
        w.fell(lich, foe);
        w.gib(lich);
        EXPECT_FALSE(lich->dead);
        EXPECT_TRUE(jar->dead);
        EXPECT_EQ(flee->max_heal_reached, full);
    }
}

TEST(DieWhenOnlyGolemsLeft, GolemsFallWhenTheLastOtherAllyDies) {
    Board w;
    Character* golem = w.b.cat("Golem", {2, 2}, 2);
    Character* leader = w.b.cat("Leader", {5, 5}, 2);
    // Alone on its side and without the tag. It has no ally to hold it up either, so its survival
    // shows that the tag on the owner matters.
    Character* lone = w.b.cat("Lone", {8, 8}, 3);
    Character* foe = w.b.cat("Foe", {0, 9}, 0);
    // The tag goes into both the current and the base list, so it is found whichever of them is
    // read.
    golem->tags.push_back("golem"), golem->base_tags.push_back("golem");
    ASSERT_NE(w.b.attach("DieWhenOnlyGolemsLeft", golem), nullptr);
    ASSERT_NE(w.b.attach("DieWhenOnlyGolemsLeft", lone), nullptr);
    w.b.frame();
    EXPECT_FALSE(golem->dead) << "a living non-golem ally holds it up";
    EXPECT_FALSE(lone->dead) << "an owner that is no golem never falls this way";
    // With the leader gone the golem's side holds nothing but golems. The golem falls during the
    // frame that follows, so the frame has to come before the check.
    w.fell(leader, foe);
    w.b.frame();
    EXPECT_TRUE(golem->dead);
    EXPECT_FALSE(lone->dead);
}

// A fading owner pops at once, without splatter and without its passives hearing the pop.
TEST(FadeInsteadOfDie, TheCorpseGoesAtOnceAndItsPopHooksStaySilent) {
    for (bool fades : {false, true}) {
        SCOPED_TRACE(fades ? "fades" : "dies");
        Board w;
        Character* c = w.b.cat("Ghost", {4, 4}, 2);
        Character* foe = w.b.cat("Foe", {5, 4}, 0);
        // Serves as a probe: a Moth on the board means that the corpse's pop reached the owner's
        // passives.
        ASSERT_NE(w.b.attach("SpawnOnDeath", c, "{ obj Moth }"), nullptr);
        if (fades) { ASSERT_NE(w.b.attach("FadeInsteadOfDie", c), nullptr); }
        c->recompute_stats(nullptr, false);
        w.fell(c, foe);
        w.gib(c);
        EXPECT_EQ(c->corpse_popped, fades) << "a fading corpse pops as it goes down; another stays";
        // Pops the corpse that stayed, which brings the Moth. The faded one has already popped,
        // and asking again must not bring a late Moth.
        c->PopCorpse(true);
        w.b.settle();
        EXPECT_EQ(c->no_splatter, fades);
        EXPECT_EQ(w.count("Moth"), fades ? 0 : 1);
    }
}

TEST(Bird, ABirdThatDiesBurningLeavesALegOnEachOfItsCells) {
    struct Case {
        const char* what;
        const char* data;
        ElementList elements;
        const char* leg;
        int legs;
    };
    // Fire and electricity both count as burning; a blow without an element leaves no leg and an
    // unpopped corpse. The last row shows the data taking the place of the default leg.
    const Case cases[] = {
        {"a fire blow", "", ElementList(Element::fire), "CookedChickenLeg", 1},
        {"an electric blow", "", ElementList(Element::electric), "CookedChickenLeg", 1},
        {"a plain blow", "", ElementList(), "CookedChickenLeg", 0},
        {"a leg named by the data", "Ash", ElementList(Element::fire), "Ash", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        Character* bird = w.b.cat("Bird", {4, 4}, 2);
        Character* foe = w.b.cat("Foe", {5, 4}, 0);
        ASSERT_NE(w.b.attach("Bird", bird, k.data), nullptr);
        // Gives the passive a frame to start before the blow comes.
        w.b.frame();
        w.fell(bird, foe, k.elements);
        // The leg and the pop come with the bird's next update and not with the blow itself, so a
        // frame has to run before anything is counted.
        w.b.frame();
        w.b.settle();
        EXPECT_EQ(w.count(k.leg), k.legs);
        EXPECT_EQ(bird->corpse_popped, k.legs > 0) << "a burnt bird pops at its next update";
    }
}

TEST(BirdRewards, TheKillerGetsTheStatusesAndOneOfThePlayersSideTheAllyRewardOnce) {
    // The bird is on side 2, so both killers are strangers to it. Side 1 gets both statuses, side
    // 3 only StrengthUp.
    for (int killer_faction : {1, 3}) {
        const bool players_side = killer_faction == 1;
        SCOPED_TRACE(players_side ? "a killer of the player's side" : "a killer of another side");
        Board w;
        Character* bird = w.b.cat("Bird", {4, 4}, 2);
        Character* killer = w.b.cat("Killer", {5, 4}, killer_faction);
        Passive* p = w.b.attach("BirdRewards", bird, "{ statuses { StrengthUp 1 } ally_rewards { CharismaUp 1 } }");
        ASSERT_NE(p, nullptr);
        w.fell(bird, killer);
        ASSERT_TRUE(bird->dead);
        EXPECT_EQ(live(killer, "StrengthUp"), 1);
        EXPECT_EQ(live(killer, "CharismaUp"), players_side ? 1 : 0);
        EXPECT_FALSE(killer->access_to_player_inventory) << "the inventory's reach is lent for the reward only";
    }
}

TEST(BossRewards, ALuckyKillerOfThePlayersSideGetsARareItemOnce) {
    struct Case {
        const char* what;
        const char* data;
        const char* item;
    };
    const Case cases[] = {
        {"the rare pool", "{ rare [Crown] common [Cap] }", "Crown"},
        {"no rare pool: the common one", "{ common [Cap] }", "Cap"},
        {"nothing to give", "{ }", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        // The game keeps a plain pointer to this inventory and the scope one to the game, so they
        // are declared in this order: the scope ends first and neither pointer outlives its
        // target.
        items::Inventory inventory;
        cats::SimpleCatGame game;
        game.shared_inventory = &inventory;
        cats::ScopedCatGame scope{&game};
        Character* boss = w.b.cat("Boss", {4, 4}, 2);
        Character* cat = w.b.cat("Cat", {4, 5}, 1);
        // A luck bonus so large that both rolls come out at the bottom.
        cat->base_stats[Character::kLck] = 100000;
        // The raised base luck counts only once the stats are worked out again, so this has to
        // come before the kill.
        cat->recompute_stats(nullptr, false);
        ASSERT_NE(w.b.attach("BossRewards", boss, k.data), nullptr);
        w.fell(boss, cat);
        // An empty name in the table stands for no item. The size is asserted first because
        // reading the first entry of an empty backpack would be undefined.
        ASSERT_EQ(inventory.backpack.size(), *k.item ? 1u : 0u);
        if (*k.item) { EXPECT_EQ(inventory.backpack.begin()->second.name, k.item); }
        // The boss is brought back and killed again by the same lucky cat; the backpack must not
        // grow, so the reward belongs to the first death alone.
        boss->Revive(0);
        w.fell(boss, cat);
        EXPECT_EQ(inventory.backpack.size(), *k.item ? 1u : 0u) << "once";
    }
}

TEST(EraseSpawnCoins, TheBattlesStartTakesTheCoinPilesOffTheBoard) {
    Board w;
    Character* owner = w.b.cat("Owner", {4, 4}, 2);
    Character* coin = characters::SpawnCharacter("Coin", w.b.scene);
    ASSERT_NE(coin, nullptr);
    // Spawned pieces are put on cells of their own, away from the owner and from each other.
    coin->grid_object->Move({6, 6}, true, false);
    Character* moth = characters::SpawnCharacter("Moth", w.b.scene);
    moth->grid_object->Move({7, 7}, true, false);
    // Attached before the level starts, because that start is the event the passive answers to.
    ASSERT_NE(w.b.attach("EraseSpawnCoins", owner), nullptr);
    auto* level = w.b.scene->AddComponent<Level>(w.b.grid->entity);
    level->start();
    w.b.settle();
    EXPECT_EQ(w.count("Coin"), 0);
    // The Moth was spawned in the same way as the coin, so its staying shows that the passive
    // picks out coins and does not clear every spawned piece.
    EXPECT_EQ(w.count("Moth"), 1);
}

}  // namespace
}  // namespace death_rules_test
