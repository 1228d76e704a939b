// The battle cat's pondering and its bop at its own face, drawn from the demo's body-part art
// through the fur shader at the frames that tell them: the paw rubbing the chin of the tilted
// head, and the paw landing on the face. A fighter facing away asks for the same poses, drawn
// from the front as its other poses are. Its walk mid-stride and its sleep, curled with the eyes
// closed and a "z" rising, are drawn the same way.
#include <gtest/gtest.h>

#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Renderer.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/FixedLookCat.h"

namespace brennic {
namespace {

constexpr int kWidth = 300, kHeight = 300;
// Where the cat's feet stand in the picture, and how much larger than in battle it is drawn.
constexpr int kOriginX = 150, kOriginY = 270;
constexpr float kZoom = 1.5f;

// The battle's cat clip in the pose `label` at frame `frame` of its animation.
test::Picture draw_pose(test::FixedLookCat& cat, const std::string& label, int frame) {
    swf::MovieClip* fighter = cat.renderer->get_movieclip();
    EXPECT_TRUE(fighter->hasLabel(label)) << label;
    fighter->gotoAndStopLabel(label);
    auto* ani = dynamic_cast<swf::MovieClip*>(fighter->getChildByName("ani"));
    EXPECT_NE(ani, nullptr) << label;
    if (ani) ani->gotoAndStop(frame);
    return cat.draw(kWidth, kHeight, kOriginX, kOriginY, kZoom);
}

// The pondering (the paw rubbing the chin) and the bop (the paw on the face) with the built-in
// face; walking, a paw is lifted and the body bobs, and asleep the cat lies curled with the
// demo's closed eyes and a "z" over it. Either facing asks for the same drawing.
TEST(CatFighterPoses, EachPoseMatchesItsReferenceFacingEitherWay) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    struct Pose {
        const char* animation;
        int frame;
        const char* reference;
        bool demo_faces;
    };
    const Pose poses[] = {
        {"thinking", 30, "cat_fighter_thinking", false},
        {"punchSelf", 9, "cat_fighter_punchself", false},
        {"walk", 6, "cat_fighter_walk", true},
        {"sleepLoop", 30, "cat_fighter_sleep", true},
    };
    for (const Pose& pose : poses) {
        test::FixedLookCat cat("CatFighter", 1, pose.demo_faces);
        for (const char* facing : {"F", "B"}) {
            SCOPED_TRACE(std::string(pose.animation) + facing);
            test::expect_matches_reference(draw_pose(cat, pose.animation + std::string(facing), pose.frame), pose.reference);
        }
    }
}

}  // namespace
}  // namespace brennic
