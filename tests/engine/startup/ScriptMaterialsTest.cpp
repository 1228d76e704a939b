// Frame scripts that switch a clip's shader reach the application's materials once the start-up
// has installed the SWF drawing: a shader name gives the application's material of that name, and
// the default-shader call gives the renderer's default material.
#include <gtest/gtest.h>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/Startup/ApplicationBase.h"
#include "rendering/Material.h"
#include "tests/brennicswf/renderer/ScriptSupport.h"

namespace brennic {
namespace {

using namespace scripttest;
namespace op = abcasm;

// The renderer's default material for the length of a test.
struct DefaultMaterialSwap {
    Material plain;
    Material* saved = DefaultMaterial;
    DefaultMaterialSwap() { DefaultMaterial = &plain; }
    ~DefaultMaterialSwap() { DefaultMaterial = saved; }
};

TEST(ScriptMaterials, FrameScriptsSwitchToTheApplicationsMaterials) {
    disptest::setup();
    DefaultMaterialSwap swap;
    struct App : ApplicationBase {};
    auto app = std::make_unique<App>();
    app->install_swf_drawing();

    abcasm::Abc abc;
    Code lower = op::script();
    op::call_void(lower, abc, "setUseShader", 1, [&](Code& k) { k.op_u30(op::pushstring, abc.string("glow")); });
    lower.op(op::returnvoid);
    Code back = op::script();
    op::call_void(back, abc, "setUseDefaultShader").op(op::returnvoid);
    Code upper = op::script();
    op::call_void(upper, abc, "SetUseShader", 1, [&](Code& k) { k.op_u30(op::pushstring, abc.string("ember")); });
    upper.op(op::returnvoid);
    ClipClass c;
    c.frames = frames(3);
    c.scripts = {{0, lower}, {1, back}, {2, upper}};
    auto file = build(abc, {c});
    {
        disptest::Owned holder(disptest::instantiate(*file, 2));
        auto* clip = static_cast<swf::MovieClip*>(holder.object);
        ASSERT_NE(clip, nullptr);

        clip->onParentFrame();
        Material* glow = app->get_material("glow", "");
        EXPECT_EQ(clip->material_override, glow) << "the name's material, made on first use";
        EXPECT_EQ(glow->shader, nullptr) << "a script names a material, not a shader";

        clip->gotoFrame(1);
        EXPECT_EQ(clip->material_override, &swap.plain);

        clip->gotoFrame(2);
        EXPECT_EQ(clip->material_override, app->get_material("ember", ""));
        EXPECT_NE(clip->material_override, glow);
    }
    app.reset();
    EXPECT_EQ(swf::material_hooks().get_material, nullptr) << "the application's lookup goes with it";
}

} // namespace
} // namespace brennic
