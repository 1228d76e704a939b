// Start-up loading on a real window: the loader is drawn and keeps animating while the game
// files load on the loading thread; a damaged game file is reported by name and the others still
// load, a missing one stops the program with its name; the symbol cache and font lookup over the
// loaded files.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineFont.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/Startup/ApplicationBase.h"
#include "rendering/DrawCommandList.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/Shader.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

#include "common/WarningCapture.h"
#include "rendering/support/GlTestContext.h"
#include "engine/startup/WindowApp.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

const std::string kDemo = std::string(QUILL_SOURCE_DIR) + "/demo/";

// A data folder of the demo's shaders and the given SWF files, under a name of the test's own.
fs::path loading_folder(const std::string& tag, std::initializer_list<const char*> swfs) {
    const fs::path root = fs::temp_directory_path() / ("quill_" + tag + "_" + std::to_string(::getpid()));
    fs::create_directories(root / "swfs");
    for (const char* f : swfs)
        fs::copy_file(kDemo + "swfs/" + f, root / "swfs" / f, fs::copy_options::overwrite_existing);
    fs::create_directories(root / "shaders");
    for (const auto& e : fs::directory_iterator(kDemo + "shaders"))
        fs::copy_file(e.path(), root / "shaders" / e.path().filename(), fs::copy_options::overwrite_existing);
    return root;
}

// The first 200 bytes of a real file: a header that promises more than there is.
void write_truncated_extras(const fs::path& to) {
    std::ifstream in(kDemo + "swfs/extras.swf", std::ios::binary);
    std::string bytes(200, '\0');
    in.read(bytes.data(), 200);
    std::ofstream(to, std::ios::binary) << bytes;
}

class LoadingApp : public test::WindowApp {
public:
    explicit LoadingApp(const std::string& data_root) {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({data_root});
        settings.overrides = {{"screen_mode", "windowed"},
                              {"window__width", "640"},
                              {"window_height", "360"},
                              {"antialias", "0"}};
        install_swf_drawing();
        read_swf_list();
        // Its own share of the platform, as the game's start-up takes before the window: the
        // shutdown gives it back.
        platform_init();
        initWindow();
        initGraphics();
        init_timing();
        MondoBufferPool().set_capacity(1 << 16, 1 << 18);
        // The first loading frame is kept in memory.
        screenshot_path = "memory";
        screenshot_frame = 1;
        frames_presented = 0;
    }
    ~LoadingApp() override {
        release_swfs();
        ResourceManager::clear();
    }
    void RenderLoadingFrame(double seconds) override {
        ApplicationBase::RenderLoadingFrame(seconds);
        for (const DrawGroup& group : draw_list().groups()) {
            if (group.command_count == 0)
                continue;
            if (group.state.material != nullptr && group.state.material == draw_list().premultiplied_as)
                ++premultiplied_groups;
            else if (group.state.material == DefaultMaterial)
                ++plain_groups;
            else if (group.state.material == DefaultGradientMaterial)
                ++gradient_groups;
            else if (group.state.material == DefaultFullMaterial)
                ++full_groups;
        }
        if (!task_started.load())
            ++frames_before_task;
        if (auto* clip = dynamic_cast<swf::MovieClip*>(loader_clip)) {
            if (first_frame < 0)
                first_frame = clip->current_frame;
            else if (clip->current_frame != first_frame)
                moved.store(true);
        }
    }
    int32_t first_frame = -1;
    std::atomic<bool> moved{false};
    std::atomic<bool> task_started{false};
    int32_t frames_before_task = 0;
    // Groups with draws that the loader's frames recorded, by material.
    int32_t plain_groups = 0;
    int32_t gradient_groups = 0;
    int32_t full_groups = 0;
    int32_t premultiplied_groups = 0;
};

bool gl_available() { return std::getenv("DISPLAY") != nullptr; }

