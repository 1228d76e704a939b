// The window and its OpenGL context: creation, screen modes, the one-time graphics set-up and
// the GL work that opens and closes every frame (draw into the main target, then present it
// letterboxed into the window).
#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/swf.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/Startup/CursorState.h"
#include "platform/Platform.h"
#include "rendering/DrawCommandList.h"
#include "rendering/FrameState.h"
#include "rendering/GLState.h"
#include "rendering/GlCapabilities.h"
#include "rendering/ImmediateMode.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "rendering/StencilStack.h"
#include "rendering/Texture.h"
#include "rendering/VertexBuffer.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {
// The standard materials are process-wide; a second set-up (a test's second window) keeps them.
struct StandardMaterials {
    Material plain, gradient, full;
    // The gradient program's premultiplying twin, for the loading frames only, and whether the
    // data folder was asked for its file (once a window: the loading frames ask each frame).
    Material premultiplied;
    bool premultiplied_looked_for = false;
};
StandardMaterials& standard_materials() {
    static StandardMaterials materials;
    return materials;
}
}  // namespace

void ApplicationBase::initWindow() {
    settings.rename_key("window_width", "window__width");
    settings.rename_key("prev_window_width", "prev_window__width");
    window_settings.width = settings.get_int("window__width", -1);
    window_settings.height = settings.get_int("window_height", -1);
    // A size no window can have would make every start fail before the user could change it.
    for (auto [key, side] : {std::pair{"window__width", &window_settings.width},
                             std::pair{"window_height", &window_settings.height}}) {
        if (*side != -1 && (*side < 1 || *side > kMaxWindowSide)) {
            Logger::warning("The setting " + std::string(key) + " (" + std::to_string(*side) +
                            ") is not a window size: using the desktop's");
            *side = -1;
        }
    }
    window_settings.render_scale = settings.get_float("render_scale", 1);
    // A scale of nothing draws nothing, and one far above the window's size asks for a picture
    // no driver makes: either leaves a black window in which the setting cannot be changed back.
    if (const double scale = window_settings.render_scale; !(scale > 0.0) || scale > kMaxRenderScale) {
        const double used = scale > kMaxRenderScale ? kMaxRenderScale : 1.0;
        char text[160];
        std::snprintf(text, sizeof text, "The setting render_scale (%g) is not a scale above 0 and at most %g: using %g",
                      scale, kMaxRenderScale, used);
        Logger::warning(text);
        window_settings.render_scale = used;
    }
    window_settings.screen_mode = screen_mode_from_text(settings.get_string("screen_mode", "borderless", true).c_str());
    window = nullptr;
    gl_context = nullptr;
    RefreshWindow();
    int dw = 640, dh = 480;
    const bool have_desktop = desktop_mode_size(window, dw, dh);
    if (window_settings.width == -1)
        window_settings.width = have_desktop ? dw : 640;
    if (window_settings.height == -1)
        window_settings.height = have_desktop ? dh : 480;
    if (window_settings.screen_mode != 1) {
        set_window_size(window, window_settings.width, window_settings.height);
        center_window(window);
    }
    UpdateWindowSize();
    const int32_t default_samples = render_target_size().width <= 1920 ? 4 : 2;
    window_settings.antialias = settings.get_int("antialias", default_samples);
}

void ApplicationBase::RefreshWindow() {
    set_core_gl_attributes();
    const int w = window_settings.width < 0 ? 480 : window_settings.width;
    const int h = window_settings.height < 0 ? 360 : window_settings.height;
    WindowHandle new_window = create_gl_window("game", w, h, window_settings.screen_mode == 2);
    if (!new_window)
        Logger::raise_error("Could not create window: " + platform_error());
    WindowHandle old_window = window;
    GLContextHandle old_context = gl_context;
    window = new_window;
    reset_frame_timing();
    // Vertex arrays and framebuffers are not shared between contexts, so a new context would
    // lose every mesh's vertex array and every render target: the context moves to the new
    // window when the driver allows it, and only otherwise is a new one made.
    const bool kept = old_context && make_gl_current(window, old_context);
    if (kept) {
        gl_context = old_context;
    } else {
        if (old_context)
            Logger::log("The GL context could not move to the new window; vertex arrays and render targets are lost");
        gl_context = create_gl_context(window);
        if (!gl_context)
            Logger::raise_error("Could not create gl context: " + platform_error());
    }
    SetVsync(settings.get_bool("vsync", true, true));
    destroy_window(old_window);
    if (!kept)
        destroy_gl_context(old_context);
    make_gl_current(window, gl_context);
    glDisable(GL_CULL_FACE);
    window_samples = gl_attribute_samples();
    brennic::window_samples = window_samples;
}

