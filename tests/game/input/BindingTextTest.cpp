// Binding texts: each input's glyph markup or name, controls and sticks for the device in use,
// the "{binding:...}" tokens of localised texts, named actions, and a tutorial text whose token
// becomes an inline glyph when laid out.
#include <gtest/gtest.h>

#include "brennicswf/renderer/TextLayout.h"
#include "tests/brennicswf/renderer/TextFixtures.h"
#include "tests/game/input/ControlsFixture.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::app;

namespace brennic {
namespace {

using namespace input_test;

std::u16string pad_glyph(int32_t n) { return utf8_to_wide("[o:black][img:GamepadButton:" + std::to_string(n) + "][/o]"); }
std::u16string mouse_glyph(int32_t n) { return utf8_to_wide("[o:black][img:MouseButton:" + std::to_string(n) + "][/o]"); }
std::u16string token(const char* t) { return strings_database().do_replacements(utf8_to_wide(t)); }

void load_strings(const CsvTable& rows) { strings_database().load_table(rows, "test"); }

class BindingText : public ::testing::Test {
protected:
    // The strings table is the process's: each test sees only the texts it and its application
    // load, so it is emptied before the application is made and after the test.
    struct FreshStrings {
        FreshStrings() { strings_database().clear(); }
        ~FreshStrings() { strings_database().clear(); }
    } fresh_strings;
    FakeInputDevices devices;
    Folder folder;
    ControlsApp app{folder.path};
    QuilControls* q = app.start_controls();

