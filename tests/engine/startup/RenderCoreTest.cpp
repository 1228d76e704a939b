// Render layers and cameras without drawing: the order in which cameras visit layers, sorted
// and front-to-back layers, layer masks, the main-camera rule, the screen-space view and where
// post-processing effects run among the layers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/GLState.h"
#include "rendering/PostProcess.h"

namespace brennic {
namespace {

// Builds a scene with a three-layer render core and turns everything a camera does into strings in
// one shared list, visits, which the tests compare with an expected order. Cameras write to it
// through their packet observers and effects through their conditions, so packets and effects
// interleave there exactly as they ran. A test adds its cameras and effects, fills the layers,
// calls render() on the core and then reads the list. Nothing empties visits between renders, so a
// test that renders twice clears it itself.
class RenderCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = director.CreateScene("View");
        core = scene->AddComponent<RenderCore>(scene->create_entity(), 3);
        ASSERT_NE(core, nullptr);
    }
    Camera* camera(const std::string& name, int32_t order, int32_t interleave = 1) {
        Camera* c = scene->AddComponent<Camera>(scene->create_entity());
        c->order = order;
        c->interleave = interleave;
        // An entry is camera name, layer, colon, tag: "b2:2" is camera b at the packet tagged 2 in
        // layer 2. The name is captured by value because the observer outlives this call.
        c->packet_observer = [this, name](RenderPacket* p, int layer) {
            visits.push_back(name + std::to_string(layer) + ":" + std::to_string(p->tag));
        };
        return c;
    }
    // One packet per layer, tagged with its layer, submitted after the layers were emptied.
    void fill() {
        core->prerender();
        for (int32_t layer = 0; layer < 3; ++layer)
            core->submit_packet(core, nullptr, layer, layer);
    }
    // An effect that notes its turn and then draws nothing (its condition fails).
    PostProcessEffect* effect(Camera* c, const std::string& name, int32_t layer) {
        PostProcessEffect* e = c->add_post_process(nullptr, layer);
        // The name is noted before the refusal, so each evaluation of the condition leaves one
        // entry although no pass runs.
        e->condition = [this, name] {
            visits.push_back(name);
            return false;
        };
        return e;
    }
    Director director;
    Scene* scene = nullptr;
    RenderCore* core = nullptr;
    std::vector<std::string> visits;
};

TEST_F(RenderCoreTest, CamerasOfOneOrderShareLayersAndLowerOrdersGoFirst) {
    camera("a", 0);
    camera("b", 0);
    camera("w", -1, 0); // whole: all its layers at once, before order 0
    fill();
    core->render();
    // Cameras a and b take turns at each layer in the order they were created, while w, with order
    // -1, finishes its three layers before either starts.
    EXPECT_EQ(visits, (std::vector<std::string>{"w0:0", "w1:1", "w2:2", "a0:0", "b0:0", "a1:1", "b1:1", "a2:2", "b2:2"}));
}

TEST_F(RenderCoreTest, LayerMasksChooseWhatACameraSees) {
    Camera* c = camera("c", 0);
    // Both ends of the range are included, so 1 to 1 leaves just the middle layer visible.
    c->show_only_layers(1, 1);
    fill();
    core->render();
    EXPECT_EQ(visits, (std::vector<std::string>{"c1:1"}));
    c->show_only_layers(0, 7); // numbers past the layer count are ignored
    EXPECT_EQ(c->layer_mask, (std::vector<bool>{true, true, true}));
    // Of -4 to 1 only layers 0 and 1 exist; they are hidden and layer 2 keeps its earlier state.
    c->hide_layers(-4, 1);
    EXPECT_EQ(c->layer_mask, (std::vector<bool>{false, false, true}));
}