void ApplicationBase::SetVsync(bool on) {
    vsync = on;
    if (!set_swap_interval(on ? 1 : 0) && on)
        Logger::log("The driver refused a swap interval of 1: " + platform_error());
    settings.set_bool("vsync", on);
}

void ApplicationBase::UpdateWindowSize() {
    if (!window)
        return;
    int w = 0, h = 0;
    window_pixel_size(window, w, h);
    window_settings.width = w;
    window_settings.height = h;
}

IntSize ApplicationBase::render_target_size() const {
    return brennic::render_target_size(window_settings, fixed_aspect, virtual_width, virtual_height);
}

void ApplicationBase::ApplyWindowSettings(WindowSettings s) {
    const bool changed_size = s.width != window_settings.width || s.height != window_settings.height;
    const int32_t old_mode = window_settings.screen_mode;
    window_settings = s;
    if (changed_size && old_mode == s.screen_mode && s.screen_mode == 1) {
        RefreshWindow();
    } else if (s.screen_mode == 2) {
        int dw = 640, dh = 480;
        if (!desktop_mode_size(window, dw, dh)) {
            dw = 640;
            dh = 480;
        }
        set_window_fullscreen(window, false);
        set_window_size(window, dw, dh);
        center_window(window);
        set_window_resizable(window, false);
        set_window_bordered(window, false);
        window_settings.width = dw;
        window_settings.height = dh;
    } else if (s.screen_mode == 1) {
        set_window_fullscreen(window, true);
    } else {
        set_window_fullscreen(window, false);
        set_window_size(window, s.width, s.height);
        center_window(window);
        set_window_resizable(window, true);
        set_window_bordered(window, true);
    }
    UpdateWindowSize();
    raise_window(window);
    settings.set_int("window__width", window_settings.width);
    settings.set_int("window_height", window_settings.height);
    settings.set_int("antialias", window_settings.antialias);
    settings.set_string("screen_mode", screen_mode_text(window_settings.screen_mode));
}

void ApplicationBase::ToggleFullscreen() {
    WindowSettings copy = window_settings;
    if (copy.screen_mode != 0) {
        copy.screen_mode = 0;
        copy.width = settings.get_int("prev_window__width", 1280);
        copy.height = settings.get_int("prev_window_height", 720);
    } else {
        settings.set_int("prev_window__width", copy.width);
        settings.set_int("prev_window_height", copy.height);
        copy.screen_mode = 2;
    }
    ApplyWindowSettings(copy);
}

namespace {

std::string gl_text(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

void ApplicationBase::initGraphics() {
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    if (glew != GLEW_OK)
        Logger::log(std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)));
    if (!GLEW_VERSION_3_2)
        Logger::log("ERROR: This game requires OpenGL 3.2 or higher. Your computer only supports OpenGL version " +
                    gl_text(GL_VERSION));
    Logger::log("OpenGL Version: " + gl_text(GL_VERSION));
    Logger::log("OpenGL Vendor: " + gl_text(GL_VENDOR));
    Logger::log("OpenGL Renderer: " + gl_text(GL_RENDERER));
    Logger::log("GLSL Version: " + gl_text(GL_SHADING_LANGUAGE_VERSION));
    for (const std::string& name : get_gl_extensions())
        Logger::log(name);
    draw_list().create_buffers();
    draw_list().batch_index_limit = is_binning_renderer() ? DrawCommandList::kBinningRendererBatchIndices : 0;
    glDisable(GL_CULL_FACE);
    GLint layers = 0;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    Logger::log("Max Texture Layers " + std::to_string(layers));
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    window_samples = samples;
    brennic::window_samples = samples;

    StandardMaterials& standard = standard_materials();
    Material& default_material = standard.plain;
    Material& gradient_material = standard.gradient;
    Material& full_material = standard.full;
    DefaultMaterial = &default_material;
    DefaultGradientMaterial = &gradient_material;
    DefaultFullMaterial = &full_material;
    default_material.standard = gradient_material.standard = full_material.standard = true;
    swf::bitmap_fill_atlas().init_textures();
    set_current_material(DefaultMaterial);
    install_gl_immediate_sink();
}

void ApplicationBase::build_standard_shaders() {
    build_standard_shader(Standard::plain);
    build_standard_shader(Standard::gradient);
    build_standard_shader(Standard::full);
}