TEST(SwfLoading, DemoLoaderIsDrawnAndGameFilesLoad) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    LoadingApp app(kDemo);
    ASSERT_TRUE(app.window);
    app.load_start_up_swfs();
    ASSERT_NE(app.loader_clip, nullptr);
    EXPECT_GE(app.loading_frames, 1);
    // The game files in the list's order (a later one's symbols win over an earlier one's).
    const std::vector<std::string> expected = {
        "ui", "extras", "visualiser", "cats", "combat", "creatures", "menus", "battleui", "dialogue", "map", "levelup",
        "inventory", "shops", "progression", "house", "events", "furniture", "housedrawers", "npcs", "officeshops", "particleeditor",
        "storage_drawers", "statusmenu", "fishing", "minecart", "prompts"};
    ASSERT_EQ(app.swfs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(app.swfs[i]->filename, "swfs/" + expected[i] + ".swf") << i;
    // The loader's background colour became the clear colour (1d1b3a).
    EXPECT_NEAR(app.clear_color[0], 0x1d / 255.0, 1e-6);
    EXPECT_NEAR(app.clear_color[2], 0x3a / 255.0, 1e-6);
    EXPECT_EQ(swf::is_font_code(find_font("NotoSans") ? find_font("NotoSans")->code : 0), true)
        << "the default font is exported by the game files";

    // The first loading frame shows the loader's art, not only the clear colour: count pixels
    // that differ from the background (a loading program that failed would lose them all).
    ASSERT_GT(app.width, 0);
    int differing = 0;
    for (int y = 0; y < app.height; y += 4)
        for (int x = 0; x < app.width; x += 4) {
            const auto p = app.pixel(x, y);
            if (std::abs(p[0] - 0x1d) + std::abs(p[1] - 0x1b) + std::abs(p[2] - 0x3a) > 12)
                ++differing;
        }
    const int samples = (app.height / 4) * (app.width / 4);
    EXPECT_GT(differing, samples / 4) << "the loader's backdrop, cat and yarn cover the window";
    const fs::path out = fs::path(QUILL_BINARY_DIR) / "tests" / "engine" / "output";
    fs::create_directories(out);
    stbi_write_png((out / "first_loading_frame.png").c_str(), app.width, app.height, 4,
                   app.pixels.data() + static_cast<size_t>(app.width) * 4 * static_cast<size_t>(app.height - 1),
                   -app.width * 4);
}

TEST(SwfLoading, LoaderAdvancesWhileTheTaskRuns) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    LoadingApp app(kDemo);
    app.load_start_up_swfs();
    ASSERT_NE(app.loader_clip, nullptr);
    app.first_frame = -1;
    app.moved.store(false);
    std::atomic<bool> moved_before_end{false};
    // The task ends when the main thread has seen the loader move, or after ten seconds.
    app.RunWhileLoading([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!app.moved.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        moved_before_end.store(app.moved.load());
    });
    EXPECT_TRUE(moved_before_end.load()) << "the loader clip stood still while the task ran";
}

// The player sees the loader before the loading starts to share the cores with it; and the
// loading screen, which tests neither depth nor stencil, is drawn without a depth-stencil buffer;
// a game frame keeps the same colour buffer and still makes none until a draw tests one.
TEST(SwfLoading, TheFirstLoadingFrameComesBeforeTheTaskAndWithoutDepthAndStencil) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    LoadingApp app(kDemo);
    app.load_start_up_swfs();
    ASSERT_NE(app.loader_clip, nullptr);
    ASSERT_TRUE(app.main_target);
    EXPECT_FALSE(app.main_target->depth_stencil_renderbuffer);
    EXPECT_TRUE(app.main_target->depth_stencil_on_demand);
    app.frames_before_task = 0;
    app.task_started.store(false);
    app.RunWhileLoading([&] { app.task_started.store(true); });
    EXPECT_GE(app.frames_before_task, 1) << "the task started before the first loading frame was drawn";

    const uint32_t colour = app.main_target->colour_renderbuffer.get();
    app.FrameBegin();
    app.FrameEnd();
    EXPECT_FALSE(app.main_target->depth_stencil_renderbuffer) << "a game frame that tests nothing made one";
    EXPECT_TRUE(app.main_target->depth_stencil_on_demand);
    EXPECT_EQ(app.main_target->colour_renderbuffer.get(), colour);
}

