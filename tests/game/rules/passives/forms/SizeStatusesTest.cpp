// Size statuses: each factor scales the owner, and the reduced walk farther and hit weaker.

#include "tests/game/rules/passives/forms/SizeBoardFixture.h"

namespace size_undead_test {
namespace {

// Each factor scales the picture and the shadow the recomputation starts from; two multiply, and
// recomputing again does not compound them.
TEST(SizeStatuses, EachFactorScalesTheOwnerAndTheyMultiplyWithoutCompounding) {
    struct Entry {
        const char* status;
        const char* data;
        int stacks;
    };
    struct Case {
        std::vector<Entry> entries;
        double scale;
    };
    const Case cases[] = {
        {{{"SizeScale", "1.5", 1}}, 1.5},
        {{{"SizeScale", "\"150%\"", 1}}, 1.5},
        {{{"SizeScale", "", 1}}, 1.0},
        {{{"SizeScalePercent", "", 50}}, 0.5},
        {{{"SizeScale", "2", 1}, {"SizeScalePercent", "", 200}}, 4.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.entries[0].status) + " " + k.entries[0].data + " x" + std::to_string(k.entries.size()));
        Board w;
        w.o->base_scale = 1.0;
        w.o->shadow_size = 0.5;
        for (const Entry& e : k.entries) ASSERT_NE(w.b.apply(e.status, w.o, e.stacks, e.data), nullptr);
        w.recompute();
        w.recompute();
        EXPECT_DOUBLE_EQ(w.o->draw_scale, k.scale);
        EXPECT_DOUBLE_EQ(w.o->shadow_draw_scale, 0.5 * k.scale);
    }
}

// The size outlives its owner and still holds for the corpse's recomputations.
TEST(SizeStatuses, TheSizeStaysWithTheCorpse) {
    Board w;
    w.b.apply("SizeScalePercent", w.o, 300);
    w.o->Die(false, nullptr, true);
    ASSERT_TRUE(w.o->dead);
    EXPECT_EQ(live(w.o, "SizeScalePercent"), 1);
    w.recompute();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 3.0);
}

// Smaller by a quarter a stack from the owner's own size, three quarters as it lands; its
// numbers at each recomputation; its own size back when it goes.
TEST(Reduce, ShrinksByAQuarterAStackWalksFartherAndHitsWeaker) {
    Board w;
    w.o->definition = &w.b.keep("{ graphics { scale 1.5 shadow_size 1.0 } }");
    w.o->base_scale = 1.5;
    w.o->shadow_size = 1.0;
    w.recompute();
    const int32_t walk = w.o->movement, melee = w.o->bonus_melee_damage, ranged = w.o->bonus_ranged_damage;
    Status* r = w.b.apply("Reduce", w.o, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.125);
    EXPECT_DOUBLE_EQ(w.o->shadow_draw_scale, 0.75);
    w.recompute();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.125);
    EXPECT_EQ(w.o->movement, walk + 2);
    EXPECT_EQ(w.o->bonus_melee_damage, melee - 2);
    EXPECT_EQ(w.o->bonus_ranged_damage, ranged - 2);
    // The larger count of two applications holds.
    w.b.apply("Reduce", w.o, 3);
    EXPECT_EQ(r->stacks, 3);
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 0.375);
    w.recompute();
    EXPECT_EQ(w.o->movement, walk + 6);
    EXPECT_EQ(w.o->bonus_melee_damage, melee - 2);
    r->Remove();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.5);
    w.recompute();
    EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.5);
    EXPECT_EQ(w.o->movement, walk);
}

// Enlarged, then reduced: drawn from its definition's size, not from the doubled one, and back at
// its definition's size when the reduction goes, however often its numbers are worked out again.
TEST(Reduce, AnEnlargedOwnerIsReducedFromItsDefinitionsSize) {
    Board w;
    w.o->definition = &w.b.keep("{ graphics { scale 1.5 shadow_size 0.8 } }");
    w.o->base_scale = 1.5;
    w.o->shadow_size = 0.8;
    apply_status("Enlarge", w.o, 1, nullptr, w.foe, nullptr, false, true);
    w.recompute();
    ASSERT_DOUBLE_EQ(w.o->draw_scale, 3.0);
    ASSERT_DOUBLE_EQ(w.o->shadow_draw_scale, 1.6);
    Status* r = w.b.apply("Reduce", w.o, 1);
    ASSERT_NE(r, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as it lands" : "recomputed");
        EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.125);
        EXPECT_DOUBLE_EQ(w.o->shadow_draw_scale, 0.6);
        w.recompute();
    }
    r->Remove();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as it goes" : "recomputed");
        EXPECT_DOUBLE_EQ(w.o->draw_scale, 1.5);
        EXPECT_DOUBLE_EQ(w.o->shadow_draw_scale, 0.8);
        w.recompute();
    }
}

// Blows at a reduced owner land less often, by ten points a stack after the first fifteen; an
// ally's heal, a status's damage and a sure blow are left alone.
TEST(Reduce, HostileOrDamagingBlowsMissItMoreOften) {
    struct Case {
        const char* what;
        int stacks;
        bool by_foe;
        int amount;
        int32_t type;
        bool cant_miss;
        double accuracy;
    };
    const Case cases[] = {
        {"a foe's blow, one stack", 1, true, 3, damage_type::physical, false, 0.85},
        {"a foe's spell, two stacks", 2, true, 3, damage_type::spell, false, 0.75},
        {"three stacks", 3, true, 3, damage_type::physical, false, 0.65},
        {"ten stacks: it cannot land", 10, true, 3, damage_type::physical, false, 0.0},
        {"a foe's touch without damage", 1, true, 0, damage_type::physical, false, 0.85},
        {"a friend's blow", 1, false, 2, damage_type::physical, false, 0.85},
        {"a friend's heal", 1, false, -2, damage_type::physical, false, 1.0},
        {"a status's damage", 1, true, 2, damage_type::status, false, 1.0},
        {"a sure blow", 1, true, 2, damage_type::physical, true, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w;
        w.b.apply("Reduce", w.o, k.stacks);
        DamageInstance d = w.from(k.by_foe ? w.foe : w.friend_, k.amount, k.type);
        d.cant_miss = k.cant_miss;
        w.o->receive_damage_passives(d, nullptr, false);
        EXPECT_NEAR(d.accuracy, k.accuracy, 1e-12);
    }
}

}  // namespace
}  // namespace size_undead_test
