// What particles show: in the default mode one clip per slot inside the batched container of
// the system's own renderer, hidden until the particle's first prerender, placed from the
// particle there and hidden again when it dies; in the separate mode a renderer entity per
// slot. Also the system's renderer going away, and the depth sorter of isometric effects.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DynamicBatch.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Particles/ParticleSystemDepthSorter.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "tests/common/WarningCapture.h"
#include "tests/engine/particles/ParticleWorld.h"

namespace brennic {
namespace {

using test::ParticleWorld;

// Clips of the symbol "Spark": a container holding one shape, a triangle (0,0) (10,0) (0,10).
class SparkClips {
public:
    // Fills the triangle's mesh by hand and marks it as tesselated, then installs a hook that
    // builds a new clip on each request.
    SparkClips() {
        triangle_.tesselated = true;
        for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}}) {
            swf::ShapeVertex v{};
            v.x = x;
            v.y = y;
            v.r = v.g = v.b = v.a = 1.0f;
            triangle_.mesh.vertices.push_back(v);
        }
        for (uint32_t i : {0u, 1u, 2u}) triangle_.mesh.indices.push_back(i);
        widget_hooks().instantiate_symbol = [this](const std::string& name) -> swf::DisplayObject* {
            // Any other name gives null, which is how the tests produce a clip that cannot be
            // made. The counter below therefore counts successes, not requests.
            if (name != "Spark") return nullptr;
            ++made;
            auto* clip = new swf::DisplayObjectContainer();
            auto* shape = new swf::Sprite();
            // The sprites share this one mesh and do not copy it, so their owner must outlive
            // them. The tests declare SparkClips before the world for that reason, so it is
            // destroyed after it.
            shape->tesselator = &triangle_;
            clip->addChild(shape, true);
            return clip;
        };
    }
    // The hook holds this object's address and the sprites hold the mesh's, so a copy would leave
    // both tied to the original.
    SparkClips(const SparkClips&) = delete;
    SparkClips& operator=(const SparkClips&) = delete;
    int made = 0;

private:
    swf::Tesselator triangle_;
};

// spark has growth off and four slots, so its clips exist up front; grown makes them on demand;
// nothing names a symbol the hook refuses; apart asks for a renderer per particle. A speed of 0
// keeps particles where they were emitted, so positions can be checked exactly.
const char* const kEffects = R"(
spark { movieclip Spark particle_lifetime 1 speed 0 max_particles 4 adaptive_growth false alpha 0.5 }
grown { movieclip Spark particle_lifetime 1 speed 0 }
nothing { movieclip Missing particle_lifetime 1 speed 0 }
apart { movieclip Spark particle_lifetime 1 speed 0 render_mode separate }
)";

swf::DisplayObject* clip_of(const Particle& p) { return static_cast<swf::DisplayObject*>(p.display); }

TEST(ParticleDisplay, EachSlotGetsAClipInTheRenderersBatchedContainerShownOnlyWhileLive) {
    SparkClips clips;
    ParticleWorld w(kEffects);
    ParticleSystem* s = w.system("spark");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->renderer, nullptr);
    ASSERT_NE(s->container, nullptr);
    EXPECT_EQ(s->renderer->display, s->container) << "the container is the renderer's display";
    EXPECT_EQ(s->container->renderer, s->renderer);
    EXPECT_EQ(s->renderer->entity, s->entity);
    EXPECT_EQ(s->renderer->transform, s->GetComponent<Transform>()) << "the core's entity stays put";
    // With growth off, the slots and their clips are made along with the system, before anything
    // is emitted.
    EXPECT_EQ(clips.made, 4);
    ASSERT_EQ(s->container->children.size(), 4u);
    EXPECT_TRUE(s->renderer->skip_animation) << "still clips are not advanced";
    for (const Particle& p : s->particles) {
        ASSERT_NE(p.display, nullptr);
        EXPECT_FALSE(clip_of(p)->display_flags & swf::kLive);
    }

    w.in_pass([&] { s->emit({2, 1, 0}, {}, 1, 0.0f, {}, {1, 1, 1}); });
    const Particle* live = nullptr;
    // Finds the slot that was taken instead of assuming it is the first, so the test does not
    // depend on the order in which slots are handed out.
    for (const Particle& p : s->particles)
        if (p.live()) live = &p;
    ASSERT_NE(live, nullptr);
    swf::DisplayObject* clip = clip_of(*live);
    EXPECT_FALSE(clip->display_flags & swf::kLive) << "a new particle shows from its first prerender";
    s->prerender();
    EXPECT_TRUE(clip->display_flags & swf::kLive);
    // Art pixels: 60 to the unit, y up (the render core's scale, no camera shows the layer).
    EXPECT_FLOAT_EQ(clip->matrix.tx, 120.0f);
    // World y points up and clip y points down, so one unit up is -60.
    EXPECT_FLOAT_EQ(clip->matrix.ty, -60.0f);
    EXPECT_FLOAT_EQ(clip->matrix.a, 1.0f);
    // The definition's alpha of 0.5 arrives as the fourth multiplier of the clip's colour
    // transform.
    EXPECT_FLOAT_EQ(clip->color_transform.mult[3], 0.5f);
    for (const Particle& p : s->particles)
        if (&p != live) {
            EXPECT_FALSE(clip_of(p)->display_flags & swf::kLive) << "free slots stay hidden";
        }

    // 1.5 seconds is past the lifetime of 1, so the particle dies within this step. Its clip must
    // hide right there, as no prerender follows before the checks.
    w.in_pass([&] { s->step(1.5f); });
    EXPECT_FALSE(live->live());
    EXPECT_FALSE(clip->display_flags & swf::kLive) << "a dead particle's clip hides";
    EXPECT_EQ(live->display, clip) << "the slot keeps its clip for the next particle";
}

