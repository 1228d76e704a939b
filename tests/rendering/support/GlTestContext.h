// Drawing tests under Xvfb with Mesa: one hidden window and OpenGL 3.2 core context per process
// (whatever extensions MESA_EXTENSION_OVERRIDE left it), the draw list's buffers, the shaders of
// the demo data, scenes rendered at a fixed size into an off-screen target and read back, and
// the comparison with reference pictures (per channel within 2/255, at most 0.1% of pixels
// beyond). On a mismatch the actual picture and a difference picture are written to
// <build>/tests/rendering/output/ and named in the failure.
#pragma once
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Window.h"
#include "rendering/DrawCommandList.h"
#include "rendering/FrameState.h"
#include "rendering/GLState.h"
#include "rendering/GlCapabilities.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "rendering/StencilStack.h"
#include "rendering/Texture.h"
#include "rendering/VertexBuffer.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"

namespace brennic::test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A picture read back from a target: RGB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class GlTestContext {
public:
    static GlTestContext& get() {
        static GlTestContext* context = new GlTestContext();
        context->take_back();
        return *context;
    }

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

    // A shader of the demo data (or a text given here), compiled once per process.
    Shader* shader(const std::string& name, const std::string& source_text = {}) {
        std::unique_ptr<Shader>& slot = shaders_[name];
        if (!slot) {
            slot = std::make_unique<Shader>();
            slot->name = name;
            if (source_text.empty()) {
                slot->source = demo_shader_text(name);
            } else {
                slot->source = source_text;
            }
            slot->compile();
        }
        return slot.get();
    }

    Material& default_material() { return *default_material_; }

private:
    // The shaders are kept for the whole process, so they come from the demo whatever data
    // folders the test that first asks for one has set; those folders are left as they were.
    static std::string demo_shader_text(const std::string& name) {
        std::vector<std::string> before;
        for (const FolderLayer& folder : resource_layers().folders())
            before.push_back(folder.origin());
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        auto text = ResourceManager::get<TextWithIncludesResource>("shaders/" + name);
        std::string source = text ? text->text : std::string();
        resource_layers().set_folders(before);
        return source;
    }

    GlTestContext() {
        if (!std::getenv("DISPLAY")) {
            error_ = "needs a display (run under xvfb-run)";
            return;
        }
        if (!platform_init()) {
            error_ = platform_error();
            return;
        }
        set_core_gl_attributes();
        window_ = create_gl_window("render tests", 64, 64, false);
        if (!window_) {
            error_ = platform_error();
            return;
        }
        context_ = create_gl_context(window_);
        if (!context_ || !make_gl_current(window_, context_)) {
            error_ = platform_error();
            return;
        }
        glewExperimental = GL_TRUE;
        glewInit();
        draw_list().create_buffers();
        MondoBufferPool().set_capacity(1 << 16, 1 << 18);
        default_material_ = std::make_unique<Material>(shader("default.shader"));
        default_material_->standard = true;
        DefaultMaterial = default_material_.get();
        ready_ = true;
    }

    // A window application in the same process (the frame tests open one) makes its own context
    // current and the default material its own, and on closing releases the draw list's and the
    // buffer pool's GL objects with the shaders of that material; a test that makes a context of
    // its own leaves none current. The drawing tests after either take the context, the
    // renderer's buffers and the default material back.
    void take_back() {
        if (!ready_)
            return;
        // A test that made a context of its own and destroyed it leaves none current.
        make_gl_current(window_, context_);
        if (DefaultMaterial == default_material_.get())
            return;
        draw_list().create_buffers();
        MondoBufferPool().release_all();
        MondoBufferPool().set_capacity(1 << 16, 1 << 18);
        DefaultMaterial = default_material_.get();
    }

    bool ready_ = false;
    std::string error_;
    WindowHandle window_ = nullptr;
    GLContextHandle context_ = nullptr;
    std::map<std::string, std::unique_ptr<Shader>> shaders_;
    std::unique_ptr<Material> default_material_;
};

// A drawing test that draws the demo's own data sets it as the data folder and starts from empty
// caches: the folders and what was read through them are the process's, and another test may
// have pointed them elsewhere or read a file of the same name from its own fixture.
inline void use_demo_data() {
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
}

// As a fixture's first member: the demo's data is set before the application the fixture makes
// reads anything.
struct DemoDataFirst {
    DemoDataFirst() { use_demo_data(); }
};

#define QUILL_REQUIRE_GL()                                                  \
    do {                                                                    \
        if (!::brennic::test::GlTestContext::get().ready())                 \
            FAIL() << ::brennic::test::GlTestContext::get().error();        \
    } while (0)

inline Picture read_framebuffer(uint32_t framebuffer, int width, int height) {
    glFinish();
    Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 3)};
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* src = &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + x) * 4];
            uint8_t* dst = &p.rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3];
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    return p;
}

constexpr float kClear[4] = {0.10f, 0.12f, 0.20f, 1.0f};
inline const Rgb kClearRgb{26, 31, 51};

// Draws a scene into a target the caller made, in pixel units with y down, cleared to kClear;
// the caller reads it back (a multisampled target after its resolve).
inline void draw_scene_into(RenderTarget& target, int width, int height, const std::function<void()>& scene) {
    begin_render_frame(DefaultMaterial);
    target.bind(false);
    draw_list().add_callback([] {
        glStencilMask(0xFF);
        applied_gl_state.stencil_write_mask = 0xFF;
        glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    });
    glEnable(GL_BLEND);
    render_state_stack().set_ortho(0, static_cast<float>(width), static_cast<float>(height), 0);
    scene();
    target.unbind(false);
    draw_list().flush();
}

