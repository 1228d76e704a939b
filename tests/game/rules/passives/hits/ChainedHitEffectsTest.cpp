// Hits sent on: lightning that jumps from the struck character to others, carried by a lightning
// ball that the battle flies step by step; a struck rock sent rolling. Both through the receiver's
// reception of the hit.
#include <map>
#include <set>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/DamageInstance.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace chained_hit_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {1, 1}, 1);

    DamageInstance hit(int amount, const char* effect, int stacks, const char* data, iVec2D cell) {
        DamageInstance d;
        d.amount = amount;
        d.type = damage_type::spell;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        d.target_cell = cell;
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(effect), stacks, 1.0, &b.keep(data)});
        return d;
    }
    void fly() {
        for (int i = 0; i < 240; ++i) b.frame();
    }
    static int lost(const Character* c) { return c->max_health - c->health; }
};

// Two stacks jump twice, to the two foes within reach, each struck once; the far one and the
// source's side are never struck.
TEST(ChainedHitEffects, LightningJumpsOncePerStackAndNeverStrikesOneCharacterTwice) {
    Board w;
    Character* a = w.b.cat("A", {4, 4}, 2);
    Character* b = w.b.cat("B", {5, 4}, 2);
    Character* c = w.b.cat("C", {6, 4}, 2);
    Character* far = w.b.cat("Far", {9, 9}, 2);
    Character* friend_ = w.b.cat("Friend", {4, 5}, 1);
    DamageInstance d = w.hit(2, "ArcLightning", 2, "{ enemies_only true }", {4, 4});
    a->ReceiveDamage(d);
    w.fly();
    EXPECT_EQ(Board::lost(a), 2);
    EXPECT_EQ(Board::lost(b), 2);
    EXPECT_EQ(Board::lost(c), 2);
    EXPECT_EQ(Board::lost(far), 0);
    EXPECT_EQ(Board::lost(friend_), 0);
}

// One stack jumps once; a conducted hit, or one with nobody in reach, does not jump.
TEST(ChainedHitEffects, LightningStaysPutOnAConductedHitOrBeyondItsReach) {
    struct Case {
        const char* data;
        bool conducted;
        // What the two foes beside the struck one lose between them.
        int others_lost;
    };
    const Case cases[] = {
        {"", false, 2},
        {"", true, 0},
        {"{ max_distance 0 }", false, 0},
    };
    for (const Case& k : cases) {
        Board w;
        Character* a = w.b.cat("A", {4, 4}, 2);
        Character* beside = w.b.cat("B", {5, 4}, 2);
        Character* above = w.b.cat("C", {4, 3}, 2);
        DamageInstance d = w.hit(2, "ArcLightning", 1, k.data, {4, 4});
        if (k.conducted) d.AddElement(battlefield::Element::conducted);
        a->ReceiveDamage(d);
        w.fly();
        EXPECT_EQ(Board::lost(beside) + Board::lost(above), k.others_lost) << k.data << " conducted " << k.conducted;
        EXPECT_EQ(Board::lost(a), 2);
    }
}

// The rock rolls toward the enemy of the hit's source, never toward its ally.
TEST(ChainedHitEffects, AStruckRockRollsTowardAnEnemyOfTheHitsSource) {
    for (int round = 0; round < 8; ++round) {
        Board w;
        Character* rock = w.b.cat("Rock", {5, 5}, 0);
        rock->tags.push_back("rock");
        w.b.cat("Ally", {8, 5}, 1);
        w.b.cat("Enemy", {5, 8}, 2);
        DamageInstance d = w.hit(1, "RockSeekEnemies", 1, "", {5, 5});
        rock->receive_damage_passives(d, nullptr, false);
        EXPECT_EQ(d.direction, (iVec2D{0, 1}));
        EXPECT_EQ(d.knockback, 10);
        EXPECT_TRUE(d.ranged && d.cant_miss);
        EXPECT_EQ(d.type, damage_type::physical);
    }
    std::set<std::pair<int, int>> ways;
    for (int round = 0; round < 24; ++round) {
        Board w;
        Character* rock = w.b.cat("Rock", {5, 5}, 0);
        rock->tags.push_back("rock");
        w.b.cat("Ally", {8, 5}, 1);
        DamageInstance d = w.hit(1, "RockSeekEnemies", 1, "", {5, 5});
        rock->receive_damage_passives(d, nullptr, false);
        ways.insert({d.direction.x, d.direction.y});
    }
    EXPECT_EQ(ways.count({1, 0}), 0u) << "the ally's way";
    EXPECT_GE(ways.size(), 2u);
    Board w;
    Character* stone = w.b.cat("Stone", {5, 5}, 0);
    DamageInstance d = w.hit(1, "RockSeekEnemies", 1, "", {5, 5});
    stone->receive_damage_passives(d, nullptr, false);
    EXPECT_EQ(d.knockback, 0) << "no rock, no roll";
}

