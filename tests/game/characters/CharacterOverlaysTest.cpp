// An overlay clip over a character: it plays on the character's entity with the character hidden
// under it when asked, ends (with its callback) once the rules see it finished, and shows the
// character again; a clip that no file exports plays nothing, is finished at once and is named in
// a warning.
#include <gtest/gtest.h>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "common/WarningCapture.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/OverlayAnimation.h"
#include "game/view/characters/CharacterPictures.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::characters;

namespace brennic {
namespace {

swf::MovieClip* overlay_test_clip() {
    static swf::Timeline timeline = [] {
        swf::Timeline t;
        t.frames.resize(3);
        return t;
    }();
    return new swf::MovieClip(&timeline);
}

// Exports one overlay clip, "fx_Rise".
class OverlayShell : public art_shell::SymbolShell {
public:
    OverlayShell() : SymbolShell([] { return std::vector<swf::SWF*>{}; }) {}
    bool has_symbol(const std::string& name) override { return name == "fx_Rise"; }
    swf::DisplayObject* instantiate(const std::string& name) override {
        return name == "fx_Rise" ? overlay_test_clip() : nullptr;
    }
};

struct OverlayStage {
    OverlayShell shell;
    AnimatorCharacterView view;
    Director director;
    Scene* scene = nullptr;
    OverlayStage() {
        director.context.shell = &shell;
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 40);
        set_character_view(director, &view);
    }
    ~OverlayStage() {
        set_character_view(director, nullptr);
        director.destroy_all();
    }
    Character* character() {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        c->renderer = scene->AddComponent<RendererIso>(e);
        c->renderer->set_display_object(overlay_test_clip());
        return c;
    }
};

TEST(CharacterOverlays, AnOverlayHidesItsCharacterWhileItPlaysAndReportsItsEnd) {
    OverlayStage s;
    for (bool hide : {true, false}) {
        Character* c = s.character();
        std::vector<long long> ends;
        auto* o = s.scene->AddComponent<OverlayAnimation>(c->entity, std::string("fx_RiseF"), hide,
                                                          [&ends](long long id) { ends.push_back(id); });
        ASSERT_NE(o, nullptr);
        // The facing letter is part of the clip's name; only its sound leaves it out.
        EXPECT_TRUE(o->finished) << "no clip \"fx_RiseF\"";
        s.scene->cleanup();

        auto* played = s.scene->AddComponent<OverlayAnimation>(c->entity, std::string("fx_Rise"), hide,
                                                               [&ends](long long id) { ends.push_back(id); });
        ASSERT_NE(played, nullptr);
        EXPECT_FALSE(played->finished) << "it plays until its clip has";
        auto* picture = dynamic_cast<MaskedRendererIso*>(played->overlay_renderer.get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->entity, c->entity) << "drawn where the character stands";
        EXPECT_EQ(c->renderer->visible, !hide);
        // The clip may draw the character at a spot of its own.
        swf::MovieClip* spot = overlay_test_clip();
        picture->get_movieclip()->addChild(spot, true);
        std::vector<Param> args{Param::from_pointer(spot)};
        EXPECT_TRUE(picture->get_movieclip()->ensureBindings().call("initCharacterPlaceholder", args, nullptr));
        auto* ref = dynamic_cast<swf::ReferenceRenderer*>(spot->first_child());
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->liveTarget(), c->renderer->display);

        // The clip's three frames play out; its end finishes the overlay.
        const PooledHandle<OverlayAnimation> live(played);
        int frames = 0;
        for (; live.get() && frames < 100; ++frames) FixedStepper(s.director).step(1);
        EXPECT_GT(frames, 1) << "it lasts while its clip plays";
        EXPECT_EQ(live.get(), nullptr) << "and ends when the clip has played";
        EXPECT_EQ(ends, (std::vector<long long>{-1, -1})) << "both callbacks, the unplayed one first";
        EXPECT_TRUE(c->renderer->visible);
        EXPECT_EQ(c->GetComponent<MaskedRendererIso>(), nullptr) << "its clip goes with it";
    }
}

TEST(CharacterOverlays, AClipNoFileExportsIsNamedInAWarning) {
    OverlayStage s;
    test::WarningCapture warnings;
    Character* c = s.character();
    auto* o = s.scene->AddComponent<OverlayAnimation>(c->entity, std::string("fx_Nowhere"), true, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->finished);
    EXPECT_TRUE(c->renderer->visible);
    EXPECT_EQ(warnings.count_containing("\"fx_Nowhere\""), 1u);
}

}  // namespace
}  // namespace brennic