Material* ApplicationBase::build_standard_shader(Standard which, bool link) {
    StandardMaterials& standard = standard_materials();
    Material& material = which == Standard::full       ? standard.full
                         : which == Standard::gradient ? standard.gradient
                                                       : standard.plain;
    Material* const current = which == Standard::full       ? DefaultFullMaterial
                              : which == Standard::gradient ? DefaultGradientMaterial
                                                            : DefaultMaterial;
    // Only the application's own: a drawing context made before the window keeps its defaults.
    if (current != &material)
        return current;
    if (!material.shader) {
        material.set_shader(get_shader(which == Standard::full       ? "default_full.shader"
                                       : which == Standard::gradient ? "default_gradient.shader"
                                                                     : "default.shader"));
        // The full material needs the atlas on its own units before its first draw: left on
        // unit 0 beside the gradient ramp, the two sampler kinds make every draw of the material
        // fail, and pooled meshes of the plain and gradient materials merge into its groups and
        // vanish too. A material keeps its textures' units only once it has a program.
        if (which == Standard::full)
            swf::bitmap_fill_atlas().bind_textures(material);
    }
    // Nearly every screen draws with the standard programs: linked here, at the first game
    // frame's start, while the heap is smaller than at the first draw of a screen's art (also
    // when a loading frame set the program up without linking it).
    if (material.shader && link)
        material.shader->built();
    return &material;
}

Material* ApplicationBase::loading_program() {
    // A loader without bitmaps draws every fill with the gradient program, whose fragment code
    // is a fraction of the full one's (no atlas table, no smoothed lookup of a layered texture):
    // on a software renderer the first frame then compiles far less. One with bitmaps needs
    // the full program, which draws the others' fills as they draw them.
    return build_standard_shader(loader_has_bitmaps() ? Standard::full : Standard::gradient);
}

bool ApplicationBase::loader_has_bitmaps() const {
    if (loader_swf)
        for (const swf::SWFTag* tag : loader_swf->dictionary.characters)
            if (tag && swf::is_bitmap_code(tag->code))
                return true;
    return false;
}

Material* ApplicationBase::loading_premultiplied_program() {
    if (loader_has_bitmaps() || DefaultGradientMaterial != &standard_materials().gradient)
        return nullptr;
    Material& material = standard_materials().premultiplied;
    if (!material.shader) {
        // A data folder without the file draws its loader with the gradient program alone.
        static constexpr const char* kFile = "default_gradient_premultiplied.shader";
        if (standard_materials().premultiplied_looked_for)
            return nullptr;
        standard_materials().premultiplied_looked_for = true;
        if (!resource_file_exists(std::string("shaders/") + kFile))
            return nullptr;
        material.set_shader(get_shader(kFile));
    }
    // The ramps grow as the loader's shapes are first drawn; the texture follows them.
    swf::bind_gradient_texture(material);
    return material.shader && material.shader->built() ? &material : nullptr;
}

void ApplicationBase::release_graphics() {
    if (!gl_context)
        return;
    release_renderer_gl_objects();
    swf::release_gradient_texture();
    swf::bitmap_fill_atlas().release_textures();
    main_target.reset();
    material_cache.clear();
    supersampler = supersampler2i = supersampler3i = supersampler4i = supersamplerNi = nullptr;
    texture_cache.clear();
    // Only its own materials: the defaults may be another owner's (a drawing context made before
    // the window), whose shaders are not the application's to drop.
    for (Material* m : {&standard_materials().plain, &standard_materials().gradient, &standard_materials().full,
                        &standard_materials().premultiplied})
        m->set_shader(nullptr);
    standard_materials().premultiplied_looked_for = false;
    shader_cache.clear();
    bound_material = nullptr;
    bound_program_shader = nullptr;
    clear_texture_binding_cache();
}

Material* ApplicationBase::presentation_material(double scale) {
    if (!(scale > 1.0))
        return nullptr;
    // The supersampling materials are made (and their shaders compiled) when a frame first
    // needs one: at a render scale of 1 they would only lengthen the start-up.
    auto made = [this](Material*& material, const std::string& name) {
        if (!material)
            material = get_material(name, name + ".shader");
        return material;
    };
    if (std::fabs(scale - 2.0) < 0.0001)
        return made(supersampler2i, "supersampler2i");
    if (std::fabs(scale - 3.0) < 0.0001)
        return made(supersampler3i, "supersampler3i");
    if (std::fabs(scale - 4.0) < 0.0001)
        return made(supersampler4i, "supersampler4i");
    if (std::fabs(scale - std::round(scale)) < 0.0001) {
        made(supersamplerNi, "supersamplerNi")->set_integer("scale", static_cast<int32_t>(std::round(scale)));
        return supersamplerNi;
    }
    return made(supersampler, "supersampler");
}