TEST(ParticleDisplay, TheBatchHoldsOnlyTheLiveParticlesAtTheirPlaces) {
    SparkClips clips;
    ParticleWorld w(kEffects);
    ParticleSystem* s = w.system("grown");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->container, nullptr);
    s->container->use_batch = true;
    w.in_pass([&] {
        s->emit({1, 0, 0}, {}, 1, 0.0f, {}, {1, 1, 1});
        s->emit({0, 2, 0}, {}, 1, 0.0f, {}, {1, 1, 1});
    });
    EXPECT_EQ(clips.made, 2) << "adaptive growth makes clips as slots are made";
    s->prerender();
    // Held by reference so that the checks after the second prerender see the rebuilt batch.
    const swf::Tesselator& batch = s->container->batch.mesh;
    ASSERT_EQ(batch.vertex_count(), 6u);
    // The triangle's corner (10, 0) of each particle, in art pixels.
    EXPECT_FLOAT_EQ(batch.mesh.vertices.data()[1].x, 70.0f);
    // Each particle adds three vertices, so index 4 is the second particle's corner (10, 0): 0 - 2
    // * 60 = -120. For the first particle, index 1 gives 60 + 10 = 70.
    EXPECT_FLOAT_EQ(batch.mesh.vertices.data()[4].y, -120.0f);

    s->particles[0].kill(s->definition, *s);
    s->prerender();
    ASSERT_EQ(batch.vertex_count(), 3u) << "a dead particle leaves the batch";
    // The second particle's triangle has moved to the front of the batch. It sits at x 0, so its
    // corner is at 10, where the dead particle's would be at 70.
    EXPECT_FLOAT_EQ(batch.mesh.vertices.data()[1].x, 10.0f);
}

TEST(ParticleDisplay, AClipThatCannotBeMadeWarnsOnceAndTheParticlesStillRun) {
    SparkClips clips;
    // Capturing starts before the world exists, so a warning counts whether it comes when the
    // system is made or when it emits.
    test::WarningCapture warnings;
    ParticleWorld w(kEffects);
    ParticleSystem* s = w.system("nothing");
    ASSERT_NE(s, nullptr);
    // Three particles ask for the missing clip, yet one warning is expected in total; a warning
    // per slot would flood the log of a busy effect.
    w.in_pass([&] { s->emit({0, 0, 0}, {}, 3, 0.0f, {}, {1, 1, 1}); });
    s->prerender();
    EXPECT_EQ(ParticleWorld::live(s), 3);
    for (const Particle& p : s->particles) EXPECT_EQ(p.display, nullptr);
    EXPECT_EQ(warnings.count_containing("Particle clip Missing could not be made"), 1u);
}

TEST(ParticleDisplay, SeparateParticlesHaveARendererEntityShownFromTheirFirstPrerender) {
    SparkClips clips;
    ParticleWorld w(kEffects);
    std::vector<Renderer*> made;
    // Stands in for the game's way of making particle renderers and records each one, so the test
    // can follow the entity behind a particle.
    w.core->particle_renderer_factory = [&](const std::string& clip, const ParticleSystemData&) -> Renderer* {
        Renderer* r = w.scene->AddComponent<Renderer>(w.scene->create_entity());
        r->RendererBase::init();
        r->set_display_object(widget_hooks().instantiate_symbol(clip));
        made.push_back(r);
        return r;
    };
    ParticleSystem* s = w.system("apart");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->renderer, nullptr) << "separate particles need no system renderer";
    w.in_pass([&] { s->emit({3, 4, 0}, {}, 1, 0.0f, {}, {1, 1, 1}); });
    ASSERT_EQ(made.size(), 1u);
    Renderer* r = made[0];
    // The entity starts inactive, so it is not drawn at a stale place before prerender has
    // positioned it.
    EXPECT_FALSE(r->entity->active);
    s->prerender();
    EXPECT_TRUE(r->entity->active);
    EXPECT_DOUBLE_EQ(r->transform->position.x, 3.0);
    EXPECT_DOUBLE_EQ(r->transform->position.y, 4.0);
    EXPECT_DOUBLE_EQ(r->transform->previous_position.x, 3.0) << "a particle just shown does not blend in";
    // Two seconds outlast the lifetime of 1. The entity is switched off here and not destroyed; it
    // goes with the system below.
    w.in_pass([&] { s->step(2.0f); });
    EXPECT_FALSE(r->entity->active);

    // Taken before the destroy call. Destroying marks the entity, and it stays readable until a
    // later clean-up, so the flag can be checked.
    Entity* particle_entity = r->entity;
    s->destroy();
    EXPECT_TRUE(particle_entity->being_destroyed) << "the system takes its particles' entities with it";
}

