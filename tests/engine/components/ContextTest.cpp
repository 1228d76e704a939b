// A director's context: scene set-up outside any pass draws from the director's own streams, and
// the registries a battle changes are its own, not another director's.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/core/Random.h"

namespace ctx_test {

using brennic::Component;
using brennic::DeriveComponentWithBoilerplate;
using brennic::Random;

// Draws once from each stream while it is set up, as a scene's start-up pieces do.
class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {
public:
    void init() {
        rules = brennic::random_next(brennic::thread_random);
        visual = brennic::random_next(brennic::thread_visual_random);
    }
    uint64_t rules = 0;
    uint64_t visual = 0;
};

bool same(const Random& a, const Random& b) { return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3; }

TEST(DirectorContext, SetUpOutsideAPassDrawsFromTheDirectorsStreams) {
    brennic::Director director;
    director.seed_random(77);
    Random rules = director.random;
    Random visual = director.visual_random;
    const Random thread_before = brennic::thread_random;
    const Random visual_before = brennic::thread_visual_random;

    brennic::Scene* scene = director.CreateScene("Battle");
    Camera* c = scene->AddComponent<Camera>(scene->create_entity());
    ASSERT_NE(c, nullptr);

    EXPECT_EQ(c->rules, brennic::random_next(rules));
    EXPECT_EQ(c->visual, brennic::random_next(visual));
    EXPECT_TRUE(same(director.random, rules)) << "the director's stream moved on by the set-up's draw";
    EXPECT_TRUE(same(director.visual_random, visual));
    EXPECT_TRUE(same(brennic::thread_random, thread_before)) << "the thread's own stream is untouched";
    EXPECT_TRUE(same(brennic::thread_visual_random, visual_before));
}

TEST(DirectorContext, TwoDirectorsSetUpAlikeFromOneSeedWhateverTheThreadDrewBefore) {
    auto first_draw = [](uint64_t noise) {
        for (uint64_t i = 0; i < noise; ++i) brennic::random_next(brennic::thread_random);
        brennic::Director director;
        director.seed_random(5);
        brennic::Scene* scene = director.CreateScene("Battle");
        return scene->AddComponent<Camera>(scene->create_entity())->rules;
    };
    EXPECT_EQ(first_draw(0), first_draw(13));
}

struct Tally {
    int count = 0;
};

TEST(DirectorContext, RegistriesBelongToTheirDirector) {
    brennic::Director a;
    brennic::Director b;
    a.context.local<Tally>().count = 3;
    EXPECT_EQ(&a.context.local<Tally>(), &a.context.local<Tally>());
    EXPECT_EQ(a.context.local<Tally>().count, 3);
    EXPECT_EQ(b.context.local<Tally>().count, 0);
}

}  // namespace ctx_test
