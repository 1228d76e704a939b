// Renderers and cameras drawn on a GL context under Xvfb against reference pictures: a row of
// tiles placed by the isometric projection with the floor reflection of a post, a square clipped
// by a smaller tilted mask and the same square whose mask is hidden; a camera that draws the
// layers it sees into a texture of its own, and holds neither its target nor a texture of the
// target's size while it sees nothing to draw; a texture camera of the window's size drawn before
// the window's frame draws into the window's own buffers.
#include <gtest/gtest.h>

#include <array>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/Tesselator.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/FrameState.h"
#include "rendering/GlObject.h"
#include "rendering/RenderTarget.h"
#include "rendering/Texture.h"
#include "rendering/support/GlTestContext.h"
#include "tests/engine/support/BareShell.h"

namespace brennic {
namespace {

using test::GlTestContext;
using test::Picture;

// Quad meshes in art pixels, by default one centred on the origin.
struct Quad {
    Quad(float half_w, float half_h, float r, float g, float b) { add(-half_w, -half_h, half_w, half_h, r, g, b); }
    Quad() = default;
    Quad& add(float x0, float y0, float x1, float y1, float r, float g, float b) {
        t.tesselated = true;
        test::add_quad(t.mesh, x0, y0, x1, y1, r, g, b, 1);
        t.mesh.flags |= swf::MeshArrays::kDynamic;
        return *this;
    }
    swf::Tesselator t;
};

class RendererIsoDraw : public ::testing::Test {
protected:
    void SetUp() override {
        swf::install_display_hooks();
        swf::install_draw_hooks();
        swf::install_drawing_display_hooks();
        // First the context: it makes the default material, which the core's layers take.
        GlTestContext::get();
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 30);
    }
    void TearDown() override { director.destroy_all(); }

    // Art pixels are world units here, y down like the picture.
    template <class T> T* make(Quad& art, Vec3D at, double rotation = 0) {
        T* r = scene->AddComponent<T>(scene->create_entity());
        r->RendererBase::init();
        r->transform->position = at;
        r->transform->rotation = rotation;
        r->transform->always_update();
        auto* sprite = new swf::Sprite();
        sprite->tesselator = &art.t;
        r->set_display_object(sprite);
        r->pixels_per_unit = 1;
        r->y_sign = 1;
        r->cull_self = false;
        r->sync_display_object();
        return r;
    }
    Director director;
    Scene* scene = nullptr;
};

TEST_F(RendererIsoDraw, TilesReflectionAndMasksMatchTheirReference) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    set_current_material(DefaultMaterial);

    Quad tile(10, 6, 0.9f, 0.6f, 0.2f), big(24, 24, 0.95f, 0.3f, 0.4f), hole(12, 12, 1, 1, 1);
    // A post rising from its ground point with a cap on top: the reflection shows the cap below.
    Quad post;
    post.add(-3, -24, 3, 0, 0.3f, 0.7f, 0.9f).add(-5, -28, 5, -22, 0.9f, 0.9f, 0.3f);
    std::vector<RendererIso*> tiles;
    for (int i = 0; i < 3; ++i)
        tiles.push_back(make<RendererIso>(tile, {30.0 + 20 * i, 0, 10.0 * i}));
    RendererIso* standing = make<RendererIso>(post, {100, 0, 0});
    Renderer* mask = make<Renderer>(hole, {150, 40, 0}, 30);
    MaskedRenderer* clipped = make<MaskedRenderer>(big, {150, 40, 0});
    clipped->set_mask(mask);
    Renderer* hidden = make<Renderer>(hole, {150, 100, 0});
    hidden->visible = false;
    MaskedRenderer* whole = make<MaskedRenderer>(big, {150, 100, 0});
    whole->set_mask(hidden);

    const Picture p = test::render_scene(200, 140, [&] {
        RenderStateStack& s = render_state_stack();
        s.push();
        for (RendererIso* t : tiles)
            t->draw_to_camera();
        standing->draw_reflection();
        standing->draw_to_camera();
        clipped->draw_to_camera();
        whole->draw_to_camera();
        s.pop();
    });
    // The clip: the mask's tilted square cuts the big square's corners; hidden mask: all of it.
    const test::Rgb pink{242, 77, 102};
    EXPECT_TRUE(test::near(p.at(150, 40), pink)) << p.at(150, 40);
    EXPECT_EQ(p.at(150 - 20, 40 - 20), test::kClearRgb);
    EXPECT_TRUE(test::near(p.at(150 - 20, 100 - 20), pink)) << p.at(130, 80);
    test::expect_matches_reference(p, "iso_and_masked_renderers");
}

using CameraDraw = RendererIsoDraw;

