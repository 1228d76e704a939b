// Flowers and grass underfoot on the ability board: the owner's own turn hooks and steps grow
// them, and the battle-wide flower auras change numbers and hits through the battle's own
// recomputation and damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/passives/enemies/FlowerPassives.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace flower_test {

using namespace bound_test;

// The whole board laid with one kind of tile.
void lay(BoundBattle& b, const char* tile) {
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) battlefield::SpawnTile(tile, b.scene, {x, y});
}

std::string name_at(BoundBattle& b, iVec2D c) {
    TacticsTile* t = b.grid->tile_at(c, TacticsLayer::Tiles);
    return t ? std::string(t->type_name()) : std::string("(none)");
}

int count_of(BoundBattle& b, const char* name) {
    int n = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) n += name_at(b, {x, y}) == name ? 1 : 0;
    return n;
}

// By stacks, as the owner's turn begins or ends: bloom, flowers (a tall flower stays), tall
// flowers, and with exactly 4 the four cells around the owner too.
TEST(FlowerPassives, EachTurnGrowsWhatItsStacksSay) {
    struct Case {
        const char* passive;
        bool at_begin;  // the turn's end when false
        int stacks;
        const char* ground;
        const char* under;
        const char* beside;  // the cell to the right
        const char* diagonal;
    };
    const Case cases[] = {
        {"FlowersOnEndTurn", false, 1, "GrassTile", "FlowerTile", "GrassTile", "GrassTile"},
        {"FlowersOnEndTurn", false, 2, "GrassTile", "FlowerTile", "GrassTile", "GrassTile"},
        {"FlowersOnEndTurn", false, 3, "BlankTile", "TallFlowerTile", "BlankTile", "BlankTile"},
        {"FlowersOnEndTurn", false, 4, "BlankTile", "TallFlowerTile", "TallFlowerTile", "BlankTile"},
        {"FlowersOnEndTurn", false, 5, "BlankTile", "TallFlowerTile", "BlankTile", "BlankTile"},
        {"FlowersOnBeginTurn", true, 4, "BlankTile", "TallFlowerTile", "TallFlowerTile", "BlankTile"},
        {"FlowersOnBeginTurn", false, 3, "BlankTile", "BlankTile", "BlankTile", "BlankTile"},
        {"FlowersOnEndTurn", true, 3, "BlankTile", "BlankTile", "BlankTile", "BlankTile"},
        {"FlowersOnEndTurn", false, 2, "TallFlowerTile", "TallFlowerTile", "TallFlowerTile", "TallFlowerTile"},
    };
    for (const Case& c : cases) {
        BoundBattle b;
        lay(b, c.ground);
        Character* owner = b.cat("Owner", {4, 4}, 0);
        b.attach(c.passive, owner)->stacks = c.stacks;
        if (c.at_begin) {
            b.begin_turn(owner);
        } else {
            b.end_turn(owner);
        }
        b.settle();
        const std::string what = std::string(c.passive) + " " + std::to_string(c.stacks) + " on " + c.ground;
        EXPECT_EQ(name_at(b, {4, 4}), c.under) << what;
        EXPECT_EQ(name_at(b, {5, 4}), c.beside) << what;
        EXPECT_EQ(name_at(b, {3, 4}), c.beside) << what;
        EXPECT_EQ(name_at(b, {4, 5}), c.beside) << what;
        EXPECT_EQ(name_at(b, {5, 5}), c.diagonal) << what;
    }
}

