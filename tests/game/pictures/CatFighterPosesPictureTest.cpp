// The battle cat's pondering and its bop at its own face, drawn from the demo's body-part art
// through the fur shader at the frames that tell them: the paw rubbing the chin of the tilted
// head, and the paw landing on the face. A fighter facing away asks for the same poses, drawn
// from the front as its other poses are. Its walk mid-stride and its sleep, curled with the eyes
// closed and a "z" rising, are drawn the same way.
#include <gtest/gtest.h>

#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/cats/CatContent.h"
#include "game/view/cats/CatParts.h"
#include "rendering/Material.h"
#include "rendering/support/GlTestContext.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::cats;

namespace brennic {
namespace {

constexpr int kWidth = 300, kHeight = 300;
// Where the cat's feet stand in the picture, and how much larger than in battle it is drawn.
constexpr int kOriginX = 150, kOriginY = 270;
constexpr float kZoom = 1.5f;

// The battle's cat clip dressed with fixed looks: the first variant of every body part, the
// first palette, no markings or scars, eyes open, wearing its first hat, glasses and collar.
struct FighterPicture {
    art_shell::DemoArtShell shell{{"swfs/cats.swf"}, true};
    Director director;
    Scene* scene = nullptr;
    Renderer* renderer = nullptr;
    CatParts* parts = nullptr;

    explicit FighterPicture(bool demo_faces = false) {
        // The fur shader comes from the demo's data, whatever folders earlier tests left set.
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        // `demo_faces`: the demo's faces, as the game has them, so a pose can ask for one by its
        // placeholder's name; without them every pose shows the built-in face.
        if (demo_faces) {
            ContentErrors errors;
            set_cat_content(CatContent::load(errors));
            EXPECT_TRUE(errors.empty());
        }
        art_shell::drawn_demo_swf("swfs/cats.swf");
        director.context.shell = &shell;
        install_cat_head_placements(&shell);
        scene = director.CreateScene("Cats");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        Entity* e = scene->create_entity();
        renderer = scene->AddComponent<Renderer>(e, std::string("none"));
        renderer->set_display_object(shell.instantiate("CatFighter"));
        parts = scene->AddComponent<CatParts>(e, nullptr, std::string(), false);
        CatVisuals& v = parts->visuals;
        for (CatPartEntry& p : v.parts) {
            p.frame = 1;
            p.texture = 1;
            p.scars = 0;
            p.auxframe = 1;
        }
        v.entry(kPartWeapon).frame = -1;
        v.entry(kPartTrinket).frame = -1;
        v.palette = 1;
        v.grey_hair = 0;
        v.wrinkles = 0;
        load_cat_head_placements(v);
        parts->blink_timer = 100;
        parts->refresh();
    }
    ~FighterPicture() {
        director.destroy_all();
        set_cat_head_placement_source({});
        set_cat_content(nullptr);
    }

    // The pose `label` at frame `frame` of its animation.
    test::Picture draw(const std::string& label, int frame) {
        swf::MovieClip* fighter = renderer->get_movieclip();
        EXPECT_TRUE(fighter->hasLabel(label)) << label;
        fighter->gotoAndStopLabel(label);
        auto* ani = dynamic_cast<swf::MovieClip*>(fighter->getChildByName("ani"));
        EXPECT_NE(ani, nullptr) << label;
        if (ani) ani->gotoAndStop(frame);
        parts->prerender();
        renderer->pixels_per_unit = 1;
        renderer->y_sign = 1;
        renderer->sync_display_object();
        set_current_material(DefaultMaterial);
        test::Picture p = test::render_scene(kWidth, kHeight, [&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            Matrix4 at;
            at[0] = at[5] = kZoom;
            at[12] = kOriginX;
            at[13] = kOriginY;
            s.multiply_transform(at);
            renderer->draw_to_camera();
            s.pop();
        });
        parts->postrender();
        return p;
    }
};

TEST(CatFighterPoses, ThePonderingAndTheBopMatchTheirReferencesFacingEitherWay) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    FighterPicture cat;
    struct Pose {
        const char* animation;
        int frame;
        const char* reference;
    };
    for (const Pose& pose : {Pose{"thinking", 30, "cat_fighter_thinking"}, Pose{"punchSelf", 9, "cat_fighter_punchself"}})
        for (const char* facing : {"F", "B"}) {
            SCOPED_TRACE(std::string(pose.animation) + facing);
            test::expect_matches_reference(cat.draw(pose.animation + std::string(facing), pose.frame), pose.reference);
        }
}

// Walking, a paw is lifted and the body bobs; asleep, the cat lies curled with closed eyes and a
// "z" over it. Either facing asks for the same drawing.
TEST(CatFighterPoses, TheWalkAndTheSleepMatchTheirReferencesFacingEitherWay) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    FighterPicture cat(true);
    struct Pose {
        const char* animation;
        int frame;
        const char* reference;
    };
    for (const Pose& pose : {Pose{"walk", 6, "cat_fighter_walk"}, Pose{"sleepLoop", 30, "cat_fighter_sleep"}})
        for (const char* facing : {"F", "B"}) {
            SCOPED_TRACE(std::string(pose.animation) + facing);
            test::expect_matches_reference(cat.draw(pose.animation + std::string(facing), pose.frame), pose.reference);
        }
}

}  // namespace
}  // namespace brennic