// A camera with a texture of its own: the layers it sees are drawn into that texture (cleared
// first, seen through its view: 60 pixels a unit on the 1280 x 720 screen, y up, centred on the
// camera), and the picture it is drawn within stays untouched.
TEST_F(CameraDraw, CameraRendersItsLayersIntoItsTexture) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    set_current_material(DefaultMaterial);
    RenderCore* core = static_cast<RenderCore*>(scene->first_of_type(RenderCore::kTypeId));
    ASSERT_NE(core, nullptr);
    Quad square(60, 60, 0.9f, 0.5f, 0.2f), bar(240, 20, 0.3f, 0.8f, 0.6f), hidden(400, 400, 1, 1, 1);
    Renderer* left = make<Renderer>(square, {-4, 2, 0});
    Renderer* right = make<Renderer>(square, {4, -2, 0}, 45);
    Renderer* floor = make<Renderer>(bar, {0, -4, 0});
    Renderer* unseen = make<Renderer>(hidden, {0, 0, 0});
    for (Renderer* r : {left, right, floor}) {
        r->pixels_per_unit = 60;
        r->y_sign = -1;
        r->sync_display_object();
    }
    unseen->layer = 1;
    Camera* camera = scene->AddComponent<Camera>(scene->create_entity());
    camera->hide_layer(1);
    camera->target_width = 1280;
    camera->target_height = 720;
    camera->render_to_texture(0.25, -1, false);
    camera->transform->position = {1, 0, 0};

    const Picture screen = test::render_scene(64, 36, [&] {
        render_state_stack().set_ortho(0, 1280, 720, 0);
        core->prerender();
        for (Renderer* r : {left, right, floor, unseen})
            r->prerender();
        camera->render();
    });
    ASSERT_NE(camera->render_target, nullptr);
    EXPECT_EQ(camera->render_texture->width, 320);
    EXPECT_EQ(camera->render_texture->height, 180);
    EXPECT_EQ(screen.at(32, 18), test::kClearRgb) << "the camera drew into its texture only";
    const Picture p = test::read_framebuffer(camera->render_target->framebuffer.get(), 320, 180);
    test::expect_matches_reference(p, "camera_render_to_texture");
}

// The texture's middle texel, as floats (a read through a framebuffer of its own).
std::array<float, 4> middle_texel(const Texture2D& texture) {
    GlFramebuffer read = GlFramebuffer::create();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read.get());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
    std::array<float, 4> texel{-1, -1, -1, -1};
    glReadPixels(texture.width / 2, texture.height / 2, 1, 1, GL_RGBA, GL_FLOAT, texel.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return texel;
}

// A texture camera holds its target and a texture of the target's size only while it has
// something to draw: before anything comes and from the second frame after it has gone, its
// texture is one clear texel (what a sampler read from the cleared picture) and it has no target.
TEST_F(CameraDraw, TextureCameraHoldsNoTargetWhileItHasNothingToDraw) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    set_current_material(DefaultMaterial);
    RenderCore* core = static_cast<RenderCore*>(scene->first_of_type(RenderCore::kTypeId));
    ASSERT_NE(core, nullptr);
    for (const bool float_format : {false, true}) {
        SCOPED_TRACE(float_format ? "float colour" : "8-bit colour");
        Quad square(600, 600, 0.9f, 0.5f, 0.2f);
        Renderer* art = make<Renderer>(square, {0, 0, 0});
        art->pixels_per_unit = 60;
        art->y_sign = -1;
        art->sync_display_object();
        art->layer = 1;
        Camera* camera = scene->AddComponent<Camera>(scene->create_entity());
        camera->show_only_layers(0, 0);
        camera->target_width = 1280;
        camera->target_height = 720;
        camera->render_to_texture(0.25, -1, float_format);
        const auto frame = [&] {
            test::render_scene(16, 16, [&] {
                render_state_stack().set_ortho(0, 1280, 720, 0);
                core->prerender();
                art->prerender();
                camera->render();
            });
        };
        const auto expect = [&](bool target, int32_t w, int32_t h, float alpha, const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(camera->render_target != nullptr, target);
            ASSERT_NE(camera->render_texture, nullptr);
            EXPECT_EQ(camera->render_texture->width, w);
            EXPECT_EQ(camera->render_texture->height, h);
            const std::array<float, 4> texel = middle_texel(*camera->render_texture);
            EXPECT_NEAR(texel[3], alpha, 0.01f);
            if (alpha == 0.0f) {
                EXPECT_EQ(texel, (std::array<float, 4>{0, 0, 0, 0}));
            }
        };
        frame();
        expect(false, 1, 1, 0.0f, "nothing yet");
        EXPECT_FALSE(camera->drew_content);
        art->layer = 0;
        frame();
        expect(true, 320, 180, 1.0f, "the square came");
        EXPECT_TRUE(camera->drew_content);
        art->layer = 1;
        frame();
        expect(true, 320, 180, 0.0f, "the square went: the picture cleared");
        frame();
        expect(false, 1, 1, 0.0f, "still nothing");
        art->layer = 0;
        frame();
        expect(true, 320, 180, 1.0f, "the square again");
        camera->end();
        art->end();
    }
}