// Renders a scene into a fresh single-sample target of the given size and reads it back.
inline Picture render_scene(int width, int height, const std::function<void()>& scene) {
    RenderTarget target;
    target.create(width, height, 0, kRenderTargetRenderbuffer, false, true);
    draw_scene_into(target, width, height, scene);
    return read_framebuffer(target.framebuffer.get(), width, height);
}

inline std::string output_folder() {
    const std::string folder = std::string(QUILL_BINARY_DIR) + "/tests/rendering/output/";
    std::filesystem::create_directories(folder);
    return folder;
}

inline bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

inline std::string path_suffix() {
    const DrawPathFeatures& f = draw_path_features();
    std::string s(1, draw_path_letter(f));
    if (f.persistent_buffers)
        s += "p";
    return s;
}

// Compares with tests/rendering/reference/<name>.png.
inline void expect_matches_reference(const Picture& actual, const std::string& name) {
    const std::string reference_path = std::string(QUILL_SOURCE_DIR) + "/tests/rendering/reference/" + name + ".png";
    const std::string stem = output_folder() + name + "." + path_suffix();
    std::ifstream in(reference_path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<DecodedImage> reference = decode_texture_image(bytes.data(), bytes.size());
    if (!reference) {
        write_png(stem + ".actual.png", actual.width, actual.height, actual.rgb);
        ADD_FAILURE() << "no reference picture " << reference_path << "; the actual one is " << stem
                      << ".actual.png (look at it before making it the reference)";
        return;
    }
    ASSERT_EQ(reference->width, actual.width) << reference_path;
    ASSERT_EQ(reference->height, actual.height) << reference_path;
    const size_t pixels = static_cast<size_t>(actual.width) * static_cast<size_t>(actual.height);
    const int channels = reference->channels;
    std::vector<uint8_t> diff(pixels * 3);
    size_t beyond = 0;
    int worst = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(actual.rgb[i * 3 + c]) - int(reference->pixels[i * channels + c])));
        worst = std::max(worst, d);
        const bool off = d > 2;
        beyond += off ? 1 : 0;
        const uint8_t grey = static_cast<uint8_t>(actual.rgb[i * 3 + 1] / 4);
        diff[i * 3 + 0] = off ? 255 : grey;
        diff[i * 3 + 1] = off ? 0 : grey;
        diff[i * 3 + 2] = off ? 0 : grey;
    }
    if (beyond * 1000 > pixels) {
        write_png(stem + ".actual.png", actual.width, actual.height, actual.rgb);
        write_png(stem + ".diff.png", actual.width, actual.height, diff);
        ADD_FAILURE() << name << ": " << beyond << " of " << pixels << " pixels differ by more than 2/255 (worst "
                      << worst << "); actual " << stem << ".actual.png, difference " << stem << ".diff.png";
    }
}

// Meshes in pixel units.
inline void add_vertex(VertexBuffer& m, float x, float y, float r, float g, float b, float a,
                       std::array<float, 4> texcoord = {0, 0, 0, 0}) {
    m.vertices.push_back({x, y, r, g, b, a, {texcoord[0], texcoord[1], texcoord[2], texcoord[3]}});
}

inline void add_quad(VertexBuffer& m, float x0, float y0, float x1, float y1, float r, float g, float b, float a) {
    const uint32_t base = m.vertices.size();
    add_vertex(m, x0, y0, r, g, b, a);
    add_vertex(m, x1, y0, r, g, b, a);
    add_vertex(m, x1, y1, r, g, b, a);
    add_vertex(m, x0, y1, r, g, b, a);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
    m.flags |= VertexBuffer::kDirty;
}

// A convex polygon of n corners around (cx, cy), as a fan.
inline void add_polygon(VertexBuffer& m, float cx, float cy, float radius, int corners, float r, float g, float b,
                        float a) {
    const uint32_t base = m.vertices.size();
    add_vertex(m, cx, cy, r, g, b, a);
    for (int i = 0; i < corners; ++i) {
        const double angle = 6.283185307179586 * i / corners;
        add_vertex(m, cx + radius * static_cast<float>(std::cos(angle)), cy + radius * static_cast<float>(std::sin(angle)),
                   r, g, b, a);
    }
    for (int i = 0; i < corners; ++i) {
        m.indices.push_back(base);
        m.indices.push_back(base + 1 + static_cast<uint32_t>(i));
        m.indices.push_back(base + 1 + static_cast<uint32_t>((i + 1) % corners));
    }
    m.flags |= VertexBuffer::kDirty;
}

inline Matrix4 placed(float x, float y, float scale = 1.0f, float degrees = 0.0f) {
    Matrix4 m;
    const float c = std::cos(degrees * 3.14159265f / 180.0f) * scale;
    const float s = std::sin(degrees * 3.14159265f / 180.0f) * scale;
    m.m[0] = c;
    m.m[1] = s;
    m.m[4] = -s;
    m.m[5] = c;
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

// Draws a mesh under a transform and colour transform pushed on the global state.
inline void draw_at(VertexBuffer& mesh, const Matrix4& where, const RenderColorTransform& colour = {}) {
    RenderStateStack& state = render_state_stack();
    state.push();
    state.multiply_transform(where);
    state.concat_color_transform(colour);
    mesh.draw();
    state.pop();
}

}  // namespace brennic::test
