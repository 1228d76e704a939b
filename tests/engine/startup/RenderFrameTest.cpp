// The application's frame on a real window: letterboxed presentation, the frame's draw counts in
// the profiler, and the shader, texture and material caches over the demo data and a mod.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/Startup/ApplicationBase.h"
#include "platform/Platform.h"
#include "rendering/DrawCommandList.h"
#include "rendering/GlCapabilities.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "rendering/Texture.h"
#include "rendering/VertexBuffer.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"

#include "common/WarningCapture.h"
#include "engine/startup/WindowApp.h"

namespace brennic {
namespace {

class FrameApp : public test::WindowApp {
public:
    // Without the demo data, no shader file is found.
    explicit FrameApp(int w, int h, const char* render_scale = "1", bool demo_data = true) {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({demo_data ? std::string(QUILL_SOURCE_DIR) + "/demo/" : dir + "/"});
        settings.overrides = {{"screen_mode", "windowed"},
                              {"window__width", std::to_string(w)},
                              {"window_height", std::to_string(h)},
                              {"render_scale", render_scale},
                              {"antialias", "0"}};
        initWindow();
        initGraphics();
        init_timing();
        // Small pooled buffers: a full-size one takes the software renderer a second to make.
        MondoBufferPool().set_capacity(1 << 12, 1 << 14);
    }
    ~FrameApp() override { ResourceManager::clear(); }
    // One presented frame, read back from the window.
    void frame(const std::function<void()>& draw = {}) {
        screenshot_path = "memory";
        screenshot_frame = 1;
        frames_presented = 0;
        FrameBegin();
        zero_draw_statistics();
        if (draw)
            draw();
        FrameEnd();
    }
};

using WarningBoxes = test::WarningCapture;

// The letterbox is exact: the picture starts at the origin the frame end computed.
TEST(RenderFrame, LetterboxBarsAreBlackAndThePictureStartsAtTheOrigin) {
    REQUIRE_DISPLAY();
    FrameApp app(1920, 1200);
    app.clear_color[0] = 1;
    app.clear_color[1] = app.clear_color[2] = 0;
    app.clear_color[3] = 1;
    app.frame();
    ASSERT_EQ(app.width, 1920);
    ASSERT_EQ(app.height, 1200);
    EXPECT_EQ(app.main_target->width, 1920);
    EXPECT_EQ(app.main_target->height, 1080);
    EXPECT_EQ(app.viewport.y, 60);
    const std::array<int, 3> red{255, 0, 0}, black{0, 0, 0};
    EXPECT_EQ(app.pixel(0, 59), black);
    EXPECT_EQ(app.pixel(0, 60), red);
    EXPECT_EQ(app.pixel(1919, 1139), red);
    EXPECT_EQ(app.pixel(1919, 1140), black);
}

// A hand-edited scale of nothing, or of no number, left a black window in which the setting could
// not be changed back; one far too large asked for a picture no driver makes, black as well.
TEST(RenderFrame, AScaleOfNothingOrFarTooLargeIsNamedAndReplaced) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* stored;
        double used;
        int32_t target_width;
    };
    for (const Case& c : {Case{"0", 1.0, 160}, Case{"-1", 1.0, 160}, Case{"nan", 1.0, 160}, Case{"1e30", 8.0, 1280}}) {
        // An unattended run writes its warnings where they can be read.
        Logger::set_unattended(true);
        testing::internal::CaptureStderr();
        FrameApp app(160, 90, c.stored);
        const std::string err = testing::internal::GetCapturedStderr();
        Logger::set_unattended(false);
        EXPECT_EQ(app.window_settings.render_scale, c.used) << c.stored;
        EXPECT_NE(err.find("WARNING: The setting render_scale ("), std::string::npos) << c.stored << ": " << err;
        app.clear_color[0] = 1;
        app.clear_color[1] = app.clear_color[2] = 0;
        app.clear_color[3] = 1;
        app.frame();
        EXPECT_EQ(app.main_target->width, c.target_width) << c.stored;
        EXPECT_EQ(app.pixel(80, 45), (std::array<int, 3>{255, 0, 0})) << c.stored;
    }
}

TEST(RenderFrame, AScaledPictureIsShownEvenWithoutItsSupersamplingShader) {
    REQUIRE_DISPLAY();
    for (bool demo_data : {true, false}) {
        FrameApp app(320, 180, "2", demo_data);
        EXPECT_EQ(app.supersampler2i, nullptr) << "made before a scaled frame needs it";
        EXPECT_EQ(app.presentation_material(2.0)->shader->built(), demo_data);
        app.clear_color[0] = 1;
        app.clear_color[1] = app.clear_color[2] = 0;
        app.clear_color[3] = 1;
        app.frame();
        EXPECT_EQ(app.main_target->width, 640);
        EXPECT_EQ(app.pixel(160, 90), (std::array<int, 3>{255, 0, 0})) << demo_data;
    }
}

