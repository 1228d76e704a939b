// The level-up screen drawn. In the tutorial's first level-up the guide holds up the card of the
// cat that grew, in the colours of the cat's class; the card's paper is checked where the art puts
// it. Every choice card shows the picture of what it gives on the disc of its class. The pictures
// are kept under QUILL_PORTRAIT_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatContent.h"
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
                                 "swfs/prompts.swf", "swfs/levelup.swf", "swfs/cats.swf", "swfs/battleui.swf"},
                                true};
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    dialogue::Tutorial* guide = nullptr;
};

// Gradient fills drawn with the game's gradient material while the picture is taken.
struct GameGradients {
    explicit GameGradients(test::GlTestContext& gl) : gradient(gl.shader("default_gradient.shader")) {
        gradient.standard = true;
        DefaultGradientMaterial = &gradient;
        // The ramps' texture reaches the default gradient material only when it is uploaded, and
        // an earlier drawing test may have uploaded every ramp already.
        swf::bind_gradient_texture(gradient);
    }
    ~GameGradients() { DefaultGradientMaterial = was; }
    Material gradient;
    Material* was = DefaultGradientMaterial;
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
    GameGradients gradients(gl);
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


swf::DisplayObject* named(swf::DisplayObject* holder, const char* name) {
    auto* c = dynamic_cast<swf::DisplayObjectContainer*>(holder);
    return c != nullptr ? c->getChildByName(name) : nullptr;
}

bool drawn(const swf::DisplayObject* o) { return o != nullptr && (o->display_flags & swf::kVisible) != 0; }

// The colours of a square of the picture, each channel taken to steps of 8: a card's plain board
// and disc have a few, a picture on them many.
size_t colours_in(const test::Picture& p, int cx, int cy, int half) {
    std::set<int> seen;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const test::Rgb c = p.at(x, y);
            seen.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    return seen.size();
}

TEST(LevelUpCardsPicture, EachCardShowsThePictureOfWhatItGivesOnTheDiscOfItsClass) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    // Gradient fills as the game draws them.
    GameGradients gradients(gl);

    DrawnCampaign c;
    cats::CatData* cat = c.campaign->cat_database->CreateCat(1);
    ASSERT_NE(cat, nullptr);
    cat->set_class("Fighter", true);
    cat->level = 0;
    // Opened as the campaign opens it, within a step of the game's director: the screen reads
    // the running game's content.
    ScopedRunningContext running(&c.director->context);
    Scene* scene = c.director->CreateScene("LevelUp");
    auto* screen = scene->AddComponent<battleui::LevelUpScreen>(scene->create_entity());
    ASSERT_NE(screen, nullptr);
    cats::LevelUpRun run;
    run.treat_all_unlocked = true;
    screen->init(cat, [] {}, std::move(run));
    ASSERT_NE(screen->pane, nullptr);
    c.fixed(2);

    // The first level offers abilities; the second, third and fourth cards are given a stat, a
    // passive of another class and an item in their place, as a reroll gives a card another kind
    // of choice.
    const std::vector<cats::LevelUpOption> shown = screen->offer.shown();
    ASSERT_EQ(shown.size(), 4u);
    ASSERT_EQ(shown[0].type, cats::LevelUpOption::NewAbility);
    ASSERT_EQ(shown[3].type, cats::LevelUpOption::NewAbility);
    cats::LevelUpOption stat;
    stat.type = cats::LevelUpOption::Stat;
    stat.key = "Luck";
    stat.amount = 1;
    stat.name = u"+1 Luck";
    cats::LevelUpOption passive;
    passive.type = cats::LevelUpOption::NewPassive;
    passive.key = "KeenEye";
    passive.amount = 1;
    passive.name = u"Keen Eye";
    cats::LevelUpOption item;
    item.type = cats::LevelUpOption::Item;
    item.key = "RustyNail";
    item.item = items::Equipment("RustyNail");
    item.name = u"Rusty Nail";
    Button* second = screen->pane->get_button("opt1", false);
    Button* third = screen->pane->get_button("opt2", false);
    Button* fourth = screen->pane->get_button("opt3", false);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(fourth, nullptr);
    screen->SetupOptionCard(second, stat, 1);
    screen->SetupOptionCard(third, passive, 2);
    screen->SetupOptionCard(fourth, item, 3);
    c.fixed(2);

    test::Picture p = test::render_scene(1280, 720, [&] {
        render_state_stack().set_ortho(0, 1280, 720, 0);
        c.director->render(1.0 / 60.0, 1.0);
    });
    if (const char* folder = std::getenv("QUILL_PORTRAIT_PICTURES"))
        test::write_png((fs::path(folder) / "level_up_cards.png").string(), p.width, p.height, p.rgb);

    const RukObject& abilities = cats::cat_content().ability_definitions;
    struct Want {
        int card;
        const char* symbol;
        std::string frame;
        std::string klass;
    };
    const std::string first_class = abilities.child(shown[0].key).child("meta").child("class").get_string_or("Colorless");
    const Want wants[] = {
        {0, "AbilityIcon", shown[0].key, first_class},
        {2, "PassiveIcon", "KeenEye", "Hunter"},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.card);
        swf::DisplayObject* card = screen->pane->get_button("opt" + std::to_string(w.card), false)->live_clip();
        auto* picture = dynamic_cast<swf::MovieClip*>(named(card, "iconx"));
        ASSERT_NE(picture, nullptr) << "no picture took the card's spot";
        EXPECT_TRUE(drawn(picture));
        EXPECT_TRUE(picture->hasLabel(w.frame)) << w.symbol << " has no frame " << w.frame;
        EXPECT_EQ(picture->currentLabel(), w.frame) << "a " << w.symbol << " at another frame";
        auto* disc = dynamic_cast<swf::MovieClip*>(named(named(card, "shell"), "classbg"));
        ASSERT_NE(disc, nullptr);
        EXPECT_EQ(disc->currentLabel(), w.klass);
        EXPECT_FALSE(drawn(named(card, "itemx")));
    }
    swf::DisplayObject* item_card = fourth->live_clip();
    swf::DisplayObject* item_icon = named(item_card, "itemx");
    ASSERT_NE(item_icon, nullptr) << "the item's icon did not take the card's spot";
    EXPECT_TRUE(drawn(item_icon));
    EXPECT_TRUE(drawn(named(item_icon, "sloticon")));
    EXPECT_TRUE(drawn(named(item_icon, "rarity")));
    EXPECT_FALSE(drawn(named(item_card, "iconx"))) << "the ability the card showed before stayed over the item";

    EXPECT_FALSE(drawn(named(second->live_clip(), "iconx"))) << "the ability the card showed before stayed over the stat";

    // Drawn: the pictures stand where the cards' discs are, the ability's and the passive's over
    // the colours of their classes, the item's over the board; the stat's coin is plain.
    for (int card : {0, 2, 3})
        EXPECT_GT(colours_in(p, 545 + 180 * card, 360, 20), 12u) << "card " << card << " shows no picture";
    EXPECT_LT(colours_in(p, 545 + 180, 360, 20), 10u) << "the stat's coin is not plain";
}

}  // namespace
}  // namespace brennic::dialogue_test