// The shell of a window whose frame is drawn into the given target.
class WindowShell : public test::BareShell {
public:
    explicit WindowShell(RenderTarget* target) : target_(target) {}
    RenderTarget* main_target() const override { return target_; }

private:
    RenderTarget* target_;
};

Picture texture_picture(const Texture2D& texture) {
    GlFramebuffer read = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, read.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
    Picture p = test::read_framebuffer(read.get(), texture.width, texture.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return p;
}

// The window's buffers lent to texture cameras: a square on layer 0 that the texture cameras draw
// and a bar on layer 2 that the window's camera draws, over a window of kW x kH; a half-size
// texture camera of layer 0 comes first, with its own target.
class CameraLending : public RendererIsoDraw {
protected:
    static constexpr int kW = 320, kH = 180;

    void place_square_and_bar() {
        core = static_cast<RenderCore*>(scene->first_of_type(RenderCore::kTypeId));
        ASSERT_NE(core, nullptr);
        shaded = make<Renderer>(square, {0, 0, 0}, 30);
        framed = make<Renderer>(bar, {0, -4, 0});
        for (Renderer* r : {shaded, framed}) {
            r->pixels_per_unit = 60;
            r->y_sign = -1;
            r->sync_display_object();
        }
        framed->layer = 2;
        Camera* window_camera = scene->AddComponent<Camera>(scene->create_entity());
        window_camera->show_only_layers(2, 2);
        small = scene->AddComponent<Camera>(scene->create_entity());
        small->show_only_layers(0, 0);
        small->render_to_texture(0.5, -1, false);
    }

    Camera* add_full_size_camera() {
        Camera* full = scene->AddComponent<Camera>(scene->create_entity());
        full->show_only_layers(0, 0);
        full->render_to_texture(1.0, -1, false);
        return full;
    }

    // As the application's frame: the window's target bound and cleared for the frame, the core
    // drawing its cameras, the window's picture read after its resolve.
    Picture frame(RenderTarget& window) {
        begin_render_frame(DefaultMaterial);
        window.bind(false);
        window.clear_for_frame(test::kClear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_BLEND);
        render_state_stack().set_ortho(0, 1280, 720, 0);
        core->prerender();
        shaded->prerender();
        framed->prerender();
        core->render();
        window.unbind(false);
        draw_list().flush();
        const double whole[4] = {0, 1, 0, 1};
        window.resolve(whole);
        return test::read_framebuffer(window.resolve_framebuffer.get(), kW, kH);
    }

    Quad square{60, 60, 0.9f, 0.5f, 0.2f}, bar{240, 20, 0.3f, 0.8f, 0.6f};
    RenderCore* core = nullptr;
    Renderer* shaded = nullptr;
    Renderer* framed = nullptr;
    Camera* small = nullptr;
};

// A texture camera of the window's size that the render core draws before anything of the
// window's frame draws into the window's own multisampled buffers (no shared full-size target is
// made), resolves them into its texture and leaves them cleared as the frame found them; one
// ordered after the window's camera takes the shared target. The texture's picture and the
// window's are the same either way, texel for texel, and a smaller texture camera drawn first
// with its own target does not keep the next one from the window's buffers.
TEST_F(CameraLending, TextureCameraDrawnBeforeTheWindowsFrameDrawsInTheWindowsBuffers) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    ASSERT_GE(max_render_target_samples(), 4);
    set_current_material(DefaultMaterial);
    ASSERT_EQ(Camera::shared_full_size_target(), nullptr);
    RenderTarget window;
    window.create(kW, kH, 4, kRenderTargetRenderbuffer, false, true);
    WindowShell shell(&window);
    director.context.shell = &shell;
    ASSERT_NO_FATAL_FAILURE(place_square_and_bar());
    Camera* full = add_full_size_camera();

    struct Step {
        int32_t order;
        bool in_window_buffers;
    };
    Picture first_texture, first_window;
    int step = 0;
    for (const Step s : {Step{0, true}, Step{1, false}, Step{0, true}, Step{0, true}}) {
        SCOPED_TRACE("frame " + std::to_string(step) + ", order " + std::to_string(s.order));
        full->order = s.order;
        const Picture seen = frame(window);
        ASSERT_NE(full->render_target, nullptr);
        ASSERT_NE(full->render_texture, nullptr);
        EXPECT_EQ(full->drew_in_window_buffers(), s.in_window_buffers);
        EXPECT_FALSE(small->drew_in_window_buffers());
        if (s.in_window_buffers) {
            EXPECT_EQ(Camera::shared_full_size_target(), nullptr) << "the shared full-size target was made";
            EXPECT_FALSE(full->render_target->colour_renderbuffer) << "a colour buffer of the camera's own";
            EXPECT_FALSE(full->render_target->depth_stencil_renderbuffer);
        } else {
            EXPECT_NE(Camera::shared_full_size_target(), nullptr);
            EXPECT_EQ(full->render_target, Camera::shared_full_size_target());
        }
        EXPECT_EQ(full->render_texture->width, kW);
        EXPECT_EQ(full->render_texture->height, kH);
        EXPECT_EQ(small->render_texture->width, kW / 2);
        const Picture texture = texture_picture(*full->render_texture);
        EXPECT_TRUE(test::near(texture.at(kW / 2, kH / 2), {230, 128, 51})) << texture.at(kW / 2, kH / 2);
        EXPECT_EQ(texture.at(4, 4), (test::Rgb{0, 0, 0})) << "the camera's picture starts cleared";
        EXPECT_EQ(seen.at(kW / 2, kH / 2), test::kClearRgb) << "the camera's drawing left in the window";
        EXPECT_TRUE(test::near(seen.at(kW / 2, 150), {77, 204, 153})) << seen.at(kW / 2, 150);
        if (step == 0) {
            first_texture = texture;
            first_window = seen;
        } else {
            EXPECT_TRUE(texture.rgb == first_texture.rgb) << "the camera's texture changed";
            EXPECT_TRUE(seen.rgb == first_window.rgb) << "the window's picture changed";
        }
        ++step;
    }
    full->end();
    EXPECT_EQ(Camera::shared_full_size_target(), nullptr);
    director.context.shell = nullptr;
}

