// The tinkerer's tech points on the ability board: characters the owner spawns during a cast are
// raised by the tech level, and the cast's completion (a real strike) pays for them once.
#include <string>

#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace tech_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

struct SpawnCase {
    const char* what;
    int tech;
    int spawned;
    bool inanimate;
    bool robot;
    // What each spawned character gains, and the tech left once the cast completes.
    int all_stats;
    int health_gained;
    int tech_after;
};

const SpawnCase kSpawns[] = {
    {"one helper at tech 2", 2, 1, false, false, 2, 8, 0},
    {"the level is at most 3", 5, 1, false, false, 3, 12, 2},
    {"two helpers in one cast are paid once", 3, 2, false, false, 3, 12, 0},
    {"a thing that is no robot takes nothing", 2, 1, true, false, 0, 0, 2},
    // The stats land; a heal does not reach an inanimate thing.
    {"a robot takes the bonus", 2, 1, true, true, 2, 0, 0},
};

TEST(TechStatus, SpawnedHelpersTakeTheTechLevelAndTheCastPaysForThemOnce) {
    for (const SpawnCase& k : kSpawns) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* o = b.cat("O", {3, 3}, 1);
        b.cat("F", {4, 3}, 2);
        b.apply("Tech", o, k.tech);
        std::vector<Character*> helpers;
        for (int i = 0; i < k.spawned; ++i) {
            Character* h = b.cat("H" + std::to_string(i), {1, 1 + 2 * i}, 1);
            h->health = 5;
            h->inanimate = k.inanimate;
            if (k.robot) h->tags.push_back("robot");
            o->OnSpawnCharacter(h, o->basic_attack);
            helpers.push_back(h);
        }
        EXPECT_EQ(o->status_stacks("Tech"), k.tech) << "paid only when the cast completes";
        for (Character* h : helpers) {
            EXPECT_EQ(h->status_stacks("AllStatsUp"), k.all_stats);
            EXPECT_EQ(h->health, 5 + k.health_gained);
        }
        b.strike(o);
        EXPECT_EQ(o->status_stacks("Tech"), k.tech_after);
        // The next cast pays nothing more.
        b.strike(o);
        EXPECT_EQ(o->status_stacks("Tech"), k.tech_after);
    }
}

// A spawn outside a cast (no ability) raises nobody.
TEST(TechStatus, ASpawnOutsideACastTakesNothing) {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 1);
    Character* h = b.cat("H", {1, 1}, 1);
    b.apply("Tech", o, 2);
    o->OnSpawnCharacter(h, nullptr);
    EXPECT_EQ(h->status_stacks("AllStatsUp"), 0);
    b.strike(o);
    EXPECT_EQ(o->status_stacks("Tech"), 2);
}

}  // namespace
}  // namespace tech_test