// Each step leaves flowers: under the owner with one stack, within one or two steps of it with
// more (two at most), tall grass turning to tall flowers; stacks of one key count together.
TEST(FlowerPassives, ATrailBloomsWhereTheOwnerStepsWiderWithMoreStacks) {
    struct Case {
        std::vector<int> stacks;  // one passive each
        const char* data;
        const char* ground;
        int flowers;
        int tall_flowers;
    };
    const Case cases[] = {
        {{1}, "", "BlankTile", 1, 0},
        {{2}, "", "BlankTile", 5, 0},
        {{3}, "", "BlankTile", 13, 0},
        {{7}, "", "BlankTile", 13, 0},
        {{1}, "", "TallGrassTile", 0, 1},
        {{1, 1}, "{ stack_key petals }", "BlankTile", 5, 0},
        {{0}, "", "BlankTile", 0, 0},
    };
    for (const Case& c : cases) {
        BoundBattle b;
        lay(b, c.ground);
        Character* owner = b.cat("Owner", {1, 1}, 0);
        for (int n : c.stacks) b.attach("StackingFlowerTrail", owner, c.data)->stacks = n;
        owner->grid_object->Move({5, 5}, false, false);
        b.settle();
        const std::string what = std::to_string(c.stacks.size()) + " passive(s), first " + std::to_string(c.stacks[0]) +
                                 " stacks, on " + c.ground;
        EXPECT_EQ(count_of(b, "FlowerTile"), c.flowers) << what;
        EXPECT_EQ(count_of(b, "TallFlowerTile"), c.tall_flowers) << what;
        EXPECT_EQ(name_at(b, {1, 1}), c.ground) << "the cell it left stays: " << what;
    }
}

// Every step onto grass heals the owner by its stacks; flowers are grass, bare ground is not.
TEST(FlowerPassives, GrassUnderfootHealsEachStep) {
    BoundBattle b;
    battlefield::SpawnTile("GrassTile", b.scene, {2, 1});
    battlefield::SpawnTile("BlankTile", b.scene, {3, 1});
    battlefield::SpawnTile("TallFlowerTile", b.scene, {4, 1});
    Character* owner = b.cat("Owner", {1, 1}, 0);
    owner->health = 5;
    b.attach("GrassTileHealing", owner)->stacks = 3;
    std::vector<int> health;
    for (int x : {2, 3, 4}) {
        owner->grid_object->Move({x, 1}, false, false);
        b.settle();
        health.push_back(owner->health);
    }
    EXPECT_EQ(health, (std::vector<int>{8, 8, 11}));
}

// Battle-wide: strength grows by stacks for each flower point under a character (2 a flower, 3 a
// tall one), and a hit on an ally of the owner loses as much, but never below 1.
TEST(FlowerPassives, FlowerAurasGrowStrengthAndSoftenHitsByTheFlowersUnderfoot) {
    BoundBattle b;
    battlefield::SpawnTile("FlowerTile", b.scene, {2, 2});
    battlefield::SpawnTile("TallFlowerTile", b.scene, {6, 6});
    battlefield::SpawnTile("TallFlowerTile", b.scene, {8, 2});
    Character* owner = b.cat("Owner", {4, 4}, 1);
    Character* on_flower = b.cat("OnFlower", {2, 2}, 1);
    Character* on_tall = b.cat("OnTall", {6, 6}, 1);
    Character* foe = b.cat("Foe", {8, 2}, 2);
    b.attach("FlowerPowerAuraStrength", owner)->stacks = 2;
    Passive* brace = b.attach("FlowerPowerAuraBrace", owner);
    brace->stacks = 1;
    b.frame();
    for (Character* c : {owner, on_flower, on_tall, foe}) c->recompute_stats(nullptr, false);
    EXPECT_EQ(owner->stats[Character::kStr], owner->base_stats[Character::kStr]);
    EXPECT_EQ(on_flower->stats[Character::kStr], on_flower->base_stats[Character::kStr] + 4);
    EXPECT_EQ(on_tall->stats[Character::kStr], on_tall->base_stats[Character::kStr] + 6);
    EXPECT_EQ(foe->stats[Character::kStr], foe->base_stats[Character::kStr] + 6) << "strength grows on either side";
    EXPECT_EQ(brace->get_aura_icon_info(on_tall).stacks, 3);
    EXPECT_EQ(brace->get_aura_icon_info(on_tall).frame, 28);
    EXPECT_EQ(brace->get_aura_icon_info(owner).frame, -1) << "no flowers, no icon";

    struct Hit {
        Character* target;
        int amount;
        int lost;
    };
    for (const Hit& h : {Hit{on_tall, 5, 2}, Hit{on_tall, 3, 1}, Hit{on_flower, 5, 3}, Hit{foe, 5, 5}, Hit{owner, 5, 5}}) {
        h.target->health = 20;
        b.hit(h.target, h.amount, nullptr);
        EXPECT_EQ(20 - h.target->health, h.lost) << h.target->name << " hit for " << h.amount;
    }
}

}  // namespace flower_test