// The demo's loader has no bitmaps: a loading frame draws its plain and gradient fills with the
// gradient material, so the first frame builds one program, the lighter one; the picture is the
// one the three materials draw, and a game frame still draws with each of them.
TEST(SwfLoading, LoadingFramesDrawTheirFillsWithOneProgramAndTheSamePicture) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    LoadingApp app(kDemo);
    // The set-up built no program; the loading frames link the gradient program's premultiplying
    // twin only (the demo's loader draws under the frame's own blend alone).
    EXPECT_EQ(DefaultMaterial->shader, nullptr);
    EXPECT_EQ(DefaultGradientMaterial->shader, nullptr);
    EXPECT_EQ(DefaultFullMaterial->shader, nullptr);
    app.load_start_up_swfs();
    ASSERT_NE(app.loader_clip, nullptr);
    EXPECT_GT(app.premultiplied_groups, 0);
    EXPECT_EQ(app.gradient_groups, 0);
    EXPECT_EQ(app.plain_groups, 0);
    EXPECT_EQ(app.full_groups, 0);
    EXPECT_EQ(draw_list().standard_as, nullptr);
    EXPECT_EQ(draw_list().premultiplied_as, nullptr);
    EXPECT_EQ(DefaultMaterial->shader, nullptr);
    EXPECT_EQ(DefaultFullMaterial->shader, nullptr);
    ASSERT_NE(DefaultGradientMaterial->shader, nullptr);
    EXPECT_FALSE(DefaultGradientMaterial->shader->compiled) << "nothing drew with the gradient program";
    Material* const premultiplied = app.loading_premultiplied_program();
    ASSERT_NE(premultiplied, nullptr);
    EXPECT_TRUE(premultiplied->shader->compiled);

    app.screenshot_path = "memory";
    app.screenshot_frame = 0;
    app.draw_loading_frame(0.0);
    ASSERT_FALSE(app.pixels.empty());
    const std::vector<uint8_t> loading = app.pixels;

    app.plain_groups = 0;
    app.screenshot_path = "memory";
    app.FrameBegin();
    app.RenderLoadingFrame(0.0);
    app.FrameEnd();
    EXPECT_GT(app.plain_groups, 0) << "a game frame draws plain fills with their own program";
    for (Material* m : {DefaultMaterial, DefaultGradientMaterial, DefaultFullMaterial}) {
        ASSERT_NE(m->shader, nullptr) << "a game frame builds every standard program";
        EXPECT_TRUE(m->shader->built());
    }
    ASSERT_EQ(app.pixels.size(), loading.size());
    // The same colours: opaque fills byte for byte; where a fill is translucent (the name under
    // its 0.8 alpha) the blend's own rounding of the source times alpha may differ by one step.
    size_t differing = 0;
    int largest = 0;
    for (size_t i = 0; i < loading.size(); ++i) {
        differing += app.pixels[i] != loading[i];
        largest = std::max(largest, std::abs(int(app.pixels[i]) - int(loading[i])));
    }
    EXPECT_LE(largest, 1);
    EXPECT_LT(differing, loading.size() / 200);
}

