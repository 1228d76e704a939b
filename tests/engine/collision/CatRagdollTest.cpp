// A cat's art hanging from its ragdoll, on a clip the art kit made (fixtures/cat_ragdoll.ruk):
// the skeleton from the markers as the renderer places them in the world, the pose of the body
// parts (worked by hand for the cat hanging straight down), facing, the ragdoll starting and
// stopping as "ra_body" comes and goes, a missing marker, and a paused entity.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Collision/Ragdoll.h"
#include "engine/CoreComponents/Transform.h"
#include "tests/brennicswf/renderer/ArtKitFile.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

namespace brennic {
namespace {

constexpr double kDeg = M_PI / 180;

// The entity stands at E; the renderer shows 2 art pixels per unit with y pointing up in the
// world, as the game's cameras do: art (x, y) is the world point E + (x / 2, -y / 2).
constexpr Vec2D kE{100, 50};
Vec2D world(double x, double y) { return {kE.x + x / 2, kE.y - y / 2}; }

// The skeleton of the cat hanging straight down below E, worked from the markers: the body
// (25 units) has turned from +x to -y, a quarter turn clockwise in the world, and carries the
// neck, shoulders, hips and tail root along its axis; every limb, the head and the tail hang
// 12.5 units straight down from its root. Each is within its angle limit of the reference its
// rest direction turned with the body: the head 20 degrees (limit 30), the legs 90 and the tail
// 135 (limit 145).
const Vec2D kHanging[kRagdollNodes] = {
    {100, 50},   {100, 25},   {100, 22.5}, {100, 30},   {100, 32.5}, {100, 42.5}, {100, 45},
    {100, 52.5}, {100, 10},   {100, 17.5}, {100, 20},   {100, 30},   {100, 32.5}, {100, 40},
};

// A body part's matrix in the clip (y down). The pose of a part turns its authored offset from
// its marker's origin by the bone's turn (from the marker's x axis to the bone, in art space)
// and puts it at the parent node.
struct Pose {
    const char* part;
    double a, b, c, d, tx, ty;
};

Pose turned_pose(const char* part, double degrees, Vec2D offset, Vec2D at, double authored_degrees = 0) {
    const double r = (degrees + authored_degrees) * kDeg, t = degrees * kDeg;
    return {part,
            std::cos(r),
            std::sin(r),
            -std::sin(r),
            std::cos(r),
            offset.x * std::cos(t) - offset.y * std::sin(t) + at.x,
            offset.x * std::sin(t) + offset.y * std::cos(t) + at.y};
}

// Hanging: the body turns 90 degrees (its marker points along +x, its bone now along +y in the
// clip) about the anchor, art (0, 0); the head 110 (its marker points 20 degrees above +x);
// arms and legs not at all (their markers already point down); the tail -45 (its marker, like
// the tail, points at 135 degrees, so the tail ends up at 90). The parent nodes in art space:
// neck (0, 55), shoulder 1 (0, 40), hip 2 (0, 10), tail root (0, -5).
const Pose kHangingPose[] = {
    turned_pose("body", 90, {0 - 0, -10 - 0}, {0, 0}),
    turned_pose("head", 110, {50 - 55, -12 - 0}, {0, 55}),
    turned_pose("arm1", 0, {37 - 40, 0}, {0, 40}),
    turned_pose("leg2", 0, {7 - 10, 0}, {0, 10}),
    turned_pose("tail", -45, {-5 - (-5), 0}, {0, -5}, 135),
};

class CatRagdolls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        disptest::setup();
        file = disptest::art_kit_file("tests/engine/collision/fixtures/cat_ragdoll.ruk").release();
    }
    static void TearDownTestSuite() {
        delete file;
        file = nullptr;
    }
    void SetUp() override {
        disptest::setup();
        ASSERT_TRUE(file != nullptr && file->ok());
        scene = director.CreateScene("House");
    }
    void TearDown() override { director.destroy_all(); }

    // An entity at E showing the cat on the frame `label`, its renderer started.
    Entity* show(const char* label, bool start = true) {
        Entity* e = scene->create_entity();
        Transform* t = scene->AddComponent<Transform>(e);
        t->position = {kE.x, kE.y, 0};
        renderer = scene->AddComponent<Renderer>(e);
        renderer->transform = t;
        renderer->pixels_per_unit = 2;
        renderer->y_sign = -1;
        renderer->skip_animation = true;
        const auto found = file->dictionary.symbol_classes.find("CatRagdollFixture");
        EXPECT_NE(found, file->dictionary.symbol_classes.end());
        clip = static_cast<swf::MovieClip*>(file->dictionary.get_character(uint32_t(found->second))->instantiate());
        renderer->set_display_object(clip);
        clip->gotoAndStopLabel(label);
        if (start)
            director.update();
        return e;
    }
    swf::DisplayObject* part(const char* name) { return clip->findChild(name); }
    Ragdoll* rag() { return cat->ragdoll.get(); }
    void render(double fraction = 1.0) { director.render(1.0 / 60, fraction); }

