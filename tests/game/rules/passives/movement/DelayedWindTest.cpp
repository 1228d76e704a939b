// Delayed wind: gusts laid by hits landing on the board and by a mover's steps, blown together by
// the battle's steps half a second after the last one was laid.
#include <vector>

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/movement/DelayedWind.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace delayed_wind_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

struct Board {
    BoundBattle b;
    Character* s = b.cat("S", {1, 1}, 1);

    Board() { b.lay_bare_ground(); }
    DelayedWindTimer* timer() const {
        for (Component* c : s->entity->components)
            if (c && !c->destroyed && c->has_type(class_id::DelayedWindTimer)) return static_cast<DelayedWindTimer*>(c);
        return nullptr;
    }
    void land(const char* effect, const char* data, iVec2D cell, iVec2D way) {
        DamageInstance d;
        d.type = damage_type::spell;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        d.direction = way;
        d.target_cell = cell;
        d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(effect), 1, 1.0, &b.keep(data)});
        b.grid->damage_tile(d, cell);
    }
    std::vector<iVec2D> cells() const {
        std::vector<iVec2D> out;
        if (DelayedWindTimer* t = timer())
            for (const DelayedWindTimer::Gust& g : t->gusts) out.push_back(g.cell);
        return out;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) b.frame();
    }
};

TEST(DelayedWind, ALineOrAConeOfGustsIsLaidFromTheHitCell) {
    struct Case {
        const char* effect;
        const char* data;
        iVec2D way;
        std::vector<iVec2D> cells;
    };
    const Case cases[] = {
        {"DelayedWind", "{ distance 3 damage 2 }", {1, 0}, {{5, 5}, {6, 5}, {7, 5}}},
        {"DelayedWind", "", {0, -1}, {{5, 5}}},
        // Past the board's edge nothing is laid.
        {"DelayedWind", "{ distance 8 }", {1, 0}, {{5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
        {"DelayedWind", "{ distance 3 }", {0, 0}, {}},
        {"DelayedWindCone", "{ distance 2 }", {1, 0}, {{5, 5}, {6, 4}, {6, 5}, {6, 6}}},
        {"DelayedWindCone", "{ distance 2 }", {1, 1}, {{5, 5}, {5, 6}, {5, 7}, {6, 5}, {6, 6}, {7, 5}}},
    };
    for (const Case& k : cases) {
        Board w;
        w.land(k.effect, k.data, {5, 5}, k.way);
        EXPECT_EQ(w.cells(), k.cells) << k.effect << " " << k.data;
    }
}

// A cone's diagonal gust yields a cell to a waiting gust; a straight gust takes the cell over.
TEST(DelayedWind, AWaitingGustKeepsItsCellFromALowerPriorityOne) {
    Board w;
    w.land("DelayedWind", "{ distance 2 }", {5, 5}, {1, 1});
    w.land("DelayedWindCone", "", {5, 5}, {1, 1});
    ASSERT_EQ(w.cells(), (std::vector<iVec2D>{{5, 5}, {6, 6}}));
    EXPECT_EQ(w.timer()->gusts[0].priority, 0);
    w.land("DelayedWind", "", {5, 5}, {1, 0});
    ASSERT_EQ(w.cells(), (std::vector<iVec2D>{{6, 6}, {5, 5}}));
    EXPECT_EQ(w.timer()->gusts[1].direction, (iVec2D{1, 0}));
}

// The gusts blow together half a second after the last was laid, each a wind hit with a push, and
// the timer goes; until then the battle waits.
TEST(DelayedWind, TheGustsBlowTogetherHalfASecondAfterTheLastAndTheTimerGoes) {
    Board w;
    Character* near = w.b.cat("N", {4, 5}, 2);
    Character* far = w.b.cat("F", {6, 5}, 2);
    w.land("DelayedWind", "{ distance 3 damage 2 }", {4, 5}, {1, 0});
    w.steps(20);
    w.land("DelayedWind", "{ distance 1 damage 2 }", {0, 9}, {1, 0});
    w.steps(20);
    EXPECT_EQ(near->health, 20) << "the second gust restarted the half second";
    ASSERT_NE(w.timer(), nullptr);
    // A little over half a second after the last gust.
    w.steps(12);
    EXPECT_EQ(near->health, 18);
    EXPECT_EQ(far->health, 18);
    EXPECT_EQ(w.timer(), nullptr);
}

// Each cell the owner steps out of gets a gust of the trail's stacks blowing the way it went.
TEST(DelayedWind, ATrailLeavesAGustOnEveryCellItsOwnerLeaves) {
    Board w;
    w.b.attach("DelayedWindTrail", w.s)->stacks = 3;
    for (iVec2D to : {iVec2D{2, 1}, iVec2D{3, 1}, iVec2D{5, 2}}) w.s->grid_object->Move(to, false, false);
    ASSERT_EQ(w.cells(), (std::vector<iVec2D>{{1, 1}, {2, 1}, {3, 1}}));
    for (const DelayedWindTimer::Gust& g : w.timer()->gusts) {
        EXPECT_EQ(g.direction, (iVec2D{1, 0}));
        EXPECT_EQ(g.damage, 3);
    }
    w.s->grid_object->Move({6, 3}, false, false);
    EXPECT_EQ(w.timer()->gusts.back().direction, (iVec2D{1, 1}));
}

}  // namespace
}  // namespace delayed_wind_test