// The loading frames' program follows the loader: a loader with bitmaps needs the full one (the
// gradient program draws no bitmap fill), one without draws with the gradient one, or its
// premultiplying twin. Only the chosen program is built, once.
TEST(SwfLoading, TheLoadingProgramIsTheLightestThatDrawsTheLoader) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    const struct {
        const char* loader;
        bool bitmaps;
    } cases[] = {{"loader.swf", false}, {"ui.swf", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loader);
        LoadingApp app(kDemo);
        app.loader_swf = std::make_unique<swf::SWF>();
        ASSERT_TRUE(app.loader_swf->load(std::string("swfs/") + c.loader, false, 1.0));
        Material* const chosen = app.loading_program();
        Material* const other = c.bitmaps ? DefaultGradientMaterial : DefaultFullMaterial;
        EXPECT_EQ(chosen, c.bitmaps ? DefaultFullMaterial : DefaultGradientMaterial);
        ASSERT_NE(chosen->shader, nullptr);
        EXPECT_TRUE(chosen->shader->built());
        EXPECT_EQ(other->shader, nullptr);
        EXPECT_EQ(DefaultMaterial->shader, nullptr);
        EXPECT_EQ(app.loading_program(), chosen);
        // Only the gradient program has a premultiplying twin for the loading frames' blend.
        Material* const premultiplied = app.loading_premultiplied_program();
        EXPECT_EQ(premultiplied != nullptr, !c.bitmaps);
        if (premultiplied) {
            EXPECT_TRUE(premultiplied->shader->built());
            EXPECT_NE(premultiplied->texture_units[0].texture, nullptr) << "the gradient ramps";
        }
        // The full program samples the bitmap atlas on units of its own (on the gradient ramp's
        // unit its draws, and the pooled shapes merged into them, fail).
        if (c.bitmaps) {
            EXPECT_NE(chosen->texture_units[1].texture, nullptr);
            EXPECT_NE(chosen->texture_units[2].texture, nullptr);
        }
    }
}

// The game's application object is never destroyed, so its shutdown is what frees the game's
// files. Their meshes (shapes made while the files parse, the loader's static text made by its
// first frames) live in pools the leak check does not scan: a file still loaded at exit shows up
// in this program's exit-time leak check as leaked mesh buffers.
TEST(SwfLoading, ShutdownReleasesTheFilesOfAnApplicationThatIsNeverDestroyed) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    // Another owner of a window and a GL context in the process, open before the application.
    test::GlTestContext& shared = test::GlTestContext::get();
    ASSERT_TRUE(shared.ready()) << shared.error();
    static LoadingApp* const app = new LoadingApp(kDemo);
    app->load_start_up_swfs();
    ASSERT_FALSE(app->swfs.empty());
    ASSERT_NE(app->loader_clip, nullptr);
    swf::fallback_font = find_font("NotoSans");
    ASSERT_NE(swf::fallback_font, nullptr);
    app->shutdown();
    EXPECT_TRUE(app->swfs.empty());
    EXPECT_EQ(app->loader_clip, nullptr);
    EXPECT_FALSE(app->loader_swf);
    EXPECT_EQ(swf::fallback_font, nullptr) << "the default font went with its file";
    // Its settings folder goes now: no destructor will take it.
    fs::remove_all(app->dir);

    // The application's shutdown closes only its own share of the platform: the other owner's
    // context still draws (closing all of it left every later picture black).
    test::GlTestContext::get();
    set_current_material(DefaultMaterial);
    VertexBuffer square;
    test::add_quad(square, 4, 4, 12, 12, 1, 0, 0, 1);
    const test::Picture p = test::render_scene(16, 16, [&] { square.draw(); });
    EXPECT_EQ(p.at(1, 1), test::kClearRgb);
    EXPECT_EQ(p.at(8, 8), (test::Rgb{255, 0, 0}));
}

