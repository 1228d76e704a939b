// The demo's title screen (the art kit's ui.swf and data/particles2D.ruk): its frame script
// starts the fireflies, whose particles show the exported Firefly clip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "brennicswf/renderer/DynamicBatch.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/engine/particles/ParticleWorld.h"

namespace brennic {
namespace {

// Reads in binary mode because the same helper loads the SWF, whose bytes must not pass through
// newline translation. A file that cannot be opened gives an empty string, which the test checks
// for the SWF.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Finds the character id exported under the name and makes a new instance of it, or returns null
// when the file exports no such symbol.
swf::DisplayObject* make(swf::SWF& file, const std::string& name) {
    const auto found = file.dictionary.symbol_classes.find(name);
    if (found == file.dictionary.symbol_classes.end()) return nullptr;
    return file.dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate();
}

TEST(ParticleDemo, TheTitleScreensFrameScriptStartsItsFireflies) {
    disptest::setup();
    // As the game plays its clips.
    swf::interpolate_movieclips = true;
    const std::filesystem::path demo = std::filesystem::path(QUILL_SOURCE_DIR) / "demo";
    const std::string bytes = read_text(demo / "swfs" / "ui.swf");
    ASSERT_FALSE(bytes.empty()) << "the art kit makes demo/swfs/ui.swf";
    // Declared outside the inner block so that it outlives the world, whose clips are instances of
    // this file's characters.
    auto file = std::make_unique<swf::SWF>();
    file->options.data_faults_fatal = false;
    file->load_from_memory("swfs/ui.swf", std::vector<uint8_t>(bytes.begin(), bytes.end()), false, 1.0);
    const auto saved = widget_hooks().instantiate_symbol;
    // The hook refers to the local file, so the saved one has to be put back before the test
    // returns.
    widget_hooks().instantiate_symbol = [&](const std::string& name) { return make(*file, name); };
    {
        test::ParticleWorld w(read_text(demo / "data" / "particles2D.ruk"));
        ASSERT_EQ(w.core->definitions.count("fireflies"), 1u);
        // The title's scene: screen pixels, y down.
        w.render_core->pixels_per_unit = 1;
        w.render_core->y_sign = 1;
        Entity* art = w.entity_at({0, 0, 0});
        Renderer* title = w.scene->AddComponent<Renderer>(art);
        title->set_display_object(make(*file, "TitleScreen"));
        ASSERT_NE(title->display, nullptr);
        w.scene->AddComponent<ParticleActionscriptHooks>(art);
        // Two seconds of steps give the title's frame script time to run and the emitter time to
        // release several fireflies.
        w.step(120);
        const auto emitters = art->GetComponents<ParticleEmitter>();
        ASSERT_EQ(emitters.size(), 1u) << "the second frame's script began an effect";
        EXPECT_EQ(emitters[0]->name, "fireflies");
        ParticleSystem* s = w.system("fireflies");
        ASSERT_NE(s, nullptr);
        EXPECT_GT(test::ParticleWorld::live(s), 2) << "a few fireflies in two seconds";
        ASSERT_NE(s->container, nullptr);
        // Copies the particles' places into their clips; the matrices read below are meaningless
        // before it.
        s->prerender();
        size_t shown = 0;
        // Free slots are passed over, and so are particles with a negative lifetime, which are
        // still in their start delay.
        for (const Particle& p : s->particles)
            if (p.live() && p.lifetime >= 0.0f) {
                ASSERT_NE(p.display, nullptr);
                const auto* clip = static_cast<const swf::DisplayObject*>(p.display);
                // Round the moon, in the screen's pixels.
                EXPECT_GT(clip->matrix.tx, 900.0f);
                EXPECT_LT(clip->matrix.ty, 300.0f);
                shown += (clip->display_flags & swf::kLive) ? 1 : 0;
            }
        // Without this count the loop could pass having examined nothing, or with each clip still
        // hidden.
        EXPECT_GT(shown, 0u);
    }
    // The hook and the interpolation flag are shared by the whole process, so both are restored
    // for the tests that follow, after the world has gone.
    widget_hooks().instantiate_symbol = saved;
    swf::interpolate_movieclips = false;
}

}  // namespace
}  // namespace brennic