    // The linear part to `tolerance`, the translation (art pixels) to `shift`.
    void expect_pose(const Pose& p, double tolerance, double shift, const char* when) {
        const swf::Matrix3x2& m = part(p.part)->matrix;
        EXPECT_NEAR(m.a, p.a, tolerance) << p.part << " " << when;
        EXPECT_NEAR(m.b, p.b, tolerance) << p.part << " " << when;
        EXPECT_NEAR(m.c, p.c, tolerance) << p.part << " " << when;
        EXPECT_NEAR(m.d, p.d, tolerance) << p.part << " " << when;
        EXPECT_NEAR(m.tx, p.tx, shift) << p.part << " " << when;
        EXPECT_NEAR(m.ty, p.ty, shift) << p.part << " " << when;
    }

    static inline swf::SWF* file = nullptr;
    Director director;
    Scene* scene = nullptr;
    Renderer* renderer = nullptr;
    swf::MovieClip* clip = nullptr;
    CatRagdoll* cat = nullptr;
};

TEST_F(CatRagdolls, BuildsTheSkeletonFromTheMarkersWhereTheRendererPlacesThem) {
    Entity* e = show("ragdoll");
    cat = scene->AddComponent<CatRagdoll>(e);
    ASSERT_TRUE(cat->active);
    EXPECT_EQ(e->GetComponent<Ragdoll>(), rag()) << "a ragdoll was added to the entity";
    ASSERT_EQ(rag()->nodes.size(), 14u);

    // The root at E; every other node at its marker's origin or tip (the point (100, 0) of the
    // marker's own space) in the world, since the body marker sits at the art's origin.
    const double c20 = std::cos(20 * kDeg), s20 = std::sin(20 * kDeg), h = 25 * std::cos(45 * kDeg);
    const Vec2D expected[14] = {
        kE,           world(50, 0),  world(55, 0),  world(40, 0),  world(35, 0),
        world(15, 0), world(10, 0),  world(-5, 0),  world(55 + 25 * c20, -25 * s20),
        world(40, 25), world(35, 25), world(15, 25), world(10, 25), world(-5 - h, h),
    };
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_NEAR(rag()->nodes[i].position.x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(rag()->nodes[i].position.y, expected[i].y, 1e-3) << i;
    }
    EXPECT_NEAR(rag()->nodes[1].length, 25, 1e-3);
    EXPECT_NEAR(rag()->nodes[8].length, 12.5, 1e-3);
    EXPECT_NEAR(rag()->nodes[13].length, 12.5, 1e-3);

    // The rest placements: one per node, zero where no part or marker belongs; the ear named
    // "tail" inside the head is not the tail, and the leg inside "fur" is found.
    ASSERT_EQ(cat->art_rest.size(), 14u);
    ASSERT_EQ(cat->marker_rest.size(), 14u);
    EXPECT_EQ(cat->art_rest[0], swf::Matrix3x2({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(cat->art_rest[1], part("body")->matrix);
    EXPECT_FLOAT_EQ(cat->art_rest[13].tx, -5);
    EXPECT_NEAR(cat->art_rest[13].a, std::cos(135 * kDeg), 1e-4);
    EXPECT_FLOAT_EQ(cat->art_rest[12].tx, 7);
    EXPECT_FLOAT_EQ(cat->marker_rest[1].a, 0.5f);
    EXPECT_FLOAT_EQ(cat->marker_rest[9].tx, 40);
    EXPECT_NEAR(cat->marker_rest[9].b, 0.25, 1e-6);
    EXPECT_NEAR(cat->marker_rest[8].b, -0.25 * s20, 1e-4);

    // At rest the pose is the art as authored.
    const swf::Matrix3x2 authored = part("head")->matrix;
    render();
    const swf::Matrix3x2& posed = part("head")->matrix;
    EXPECT_NEAR(posed.a, authored.a, 1e-4);
    EXPECT_NEAR(posed.b, authored.b, 1e-4);
    EXPECT_NEAR(posed.tx, authored.tx, 1e-3);
    EXPECT_NEAR(posed.ty, authored.ty, 1e-3);
}

// A skeleton placed by hand in the hanging position: the parts take their worked poses, blended
// between the step's start and end by the render fraction (the root's parent point is the
// anchor's blend).
TEST_F(CatRagdolls, PosesThePartsFromTheBonesBlendedByTheRenderFraction) {
    Entity* e = show("ragdoll");
    cat = scene->AddComponent<CatRagdoll>(e);
    ASSERT_TRUE(cat->active);
    const Vec2D shift{30, 0};
    for (uint32_t i = 0; i < 14; ++i) {
        rag()->nodes[i].saved = kHanging[i];
        rag()->nodes[i].position = kHanging[i] + shift;
    }
    rag()->previous_anchor = kE;
    rag()->anchor = kE + shift;
    render(0.5);
    // Halfway: 15 units to the right, 30 art pixels.
    for (Pose p : kHangingPose) {
        p.tx += 30;
        expect_pose(p, 1e-4, 1e-3, "halfway");
    }
    render(0.0);
    for (const Pose& p : kHangingPose)
        expect_pose(p, 1e-4, 1e-3, "at the start of the step");

    // What is not a body part keeps its placement: the collar, and the ear inside the head.
    EXPECT_FLOAT_EQ(part("collar")->matrix.tx, 40);
    EXPECT_FLOAT_EQ(part("collar")->matrix.ty, -8);
    auto* head = static_cast<swf::DisplayObjectContainer*>(part("head"));
    EXPECT_FLOAT_EQ(head->getChildByName("tail")->matrix.tx, 2);
    EXPECT_FLOAT_EQ(head->getChildByName("tail")->matrix.a, 0.5f);
}

// Left to gravity, the cat swings down from its anchor and comes to rest hanging straight
// down, in the pose worked by hand.
TEST_F(CatRagdolls, ComesToRestHangingStraightDown) {
    Entity* e = show("ragdoll");
    cat = scene->AddComponent<CatRagdoll>(e);
    ASSERT_TRUE(cat->active);
    EXPECT_EQ(cat->facing(), -1) << "the body points to +x: node 1 right of node 0";
    for (int step = 0; step < 1200; ++step)
        director.update();
    // Gravity stretches every bone by a hundredth of a unit or less against the constraints.
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_NEAR(rag()->nodes[i].position.x, kHanging[i].x, 1e-4) << i;
        EXPECT_NEAR(rag()->nodes[i].position.y, kHanging[i].y, 2e-2) << i;
    }
    render();
    for (const Pose& p : kHangingPose)
        expect_pose(p, 1e-4, 4e-2, "at rest");
    EXPECT_EQ(rag()->anchor, kE);
}

TEST_F(CatRagdolls, FacingFollowsTheFlipUntilActiveThenTheBody) {
    Entity* e = show("stand");
    cat = scene->AddComponent<CatRagdoll>(e);
    ASSERT_FALSE(cat->active);
    Transform* t = e->GetComponent<Transform>();
    const struct {
        double flip;
        int facing;
    } flips[] = {{-1, -1}, {1, 1}, {0.5, 0}, {-1.5, -1}};
    for (const auto& f : flips) {
        t->flip.x = f.flip;
        EXPECT_EQ(cat->facing(), f.facing) << f.flip;
    }
    t->flip.x = -1;
    clip->gotoAndStopLabel("ragdoll");
    director.update();
    ASSERT_TRUE(cat->active);
    const struct {
        double body_end_x;
        int facing;
    } bodies[] = {{125, -1}, {100, 1}, {99.5, 1}, {100.001, -1}};
    rag()->nodes[0].position.x = 100;
    for (const auto& b : bodies) {
        rag()->nodes[1].position.x = b.body_end_x;
        EXPECT_EQ(cat->facing(), b.facing) << b.body_end_x;
    }
}

// The ragdoll starts at the first step whose clip shows "ra_body", stops at the first frame
// drawn without it, is emptied at the step after, and starts afresh from the markers when they
// come back.
TEST_F(CatRagdolls, StartsAndStopsAsTheMarkersComeAndGo) {
    Entity* e = show("stand");
    cat = scene->AddComponent<CatRagdoll>(e);
    EXPECT_FALSE(cat->active);
    ASSERT_NE(rag(), nullptr);
    EXPECT_TRUE(rag()->nodes.empty());
    const swf::Matrix3x2 standing = part("body")->matrix;
    director.update();
    render();
    EXPECT_FALSE(cat->active);
    EXPECT_EQ(part("body")->matrix, standing) << "no skeleton, no pose";

    clip->gotoAndStopLabel("ragdoll");
    director.update();
    ASSERT_TRUE(cat->active);
    ASSERT_EQ(rag()->nodes.size(), 14u);
    for (int step = 0; step < 30; ++step)
        director.update();
    render();
    EXPECT_NE(part("body")->matrix, standing) << "the body swings";

    clip->gotoAndStopLabel("stand");
    const swf::Matrix3x2 timeline = part("body")->matrix;
    render();
    EXPECT_FALSE(cat->active);
    EXPECT_EQ(rag()->nodes.size(), 14u) << "emptied by the next step, not by drawing";
    EXPECT_EQ(part("body")->matrix, timeline) << "the frame without markers is not posed";
    director.update();
    EXPECT_TRUE(rag()->nodes.empty());
    EXPECT_FALSE(cat->active);

    clip->gotoAndStopLabel("ragdoll");
    director.update();
    ASSERT_TRUE(cat->active);
    EXPECT_NEAR(rag()->nodes[8].saved.x, world(55 + 25 * std::cos(20 * kDeg), 0).x, 1e-3)
        << "built again from the markers";
}

// A clip lacking only "ra_tail" has no skeleton: the cat stays inactive, tries again every step,
// and its art is left as authored; once the tail marker is back, the next step builds.
TEST_F(CatRagdolls, AMissingMarkerLeavesTheCatInactiveAndRetriesEachStep) {
    Entity* e = show("notail");
    cat = scene->AddComponent<CatRagdoll>(e);
    EXPECT_FALSE(cat->active);
    const swf::Matrix3x2 authored = part("body")->matrix;
    for (int step = 0; step < 5; ++step) {
        director.update();
        render();
        EXPECT_FALSE(cat->active) << step;
        EXPECT_TRUE(rag()->nodes.empty()) << step;
    }
    EXPECT_EQ(part("body")->matrix, authored);
    EXPECT_EQ(cat->facing(), 1);
    clip->gotoAndStopLabel("ragdoll");
    director.update();
    EXPECT_TRUE(cat->active);
}

// An entity whose time scale is 0 takes no ragdoll step: a spin waiting to be used would be
// divided by a zero step and fill the skeleton and the art with infinities.
TEST_F(CatRagdolls, AZeroTimeScaleHoldsTheSkeletonStillAndFinite) {
    Entity* e = show("ragdoll");
    cat = scene->AddComponent<CatRagdoll>(e);
    ASSERT_TRUE(cat->active);
    e->time_scale = 0;
    rag()->spin = 5;
    Vec2D before[14];
    for (uint32_t i = 0; i < 14; ++i)
        before[i] = rag()->nodes[i].position;
    for (int step = 0; step < 3; ++step)
        director.update();
    render(0.5);
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(rag()->nodes[i].position, before[i]) << i;
    EXPECT_EQ(rag()->spin, 5);
    for (const char* name : {"body", "head", "arm1", "arm2", "leg1", "leg2", "tail"}) {
        const swf::Matrix3x2& m = part(name)->matrix;
        for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
            EXPECT_TRUE(std::isfinite(v)) << name;
    }
    e->time_scale = 1;
    director.update();
    EXPECT_EQ(rag()->spin, 0) << "the spin is used by the first real step";
}

// A renderer that has not started has not scaled its art into the world yet: the skeleton is
// built at the first step, in world units, not at creation in art pixels.
TEST_F(CatRagdolls, WaitsForItsRendererToPlaceTheArt) {
    Entity* e = show("ragdoll", false);
    cat = scene->AddComponent<CatRagdoll>(e);
    EXPECT_FALSE(cat->active);
    director.update();
    ASSERT_TRUE(cat->active);
    EXPECT_NEAR(rag()->nodes[1].saved.x, world(50, 0).x, 1e-3);
    EXPECT_NEAR(rag()->nodes[1].saved.y, world(50, 0).y, 1e-3);
}

// Without a renderer there is nothing to build from; the cat never starts and nothing fails.
// A ragdoll the entity already has is the one it uses.
TEST_F(CatRagdolls, WithoutARendererStaysInactive) {
    Entity* e = scene->create_entity();
    Ragdoll* own = scene->AddComponent<Ragdoll>(e);
    cat = scene->AddComponent<CatRagdoll>(e);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(rag(), own);
    EXPECT_EQ(e->GetComponents<Ragdoll>().size(), 1u);
    ASSERT_NE(e->GetComponent<Transform>(), nullptr);
    for (int step = 0; step < 3; ++step)
        director.update();
    render();
    EXPECT_FALSE(cat->active);
    EXPECT_EQ(cat->facing(), 1);
}

} // namespace
} // namespace brennic
