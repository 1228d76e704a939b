// The tutorial's first level-up drawn: the guide holds up the card of the cat that grew over the
// level-up screen, the card in the colours of the cat's class. The card's paper is checked where
// the art puts it (and the picture kept under QUILL_PORTRAIT_PICTURES when it names a folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battleui/LevelUpScreen.h"
#include "game/view/cats/CatParts.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/menus/Menus.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/support/GlTestContext.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/dialogue/TutorialLevelUp.h"

namespace brennic::dialogue_test {
namespace {

namespace fs = std::filesystem;

// A campaign on the demo's content with the game's view of it, the guide made by the campaign director, and the demo's
// art drawn with its shaders.
struct DrawnCampaign : DialogueWorld {
    DrawnCampaign() {
        install_widget_services();
        content::ContentErrors errors;
        director->context.use_content(content::load_game_content(errors));
        director->context.shell = &art;
        cats::install_cat_head_placements(&art);
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        director::set_saves_user_folder(director->context, saves.folder());
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(
            director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        fixed();
        guide = dialogue::campaign_guide(*director);
    }
    ~DrawnCampaign() {
        director.reset();
        cats::set_cat_head_placement_source({});
    }

    art_shell::DemoArtShell art{{"swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf", "swfs/progression.swf",
                                 "swfs/prompts.swf", "swfs/levelup.swf", "swfs/cats.swf"},
                                true};
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    dialogue::Tutorial* guide = nullptr;
};

// The card's paper on its left edge, in a picture of half the screen: the card stands at
// (640, 250) and its paper runs 120 to either side, the frame over its last 5 and the panel the
// cat stands on inside 100; 110 left and 60 down is paper, drawn in the key of the class's base
// colour.
constexpr int kPaperX = (640 - 110) / 2, kPaperY = (250 + 60) / 2;

TEST(GuidePortraitPicture, TheCardOfTheCatThatGrewIsDrawnInItsClasssColours) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    // Gradient fills as the game draws them.
    Material gradient(gl.shader("default_gradient.shader"));
    gradient.standard = true;
    Material* was = DefaultGradientMaterial;
    DefaultGradientMaterial = &gradient;
    struct Restore {
        Material* was;
        ~Restore() { DefaultGradientMaterial = was; }
    } restore{was};
    std::vector<test::Rgb> paper;
    // A class whose base colour is dark and one whose is light.
    for (const char* klass : {"Fighter", "Mage"}) {
        SCOPED_TRACE(klass);
        DrawnCampaign c;
        ASSERT_NE(c.guide, nullptr);
        cats::CatData* cat = c.campaign->cat_database->CreateCat(1);
        ASSERT_NE(cat, nullptr);
        cat->name = u"Pumpkin";
        cat->set_class(klass, true);
        cat->level = 0;
        battleui::LevelUpScreen* screen = open_tutorial_level_up(*c.director, cat);
        ASSERT_NE(screen, nullptr);
        for (int i = 0; i < 240 && c.guide->CurrentPiece().name != "dialog"; ++i) c.fixed();
        ASSERT_EQ(c.guide->CurrentPiece().name, "dialog");
        c.until_line_shown(*c.guide);
        c.fixed(2);
        test::Picture p = test::render_scene(640, 360, [&] {
            render_state_stack().set_ortho(0, 1280, 720, 0);
            c.director->render(1.0 / 60.0, 1.0);
        });
        if (const char* folder = std::getenv("QUILL_PORTRAIT_PICTURES"))
            test::write_png((fs::path(folder) / (std::string("guide_portrait_") + klass + ".png")).string(), p.width,
                            p.height, p.rgb);
        const test::Rgb at = p.at(kPaperX, kPaperY);
        // Drawn as it is, the key is pure red; in the class's colours every channel takes part.
        EXPECT_GT(std::min(at.g, at.b), 12) << at << " is the art's key colour, not the class's";
        paper.push_back(at);
    }
    ASSERT_EQ(paper.size(), 2u);
    EXPECT_LT(paper[0].r + paper[0].g + paper[0].b + 150, paper[1].r + paper[1].g + paper[1].b)
        << paper[0] << " / " << paper[1] << ": the fighter's card is dark, the mage's light";
}

}  // namespace
}  // namespace brennic::dialogue_test
