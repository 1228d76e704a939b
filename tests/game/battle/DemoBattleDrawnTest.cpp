// The demo's scripted alley battle drawn: with the real animators and looks of the characters and
// the demo's battle and cat art, the battle takes the same turns, hits, deaths and tile changes
// as headless and ends in the same state, its shots and spell bursts drawn too.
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
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::demo_battle {
namespace {

namespace fs = std::filesystem;

// The demo's battle art (the fighter the enemies are drawn with) and cat art, loaded once.
struct DemoArt {
    std::unique_ptr<swf::SWF> combat, cats;
    DemoArt() {
        disptest::setup();
        swf::install_draw_hooks();
        swf::install_drawing_display_hooks();
        swf::register_script_tags();
        combat = art_shell::load_demo_swf("swfs/combat.swf");
        cats = art_shell::load_demo_swf("swfs/cats.swf");
    }
};
DemoArt& demo_art() {
    static DemoArt art;
    // The process hooks go back to their defaults after each test: installed on every call.
    disptest::setup();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
    return art;
}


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
    art_shell::SymbolShell shell([] { return std::vector<swf::SWF*>{demo_art().combat.get(), demo_art().cats.get()}; });
    AnimatorCharacterView view;
    CombatEffectPresentation effects;
    Options options;
    if (drawn) {
        demo_art();
        options.prepare = [&](Director& d) {
            d.context.shell = &shell;
            install_character_look(d);
            set_character_view(d, &view);
            // Shots fly with their art and spell bursts land at their clips' castpoints.
            d.set_presentation(&effects);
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
        b.director->set_presentation(nullptr);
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
