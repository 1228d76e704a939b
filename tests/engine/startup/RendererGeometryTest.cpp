// Where a renderer's art and its children lie in the world: conversions both ways (also at a
// blend fraction between two steps), child bounds and origins, the mouse test against a child
// through the camera that sees the renderer, and what a camera shows and where its mouse is.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/tags/DefineShape.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

using swftest::Place2;

using disptest::placed;

// Sprite 10: "box", a 100-pixel square at (200, 100) pixels, and "holder" at (60, 0) holding
// "inner", the same square at (0, 60) inside it.
std::vector<uint8_t> art_tags() {
    std::vector<uint8_t> tags = disptest::square(1, 2000);
    const auto holder = disptest::sprite(11, {swftest::place2(placed(1, 1, "inner", 0, 60))});
    tags.insert(tags.end(), holder.begin(), holder.end());
    std::vector<uint8_t> frame = swftest::place2(placed(1, 1, "box", 200, 100));
    const auto h = swftest::place2(placed(2, 11, "holder", 60, 0));
    frame.insert(frame.end(), h.begin(), h.end());
    const auto art = disptest::sprite(10, {frame});
    tags.insert(tags.end(), art.begin(), art.end());
    return tags;
}

class RendererGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        disptest::setup();
        swf::loader_hooks().make_sprite = [](swf::DefineShape& shape) -> swf::DisplayObject* {
            auto* o = new swf::DisplayObject();
            o->bounds = shape.bounds;
            return o;
        };
        file = disptest::load_file(art_tags());
        ASSERT_TRUE(file && file->ok());
        scene = director.CreateScene("World");
        scene->AddComponent<RenderCore>(scene->create_entity(), 4);
        renderer = scene->AddComponent<Renderer>(scene->create_entity());
        renderer->RendererBase::init();
        renderer->set_display_object(disptest::instantiate(*file, 10));
        renderer->sync_display_object(); // 60 art pixels a unit, y up
        renderer->transform->position = {10, 20, 0};
        renderer->transform->scale = {3, 3};
    }
    void TearDown() override { director.destroy_all(); }
    std::unique_ptr<swf::SWF> file;
    Director director;
    Scene* scene = nullptr;
    Renderer* renderer = nullptr;
};

TEST_F(RendererGeometry, ChildBoundsAndOriginsFollowTheArtAndTheTransform) {
    struct Case {
        const char* name;
        double x_px, y_px; // the child's origin in art pixels
    };
    for (const Case c : {Case{"box", 200, 100}, Case{"holder.inner", 60, 60}}) {
        SCOPED_TRACE(c.name);
        const AABB local = renderer->get_local_bounds_of_child(c.name);
        EXPECT_NEAR(local.min_x, c.x_px / 60, 1e-5);
        EXPECT_NEAR(local.max_x, (c.x_px + 100) / 60, 1e-5);
        EXPECT_NEAR(local.min_y, -(c.y_px + 100) / 60, 1e-5);
        EXPECT_NEAR(local.max_y, -c.y_px / 60, 1e-5);
        const AABB world = renderer->get_world_bounds_of_child(c.name);
        EXPECT_NEAR(world.min_x, 10 + 3 * local.min_x, 1e-4);
        EXPECT_NEAR(world.max_y, 20 + 3 * local.max_y, 1e-4);
        const Vec2D origin = renderer->get_local_position_of_child(c.name);
        EXPECT_NEAR(origin.x, 10 + 3 * c.x_px / 60, 1e-4);
        EXPECT_NEAR(origin.y, 20 - 3 * c.y_px / 60, 1e-4);
    }
}

TEST_F(RendererGeometry, WorldAndLocalConvertBothWays) {
    swf::DisplayObject* inner = renderer->find_child("holder.inner");
    ASSERT_NE(inner, nullptr);
    // 30 pixels into the inner square: 90 and 90 pixels into the art.
    const Vec2D world = renderer->local_to_world({30, 30}, inner);
    EXPECT_NEAR(world.x, 10 + 3 * 90.0 / 60, 1e-4);
    EXPECT_NEAR(world.y, 20 - 3 * 90.0 / 60, 1e-4);
    const Vec2D back = renderer->world_to_local(world, inner);
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 30, 1e-3);
    // Without a child: the Transform only. Halfway between a step from the origin and (10, 20).
    const Vec2D plain = renderer->local_to_world({1, 1});
    EXPECT_NEAR(plain.x, 13, 1e-5);
    EXPECT_NEAR(plain.y, 23, 1e-5);
    renderer->transform->previous_position = {0, 0, 0};
    renderer->transform->previous_scale = {3, 3};
    renderer->transform->fresh = 0;
    const Vec2D half = renderer->world_to_local({5, 10}, nullptr, 0.5);
    EXPECT_NEAR(half.x, 0, 1e-6);
    EXPECT_NEAR(half.y, 0, 1e-6);
    // Scaled to nothing (a tween's first step): no art point lies there, and a hit test's strict
    // comparisons must refuse the answer.
    renderer->transform->scale = {0, 3};
    const Vec2D none = renderer->world_to_local({10, 20}, inner);
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y)) << none.x << ", " << none.y;
}