TEST(ParticleDisplay, ASystemWhoseRendererWentAwayForgetsItsClips) {
    SparkClips clips;
    ParticleWorld w(kEffects);
    ParticleSystem* s = w.system("spark");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->renderer, nullptr);
    // The slots still point at clips the renderer's container owns. The system has to notice the
    // loss and clear those pointers before emit or prerender uses them, because the step below
    // frees the clips.
    s->renderer->destroy();
    w.step();  // the clean-up frees the renderer, its container and the clips
    w.in_pass([&] { s->emit({0, 0, 0}, {}, 2, 0.0f, {}, {1, 1, 1}); });
    s->prerender();
    EXPECT_EQ(s->renderer, nullptr);
    EXPECT_EQ(s->container, nullptr);
    for (const Particle& p : s->particles) EXPECT_EQ(p.display, nullptr);
    EXPECT_EQ(ParticleWorld::live(s), 2);
}

// Isometric particle renderers take the depth of the sorter's entity.
struct SortedWorld {
    SparkClips clips;
    ParticleWorld w{R"(
iso { movieclip Spark ownership local particle_lifetime 1 speed 0 }
flat { movieclip Spark ownership local particle_lifetime 1 speed 0 render_layer flat }
)"};
    Entity* owner = w.entity_at({2, 0, 1});
    ParticleSystemDepthSorter* sorter = nullptr;

    SortedWorld() {
        // Installed before anything is spawned, since it chooses the renderer's type: the layer
        // named flat gets a plain Renderer, other layers an isometric one.
        w.core->system_renderer_factory = [](Entity* on, const ParticleSystemData& d) -> Renderer* {
            Renderer* r = d.render_layer_name == "flat" ? on->scene->AddComponent<Renderer>(on)
                                                        : on->scene->AddComponent<RendererIso>(on);
            r->RendererBase::init();
            return r;
        };
        sorter = w.scene->AddComponent<ParticleSystemDepthSorter>(owner);
    }
    // Both effects have local ownership, so spawning through the sorter puts the system on the
    // sorter's own entity, where the sorter can find it. Returns null when nothing was spawned.
    ParticleSystem* spawn(const std::string& name) {
        const std::vector<ComponentHandle> h = w.core->spawn(name, sorter);
        return h.empty() ? nullptr : h[0].get_as<ParticleSystem>();
    }
};

TEST(ParticleDepthSorter, IsometricParticleRenderersTakeTheSortersDepthForGood) {
    SortedWorld sw;
    EXPECT_EQ(sw.sorter->update_priority(), 998);
    EXPECT_EQ(sw.sorter->type_id(), 1406);
    sw.sorter->prerender();  // no collection yet: nothing to do, found later
    ParticleSystem* iso = sw.spawn("iso");
    ParticleSystem* flat = sw.spawn("flat");
    ASSERT_NE(iso, nullptr);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(iso->entity, sw.owner);
    EXPECT_NE(iso->renderer->transform, sw.owner->GetComponent<Transform>())
        << "world-space particles of a moving owner are placed through a transform of their own";
    auto* r = static_cast<RendererIso*>(iso->renderer);
    ASSERT_TRUE(r->has_type(RendererIso::kTypeId));
    r->depth_offset = {0.5, 0, -0.25};
    // Placed far from the owner, so a depth taken from the renderer's own position could not be
    // mistaken for the sorter's 3.25.
    r->transform->position = {7, 0, 7};
    flat->renderer->transform->depth = -4;

    sw.sorter->prerender();
    // With auto_depth left on, the renderer's own prerender could replace the depth the sorter has
    // just written; the direct r->prerender() call below checks that it does not.
    EXPECT_FALSE(r->auto_depth);
    EXPECT_DOUBLE_EQ(r->transform->depth, 3.25) << "the sorter's x + z (2 + 1) and the offsets";
    EXPECT_DOUBLE_EQ(flat->renderer->transform->depth, -4) << "flat renderers have no depth to sort by";

    // Moving the particles' renderer keeps the sorter's depth; moving the sorter moves it.
    r->prerender();
    EXPECT_DOUBLE_EQ(r->transform->depth, 3.25);
    // The owner's x + z is now 6, and the offsets 0.5 and -0.25 add 0.25, giving 6.25.
    sw.owner->GetComponent<Transform>()->position = {5, 0, 1};
    sw.w.scene->start_pending();
    // Runs the scene's whole phase instead of calling the sorter directly, so the depth must also
    // hold with the renderers prerendering alongside it.
    sw.w.scene->run_phase(kPrerender);
    EXPECT_DOUBLE_EQ(r->transform->depth, 6.25);
}

}  // namespace
}  // namespace brennic
