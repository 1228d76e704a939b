// The demo's scripted alley battle drawn: with the real animators and looks of the characters and
// the demo's battle and cat art, the battle takes the same turns, hits, deaths and tile changes
// as headless and ends in the same state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<swf::SWF> load_demo_swf(const std::string& name) {
    std::ifstream in(fs::path(QUILL_SOURCE_DIR) / "demo" / name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto f = std::make_unique<swf::SWF>();
    f->load_from_memory(name, bytes, false, 1.0);
    return f;
}

// The demo's battle art (the fighter the enemies are drawn with) and cat art, loaded once.
struct DemoArt {
    std::unique_ptr<swf::SWF> combat, cats;
    DemoArt() {
        disptest::setup();
        swf::install_draw_hooks();
        swf::install_drawing_display_hooks();
        swf::register_script_tags();
        combat = load_demo_swf("swfs/combat.swf");
        cats = load_demo_swf("swfs/cats.swf");
    }
};
DemoArt& demo_art() {
    static DemoArt art;
    return art;
}

// The little of the application shell that the characters' looks ask for: the art's symbols.
class DemoArtShell : public Shell {
public:
    void* window() const override { return nullptr; }
    void* gl_context() const override { return nullptr; }
    int32_t render_width() const override { return 1280; }
    int32_t render_height() const override { return 720; }
    bool fixed_aspect() const override { return true; }
    double virtual_width() const override { return 1280; }
    double virtual_height() const override { return 720; }
    RenderTarget* main_target() const override { return nullptr; }
    Texture2D* texture(const std::string&) override { return nullptr; }
    Material* material(const std::string&, const std::string&) override { return nullptr; }
    bool has_symbol(const std::string& name) override { return file_of(name) != nullptr; }
    swf::DisplayObject* instantiate(const std::string& name) override {
        swf::SWF* f = file_of(name);
        if (!f) return nullptr;
        return f->dictionary.get_character(static_cast<uint32_t>(f->dictionary.symbol_classes.at(name)))->instantiate();
    }
    CursorState* cursor() const override { return nullptr; }
    bool on_steam_deck() const override { return false; }

private:
    static swf::SWF* file_of(const std::string& name) {
        for (swf::SWF* f : {demo_art().combat.get(), demo_art().cats.get()})
            if (f->dictionary.symbol_classes.contains(name)) return f;
        return nullptr;
    }
};

struct Outcome {
    std::vector<std::string> trace;
    uint64_t hash = 0;
    int64_t steps = 0;
    size_t animators = 0;
    // Enemies shown by an instance of the demo's fighter.
    size_t fighters_shown = 0;
    bool ended = false;
};

Outcome play(bool drawn) {
    DemoArtShell shell;
    AnimatorCharacterView view;
    Options options;
    if (drawn) {
        demo_art();
        options.prepare = [&](Director& d) {
            d.context.shell = &shell;
            install_character_look(d);
            set_character_view(d, &view);
        };
        // The characters' renderers draw through the scene's render core.
        options.prepare_scene = [](Scene& scene) { scene.AddComponent<RenderCore>(scene.create_entity(), 40); };
    }
    Outcome out;
    {
        DemoBattle b(options, alley_script());
        out.ended = b.run_until([&] { return b.level->victory || b.level->defeat; }, 4 * kAlleyStepLimit);
        for (Character* c : b.characters())
        {
            if (c->entity && c->entity->GetComponent<Animator>()) ++out.animators;
            if (!c->is_player_cat && c->renderer && c->renderer->display) ++out.fighters_shown;
        }
        out.trace = b.services.trace;
        // The looks draw from the visual stream; the rules' state leaves it out.
        out.hash = b.state_hash(true);
        out.steps = b.steps_run;
        set_character_view(*b.director, nullptr);
    }
    return out;
}

TEST(DemoBattleDrawn, TheAlleyDrawnTakesTheSameTurnsAndEndsInTheSameStateAsHeadless) {
    const Outcome headless = play(false);
    const Outcome drawn = play(true);
    ASSERT_TRUE(headless.ended);
    ASSERT_TRUE(drawn.ended) << "the drawn battle never ended";
    EXPECT_EQ(drawn.trace, headless.trace);
    EXPECT_EQ(drawn.hash, headless.hash);
    // The view was really there: every character had an animator, and every enemy was shown by
    // the fighter of the battle art.
    EXPECT_EQ(headless.animators, 0u);
    EXPECT_EQ(drawn.animators, 9u);
    EXPECT_EQ(headless.fighters_shown, 0u);
    EXPECT_EQ(drawn.fighters_shown, 5u);
}

}  // namespace
}  // namespace brennic::demo_battle