void ApplicationBase::FrameBegin() {
    if (!window)
        return;
    if (!drawing_loading_frame)
        build_standard_shaders();
    begin_render_frame(DefaultMaterial);

    glEnable(GL_BLEND);
    glEnable(GL_LINE_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1);
    glPointSize(1);
    if (wireframe_debug) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLineWidth(1);
    }
    UpdateWindowSize();
    const IntSize size = render_target_size();
    const bool scaled = window_settings.render_scale > 1.0;
    const int32_t samples = std::min(window_settings.antialias, max_render_target_samples());
    if (!main_target)
        main_target = std::make_unique<RenderTarget>();
    RenderTarget& target = *main_target;
    // The depth-stencil buffer (at full HD and 4x as large as the colour, and filled by a
    // software renderer when made) waits for the first draw that tests depth, the window's own or
    // a texture camera's that draws in the window's buffers; masks alone get a stencil buffer a
    // quarter its size: a screen of plain art (the loading screen, the intro) never pays for
    // either, one of masks only for the stencil. Once made they stay with the colour buffer.
    if (!target.created || target.width != size.width || target.height != size.height || target.samples != samples ||
        (target.mode == kRenderTargetOwnTexture) != scaled) {
        target.create(size.width, size.height, window_settings.antialias,
                      scaled ? kRenderTargetOwnTexture : kRenderTargetRenderbuffer, false, false);
        target.depth_stencil_on_demand = true;
    }
    target.bind(false);

    const float clear[4] = {clear_color[0], clear_color[1], clear_color[2], clear_color[3]};
    GLbitfield mask = 0;
    if (clear_color_buffer) mask |= GL_COLOR_BUFFER_BIT;
    if (clear_depth_buffer) mask |= GL_DEPTH_BUFFER_BIT;
    if (clear_stencil_buffer) mask |= GL_STENCIL_BUFFER_BIT;
    // Until something is recorded into the target, texture cameras may draw into its buffers and
    // clear them again (Camera::render).
    target.clear_for_frame(clear, mask);

    double mx = 0.0, my = 0.0;
    if (!fixed_aspect) {
        int ww = 0, wh = 0;
        window_pixel_size(window, ww, wh);
        const double tx = ww / virtual_width;
        const double ty = wh / virtual_height;
        if (tx > ty)
            mx = virtual_width * tx / ty - virtual_width;
        if (ty > tx)
            my = virtual_height * ty / tx - virtual_height;
    }
    render_state_stack().set_ortho(static_cast<float>(-mx / 2), static_cast<float>(virtual_width + mx / 2),
                    static_cast<float>(virtual_height + my / 2), static_cast<float>(-my / 2));
}

void ApplicationBase::FrameEnd() {
    if (window) {
        const IntSize size = render_target_size();
        int ww = 0, wh = 0;
        window_pixel_size(window, ww, wh);
        viewport = letterbox_viewport(ww, wh, fixed_aspect, virtual_width, virtual_height);
        RenderTarget* target = main_target.get();
        if (target) {
            target->unbind(true);
            const Viewport v = viewport;
            const bool bars = (v.width < ww || v.height < wh) && (size.width != ww || size.height != wh);
            Material* material = presentation_material(window_settings.render_scale);
            // Linked now, not in the flush that draws with it, like the draws' own programs.
            if (material && material->shader)
                material->shader->built();
            draw_list().add_callback([target, v, bars, material] {
                if (bars) {
                    glBindFramebuffer(GL_FRAMEBUFFER, 0);
                    glClearColor(0, 0, 0, 1);
                    glClear(GL_COLOR_BUFFER_BIT);
                }
                // Without its shader (a missing or broken file) the picture is still shown, scaled
                // down by the blit instead.
                if (material && material->shader && material->shader->built() && target->texture)
                    target->blit_with_shader(v.x, v.y, v.width, v.height, material);
                else
                    target->present(v.x, v.y, v.width, v.height);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            });
        }
        draw_list().flush();
        cursor->draw();
    }
    frame_end_timing();
}

bool ApplicationBase::take_screenshot(const std::string& path) {
    if (!window)
        return false;
    int w = 0, h = 0;
    window_pixel_size(window, w, h);
    if (w <= 0 || h <= 0)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom; a band holds rows [band_top, band_top + band_rows) counted
    // from the top, the lowest of them first.
    constexpr int32_t kBandRows = 64;
    const size_t row_bytes = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> band(row_bytes * static_cast<size_t>(std::min(kBandRows, h)));
    int32_t band_top = -1, band_rows = 0;
    const ScreenshotRows rows = [&](int32_t y, uint8_t* rgba) {
        if (y < 0 || y >= h)
            return;
        if (band_top < 0 || y < band_top || y >= band_top + band_rows) {
            band_top = y;
            band_rows = std::min(kBandRows, h - y);
            glReadPixels(0, h - band_top - band_rows, w, band_rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        }
        const size_t from_bottom = static_cast<size_t>(band_top + band_rows - 1 - y);
        std::copy_n(band.data() + from_bottom * row_bytes, row_bytes, rgba);
    };
    return write_screenshot(path, w, h, rows);
}

}  // namespace brennic
