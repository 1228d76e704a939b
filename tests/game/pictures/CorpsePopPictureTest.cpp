// A popped corpse's poof drawn with the demo's battle art: the lilac cloud stands over where the
// corpse stood, and the ground around it stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/characters/Character.h"
#include "game/view/characters/CharacterPictures.h"
#include "rendering/RenderStateStack.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/game/support/BattleEffectField.h"

using namespace brennic::characters;

namespace brennic {
namespace {

TEST(CorpsePopPicture, ThePoofIsDrawnOverThePoppedCorpse) {
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    battle_field::battle_art();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    battle_field::EffectField f(true, true);
    const Vec3D at{4.5, 0.0, 4.5};
    Character* corpse = f.scene->AddComponent<Character>(f.scene->create_entity());
    corpse->display_position = at;
    if (corpse->transform) corpse->transform->position = at;
    CorpsePopArt art;
    art.poof = "DeathPoof3";
    AnimatorCharacterView view;
    view.show_corpse_pop(*corpse, art);

    RendererIso* poof = nullptr;
    ComponentListRef<RendererIso> all = corpse->GetSceneComponents<RendererIso>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] && all[i]->clip_name == "DeathPoof3") poof = all[i];
    ASSERT_NE(poof, nullptr);
    swf::MovieClip* clip = poof->get_movieclip();
    ASSERT_NE(clip, nullptr);
    // Eight frames in, the cloud has puffed out to its full size.
    clip->gotoAndStop(8);
    swf::DisplayObject* burst = clip->first_child();
    ASSERT_NE(burst, nullptr);
    ASSERT_EQ(burst->kind(), 2);
    static_cast<swf::MovieClip*>(burst)->gotoAndStop(8);
    poof->pixels_per_unit = 60.0;
    poof->y_sign = -1;
    poof->sync_display_object();
    poof->transform->always_update();
    set_current_material(DefaultMaterial);
    const test::Picture p = test::render_scene(200, 200, [&] {
        RenderStateStack& s = render_state_stack();
        s.push();
        Matrix4 m;
        const Vec2D c = iso_project(at);
        m.m[0] = 60.0f;
        m.m[5] = -60.0f;
        m.m[12] = float(100.0 - 60.0 * c.x);
        m.m[13] = float(100.0 + 60.0 * c.y);
        s.multiply_transform(m);
        poof->draw_to_camera();
        s.pop();
    });
    test::write_png(test::output_folder() + "corpse_poof.png", p.width, p.height, p.rgb);
    // The cloud's middle is a pale lilac (d8cce8, most of the way opaque) over the dark ground:
    // bright, and bluer than it is red, redder than green.
    const test::Rgb mid = p.at(100, 100);
    EXPECT_GT(mid.r + mid.g + mid.b, 3 * 130) << mid;
    EXPECT_GT(mid.b, mid.r) << mid;
    EXPECT_GT(mid.r, mid.g) << mid;
    // Well beside it the ground is untouched.
    EXPECT_TRUE(test::near(p.at(190, 100), test::kClearRgb, 2)) << p.at(190, 100);
    EXPECT_TRUE(test::near(p.at(10, 190), test::kClearRgb, 2)) << p.at(10, 190);
}

}  // namespace
}  // namespace brennic
