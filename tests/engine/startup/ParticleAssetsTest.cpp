// Particle definitions read while the application runs find their clips among the application's
// loaded files and their materials in its material cache, which the start-up hands them: a clip
// no file exports becomes the error clip, which the demo's interface file provides.
#include <gtest/gtest.h>

#include <memory>

#include "engine/CoreComponents/Renderer.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "rendering/Material.h"
#include "tests/common/WarningCapture.h"
#include "tests/engine/particles/ParticleWorld.h"
#include "tests/engine/widgets/WidgetWorld.h"

namespace brennic {
namespace {

TEST(ParticleAssets, DefinitionsReadTheApplicationsClipsAndMaterials) {
    struct App : ApplicationBase {};
    auto app = std::make_unique<App>();
    app->swfs.push_back(widget_test::load_demo_ui().release());
    app->install_swf_drawing();
    {
        // After the application, whose services it stands in for.
        test::WarningCapture warnings;
        test::ParticleWorld w(R"(
glow { movieclip Firefly material Embers }
slip { movieclip Fierfly }
)");
        const ParticleSystemData& glow = w.core->definitions.at("glow");
        EXPECT_EQ(glow.movieclip_name, "Firefly");
        Material* embers = app->get_material("Embers", "");
        EXPECT_EQ(glow.material, embers);
        EXPECT_EQ(w.core->definitions.at("slip").movieclip_name, "ParticleError");

        ParticleSystem* shown = w.system("glow");
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->renderer, nullptr);
        EXPECT_EQ(shown->renderer->material, embers) << "the system draws with the named material";
        ParticleSystem* slip = w.system("slip");
        ASSERT_NE(slip, nullptr);
        w.in_pass([&] { slip->emit({0, 0, 0}, {}, 1, 0.0f, {}, {1, 1, 1}); });
        ASSERT_EQ(test::ParticleWorld::live(slip), 1);
        for (const Particle& p : slip->particles)
            if (p.live()) {
                EXPECT_NE(p.display, nullptr) << "the error clip is shown";
            }
        EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
    }
    app.reset();
    // Gone with the application, so that a later definition does not ask a missing one.
    EXPECT_FALSE(particle_asset_lookup().has_symbol);
    EXPECT_FALSE(particle_asset_lookup().material);
}

}  // namespace
}  // namespace brennic
