// Bodies that vanish, and the final battlefield that keeps only the source, the cats and friends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/rules/characters/CharacterView.h"
#include "game/rules/statuses/BattleLookHooks.h"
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

// A vaporizing hit sprays the living target's blood, a drop per stack thrown the hit's way, and
// pops the body with its splatter even where the data pops it silently; that choice stays for
// later. Without stacks the body still goes, without the spray.
struct PopCounter : characters::CharacterView {
    int pops = 0;
    void show_corpse_pop(Character&, const characters::CorpsePopArt&) override { ++pops; }
};

TEST(BodyCatAndBossEffects, AVaporizingHitSpraysBloodAlongItAndPopsEvenASilentBodyVisibly) {
    struct Spray {
        int stacks;
        bool silent;
        const char* burst;
    };
    const Spray cases[] = {
        {4, true, "BloodCrit x4 along (0.20,0.00,0.00)"},
        {10, false, "BloodCrit x10 along (0.50,0.00,0.00)"},
        {0, true, ""},
    };
    for (const Spray& c : cases) {
        SCOPED_TRACE(c.stacks);
        Board w;
        std::string burst;
        burst_particles = [&burst, &w](Component& at, const std::string& definition, int count, Vec3D v) {
            EXPECT_EQ(&at, w.f);
            char line[96];
            std::snprintf(line, sizeof line, "%s x%d along (%.2f,%.2f,%.2f)", definition.c_str(), count, v.x, v.y, v.z);
            burst += line;
        };
        PopCounter view;
        characters::set_character_view(*w.b.director, &view);
        w.f->no_splatter = c.silent;
        DamageInstance hit = w.d;
        hit.amount = 1;
        hit.type = damage_type::physical;
        hit.direction = {1, 0};
        hit.target_cell = w.f->position();
        hit.effects.push_back({"Vaporize", c.stacks, 1.0, &RukObject::shared_null});
        w.f->ReceiveDamage(hit);
        EXPECT_EQ(burst, c.burst);
        EXPECT_TRUE(w.f->dead);
        EXPECT_TRUE(w.f->corpse_popped);
        EXPECT_FALSE(w.f->grid_object->is_on_grid());
        EXPECT_EQ(view.pops, 1) << "the pop shows its splatter";
        EXPECT_EQ(w.f->no_splatter, c.silent);
        characters::set_character_view(*w.b.director, nullptr);
        burst_particles = nullptr;
    }
}

}  // namespace
}  // namespace body_cat_boss_test
