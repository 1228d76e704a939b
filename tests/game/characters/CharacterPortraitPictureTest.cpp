// The portraits the graphics set-up makes from the demo's creature art, drawn: a pigeon's and a
// raccoon champion's side by side, checked by a few pixels against the colours and places of the
// art's source (demo/art/creatures.ruk).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "game/rules/characters/Character.h"
#include "game/view/characters/CharacterAnimator.h"
#include "rendering/Material.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/ruk/RukObject.h"

using namespace brennic::characters;

namespace brennic {
namespace {

TEST(CharacterPortraitPicture, APigeonAndARaccoonChampionShowTheirPortraitArt) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    art_shell::SymbolShell shell(
        [] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/creatures.swf")}; });
    Director director;
    director.context.shell = &shell;
    Scene* scene = director.CreateScene("Battle");
    scene->AddComponent<RenderCore>(scene->create_entity(), 40);
    const RukObject definition = RukObject::load_from_text("graphics { }");
    const auto creature = [&](const char* name, bool champion) {
        auto* c = scene->AddComponent<Character>(scene->create_entity());
        c->name = name;
        c->movieclip_name = name;
        c->shadow_clip = "DefaultShadow";
        c->definition = &definition;
        c->is_champion = c->champion_or_elite = champion;
        SetUpCharacterGraphics(*c);
        return c;
    };
    Character* pigeon = creature("Pigeon", false);
    Character* raccoon = creature("Raccoon", true);
    std::vector<swf::DisplayObject*> portraits{portrait_of(*pigeon), portrait_of(*raccoon)};
    for (swf::DisplayObject* p : portraits) {
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->kind(), 2);
        static_cast<swf::MovieClip*>(p)->onParentFrame();
    }
    // Art pixels are picture pixels: the pigeon's portrait centred at (120, 120), the raccoon's at
    // (360, 120).
    set_current_material(DefaultMaterial);
    const test::Picture picture = test::render_scene(480, 240, [&] {
        RenderStateStack& s = render_state_stack();
        for (size_t i = 0; i < portraits.size(); ++i) {
            s.push();
            Matrix4 at;
            at[12] = 120.0f + 240.0f * static_cast<float>(i);
            at[13] = 120;
            s.multiply_transform(at);
            portraits[i]->render();
            s.pop();
        }
    });
    const struct Spot {
        const char* what;
        int x, y;
        test::Rgb colour;
    } spots[] = {
        // The pigeon's head (7f86a0, radius 35 at (0, -30)) over the portrait's dark red disc.
        {"pigeon's head", 120, 90, {0x7f, 0x86, 0xa0}},
        {"pigeon's ground", 120 - 95, 120, {0x6a, 0x2e, 0x36}},
        // The raccoon's grey face right of its mask, its ground, and the champion's gold ring
        // (radius 112, 12 wide) at the top.
        {"raccoon's face", 360 + 20, 120, {0x9a, 0x94, 0x88}},
        {"raccoon's ground", 360 - 95, 120, {0x6a, 0x2e, 0x36}},
        {"champion's ring", 360, 120 - 112, {0xff, 0xd8, 0x4a}},
        // Outside the discs nothing is drawn.
        {"corner", 2, 2, test::kClearRgb},
        {"between the portraits", 240, 2, test::kClearRgb},
    };
    for (const Spot& s : spots)
        EXPECT_TRUE(test::near(picture.at(s.x, s.y), s.colour, 6)) << s.what << ": " << picture.at(s.x, s.y);
    // The plain pigeon has no gold ring where the champion has one.
    EXPECT_FALSE(test::near(picture.at(120, 120 - 112), test::Rgb{0xff, 0xd8, 0x4a}, 40))
        << picture.at(120, 8);
    for (Character* c : {pigeon, raccoon})
        c->definition = &RukObject::shared_null;
    director.destroy_all();
}

}  // namespace
}  // namespace brennic