// The window's depth-stencil buffer waits for a draw that tests it: a frame of texture cameras
// with targets of their own leaves the window and their targets without one, and a full-size
// texture camera drawn first still draws in the window's buffers, whose draws that test nothing
// make none there either, with the same texture and window pictures as a window made with
// depth and stencil from the start.
TEST_F(CameraLending, AWindowWithoutDepthAndStencilYetStillLendsItsBuffersToATextureCamera) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    ASSERT_GE(max_render_target_samples(), 4);
    set_current_material(DefaultMaterial);
    ASSERT_EQ(Camera::shared_full_size_target(), nullptr);
    ASSERT_NO_FATAL_FAILURE(place_square_and_bar());

    RenderTarget window;
    window.create(kW, kH, 4, kRenderTargetRenderbuffer, false, false);
    window.depth_stencil_on_demand = true;
    WindowShell shell(&window);
    director.context.shell = &shell;
    const Picture bar_only = frame(window);
    EXPECT_FALSE(window.depth_stencil_renderbuffer) << "made for a frame that tests neither";
    EXPECT_TRUE(window.depth_stencil_on_demand);
    EXPECT_FALSE(small->drew_in_window_buffers());
    ASSERT_NE(small->render_target, nullptr);
    EXPECT_FALSE(small->render_target->depth_stencil_renderbuffer) << "made for a camera whose draws test neither";
    EXPECT_TRUE(small->render_target->depth_stencil_on_demand);

    Camera* full = add_full_size_camera();
    const Picture lent = frame(window);
    ASSERT_NE(full->render_texture, nullptr);
    EXPECT_TRUE(full->drew_in_window_buffers());
    EXPECT_EQ(Camera::shared_full_size_target(), nullptr) << "the shared full-size target was made";
    EXPECT_FALSE(window.depth_stencil_renderbuffer) << "made for a camera whose draws test neither";
    EXPECT_TRUE(window.depth_stencil_on_demand);
    EXPECT_TRUE(full->render_target->depth_stencil_on_demand);
    const Picture lent_texture = texture_picture(*full->render_texture);
    EXPECT_TRUE(lent.rgb == bar_only.rgb) << "the camera's drawing left in the window";

    RenderTarget made_whole;
    made_whole.create(kW, kH, 4, kRenderTargetRenderbuffer, false, true);
    WindowShell whole_shell(&made_whole);
    director.context.shell = &whole_shell;
    const Picture whole = frame(made_whole);
    EXPECT_TRUE(full->drew_in_window_buffers());
    EXPECT_TRUE(whole.rgb == lent.rgb) << "the window's picture differs from a window made with depth and stencil";
    EXPECT_TRUE(texture_picture(*full->render_texture).rgb == lent_texture.rgb) << "the camera's texture differs";
    EXPECT_TRUE(test::near(lent_texture.at(kW / 2, kH / 2), {230, 128, 51})) << lent_texture.at(kW / 2, kH / 2);
    full->end();
    EXPECT_EQ(Camera::shared_full_size_target(), nullptr);
    director.context.shell = nullptr;
}

} // namespace
} // namespace brennic