TEST(SwfLoading, ADamagedGameFileIsNamedAndOthersLoad) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    const fs::path root = loading_folder("swfload", {"loader.swf", "ui.swf", "extras.swf"});
    write_truncated_extras(root / "swfs" / "broken.swf");
    // A bracket where a name stands (a mod's slip) was the ruk reader's fatal "is not a string",
    // naming neither the file nor the entry.
    std::ofstream(root / "swfs" / "swflist.ruk") << "game [ broken.swf ui.swf { } ui.swf ]\ngame extras.swf\n";
    {
        LoadingApp app(root.string() + "/");
        test::WarningCapture warnings;
        // Read again: the application's services took the constructor's warnings.
        app.read_swf_list();
        EXPECT_EQ(app.loader_swf_name, "loader.swf") << "a list without \"loader\"";
        ASSERT_EQ(app.game_swf_names.size(), 4u);
        app.load_start_up_swfs();
        EXPECT_NE(app.loader_clip, nullptr);
        ASSERT_EQ(app.swfs.size(), 2u) << "ui.swf once, and extras.swf";
        EXPECT_EQ(app.swfs[0]->filename, "swfs/ui.swf");
        EXPECT_EQ(app.swfs[1]->filename, "swfs/extras.swf");
        EXPECT_NE(find_font("NotoSans"), nullptr);
        EXPECT_EQ(warnings.count_containing("broken.swf"), 1u) << "the damaged file is named";
        EXPECT_EQ(warnings.count_containing("swfs/swflist.ruk: \"game\" entry 3 is not a file name; it is left out"), 1u);
    }
    fs::remove_all(root);
}

// A list whose text does not parse is read as a missing one, naming the file and the fault: the
// ruk reader's error ended the game before its first frame.
TEST(SwfLoading, AListThatDoesNotParseShowsTheLoaderAndNamesTheFile) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    const fs::path root = loading_folder("swfbadlist", {"loader.swf"});
    std::ofstream(root / "swfs" / "swflist.ruk") << "loader other.swf\ngame [ ui.swf extras.swf\n";
    {
        LoadingApp app(root.string() + "/");
        test::WarningCapture warnings;
        // Read again: the application's services took the constructor's warnings.
        app.read_swf_list();
        EXPECT_EQ(app.loader_swf_name, "loader.swf");
        EXPECT_TRUE(app.game_swf_names.empty());
        EXPECT_EQ(warnings.count_containing("swfs/swflist.ruk: RUK ERROR: missing a ']' somewhere; only the loader is shown"), 1u);
        app.load_start_up_swfs();
        EXPECT_NE(app.loader_clip, nullptr);
        EXPECT_TRUE(app.swfs.empty());
    }
    fs::remove_all(root);
}

// A file the list names that the data folder lacks: the program stops, naming it, on the loading
// thread where the game files load.
TEST(SwfLoadingDeathTest, AMissingGameFileStopsTheProgramWithItsPath) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path root = loading_folder("swfmissing", {"loader.swf"});
    std::ofstream(root / "swfs" / "swflist.ruk") << "game [ missing.swf ]\n";
    EXPECT_DEATH(
        {
            LoadingApp app(root.string() + "/");
            app.load_start_up_swfs();
        },
        "SWF File does not exist: swfs/missing\\.swf");
    fs::remove_all(root);
}

// A clip of a game file that was refused as damaged: the fatal error names the file and why it
// was refused with the clip, where it named the clip alone (the file's name was only warned of
// at the start, perhaps long before).
TEST(SwfLoadingDeathTest, AClipOfADamagedGameFileStopsTheProgramNamingTheFile) {
    if (!gl_available())
        GTEST_SKIP() << "needs a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path root = loading_folder("swfdamagedclip", {"loader.swf", "ui.swf"});
    write_truncated_extras(root / "swfs" / "extras.swf");
    std::ofstream(root / "swfs" / "swflist.ruk") << "game [ ui.swf extras.swf ]\n";
    EXPECT_DEATH(
        {
            LoadingApp app(root.string() + "/");
            app.load_start_up_swfs();
            Scene* scene = app.director.CreateScene("Damaged");
            scene->AddComponent<Renderer>(scene->create_entity(), std::string("FromExtras"));
        },
        "Could Not Find MovieClip named: FromExtras; a file of the art that may have held it was refused when "
        "it loaded: swfs/extras\\.swf: ");
    fs::remove_all(root);
}

}  // namespace
}  // namespace brennic