TEST_F(RenderCoreTest, SortedLayersDrawTheLargestKeyFirstAndKeepTiesInOrder) {
    camera("c", 0);
    RenderLayer* layer = core->get_layer(0);
    double next_key = 0.0;
    // The key function reads next_key by reference, so the expected order holds only if the key is
    // taken at submission. Read during render(), every key would be 0, the value left by tag 39.
    layer->sort_custom({}, [&next_key](const RenderPacket&) { return next_key; });
    core->prerender();
    for (int32_t tag = 0; tag < 40; ++tag) {
        next_key = tag % 3; // keys 0, 1, 2 repeating: many ties
        core->submit_packet(core, nullptr, 0, tag);
    }
    core->render();
    ASSERT_EQ(visits.size(), 40u);
    std::vector<std::string> expected;
    // Key 2 gives tags 2, 5, up to 38, then key 1 gives 1 to 37 and key 0 gives 0 to 39, with tags
    // rising inside each key.
    for (int key = 2; key >= 0; --key)
        for (int32_t tag = 0; tag < 40; ++tag)
            if (tag % 3 == key)
                expected.push_back("c0:" + std::to_string(tag));
    EXPECT_EQ(visits, expected);
}

TEST_F(RenderCoreTest, FrontToBackLayerVisitsInReverseAndMovesTheDepthBias) {
    camera("c", 0);
    core->get_layer(2)->mode = 1;
    core->prerender();
    for (int32_t tag = 0; tag < 3; ++tag)
        core->submit_packet(core, nullptr, 2, tag);
    // The bias is a global that outlasts a render, so the test measures the change from here
    // instead of assuming a starting value.
    const float bias = current_depth_bias;
    core->render();
    EXPECT_EQ(visits, (std::vector<std::string>{"c2:2", "c2:1", "c2:0"}));
    EXPECT_FLOAT_EQ(current_depth_bias, bias - 1.0f) << "the next level lies nearer the viewer";
    EXPECT_EQ(pending_gl_state.flags & 2, 0) << "the depth test is only on for the layer";
}

TEST_F(RenderCoreTest, FirstCameraIsMainUntilAnotherIsMadeMain) {
    Camera* first = camera("a", 0);
    Camera* second = camera("b", 0);
    EXPECT_TRUE(first->main);
    EXPECT_FALSE(second->main);
    EXPECT_EQ(Camera::find_main(scene), first);
    // Making one camera main also clears the flag on the previous one, so find_main has a single
    // answer.
    second->set_main();
    EXPECT_FALSE(first->main);
    EXPECT_EQ(Camera::find_main(scene), second);
}

TEST_F(RenderCoreTest, ScreenSpaceCameraMapsWorldPointsToVirtualPixels) {
    Camera* c = camera("c", 0);
    c->set_screen_space({1280.0, 720.0});
    c->transform->always_update(); // a fixed step: the previous position catches up
    const Matrix4 v = c->view_matrix();
    // Matrices are column-major: elements 12 and 13 hold the translation, and z is taken as 0.
    auto map = [&](double x, double y) {
        return std::pair<double, double>{v[0] * x + v[4] * y + v[12], v[1] * x + v[5] * y + v[13]};
    };
    EXPECT_NEAR(map(0, 0).first, 0.0, 1e-3);
    EXPECT_NEAR(map(0, 0).second, 0.0, 1e-3);
    EXPECT_NEAR(map(1280, 720).first, 1280.0, 1e-3);
    EXPECT_NEAR(map(1280, 720).second, 720.0, 1e-3);
    // A world camera: 60 pixels a unit, y up; its position lands on the screen's centre.
    Camera* w = camera("w", 0);
    w->transform->position = {2.0, 1.0, 0.0};
    w->transform->always_update();
    const Matrix4 m = w->view_matrix();
    EXPECT_NEAR(m[0] * 2.0 + m[4] * 1.0 + m[12], 640.0, 1e-3);
    // The point (2, 2) is one unit above the camera at (2, 1). Screen y grows downwards, so it
    // lands at 300, not 420.
    EXPECT_NEAR(m[1] * 2.0 + m[5] * 2.0 + m[13], 360.0 - 60.0, 1e-3) << "one unit up is 60 pixels up";
}

