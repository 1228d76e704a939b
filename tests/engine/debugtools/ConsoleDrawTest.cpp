// The console and the text overlay drawn over a running scene on a real window with the demo
// art: the backquote opens the console, typed text shows in its clip's text field, Return runs
// the command, and the picture of both matches its reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugDisplay.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "rendering/MondoBuffer.h"
#include "rendering/support/GlTestContext.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/text/StringsDatabase.h"

#include "engine/startup/WindowApp.h"

namespace brennic {
namespace {

class ConsoleApp : public test::WindowApp {
public:
    ConsoleApp() {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        // The console's history and macro files go to this test's own folder.
        file_cache().user_folder = dir + "/";
        settings.overrides = {{"screen_mode", "windowed"},
                              {"window__width", "1280"},
                              {"window_height", "720"},
                              {"render_scale", "1"},
                              {"antialias", "0"}};
        settings.set_bool("enable_debugconsole", true);
        install_swf_drawing();
        read_swf_list();
        initWindow();
        initGraphics();
        init_timing();
        MondoBufferPool().set_capacity(1 << 16, 1 << 18);
        load_start_up_swfs();
        swf::fallback_font = find_font("NotoSans");

        // The running game: the title screen in virtual-screen pixels, as the start-up shows it.
        Scene* base = director.CreateScene("Base");
        Entity* view = base->create_entity();
        if (auto* core = base->AddComponent<RenderCore>(view, 4)) {
            core->pixels_per_unit = 1.0;
            core->y_sign = 1;
        }
        if (auto* camera = base->AddComponent<Camera>(view))
            camera->set_screen_space({1280.0, 720.0});
        // Held still, so that what changes on screen is the console's doing.
        if (auto* title = base->AddComponent<Renderer>(base->create_entity(), std::string("TitleScreen")))
            title->paused = true;
        overlay = DebugScene::create_overlay(director);
    }
    ~ConsoleApp() override {
        director.destroy_all();
        swf::fallback_font = nullptr;
        release_swfs();
        ResourceManager::clear();
        reset_file_cache();
    }

    void send(PlatformEvent e) { director.DispatchEvent(events::OnSystemEvent, e); }
    void key(int32_t keycode) {
        PlatformEvent e;
        e.type = PlatformEventType::KeyDown;
        e.keycode = keycode;
        send(e);
    }
    // The window system sends the character of a pressed key as a text event after its key event.
    void text(const std::string& t) {
        PlatformEvent e;
        e.type = PlatformEventType::TextInput;
        t.copy(e.text, sizeof(e.text) - 1);
        send(e);
    }
    // One fixed step, one animation step and one presented frame, kept in memory.
    void frame() {
        director.update();
        director.unlocked_update(1.0 / 60.0);
        screenshot_path = "memory";
        screenshot_frame = 1;
        frames_presented = 0;
        FrameBegin();
        director.render(1.0 / 60.0, 1.0);
        FrameEnd();
    }
    test::Picture picture() const {
        test::Picture p;
        p.width = width;
        p.height = height;
        p.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto c = pixel(x, y);
                for (int k = 0; k < 3; ++k)
                    p.rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3 +
                          static_cast<size_t>(k)] = static_cast<uint8_t>(c[static_cast<size_t>(k)]);
            }
        return p;
    }
    std::string field_text(Renderer* renderer) {
        auto* field = dynamic_cast<swf::DynamicTextBox*>(renderer->find_child("text"));
        return field != nullptr ? wide_to_utf8(field->text) : std::string("<no text field>");
    }
    // Pixels of the rectangle that differ from the same pixels of another picture.
    static int changed(const test::Picture& a, const test::Picture& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (a.at(x, y).r != b.at(x, y).r || a.at(x, y).g != b.at(x, y).g || a.at(x, y).b != b.at(x, y).b)
                    ++n;
        return n;
    }

    DebugScene* overlay = nullptr;
};

