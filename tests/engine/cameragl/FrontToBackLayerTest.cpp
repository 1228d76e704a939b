// Front-to-back render layers on the shared GL context under Xvfb: each draws its packets from
// the last to the first under the depth test, and the next layer starts on a depth level of its
// own. What is read back is the colour where squares overlap: the one submitted later is on top,
// within a layer and from one layer to the next.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "support/GlTestContext.h"

namespace brennic {
namespace {

using namespace test;

TEST(FrontToBackLayers, ALaterPacketAndALaterLayerAreDrawnInFront) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    set_current_material(DefaultMaterial);
    Director director;
    Scene* scene = director.CreateScene("Battle");
    RenderCore* core = scene->AddComponent<RenderCore>(scene->create_entity(), 2);
    ASSERT_NE(core, nullptr);
    // Opaque squares in picture pixels: red, then green over its right half on layer 0; blue
    // over the middle of both on layer 1.
    static VertexBuffer squares[3];
    if (squares[0].vertices.empty()) {
        add_quad(squares[0], 10, 10, 70, 50, 1, 0, 0, 1);
        add_quad(squares[1], 40, 10, 100, 50, 0, 1, 0, 1);
        add_quad(squares[2], 55, 30, 85, 60, 0, 0, 1, 1);
    }
    for (int32_t layer = 0; layer < 2; ++layer) {
        core->get_layer(layer)->mode = 1;
        core->get_layer(layer)->draw_packet = [](const RenderPacket& p) { draw_at(squares[p.tag], Matrix4{}); };
    }
    Camera* camera = scene->AddComponent<Camera>(scene->create_entity());
    camera->set_screen_space({1280, 720});
    camera->transform->always_update();

    const Picture p = render_scene(160, 90, [&] {
        core->prerender();
        core->submit_packet(core, nullptr, 0, 0);
        core->submit_packet(core, nullptr, 0, 1);
        core->submit_packet(core, nullptr, 1, 2);
        core->render();
    });
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    EXPECT_EQ(p.at(20, 20), red);
    EXPECT_EQ(p.at(50, 20), green) << "the second packet of a layer covers the first";
    EXPECT_EQ(p.at(60, 40), blue) << "the next layer covers where both packets overlap";
    EXPECT_EQ(p.at(80, 40), blue) << "the next layer covers the first layer's front packet";
    EXPECT_EQ(p.at(70, 55), blue);
    EXPECT_EQ(p.at(95, 20), green);
    director.destroy_all();
}

}  // namespace
}  // namespace brennic