TEST_F(RenderCoreTest, PostProcessEffectsRunAfterTheirLayerInListOrderEvenWhereTheCameraIsBlind) {
    Camera* c = camera("c", 0, 0);
    c->hide_layer(1);
    // Added first, so it runs before "last-b", although that one names layer 2 directly: both end
    // up in the same list.
    effect(c, "last-a", -1);
    effect(c, "blind", 1);
    effect(c, "first", 0);
    effect(c, "last-b", 2);
    EXPECT_EQ(c->post_process[2].front()->layer, 2) << "-1 files the effect under the last layer";
    fill();
    core->render();
    EXPECT_EQ(visits, (std::vector<std::string>{"c0:0", "first", "blind", "c2:2", "last-a", "last-b"}));
    // Cameras that share their layers run each layer's effects in their turn at it.
    visits.clear();
    c->interleave = 1;
    Camera* d = camera("d", 0);
    effect(d, "d-first", 0);
    fill();
    core->render();
    // At layer 0, c's packet and effect both come before d's. At layer 1, c contributes only
    // "blind", since its mask hides the packet that d still sees.
    EXPECT_EQ(visits, (std::vector<std::string>{"c0:0", "first", "d0:0", "d-first", "blind", "d1:1", "c2:2", "last-a",
                                                "last-b", "d2:2"}));
}

TEST_F(RenderCoreTest, AnEffectOfSeveralMaterialsHasOnePassEachInOrder) {
    Camera* c = camera("c", 0);
    // These addresses point at no material and are only compared, so this camera must not be
    // rendered.
    auto* a = reinterpret_cast<Material*>(uintptr_t{0x10});
    auto* b = reinterpret_cast<Material*>(uintptr_t{0x20});
    // The repeated material a gets a pass of its own; equal materials are not merged.
    PostProcessEffect* e = c->add_post_process_passes({a, b, a}, 1);
    ASSERT_EQ(e->passes.size(), 3u);
    EXPECT_EQ(e->passes[0].material, a);
    EXPECT_EQ(e->passes[1].material, b);
    EXPECT_EQ(e->passes[2].material, a);
    EXPECT_EQ(e->passes[1].repeat, 1);
    EXPECT_EQ(e->layer, 1);
    EXPECT_TRUE(e->needs_source);
    EXPECT_EQ(e->blend_mode, 0);
}

TEST_F(RenderCoreTest, EndingACameraDeletesItsEffects) {
    Camera* c = camera("c", 0);
    // Each condition holds a copy of this pointer, so the use count shows whether the effects
    // still exist: 1 here plus 2 copies is 3, and back to 1 once both are deleted.
    auto alive = std::make_shared<int>(0);
    c->add_post_process(nullptr, 0)->condition = [alive] { return false; };
    c->add_post_process(nullptr, 2)->condition = [alive] { return false; };
    EXPECT_EQ(alive.use_count(), 3);
    c->destroy_entity();
    director.destroy_all();
    EXPECT_EQ(alive.use_count(), 1);
}

TEST_F(RenderCoreTest, AnEffectForALayerTheCoreDoesNotHaveStopsWithTheNumbers) {
    Camera* c = camera("c", 0);
    // Valid layers are 0 to 2, so 3 is the first number past the end. The expected text is a
    // regular expression, hence the escaped brackets.
    EXPECT_DEATH(c->add_post_process(nullptr, 3), "Camera: no render layer 3 for a post-process effect \\(3 layers\\)");
    // Of the negative numbers, -1 stands for the last layer; -2 is refused, not counted back from
    // the end.
    EXPECT_DEATH(c->add_post_process(nullptr, -2), "no render layer -2");
}

}  // namespace
}  // namespace brennic
