// The infesters: a popped corpse bursts into its brood, and the worm wakes under a move ending on its burrow.

#include "tests/game/rules/passives/bosses/ArenaFixture.h"

namespace boss_countdown_test {
namespace {

// A popped corpse bursts into a character per stack, on the infester's side, on the free cells
// nearest the body: of the infester's kind for an infestation, tiny spiders for a spider one; a
// corpse that stays bursts into nothing.
TEST(Infested, APoppedCorpseBurstsIntoItsBroodOnTheInfestersSide) {
    struct Case {
        const char* what;
        const char* status;
        int stacks;
        bool indestructible;
        int spawned;
        const char* kind;
    };
    for (const Case& k : {Case{"two stacks", "Infested", 2, false, 2, "F"},
                          Case{"a corpse that stays", "Infested", 2, true, 0, "F"},
                          Case{"spiders", "SpiderInfested", 2, false, 2, "TinySpider"},
                          Case{"spiders in a corpse that stays", "SpiderInfested", 1, true, 0, "TinySpider"}}) {
        SCOPED_TRACE(k.what);
        Arena a;
        // A side of its own, which a spawned character would not take by chance.
        a.f->faction = a.f->native_faction = a.f->base_faction = 5;
        ASSERT_NE(a.b.apply(k.status, a.o, k.stacks, "", a.f), nullptr);
        a.o->base_corpse_health = k.indestructible ? 999999 : 3;
        a.o->recompute_stats(nullptr, true);
        a.blow(a.f, static_cast<int>(a.o->health));
        ASSERT_TRUE(a.o->dead);
        a.b.frame();
        a.b.frame();
        std::vector<Character*> brood;
        for (Character* c : battlefield::scene_characters(*a.b.control))
            if (c != a.o && c != a.f && !c->destroyed) brood.push_back(c);
        ASSERT_EQ(static_cast<int>(brood.size()), k.spawned);
        for (Character* c : brood) {
            EXPECT_EQ(c->name, k.kind);
            EXPECT_EQ(c->faction, a.f->faction);
            const iVec2D at = c->position();
            EXPECT_LE(std::abs(at.x - 3) + std::abs(at.y - 3), 2) << at.x << "," << at.y;
            EXPECT_FALSE(at == a.f->position());
        }
        if (k.spawned == 2) EXPECT_FALSE(brood[0]->position() == brood[1]->position());
        EXPECT_EQ(live(a.o, k.status), k.indestructible ? 0 : 1);
    }
}

// A burrowed worm leaves the board, and a move that ends on its burrow (not beside it) queues its
// strike there, put at the front of the queue when the queue reaches it; a stunned worm sleeps on,
// and the worm back on the board is no longer burrowed.
TEST(DeathwormUnderground, AMoveEndingOnTheBurrowWakesTheWormToStrikeThere) {
    for (bool stunned : {false, true}) {
        SCOPED_TRACE(stunned ? "stunned" : "awake");
        BoundBattle b;
        Character* w = b.cat("W", {5, 5}, 1);
        Character* m = b.cat("M", {5, 2}, 2);
        ASSERT_NE(b.apply("DeathwormUnderground", w, 1, "Hit"), nullptr);
        EXPECT_TRUE(w->off_grid());
        EXPECT_EQ(w->grid_object->last_board_cell, (iVec2D{5, 5}));
        if (stunned) b.apply("Stun", w, 2);
        b.control->actions.clear();
        b.walk(m, {5, 4});
        EXPECT_TRUE(b.control->actions.empty()) << "beside the burrow";
        b.walk(m, {5, 5});
        if (stunned) {
            EXPECT_TRUE(b.control->actions.empty());
            continue;
        }
        ASSERT_EQ(b.control->actions.size(), 1u);
        TurnAction wake = b.control->actions.front();
        b.control->actions.pop_front();
        ASSERT_EQ(wake.kind(), TurnActionKind::Callback);
        wake.callback();
        ASSERT_EQ(b.control->actions.size(), 1u);
        const TurnAction strike = b.control->actions.front();
        EXPECT_EQ(strike.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(strike.plain.ability, w->basic_attack);
        EXPECT_EQ(strike.plain.target, (iVec2D{5, 5}));
        EXPECT_EQ(strike.plain.source.get(), w);
        // Back on the board, it is burrowed no more.
        w->grid_object->Move({5, 6}, false, false);
        w->EndMove(false);
        EXPECT_EQ(live(w, "DeathwormUnderground"), 0);
    }
}

}  // namespace
}  // namespace boss_countdown_test