// Without a control set the mouse stands at the screen's top-left, which a screen-space view
// of 40 pixels a unit puts at (-16, 9) from the camera.
TEST_F(RendererGeometry, MouseIsTestedAgainstTheChildsWorldBoundsThroughTheCamera) {
    Camera* camera = scene->AddComponent<Camera>(scene->create_entity());
    camera->pixels_per_unit = 40;
    const AABB box = renderer->get_world_bounds_of_child("box");
    const auto mouse_at = [&](double x, double y) {
        camera->transform->position = {x + 16, y - 9, 0};
        const Vec2D m = camera->mouse_position();
        EXPECT_NEAR(m.x, x, 1e-4);
        EXPECT_NEAR(m.y, y, 1e-4);
    };
    mouse_at((box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2);
    EXPECT_TRUE(renderer->mouse_in_bounds_of_child("box"));
    EXPECT_FALSE(renderer->mouse_in_bounds_of_child("missing"));
    mouse_at(box.max_x + 0.01, box.max_y);
    EXPECT_FALSE(renderer->mouse_in_bounds_of_child("box"));
    mouse_at(box.max_x - 0.01, box.max_y - 0.01);
    EXPECT_TRUE(renderer->mouse_in_bounds_of_child("box"));
    EXPECT_EQ(renderer->find_camera(), camera);
}

TEST_F(RendererGeometry, VisibleWorldRectIsTheScreenSeenThroughTheCamera) {
    Camera* camera = scene->AddComponent<Camera>(scene->create_entity());
    camera->pixels_per_unit = 40;
    camera->transform->position = {100, -50, 0};
    const AABB seen = camera->visible_world_rect();
    // 1280 x 720 pixels are 32 x 18 units around the camera, ordered although y points up.
    EXPECT_NEAR(seen.min_x, 84, 1e-4);
    EXPECT_NEAR(seen.max_x, 116, 1e-4);
    EXPECT_NEAR(seen.min_y, -59, 1e-4);
    EXPECT_NEAR(seen.max_y, -41, 1e-4);
}

// The child "box" stands at (200, 100) art pixels: on the picture plane that is (10/3, -5/3)
// units from the renderer, which the ground-plane inverse turns into x 0, z -5/sqrt(5)·1.25·4/3;
// its height is the art's vertical scale (1/60 pixel, y up) times -100.
TEST_F(RendererGeometry, IsometricChildPositionIsItsGroundPointAndHeight) {
    auto* iso = scene->AddComponent<RendererIso>(scene->create_entity());
    iso->RendererBase::init();
    iso->set_display_object(disptest::instantiate(*file, 10));
    iso->sync_display_object();
    iso->transform->position = {7, 0, 9}; // not added
    const Vec3D at = iso->child_world_position("box", {-1, -1, -1});
    const Vec2D plane = iso_project({at.x, 0, at.z});
    EXPECT_NEAR(plane.x, 200.0 / 60, 1e-5);
    EXPECT_NEAR(plane.y, -100.0 / 60, 1e-5);
    EXPECT_NEAR(at.x, 0, 1e-5);
    EXPECT_NEAR(at.y, 100.0 / 60, 1e-5);
    const Vec3D missing = iso->child_world_position("nope", {-1, -2, -3});
    EXPECT_EQ(missing.y, -2);
}

TEST_F(RendererGeometry, MissingChildOrNoCameraIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Logger::set_error_suppression(true, true);
    EXPECT_DEATH(renderer->get_local_bounds_of_child("nope"),
                 "get_local_bounds_of_child bounds on a child that doesnt exist: nope");
    EXPECT_DEATH(renderer->get_local_position_of_child("nope"),
                 "get_local_bounds_of_child bounds on a child that doesnt exist: nope");
    EXPECT_EQ(renderer->find_camera(), nullptr);
    EXPECT_DEATH(renderer->mouse_in_bounds_of_child("box"), "get_local_mouse_position on an object seen by no camera");
}

} // namespace
} // namespace brennic
