// Particles drawn on a GL context under Xvfb: a seeded burst of a small clip (a red square with
// a smaller tinted square on top, from a SWF) drawn by the system's renderer through its normal
// draw, once clip by clip and once as one batch, must give the same picture, which is compared
// with its reference.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/DynamicBatch.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/engine/particles/ParticleWorld.h"

namespace brennic {
namespace {

using test::GlTestContext;
using test::Picture;

std::unique_ptr<swf::SWF> spark_file() {
    swftest::Place2 body = disptest::place(1, 1);
    body.has_matrix = true;
    body.tx = -100;
    body.ty = -100;
    swftest::Place2 core = disptest::place(2, 1);
    core.has_matrix = true;
    core.has_scale = true;
    core.sx = core.sy = 0x8000;
    core.tx = -50;
    core.ty = -50;
    core.has_color = true;
    core.add[1] = 200;
    core.add[2] = 80;
    return disptest::load_file(
        swftest::cat({disptest::square(1, 200), disptest::sprite(2, {swftest::cat({place2(body), place2(core)})})}));
}

TEST(ParticlePicture, BatchedAndUnbatchedParticlesDrawTheSamePicture) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    swf::install_display_hooks();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
    set_current_material(DefaultMaterial);

    // Before the world: the clips read their names from the file until the scene ends.
    std::unique_ptr<swf::SWF> file = spark_file();
    const auto saved = widget_hooks().instantiate_symbol;
    widget_hooks().instantiate_symbol = [&](const std::string& name) -> swf::DisplayObject* {
        return name == "Spark" ? disptest::instantiate(*file, 2) : nullptr;
    };
    {
        test::ParticleWorld w(R"(
spark { movieclip Spark particle_lifetime 5 speed [10 40] emit_direction [1 0] emit_spread 180 emit_radius 30
        rotation_speed [-120 120] size [0.6 1.8] alpha [0.35 1] }
)",
                              7);
        // World units are picture pixels, y down.
        w.render_core->pixels_per_unit = 1;
        w.render_core->y_sign = 1;
        ParticleSystem* s = w.system("spark");
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->renderer, nullptr);
        w.in_pass([&] {
            s->emit({100, 70, 0}, {}, 40, 0.0f, {}, {1, 1, 1});
            for (int i = 0; i < 5; ++i) s->step(0.2f);
        });
        ASSERT_EQ(test::ParticleWorld::live(s), 40);
        const auto draw = [&] {
            s->prerender();
            s->renderer->draw_to_camera();
        };
        const Picture one_by_one = test::render_scene(200, 140, draw);
        s->container->use_batch = true;
        const Picture batched = test::render_scene(200, 140, draw);
        ASSERT_GT(s->container->batch.mesh.vertex_count(), 0u);

        int worst = 0;
        size_t coloured = 0;
        for (int y = 0; y < 140; ++y) {
            for (int x = 0; x < 200; ++x) {
                const test::Rgb a = one_by_one.at(x, y), b = batched.at(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                coloured += a == test::kClearRgb ? 0 : 1;
            }
        }
        EXPECT_LE(worst, 2) << "the batch draws what the clips draw";
        EXPECT_GT(coloured, 2000u) << "forty sparks of 10 to 36 pixels";
        // The centre of the particle drawn last (on top) shows the tinted core of its clip.
        const Particle* last = nullptr;
        for (const Particle& p : s->particles)
            if (p.live()) last = &p;
        ASSERT_NE(last, nullptr);
        const test::Rgb centre = one_by_one.at(static_cast<int>(last->x), static_cast<int>(last->y));
        EXPECT_GT(centre.g, 100) << centre;
        test::expect_matches_reference(one_by_one, "particles");

        // Worked out from the clip's colours, not from any drawing: where no other spark reaches,
        // a spark's centre is its core, red ff0000 with 200 green and 80 blue added, laid at the
        // spark's alpha over its red body, itself laid at that alpha over the clear colour (a
        // clip's alpha reaches each of its shapes, not the clip as one layer). A spark reaches
        // half its 10-pixel body times its scale from its centre, at most that times the square
        // root of two when turned.
        std::vector<std::pair<const Particle*, ParticleDisplayState>> sparks;
        for (Particle& p : s->particles)
            if (p.live())
                sparks.emplace_back(&p, particle_display_state(p, s->definition));
        int checked = 0;
        for (const auto& [p, state] : sparks) {
            bool alone = true;
            for (const auto& [other, other_state] : sparks)
                if (other != p && std::hypot(other->x - p->x, other->y - p->y) <=
                                      5.0f * std::fabs(other_state.scale_x) * 1.4143f + 1.5f)
                    alone = false;
            if (!alone)
                continue;
            const float a = state.alpha;
            auto over = [a](float source, float below) { return a * source + (1 - a) * below; };
            const test::Rgb expected{
                static_cast<int>(std::lround(over(255, over(255, test::kClearRgb.r)))),
                static_cast<int>(std::lround(over(200, over(0, test::kClearRgb.g)))),
                static_cast<int>(std::lround(over(80, over(0, test::kClearRgb.b))))};
            const test::Rgb got = one_by_one.at(static_cast<int>(p->x), static_cast<int>(p->y));
            EXPECT_TRUE(test::near(got, expected, 3))
                << "the spark at " << p->x << "," << p->y << " with alpha " << a << ": " << got << " instead of "
                << expected;
            ++checked;
        }
        EXPECT_GE(checked, 3) << "sparks that no other spark reaches";
    }
    widget_hooks().instantiate_symbol = saved;
}

}  // namespace
}  // namespace brennic