    // A pad of this kind connected, and its last press makes prompts show pad glyphs.
    void use_pad(GamepadKind kind) {
        brennic::use_pad(app, devices, kind);
        ASSERT_TRUE(q->IsGamepadMode());
    }
};

TEST_F(BindingText, EachInputGivesItsGlyphOrName) {
    load_strings({{"", "en"}, {"CONTROL_BINDING_MOUSEX", "Mouse left and right"}});
    struct Case {
        Binding binding;
        bool specific;
        std::u16string text;
    };
    const Case cases[] = {
        // Gamepad axes, whatever the direction.
        {{kInputGamepadAxis, -1, 0}, true, pad_glyph(1)},
        {{kInputGamepadAxis, 1, 1}, true, pad_glyph(1)},
        {{kInputGamepadAxis, -1, 2}, true, pad_glyph(2)},
        {{kInputGamepadAxis, 1, 3}, true, pad_glyph(2)},
        {{kInputGamepadAxis, 1, 4}, true, pad_glyph(15)},
        {{kInputGamepadAxis, -1, 5}, true, pad_glyph(18)},
        // Gamepad buttons: faces, back, start, stick presses, shoulders.
        {{kInputGamepadButton, 0, 0}, true, pad_glyph(3)},
        {{kInputGamepadButton, 0, 1}, true, pad_glyph(4)},
        {{kInputGamepadButton, 0, 2}, true, pad_glyph(5)},
        {{kInputGamepadButton, 0, 3}, false, pad_glyph(6)},
        {{kInputGamepadButton, 0, 4}, true, pad_glyph(8)},
        {{kInputGamepadButton, 0, 6}, true, pad_glyph(7)},
        {{kInputGamepadButton, 0, 7}, true, pad_glyph(16)},
        {{kInputGamepadButton, 0, 8}, true, pad_glyph(19)},
        {{kInputGamepadButton, 0, 9}, true, pad_glyph(14)},
        {{kInputGamepadButton, 0, 10}, true, pad_glyph(17)},
        // The d-pad: one direction when asked for, else the whole pad.
        {{kInputGamepadButton, 0, 11}, true, pad_glyph(10)},
        {{kInputGamepadButton, 0, 12}, true, pad_glyph(11)},
        {{kInputGamepadButton, 0, 13}, true, pad_glyph(12)},
        {{kInputGamepadButton, 0, 14}, true, pad_glyph(13)},
        {{kInputGamepadButton, 0, 13}, false, pad_glyph(9)},
        // Mouse buttons and wheel.
        {{kInputMouseButton, 0, 1}, true, mouse_glyph(1)},
        {{kInputMouseButton, 0, 3}, true, mouse_glyph(2)},
        {{kInputMouseButton, 0, 2}, true, mouse_glyph(3)},
        {{kInputMouseButton, 0, 4}, true, mouse_glyph(4)},
        {{kInputMouseButton, 0, 5}, false, mouse_glyph(5)},
        {{kInputMouseAxis, 1, kMouseWheelY}, true, mouse_glyph(6)},
        {{kInputMouseAxis, -1, kMouseWheelY}, true, mouse_glyph(7)},
        {{kInputMouseAxis, 1, kMouseWheelX}, true, mouse_glyph(8)},
        {{kInputMouseAxis, 0, kMouseWheelX}, true, mouse_glyph(9)},
        // No glyph: the name, translated where the strings table has it.
        {{kInputKey, 0, 41}, true, u"Escape"},
        {{kInputKey, 0, 26}, true, u"W"},
        {{kInputMouseAxis, 1, kMouseMotionX}, true, u"Mouse left and right"},
        {{kInputMouseButton, 0, 6}, true, u"CONTROL_BINDING_NONE"},
        {{kInputGamepadButton, 0, 5}, true, utf8_to_wide(Binding{kInputGamepadButton, 0, 5}.name())},
        {{kInputGamepadButton, 0, 15}, true, utf8_to_wide(Binding{kInputGamepadButton, 0, 15}.name())},
        {{kInputGamepadAxis, 1, 6}, true, u"CONTROL_BINDING_UNKNOWN+"},
        {{kInputAny, 0, 0}, true, u"CONTROL_BINDING_ANY"},
        {{99, 0, 0}, true, u"CONTROL_BINDING_NONE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q->binding_markup(c.binding, c.specific), c.text) << &c - cases;
    // The button the pad's guide glyph would have needs a name, not an empty text.
    EXPECT_FALSE(q->binding_markup({kInputGamepadButton, 0, 5}, true).empty());
}

TEST_F(BindingText, PadGlyphsTakeTheFamilyOfTheConnectedPad) {
    use_pad(GamepadKind::PS4);
    EXPECT_EQ(q->binding_markup({kInputGamepadButton, 0, 0}, true), pad_glyph(103));
    EXPECT_EQ(q->binding_markup({kInputGamepadAxis, 1, 5}, true), pad_glyph(118));
    // Mouse glyphs have one family.
    EXPECT_EQ(q->binding_markup({kInputMouseButton, 0, 1}, true), mouse_glyph(1));
}

TEST_F(BindingText, TokensShowTheKeyboardAndMouseBindingsByDefault) {
    load_strings({{"", "en"}, {"CONTROL_BINDING_NONE", "(unbound)"}});
    ASSERT_FALSE(q->IsGamepadMode());
    struct Case {
        const char* token;
        std::u16string text;
    };
    const Case cases[] = {
        {"{binding:Select}", mouse_glyph(1)},
        {"{binding:Pause}", u"Escape"},
        {"{binding:TacticalView}", mouse_glyph(3)},
        {"{binding:Examine}", mouse_glyph(2)},
        {"{binding:SkipCutscene}", mouse_glyph(1)},
        // Menu navigation has only pad bindings: the keyboard form falls back to the whole d-pad.
        {"{binding:MenuNavigation}", pad_glyph(9)},
        {"{binding:VMouseMove}", pad_glyph(1)},
        // The inventory has no keyboard or mouse binding at all.
        {"{binding:Inventory}", u"(unbound)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(token(c.token), c.text) << c.token;
}

TEST_F(BindingText, TokensShowPadGlyphsOfThePadFamilyInGamepadMode) {
    use_pad(GamepadKind::PS5);
    struct Case {
        const char* token;
        int32_t glyph;
    };
    const Case cases[] = {
        {"{binding:Select}", 103},      {"{binding:Pause}", 107},     {"{binding:TacticalView}", 106},
        {"{binding:Examine}", 105},     {"{binding:SkipCutscene}", 104}, {"{binding:Inventory}", 106},
        {"{binding:MenuNavigation}", 109}, {"{binding:VMouseMove}", 101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(token(c.token), pad_glyph(c.glyph)) << c.token;
    EXPECT_EQ(token("Press {binding:Select} or {binding:Pause}."),
              u"Press " + pad_glyph(103) + u" or " + pad_glyph(107) + u".");
}

TEST(BindingTextDeck, ASteamDeckUsesItsOwnFamilyEvenBeforeAnyPadInput) {
    FakeInputDevices devices;
    Folder folder;
    ControlsApp app(folder.path, true);
    QuilControls* q = app.start_controls();
    devices.pads = {{1, "pad", GamepadKind::XboxOne, true}};
    app.send(pad_device(PlatformEventType::GamepadAdded, 1));
    app.fixed();
    EXPECT_EQ(token("{binding:Select}"), pad_glyph(53));
    EXPECT_EQ(q->action_text("PaneRight"), pad_glyph(67));
}

TEST_F(BindingText, ControlsPreferTheKindInUseAndFallBackToTheOther) {
    load_strings({{"", "en"}, {"CONTROL_BINDING_NONE", "(unbound)"}});
    // Keyboard mode, a control with only a pad binding: the keyboard text has none.
    EXPECT_EQ(q->control_text(q->pipe), u"(unbound)");
    // A control with only a key shows the key in gamepad mode too.
    use_pad(GamepadKind::XboxOne);
    EXPECT_EQ(q->control_text(q->hbasicattack), u"Q");
    EXPECT_EQ(q->control_text_keyboard(q->cancel), mouse_glyph(4));
    EXPECT_EQ(q->control_text(q->cancel), pad_glyph(4));
    // A d-pad-only control names its direction; only sticks use the whole pad.
    EXPECT_EQ(q->control_text(q->nleft), pad_glyph(12));
    // The first binding of the wanted kind wins, in group order.
    q->select_group.bindings = {{kInputKey, 0, 40}, {kInputGamepadButton, 0, 3}, {kInputGamepadButton, 0, 0}};
    EXPECT_EQ(q->control_text(q->select), pad_glyph(6));
    EXPECT_EQ(q->control_text_keyboard(q->select), u"Return");
    // Nothing bound at all.
    q->select_group.bindings.clear();
    EXPECT_EQ(q->control_text(q->select), u"(unbound)");
}

TEST_F(BindingText, SticksShowOneGlyphOrEachDirectionInOrder) {
    load_strings({{"", "en"}, {"CONTROL_BINDING_NONE", "(unbound)"}});
    Stick& nav = q->navigation_stick;
    q->nup_group.bindings = {{kInputKey, 0, 26}};
    q->ndown_group.bindings = {{kInputKey, 0, 22}};
    q->nleft_group.bindings = {{kInputKey, 0, 4}};
    q->nright_group.bindings = {{kInputKey, 0, 7}};
    EXPECT_EQ(q->stick_text_keyboard(nav, true), u"W, S, A, D");
    EXPECT_EQ(token("{binding:MenuNavigation}"), u"W, S, A, D");
    // Without pad bindings the pad form falls back to the keys, or says none.
    EXPECT_EQ(q->stick_text_gamepad(nav, true), u"W, S, A, D");
    EXPECT_EQ(q->stick_text_gamepad(nav, false), u"(unbound)");
    // The last binding of a group counts; a direction without one is left out.
    q->nup_group.bindings = {{kInputKey, 0, 26}, {kInputGamepadButton, 0, 11}, {kInputKey, 0, 82}};
    q->nright_group.bindings = {{kInputGamepadButton, 0, 14}};
    EXPECT_EQ(q->stick_text_keyboard(nav, false), u"Up, S, A");
    // Four d-pad directions are one whole-pad glyph; a stick's four directions one stick glyph.
    q->nup_group.bindings = {{kInputGamepadButton, 0, 11}};
    q->ndown_group.bindings = {{kInputGamepadButton, 0, 12}};
    q->nleft_group.bindings = {{kInputGamepadButton, 0, 13}};
    q->nright_group.bindings = {{kInputGamepadButton, 0, 14}};
    EXPECT_EQ(q->stick_text_gamepad(nav, false), pad_glyph(9));
    // Mixed inputs show each direction's own glyph.
    q->nright_group.bindings = {{kInputGamepadAxis, 1, 0}};
    EXPECT_EQ(q->stick_text_gamepad(nav, false),
              pad_glyph(10) + u", " + pad_glyph(11) + u", " + pad_glyph(12) + u", " + pad_glyph(1));
    // Nothing bound anywhere.
    for (BindingGroup* g : {&q->nup_group, &q->ndown_group, &q->nleft_group, &q->nright_group})
        g->bindings.clear();
    EXPECT_EQ(q->stick_text_keyboard(nav, true), u"(unbound)");
}

TEST_F(BindingText, NamedActionsAndUnknownNames) {
    use_pad(GamepadKind::XboxOne);
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"ToPipe", pad_glyph(6)},    {"ToBox", pad_glyph(5)},      {"Inventory", pad_glyph(6)},
        {"SkipCutscene", pad_glyph(4)}, {"PaneLeft", pad_glyph(14)}, {"PaneRight", pad_glyph(17)},
        {"topipe", u"???"},          {"", u"???"},                 {"Select", u"???"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(q->action_text(c.name), c.text) << c.name;
}

TEST(BindingTextTokens, TokensFollowTheLiveSetAndGoWithIt) {
    FakeInputDevices devices;
    Folder folder;
    {
        ControlsApp app(folder.path);
        QuilControls* q = app.start_controls();
        q->select_group.bindings = {{kInputKey, 0, 44}};
        // Computed afresh on every text: a rebinding shows at once.
        EXPECT_EQ(token("{binding:Select}"), u"Space");
        q->select_group.bindings = {{kInputKey, 0, 40}};
        EXPECT_EQ(token("{binding:Select}"), u"Return");
    }
    // With the set gone the token is no longer replaced, and nothing reads the old set.
    EXPECT_EQ(token("{binding:Select}"), u"{binding:Select}");
}

// Symbols the laid-out texts find by name.
struct GlyphSheets {
    static inline swf::DefineText pad_sheet{1};
    static inline swf::DefineText mouse_sheet{2};
    static swf::SWFTag* find(const std::string& name) {
        if (name == "GamepadButton")
            return &pad_sheet;
        if (name == "MouseButton")
            return &mouse_sheet;
        return nullptr;
    }
    swf::TextServices saved = swf::text_services();
    GlyphSheets() {
        swf::text_services().find_symbol = &find;
        swf::clear_inline_image_widths();
    }
    ~GlyphSheets() { swf::text_services() = saved; }
};

TEST_F(BindingText, ATutorialTextLaysOutTheBindingAsAnOutlinedGlyph) {
    textfix::Fonts fonts;
    GlyphSheets sheets;
    load_strings({{"", "en"}, {"TUTORIAL_PICK", "Press {binding:Select} to pick"}});
    auto d = textfix::field(fonts.main, 500);
    swf::TextBoxLayout box(*d);
    using Chunk = swf::FancyTextBoxChunk;

    box.set_text_from_key("TUTORIAL_PICK", true, true);
    std::vector<int32_t> types;
    for (const Chunk& c : box.chunks)
        types.push_back(c.type);
    const std::vector<int32_t> expected = {Chunk::Text, Chunk::OutlinePush, Chunk::Image, Chunk::OutlinePop, Chunk::Text};
    ASSERT_EQ(types, expected);
    EXPECT_EQ(box.chunks[0].text, u"Press ");
    EXPECT_EQ(box.chunks[2].symbol, &GlyphSheets::mouse_sheet);
    EXPECT_EQ(box.chunks[2].frame, 0);
    EXPECT_EQ(box.chunks[4].text, u" to pick");

    // The same text after pad input shows the pad glyph of the pad's family.
    use_pad(GamepadKind::SwitchPro);
    box.set_text_from_key("TUTORIAL_PICK", true, true);
    ASSERT_EQ(box.chunks.size(), 5u);
    EXPECT_EQ(box.chunks[2].symbol, &GlyphSheets::pad_sheet);
    EXPECT_EQ(box.chunks[2].frame, 152);
}

}  // namespace
}  // namespace brennic
