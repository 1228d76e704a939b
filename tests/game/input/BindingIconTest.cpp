// Clips placed by artists that show the binding of the action they are named after: the frame
// each goes to for the device in use, the glyph its sheet shows, and which clips are kept.
#include <gtest/gtest.h>

#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/view/app/BindingIcon.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/input/ControlsFixture.h"

using namespace brennic::app;

namespace brennic {
namespace {

using namespace input_test;
using swftest::cat;
using swftest::frame_label;
using swftest::place2;

// Sprite 2 is an icon clip with the four labelled frames: the pad sheet (sprite 3, 200 glyphs)
// on "gamepad", the mouse sheet (sprite 4, 9 glyphs) on "mouse", nothing on "fallback" and
// "none". Sprite 1 places icons named "ToPipe", "SkipCutscene" and "Bogus" at depths 1 to 3.
std::unique_ptr<swf::SWF> icon_file() {
    using disptest::place;
    using disptest::sprite;
    return disptest::load_file(cat({
        sprite(3, std::vector<std::vector<uint8_t>>(200)),
        sprite(4, std::vector<std::vector<uint8_t>>(9)),
        sprite(2, {cat({frame_label("gamepad"), place2(place(1, 3))}),
                   cat({frame_label("mouse"), swftest::remove2(1), place2(place(1, 4))}),
                   cat({frame_label("fallback"), swftest::remove2(1)}), frame_label("none")}),
        sprite(1, {cat({place2(place(1, 2, "ToPipe")), place2(place(2, 2, "SkipCutscene")),
                        place2(place(3, 2, "Bogus"))})}),
    }));
}

class BindingIcons : public ::testing::Test {
protected:
    FakeInputDevices devices;
    Folder folder;
    ControlsApp app{folder.path};
    QuilControls* q = app.start_controls();
    std::unique_ptr<swf::SWF> file = icon_file();
    Entity* entity = app.shared_scene->create_entity();
    Renderer* renderer = nullptr;

    void SetUp() override {
        renderer = app.shared_scene->AddComponent<Renderer>(entity);
        renderer->set_display_object(disptest::instantiate(*file, 1));
        root()->onParentFrame();
    }
    swf::MovieClip* root() const { return renderer->get_movieclip(); }
    swf::MovieClip* icon(int depth) const { return static_cast<swf::MovieClip*>(root()->childAt(depth)); }
    int32_t glyph_frame(int depth) const {
        auto* sheet = static_cast<swf::MovieClip*>(icon(depth)->first_child());
        return sheet ? sheet->current_frame : -100;
    }
    BindingIcon* show_all() {
        for (int d = 1; d <= 3; ++d)
            BindingIcon::show_control_binding(icon(d));
        return entity->GetComponent<BindingIcon>();
    }
    void use_pad(GamepadKind kind) {
        brennic::use_pad(app, devices, kind);
        ASSERT_TRUE(q->IsGamepadMode());
    }
};

TEST_F(BindingIcons, EachClipShowsItsActionForTheDeviceInUse) {
    ASSERT_NE(icon(3), nullptr);
    BindingIcon* icons = show_all();
    ASSERT_NE(icons, nullptr) << "made on the renderer's entity by the first call";

    // Keyboard and mouse: the pipe has no such binding, skipping is a left click.
    icons->prerender();
    EXPECT_EQ(icon(1)->currentLabel(), "fallback");
    EXPECT_EQ(icon(2)->currentLabel(), "mouse");
    EXPECT_EQ(glyph_frame(2), 0);
    EXPECT_EQ(icon(3)->currentLabel(), "fallback") << "an unknown action shows ???";
    for (int d = 1; d <= 3; ++d)
        EXPECT_FALSE(icon(d)->playing()) << d;

    // An Xbox pad: the north face button is glyph 6, frame index 5; skipping is the east button.
    use_pad(GamepadKind::XboxOne);
    icons->prerender();
    EXPECT_EQ(icon(1)->currentLabel(), "gamepad");
    EXPECT_EQ(glyph_frame(1), 5);
    EXPECT_FALSE(static_cast<swf::MovieClip*>(icon(1)->first_child())->playing());
    EXPECT_EQ(icon(2)->currentLabel(), "gamepad");
    EXPECT_EQ(glyph_frame(2), 3);
    EXPECT_EQ(icon(3)->currentLabel(), "fallback");

    // A PlayStation pad's glyphs are 100 frames further on.
    use_pad(GamepadKind::PS4);
    icons->prerender();
    EXPECT_EQ(glyph_frame(1), 105);
}

TEST_F(BindingIcons, AClipIsKeptOnceAndForgottenWhenItGoes) {
    BindingIcon* icons = show_all();
    ASSERT_NE(icons, nullptr);
    BindingIcon::show_control_binding(icon(1));
    EXPECT_EQ(icons->clips.size(), 3u) << "the same clip is kept once";
    EXPECT_EQ(entity->GetComponents<BindingIcon>().size(), 1u);

    root()->removeChildAt(2);
    icons->prerender();
    ASSERT_EQ(icons->clips.size(), 2u);
    EXPECT_EQ(icons->clips[0].get(), icon(1));
    EXPECT_EQ(icons->clips[1].get(), icon(3));
}

TEST_F(BindingIcons, AClipNoRendererDrawsIsNotKept) {
    disptest::Owned loose(disptest::instantiate(*file, 2));
    auto* clip = static_cast<swf::MovieClip*>(loose.object);
    ASSERT_NE(clip, nullptr);
    BindingIcon::show_control_binding(clip);
    BindingIcon::show_control_binding(nullptr);
    EXPECT_EQ(app.shared_scene->first_of_type(BindingIcon::kTypeId), nullptr);
}

TEST_F(BindingIcons, FrameScriptsFindTheBoundName) {
    const auto& functions = swf::ScriptBindings::global().functions;
    EXPECT_TRUE(functions.count("ShowControlBindingp")) << "bound when the controls start";
}

}  // namespace
}  // namespace brennic
