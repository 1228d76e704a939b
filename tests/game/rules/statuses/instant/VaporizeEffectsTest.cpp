// Bodies that vanish, and the final battlefield that keeps only the source, the cats and friends.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// A mark set on the living takes the body away when it dies, at its next update; a deferred vaporize
// takes it once its animations have played.
TEST(BodyCatAndBossEffects, AMarkedBodyVanishesOnceDeadAndADeferredOneAfterItsAnimations) {
    {
        Board w;
        w.land("CorpseVaporizer", 1, "", w.s, false);
        w.b.frame();
        EXPECT_TRUE(w.f->grid_object->is_on_grid()) << "alive, it stays";
        w.b.hit(w.f, 40, w.s);
        ASSERT_TRUE(w.f->dead);
        w.b.frame();
        EXPECT_FALSE(w.f->grid_object->is_on_grid());
        EXPECT_FALSE(w.f->vaporize_pending);
    }
    {
        Board w;
        w.land("DeferVaporize", 1, "", w.s, false);
        EXPECT_TRUE(w.f->grid_object->is_on_grid());
        w.b.settle();
        EXPECT_FALSE(w.f->grid_object->is_on_grid());
        EXPECT_TRUE(w.f->no_splatter);
    }
}

// The final boss's clearing takes away whoever stands against the player's side, the dead and
// the objects; the source, the player's cats, living friends and living birds stay.
TEST(BodyCatAndBossEffects, TheFinalBattlefieldKeepsTheSourceThePlayersCatsAndLivingFriends) {
    BoundBattle b;
    Character* boss = b.cat("Boss", {1, 1}, 2);
    Character* foe = b.cat("Foe", {2, 1}, 2);
    Character* friend_ = b.cat("Friend", {3, 1}, 1);
    Character* fallen = b.cat("Fallen", {4, 1}, 1);
    Character* rock = b.cat("Rock", {5, 1}, 1);
    Character* bird = b.cat("Bird", {6, 1}, 7);
    Character* cat = b.cat("Cat", {7, 1}, 2);
    cats::CatData record;
    cat->cat = &record;
    cat->is_player_cat = true;
    cat->has_cat_data = true;
    fallen->Die(true, nullptr, false);
    rock->inanimate = true;
    apply_status("ClearFinalBossBattlefield", boss, 1, nullptr, boss, nullptr, false, true);
    for (Character* c : {boss, friend_, bird, cat}) {
        SCOPED_TRACE(c->name);
        EXPECT_TRUE(c->grid_object->is_on_grid());
        EXPECT_FALSE(c->dead);
    }
    for (Character* c : {foe, fallen, rock}) {
        SCOPED_TRACE(c->name);
        EXPECT_FALSE(c->grid_object->is_on_grid());
        EXPECT_TRUE(c->dead && c->corpse_popped && c->no_splatter);
    }
    cat->cat = nullptr;
}

}  // namespace
}  // namespace body_cat_boss_test