TEST(RenderFrame, TheFramesDrawCountsReachTheProfiler) {
    REQUIRE_DISPLAY();
    FrameApp app(320, 180);
    // The frames take no time on the application's clock: on a loaded machine a real frame can
    // outlast the profiler's report interval, whose end clears the records read here.
    const int64_t start = app.profiler->last_frame_end;
    app.counter = [start] { return start; };
    VertexBuffer mesh;
    for (float x : {0.f, 100.f})
        for (int c = 0; c < 4; ++c)
            mesh.vertices.push_back({x + (c == 1 || c == 2 ? 50.f : 0.f), c >= 2 ? 50.f : 0.f, 1, 1, 1, 1, {}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 4u, 5u, 6u, 4u, 6u, 7u})
        mesh.indices.push_back(i);
    app.frame([&] {
        mesh.draw();
        mesh.draw();
    });
    const auto& r = app.profiler->records;
    EXPECT_EQ(r[FrameProfiler::DrawnObjects].total, 2);
    EXPECT_EQ(r[FrameProfiler::Polygons].total, 8);  // 4 triangles, twice
    EXPECT_EQ(r[FrameProfiler::DrawGroups].total, 1);  // one flush
    // The two draws are one instanced command; the present adds its own on some paths.
    EXPECT_GE(r[FrameProfiler::DrawCalls].total, 1);
    EXPECT_GE(r[FrameProfiler::ShaderSwaps].total, 1);
    EXPECT_EQ(r[FrameProfiler::DrawnObjects].count, 1);

    // A frame without draws is a sample of zero.
    app.frame();
    EXPECT_EQ(r[FrameProfiler::DrawnObjects].count, 2);
    EXPECT_EQ(r[FrameProfiler::DrawnObjects].total, 2);
    EXPECT_EQ(r[FrameProfiler::DrawnObjects].min, 0);
    EXPECT_EQ(draw_list().instance_count(), 0);
}

// On the software renderer the tests run on, the application's frames hand their draws to it
// in bounded batches: a frame of more indices than one batch holds ends batches as it is drawn.
TEST(RenderFrame, OnABinningRendererAFramesDrawsGoInBoundedBatches) {
    REQUIRE_DISPLAY();
    FrameApp app(320, 180);
    ASSERT_TRUE(is_binning_renderer()) << glGetString(GL_RENDERER);
    DrawCommandList& list = draw_list();
    EXPECT_EQ(list.batch_index_limit, DrawCommandList::kBinningRendererBatchIndices);
    // Three meshes of 2000 small quads each, 12000 indices a draw.
    std::vector<VertexBuffer> meshes(3);
    for (size_t m = 0; m < meshes.size(); ++m)
        for (int q = 0; q < 2000; ++q) {
            const float x = static_cast<float>(q % 100) * 3.0f, y = static_cast<float>(q / 100) * 3.0f + 60.0f * m;
            const uint32_t base = meshes[m].vertices.size();
            for (int c = 0; c < 4; ++c)
                meshes[m].vertices.push_back({x + (c == 1 || c == 2 ? 2.f : 0.f), y + (c >= 2 ? 2.f : 0.f), 1, 1, 1, 1, {}});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                meshes[m].indices.push_back(base + i);
        }
    const int64_t ended_before = list.batches_ended;
    app.frame([&] {
        for (int round = 0; round < 2; ++round)
            for (VertexBuffer& mesh : meshes)
                mesh.draw();
    });
    // 72000 indices in draws of 12000: a batch ends at every third draw at the least.
    EXPECT_GE(list.batches_ended - ended_before, 2);
    for (VertexBuffer& mesh : meshes)
        mesh.release();
}

