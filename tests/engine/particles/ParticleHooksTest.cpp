// Particle effects started from an entity's clip: the five functions its frame scripts call, with
// emitters made on demand, timed emissions, rates, the entity's velocity handed to a burst, and
// clips that outlive the component.
#include <gtest/gtest.h>

#include "brennicswf/util/ScriptBindings.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/engine/particles/ParticleWorld.h"

namespace brennic {
namespace {

using test::ParticleWorld;

// A rate of 60 gives about one particle per step, and a lifetime of 10 seconds means that none
// dies during these tests, so live counts can be compared. inherit_speed 1 passes on the entity's
// full velocity.
const char* const kHookEffects = R"(
glow { movieclip A emit_rate 60 particle_lifetime 10 update_mode locked inherit_speed 1 }
)";

struct Clip {
    // Before the world: the clip reads its names from the file until the scene ends.
    std::unique_ptr<swf::SWF> file =
        disptest::load_file(swftest::cat({disptest::square(1), disptest::sprite(2, {{}})}));
    ParticleWorld world{kHookEffects};
    Entity* entity = world.entity_at({0, 0, 0});
    Renderer* renderer = nullptr;
    ParticleActionscriptHooks* hooks = nullptr;

    // Character 2 is a sprite, which is a container and can carry bindings; character 1 is the
    // bare square, which cannot.
    explicit Clip(uint16_t shown = 2) {
        renderer = world.scene->AddComponent<Renderer>(entity);
        renderer->set_display_object(shown == 2 ? disptest::instantiate(*file, 2)
                                                : file->dictionary.get_character(shown)->instantiate());
        hooks = world.scene->AddComponent<ParticleActionscriptHooks>(entity);
    }
    // A frame script's call; false when nothing is bound under the name.
    bool call(const std::string& name, const std::string& effect, const double* number = nullptr) {
        swf::DisplayObjectContainer* c = renderer->get_container();
        if (c == nullptr || !c->bindings) return false;
        std::vector<Param> args{Param(effect)};
        if (number != nullptr) args.push_back(Param::from_double(*number));
        return c->bindings->call(name, args, nullptr);
    }
    // Later emitters come later in the list, so the tests can use index 1 for the second one made.
    std::vector<ParticleEmitter*> emitters() const {
        std::vector<ParticleEmitter*> out;
        for (ParticleEmitter* e : entity->GetComponents<ParticleEmitter>()) out.push_back(e);
        return out;
    }
};

TEST(ParticleHooks, BeginEndAndRateWorkOnOneEmitterPerName) {
    Clip c;
    ASSERT_TRUE(c.call("particle_begin", "glow"));
    // The second begin must find the emitter made by the first, or the effect would emit twice
    // over.
    ASSERT_TRUE(c.call("particle_begin", "glow"));
    ASSERT_EQ(c.emitters().size(), 1u);
    EXPECT_TRUE(c.emitters()[0]->enabled);

    ASSERT_TRUE(c.call("particle_end", "other"));
    ASSERT_EQ(c.emitters().size(), 2u) << "ending an effect that has no emitter makes one";
    EXPECT_FALSE(c.emitters()[1]->enabled);

    // Half a second at 60 a second is roughly 30 particles; the bound of 20 leaves room for how
    // the start is timed.
    c.world.step(30);
    ParticleSystem* s = c.emitters()[0]->systems.at(0).get_as<ParticleSystem>();
    const int32_t live = ParticleWorld::live(s);
    EXPECT_GT(live, 20);
    // A named variable because call takes the number by pointer, with null meaning that the script
    // passed none.
    const double zero = 0;
    ASSERT_TRUE(c.call("particle_setrate", "glow", &zero));
    c.world.step(30);
    EXPECT_TRUE(c.emitters()[0]->enabled);
    EXPECT_EQ(ParticleWorld::live(s), live) << "a rate of 0 emits nothing";
}

// Alone, the first call would end at 0.5 s. The second, at 0.2 s, moves the end to 0.7 s: after 12
// + 29 = 41 steps (0.683 s) the emitter is still on, and after 44 (0.733 s) it is off.
TEST(ParticleHooks, EmitForAgainExtendsTheTimeFromTheSecondCall) {
    Clip c;
    const double half = 0.5;
    ASSERT_TRUE(c.call("particle_emitfor", "glow", &half));
    c.world.step(12);  // 0.2 s
    ASSERT_TRUE(c.call("particle_emitfor", "glow", &half));
    c.world.step(29);  // 0.683 s after the first call
    ASSERT_EQ(c.emitters().size(), 1u);
    EXPECT_TRUE(c.emitters()[0]->enabled);
    c.world.step(3);
    EXPECT_FALSE(c.emitters()[0]->enabled);
    EXPECT_TRUE(c.hooks->timed_emissions.empty());
}

TEST(ParticleHooks, ABurstInheritsTheEntitysVelocity) {
    Clip c;
    // This step records a resting position, so the next one has something to measure the movement
    // from.
    c.world.step();
    Transform* t = c.entity->GetComponent<Transform>();
    // 0.05 units in one step of 1/60 s is 3 units a second.
    t->position.x += 0.05;
    c.world.step();
    EXPECT_NEAR(c.hooks->velocity.x, 3.0, 1e-9);
    ASSERT_TRUE(c.call("particle_burst", "glow"));
    // Spawning without an owner returns the system the burst went into. The count of exactly 1
    // confirms both that and that spawning emits nothing itself.
    ParticleSystem* s = c.world.core->spawn("glow", nullptr).at(0).get_as<ParticleSystem>();
    ASSERT_EQ(ParticleWorld::live(s), 1);
    for (const Particle& p : s->particles) {
        if (p.live()) {
            EXPECT_NEAR(p.vx, 3.0, 1e-5);
            EXPECT_NEAR(p.x, 0.05, 1e-6);
        }
    }
}

TEST(ParticleHooks, AShapeGetsNoBindingsAndAClipOutlivingTheComponentIsSafe) {
    Clip shape(1);
    EXPECT_FALSE(shape.call("particle_begin", "glow"));

    Clip c;
    swf::DisplayObjectContainer* container = c.renderer->get_container();
    c.hooks->destroy();
    // Lets the clean-up free the component while the renderer keeps its clip, so the binding is
    // then called with its component gone.
    c.world.step();
    std::vector<Param> args{Param(std::string("glow"))};
    // The name is still bound, so the call reports success, but with no component behind it no
    // emitter is made.
    EXPECT_TRUE(container->bindings->call("particle_burst", args, nullptr));
    EXPECT_TRUE(c.emitters().empty());
}

}  // namespace
}  // namespace brennic