TEST(ConsoleDrawing, TheBackquoteOpensTheConsoleOverTheGameAndReturnRunsTheTypedCommand) {
    REQUIRE_DISPLAY();
    ConsoleApp app;
    ASSERT_NE(app.overlay, nullptr);
    DebugConsole* console = app.overlay->console;
    ASSERT_NE(console->renderer, nullptr);
    ASSERT_NE(console->renderer->get_movieclip(), nullptr) << "the demo art exports the clip DebugConsole";
    EXPECT_EQ(console->renderer->clip_name, "DebugConsole");
    EXPECT_EQ(app.overlay->display->renderer->clip_name, "DebugDisplay");
    app.frame();
    app.frame();
    const test::Picture game = app.picture();

    app.key(console_key::kBackquote);
    app.text("`");
    app.frame();
    ASSERT_TRUE(console->open);
    const test::Picture opened = app.picture();
    // The console's panel covers the top of the screen (0..380); the game below stays as it was.
    EXPECT_GT(app.changed(game, opened, 0, 0, 1280, 370), 1280 * 370 / 2);
    EXPECT_EQ(app.changed(game, opened, 0, 400, 1280, 720), 0);
    EXPECT_EQ(app.field_text(console->renderer).substr(0, 2), ">|") << "the opening key is not typed";

    for (const char* c : {"h", "e", "l", "p"})
        app.text(c);
    app.frame();
    EXPECT_EQ(app.field_text(console->renderer).substr(0, 6), ">help|");
    const test::Picture typed = app.picture();
    EXPECT_GT(app.changed(opened, typed, 0, 0, 1280, 60), 20) << "the typed word is drawn";

    app.key(console_key::kReturn);
    app.frame();
    const std::string shown = app.field_text(console->renderer);
    EXPECT_NE(shown.find("commands: "), std::string::npos) << shown;
    for (const char* name : {"  listcmds\n", "  showdebug\n", "  hidedebug\n", "Executed: help\n"})
        EXPECT_NE(shown.find(name), std::string::npos) << name << " in\n" << shown;
    EXPECT_NE(shown.find(">|"), std::string::npos) << "an empty prompt after the command";

    // The backquote closes it again: the game is all that is drawn.
    app.key(console_key::kBackquote);
    app.frame();
    EXPECT_FALSE(console->open);
    EXPECT_EQ(app.changed(game, app.picture(), 0, 0, 1280, 720), 0);
}

TEST(ConsoleDrawing, TheConsoleAndTheOverlayMatchTheirReference) {
    REQUIRE_DISPLAY();
    ConsoleApp app;
    DebugConsole* console = app.overlay->console;
    DebugDisplay* display = app.overlay->display;
    ASSERT_NE(display->renderer->get_movieclip(), nullptr) << "the demo art exports the clip DebugDisplay";
    app.frame();
    app.key(console_key::kBackquote);
    for (const std::string& line : {std::string("showdebug on"), std::string("listcmds")}) {
        app.text(line);
        app.key(console_key::kReturn);
    }
    app.text("show");
    // The overlay shows the lines posted during the last step, right-aligned at the right edge.
    app.director.DispatchEvent(events::OnDebugDisplayEvent, std::string("cats: 4"));
    display->show("turn", 12);
    app.frame();
    ASSERT_TRUE(console->open);
    EXPECT_EQ(app.field_text(display->renderer), "cats: 4\nturn: 12\n");
    const test::Picture p = app.picture();
    test::expect_matches_reference(p, "debug_console");

    // Worked out from the art's colours, not from any drawing: the panel's edge, an opaque line
    // of 8fd16a, and the console's text colour, d8f0c8, inside the glyphs of its first line.
    EXPECT_EQ(p.at(640, 380), (test::Rgb{143, 209, 106}));
    // The panel, 120c1ce0, drawn once over the title's sky there (about 7d466e): (31, 19, 38).
    // Drawn twice, as when the render phase drew the overlay's camera a second time after the
    // render core, it would be (20, 13, 30).
    EXPECT_TRUE(test::near(p.at(1270, 362), {31, 19, 38}, 2)) << "panel over the sky drawn once";
    int text_pixels = 0;
    for (int y = 5; y < 30; ++y)
        for (int x = 10; x < 200; ++x)
            text_pixels += test::near(p.at(x, y), {216, 240, 200}, 2) ? 1 : 0;
    EXPECT_GT(text_pixels, 20);
}

}  // namespace
}  // namespace brennic
