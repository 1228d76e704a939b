// Statuses that wait on their owner's corpse, on the ability board: the owner killed by a real
// hit, then the frames of the scene in which its corpse pops or its animations end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/passives/spawns/CorpseStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace corpse_status_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

// O, of side 3, carries the status; E kills it.
struct Board {
    BoundBattle b;
    Character* o = b.cat("O", {3, 3}, 3);
    Character* e = b.cat("E", {4, 3}, 2);

    void kill_owner() {
        b.hit(o, o->health, e);
        ASSERT_TRUE(o->dead);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            b.frame();
            b.settle();
        }
    }
    std::vector<Character*> others() {
        std::vector<Character*> out;
        for (Character* c : battlefield::scene_characters(*b.control))
            if (c != o && c != e && !c->destroyed) out.push_back(c);
        return out;
    }
};

// The popping corpse lets out its stacks' worth of characters of the data's names, on the
// owner's side, each on an open cell of its own next to where it lay; a corpse that cannot pop
// lets out nothing, and the status goes.
TEST(CorpseStatuses, AnAllyInfestationBurstsFromThePoppingCorpse) {
    struct Case {
        const char* data;
        int stacks;
        bool indestructible;
        std::set<std::string> names;
        int spawned;
    };
    const Case cases[] = {
        {"{ object Rat }", 2, false, {"Rat"}, 2},
        {"{ object [Rat Mouse] }", 3, false, {"Rat", "Mouse"}, 3},
        {"{ object Rat }", 2, true, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.indestructible ? " indestructible" : ""));
        Board w;
        ASSERT_NE(w.b.apply("AllyInfested", w.o, k.stacks, k.data), nullptr);
        w.o->base_corpse_health = k.indestructible ? 999999 : 3;
        w.o->recompute_stats(nullptr, true);
        w.kill_owner();
        if (k.indestructible) { EXPECT_EQ(live(w.o, "AllyInfested"), 0); }
        w.frames(3);
        const std::vector<Character*> made = w.others();
        EXPECT_EQ(static_cast<int>(made.size()), k.spawned);
        std::set<std::pair<int, int>> cells;
        for (Character* c : made) {
            EXPECT_TRUE(k.names.count(c->name)) << c->name;
            EXPECT_EQ(c->faction, 3) << c->name;
            const iVec2D at = c->grid_object->cell;
            cells.insert({at.x, at.y});
            EXPECT_LE(std::abs(at.x - 3) + std::abs(at.y - 3), 2) << c->name;
        }
        EXPECT_EQ(static_cast<int>(cells.size()), k.spawned) << "a cell each";
        EXPECT_EQ(w.o->corpse_popped, !k.indestructible);
    }
}

// On a corpse it reanimates the owner by its stacks once nothing plays on it, and goes; on a
// living owner it simply goes.
TEST(CorpseStatuses, AutoReanimateRaisesTheCorpseAndEndsOnTheLiving) {
    {
        Board w;
        ASSERT_NE(w.b.apply("AutoReanimate", w.o, 5), nullptr);
        w.frames(1);
        EXPECT_EQ(live(w.o, "AutoReanimate"), 0);
        EXPECT_FALSE(w.o->HasStatus("Zombie"));
        EXPECT_EQ(w.o->health, 20);
    }
    {
        Board w;
        w.o->base_corpse_health = 999999;
        w.o->recompute_stats(nullptr, true);
        ASSERT_NE(w.b.apply("AutoReanimate", w.o, 5), nullptr);
        w.kill_owner();
        EXPECT_EQ(live(w.o, "AutoReanimate"), 1);
        w.frames(600);
        EXPECT_FALSE(w.o->dead);
        EXPECT_EQ(w.o->health, 5);
        EXPECT_TRUE(w.o->HasStatus("Zombie"));
        EXPECT_EQ(live(w.o, "AutoReanimate"), 0);
    }
}

}  // namespace
}  // namespace corpse_status_test
