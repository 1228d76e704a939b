// The interface frame of the tool-window scenes and its drawing.
#include "engine/DebugTools/IMGUISceneBase.h"

#include <imgui.h>

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "platform/ImGuiBackends.h"
#include "rendering/DrawCommandList.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

namespace {

// Without a window (tests of the frame logic) frames still run, on a font atlas built here, and
// nothing is drawn.
bool g_backends_ready = false;
// The window and GL context the back ends were started for. The application re-creates its
// window when the screen mode changes; the platform back end would keep the destroyed one.
WindowHandle g_backend_window = nullptr;
GLContextHandle g_backend_context = nullptr;

void start_backends_for_current_window(const Shell* shell) {
    WindowHandle window = shell != nullptr ? static_cast<WindowHandle>(shell->window()) : nullptr;
    GLContextHandle context = shell != nullptr ? shell->gl_context() : nullptr;
    if (g_backends_ready && window == g_backend_window && context == g_backend_context)
        return;
    if (g_backends_ready)
        imgui_backends_shutdown();
    g_backend_window = window;
    g_backend_context = context;
    g_backends_ready = window != nullptr && imgui_backends_init(window);
    if (!g_backends_ready)
        Logger::log("the tool windows' back ends did not start: no window or GL context", "IMGUISceneBase");
}

}  // namespace

IMGUISceneBase::IMGUISceneBase()
    : listener(std::make_unique<EventListener>(events::OnSystemEvent, this,
                                               bind_memfun(this, &IMGUISceneBase::on_system_event))) {}

IMGUISceneBase::~IMGUISceneBase() = default;

Shell* IMGUISceneBase::shell() const { return director != nullptr ? director->context.shell : nullptr; }

bool IMGUISceneBase::context_exists() { return ImGui::GetCurrentContext() != nullptr; }

double IMGUISceneBase::framebuffer_scale(int render_width, int render_height) {
    return std::min(render_width / kDisplayWidth, render_height / kDisplayHeight);
}

void IMGUISceneBase::init_imgui() {
    RendererBase::init();
    if (!context_exists()) {
        ImGui::CreateContext();
        start_backends_for_current_window(shell());
    }
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

void IMGUISceneBase::on_system_event(PlatformEvent& event) {
    if (g_backends_ready)
        imgui_process_event(event);
}

void IMGUISceneBase::update() {
    if (run_frame_in_update)
        run_imgui_frame();
}

void IMGUISceneBase::run_imgui_frame() {
    unlock_input(this);
    if (!context_exists())
        return;
    if (g_backend_window != nullptr)
        start_backends_for_current_window(shell());
    DebugConsole* console = FindComponentInAnyScene<DebugConsole>();
    ImGuiIO& io = ImGui::GetIO();
    if (g_backends_ready) {
        imgui_renderer_new_frame();
        // While the console is open it has the keyboard: the platform back end neither measures
        // the frame time nor reads the window and mouse for this frame.
        if (console == nullptr || !console->open)
            imgui_platform_new_frame();
    } else if (!io.Fonts->IsBuilt()) {
        io.Fonts->Build();
    }

    io.DisplaySize = ImVec2(static_cast<float>(kDisplayWidth), static_cast<float>(kDisplayHeight));
    int render_w = static_cast<int>(kDisplayWidth), render_h = static_cast<int>(kDisplayHeight);
    if (const Shell* s = shell()) {
        render_w = s->render_width();
        render_h = s->render_height();
    }
    const auto scale = static_cast<float>(framebuffer_scale(render_w, render_h));
    io.DisplayFramebufferScale = ImVec2(scale, scale);
    if (BasicControls* controls = FindOrCreateSharedComponent<BasicControls>()) {
        const Vec2D mouse = controls->mouse_screen_position();
        io.MousePos = ImVec2(static_cast<float>(io.DisplaySize.x * (mouse.x / kDisplayWidth)),
                             static_cast<float>(io.DisplaySize.y * (mouse.y / kDisplayHeight)));
    }

    ImGui::NewFrame();
    build_gui();
    ImGui::Render();

    wants_mouse = io.WantCaptureMouse;
    wants_keyboard = io.WantCaptureKeyboard;
    if (wants_mouse || wants_keyboard) {
        input_locked = true;
        lock_input(this);
    } else {
        input_locked = false;
        unlock_input(this);
    }
}

void IMGUISceneBase::draw_content() {
    // The callback holds nothing: it draws whatever the last frame produced, which stays valid
    // until the next frame starts.
    if (g_backends_ready)
        draw_list().add_callback([] { imgui_render_draw_data(); });
}

}  // namespace brennic