// A re-created window (a new full-screen size, or around a message box while borderless) keeps
// the GL context, so meshes uploaded before and the main target still draw.
TEST(RenderFrame, ReCreatingTheWindowKeepsMeshesAndTargets) {
    REQUIRE_DISPLAY();
    FrameApp app(320, 180);
    VertexBuffer mesh;
    for (int c = 0; c < 4; ++c)
        mesh.vertices.push_back({c == 1 || c == 2 ? 640.f : 0.f, c >= 2 ? 360.f : 0.f, 1, 1, 1, 1, {}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh.indices.push_back(i);
    const std::array<int, 3> white{255, 255, 255};
    app.frame([&] { mesh.draw(); });
    EXPECT_EQ(app.pixel(40, 40), white);
    const GLContextHandle context = app.gl_context;
    const uint32_t framebuffer = app.main_target->framebuffer.get();
    app.RefreshWindow();
    EXPECT_EQ(app.gl_context, context);
    app.pixels.clear();
    app.frame([&] { mesh.draw(); });
    EXPECT_EQ(app.main_target->framebuffer.get(), framebuffer);
    EXPECT_EQ(app.pixel(40, 40), white);
    EXPECT_EQ(app.pixel(240, 140), (std::array<int, 3>{0, 0, 0}));
}

TEST(RenderFrame, CachesKeepOneObjectPerName) {
    REQUIRE_DISPLAY();
    FrameApp app(160, 90);
    Material* first = app.get_material("glow", "supersampler2i.shader");
    Material* again = app.get_material("glow", "supersampler3i.shader");
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->shader, app.get_shader("supersampler2i.shader"));
    EXPECT_EQ(app.get_material("plain", "")->shader, nullptr);
    EXPECT_EQ(app.get_texture("nothing_here.png"), app.get_texture("nothing_here.png"));
    EXPECT_EQ(app.get_texture("nothing_here.png")->width, 1);  // the placeholder

    WarningBoxes boxes;
    Shader* missing = app.get_shader("no_such.shader");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->compiled);
    EXPECT_EQ(app.get_shader("no_such.shader"), missing);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Shader file not found: shaders/no_such.shader");
}

// A mod folder of the app's own holding one shader: a flat vertex stage and the given fragment
// stage. Returns the folder, which is added to the resource layers.
std::string add_mod_shader(FrameApp& app, const std::string& mod_name, const std::string& file, const std::string& fragment) {
    const std::string mod = app.dir + "/mods/" + mod_name + "/";
    std::filesystem::create_directories(mod + "shaders");
    std::ofstream(mod + "shaders/" + file) << "#version 150\n#if COMPILING_VERTEX_PROGRAM\nin vec2 position;\n"
                                              "void vert() { gl_Position = vec4(position, 0, 1); }\n#endif\n"
                                              "#if COMPILING_FRAGMENT_PROGRAM\n"
                                           << fragment << "#endif\n";
    resource_layers().add_folder(mod);
    return mod;
}

// A mod's shader with a uniform the renderer cannot set: binding its material reports the file
// and the mod, and the game goes on.
TEST(RenderFrame, AModShaderWithAnUnsupportedUniformNamesItsFileAndModAndDrawsOn) {
    REQUIRE_DISPLAY();
    FrameApp app(160, 90);
    const std::string mod = add_mod_shader(app, "Shiny", "glow.shader",
                                           "uniform mat3 rotation;\nout vec4 c;\nvoid frag() { c = vec4(rotation[0], 1.0); }\n");
    WarningBoxes boxes;
    Material* glow = app.get_material("glow", "glow.shader");
    ASSERT_TRUE(glow->shader->built());
    EXPECT_EQ(glow->shader->mod_folder, mod);
    glow->bind();
    glow->bind();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Attempting to set uniform with unknown type"), std::string::npos);
    EXPECT_NE(boxes.texts[0].find("shaders/glow.shader from the mod folder " + mod), std::string::npos)
        << boxes.texts[0];
    app.frame();  // and the next frame is drawn as ever
    EXPECT_EQ(app.width, 160);
}

// A shader the application makes is compiled and linked in the frame that first draws with it,
// not when its material is made, and the value set in between is the one drawn; a material that
// is never drawn leaves its program unbuilt.
TEST(RenderFrame, AShaderIsLinkedInTheFrameThatFirstDrawsIt) {
    REQUIRE_DISPLAY();
    FrameApp app(160, 90);
    add_mod_shader(app, "Solid", "solid.shader", "uniform vec4 colour;\nout vec4 c;\nvoid frag() { c = colour; }\n");
    Material* solid = app.get_material("solid", "solid.shader");
    Material* unused = app.get_material("unused", "supersampler2i.shader");
    solid->set_vec4f("colour", 0, 1, 0, 1);
    EXPECT_EQ(solid->shader->program_name(), 0u);
    app.frame();
    EXPECT_EQ(solid->shader->program_name(), 0u) << "a frame that does not draw it links nothing";

    // A quad over the whole window in the program's own units.
    VertexBuffer mesh;
    for (int c = 0; c < 4; ++c)
        mesh.vertices.push_back({c == 1 || c == 2 ? 1.f : -1.f, c >= 2 ? 1.f : -1.f, 1, 1, 1, 1, {}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh.indices.push_back(i);
    app.frame([&] {
        set_current_material(solid);
        mesh.draw();
        set_current_material(DefaultMaterial);
    });
    EXPECT_NE(solid->shader->program_name(), 0u);
    EXPECT_TRUE(solid->shader->compiled);
    EXPECT_EQ(app.pixel(80, 45), (std::array<int, 3>{0, 255, 0}));
    EXPECT_TRUE(unused->shader->compile_pending);
    EXPECT_EQ(unused->shader->program_name(), 0u);
}

}  // namespace
}  // namespace brennic