// Which ways a struck rock may take: only those ending at the board's edge, at an enemy, or at
// something that is not an ally; nine open cells are no way at all. Only what stands on the
// characters' layer, outside the rock's own group, ends the look along a way.
TEST(ChainedHitEffects, AStruckRockLooksAlongEachWayForWhatEndsIt) {
    using Ways = std::set<std::pair<int, int>>;
    const struct {
        const char* what;
        iVec2D rock;
        bool low_ally, grouped_ally;  // an ally at (5, 7): on the traps' layer, or in the rock's group
        bool enemy;                   // an enemy at (5, 8)
        Ways ways;
    } cases[] = {
        {"open to the far side: only the edges", {0, 0}, false, false, false, {{-1, 0}, {0, -1}}},
        {"a low ally in front of an enemy", {5, 5}, true, false, true, {{0, 1}}},
        {"an ally of the rock's group in front of an enemy", {5, 5}, false, true, true, {{0, 1}}},
    };
    for (const auto& k : cases) {
        Ways seen;
        for (int round = 0; round < 24; ++round) {
            Board w;
            Character* rock = w.b.cat("Rock", k.rock, 0);
            rock->tags.push_back("rock");
            if (k.low_ally || k.grouped_ally) {
                Character* ally = w.b.cat("Ally", {5, 7}, 1);
                if (k.low_ally) ally->grid_object->layer = battlefield::TacticsLayer::Traps;
                if (k.grouped_ally) ally->grid_object->team_group = rock->grid_object->team_group = 3;
            }
            if (k.enemy) w.b.cat("Enemy", {5, 8}, 2);
            DamageInstance d = w.hit(1, "RockSeekEnemies", 1, "", k.rock);
            rock->receive_damage_passives(d, nullptr, false);
            EXPECT_EQ(d.knockback, 10) << k.what;
            seen.insert({d.direction.x, d.direction.y});
        }
        EXPECT_EQ(seen, k.ways) << k.what;
    }
}

// With no way to take, the rock draws among the four in its own order: the same draw that picks
// the i-th of four edge ways (+x, -x, +y, -y) picks the i-th of +x, +y, -x, -y.
TEST(ChainedHitEffects, AStruckRockWithNoWayDrawsAmongTheFourInItsOwnOrder) {
    const std::map<std::pair<int, int>, std::pair<int, int>> same_draw = {
        {{1, 0}, {1, 0}}, {{-1, 0}, {0, 1}}, {{0, 1}, {-1, 0}}, {{0, -1}, {0, -1}}};
    std::set<std::pair<int, int>> seen;
    for (int round = 0; round < 24; ++round) {
        Board w;
        Character* rock = w.b.cat("Rock", {5, 5}, 0);
        rock->tags.push_back("rock");
        const Random kept = thread_random;
        DamageInstance open = w.hit(1, "RockSeekEnemies", 1, "", {5, 5});
        rock->receive_damage_passives(open, nullptr, false);
        for (iVec2D beside : {iVec2D{6, 5}, iVec2D{4, 5}, iVec2D{5, 6}, iVec2D{5, 4}}) w.b.cat("Ally", beside, 1);
        thread_random = kept;
        DamageInstance hemmed = w.hit(1, "RockSeekEnemies", 1, "", {5, 5});
        rock->receive_damage_passives(hemmed, nullptr, false);
        const std::pair<int, int> edge{open.direction.x, open.direction.y};
        ASSERT_TRUE(same_draw.count(edge)) << edge.first << "," << edge.second;
        EXPECT_EQ((std::pair<int, int>{hemmed.direction.x, hemmed.direction.y}), same_draw.at(edge));
        seen.insert(edge);
    }
    EXPECT_GE(seen.size(), 3u) << "the draws reach most of the four";
}

}  // namespace
}  // namespace chained_hit_test
