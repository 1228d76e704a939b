// Start-up order, the command line, the fixed-step main loop, the event pump and shutdown.
#include "engine/Startup/ApplicationBase.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <thread>
#include <chrono>

#include "audio/SoundEffect/AudioEngine.h"
#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/swf.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/Startup/CursorState.h"
#include "engine/UtilComponents/Particles/ParticleData.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "rendering/DrawCommandList.h"
#include "rendering/Material.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "rendering/Texture.h"
#include "rendering/VertexBuffer.h"
#include "resource_manager/PackFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/core/AppServices.h"
#include "util/diagnostics/CrashReport.h"
#include "util/memory/FrameAllocator.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

ApplicationBase* ApplicationBase::instance = nullptr;

ApplicationBase& application() { return *ApplicationBase::instance; }

// What the foundation asks of the shell: version, user folder, screen mode and the window.
class ApplicationBase::Services : public AppServices {
public:
    explicit Services(ApplicationBase& app) : app_(app) {}
    std::string version_text() const override { return app_.version_text; }
    std::string user_folder() const override { return file_cache().user_folder; }
    int screen_mode() const override { return app_.window_settings.screen_mode; }
    void set_screen_mode(int mode) override { app_.window_settings.screen_mode = mode; }
    void refresh_window() override {
        if (app_.window)
            app_.RefreshWindow();
    }
    bool show_message_box(MessageBoxKind kind, const std::string& title, const std::string& text) override {
        return show_simple_message_box(kind, title, text);
    }

private:
    ApplicationBase& app_;
};

// What the director's components ask of the shell (the engine's Shell).
class ApplicationBase::ShellServices : public Shell {
public:
    explicit ShellServices(ApplicationBase& app) : app_(app) {}
    void* window() const override { return app_.window; }
    void* gl_context() const override { return app_.gl_context; }
    double* time_scale() override { return &app_.time_scale; }
    int32_t render_width() const override { return app_.render_target_size().width; }
    int32_t render_height() const override { return app_.render_target_size().height; }
    bool fixed_aspect() const override { return app_.fixed_aspect; }
    double virtual_width() const override { return app_.virtual_width; }
    double virtual_height() const override { return app_.virtual_height; }
    RenderTarget* main_target() const override { return app_.main_target.get(); }
    Texture2D* texture(const std::string& path) override { return app_.get_texture(path); }
    Material* material(const std::string& name, const std::string& shader_name) override {
        return app_.get_material(name, shader_name);
    }
    bool has_symbol(const std::string& class_name) override { return app_.find_symbol(class_name) != nullptr; }
    swf::DisplayObject* instantiate(const std::string& class_name) override { return instantiate_symbol(class_name); }
    CursorState* cursor() const override { return app_.cursor.get(); }
    bool on_steam_deck() const override { return app_.steam.initialised && app_.steam.is_steam_deck(); }
    void set_achievement(const std::string& name) override {
        if (app_.steam.initialised) app_.steam.set_achievement(name);
    }
    std::string user_id() const override { return app_.steam.initialised ? app_.steam.get_steam_id_text() : ""; }
    std::string persona_name() const override { return app_.steam.initialised ? app_.steam.get_persona_name() : ""; }
    std::vector<std::string> refused_art_files() const override { return app_.refused_swfs; }

private:
    ApplicationBase& app_;
};

ApplicationBase::ApplicationBase()
    : shared_scene(director.shared_scene),
      profiler(std::make_unique<FrameProfiler>(performance_frequency(), performance_counter())),
      cursor(std::make_unique<CursorState>(*this)),
      counter(&performance_counter), sleeper(&delay_precise_ns), event_source(&poll_event) {
    instance = this;
    director.debug_draw_switch = &debug_draw;
    director.mark_atlas_reusable = [] { swf::bitmap_fill_atlas().mark_all_evictable(); };
    shell_ = std::make_unique<ShellServices>(*this);
    director.context.shell = shell_.get();
    director.context.settings = &settings;
    set_frame_allocator(&frame_allocator);
    // From here on, not only after start-up: an error raised before the window exists still
    // gets its message box.
    services_ = std::make_unique<Services>(*this);
    set_app_services(services_.get());
}

ApplicationBase::~ApplicationBase() {
    release_swfs();
    // The director outlives the shell services and the settings (members end in reverse order):
    // its scenes' end hooks must find neither.
    director.context.shell = nullptr;
    director.context.settings = nullptr;
    if (services_ && &app_services() == services_.get())
        set_app_services(nullptr);
    LinearAllocator* mine = &frame_allocator;
    if (&brennic::frame_allocator() == mine)
        set_frame_allocator(nullptr);
    if (instance == this) {
        // The hooks below reach the application through `application()`: left installed, the next
        // widget or text that looks a symbol up would read through a null instance.
        widget_hooks().instantiate_symbol = nullptr;
        swf::text_services().find_symbol = nullptr;
        swf::text_services().find_font = nullptr;
        swf::material_hooks().get_material = nullptr;
        particle_asset_lookup() = {};
        instance = nullptr;
    }
}

void ApplicationBase::sync_error_suppression() {
    Logger::set_error_suppression(settings.get_bool("suppress_errors", false, false),
                                  settings.get_bool("supress_errors", false, false));
}

namespace {

// Runs when the display is gone, just before the process ends without its destructors: the log
// says why, and its threads put every queued line in the file first.
void log_lost_display() {
    Logger::log(kDisplayLostMessage);
    log_threads().stop();
}

}  // namespace

int ApplicationBase::appmain(int argc, char* argv[]) {
    initSystems();
    OnCommandLine(argc, argv);
    ProcessCmds(argc, argv);
    read_swf_list();
    OnInit();
    Logger::log("Initiating Window...");
    initWindow();
    Logger::log("Initiating Graphics...");
    initGraphics();
    OnGraphicsReady();
    load_start_up_swfs();
    // The main thread works for the director from here on, also between its passes (input,
    // the start-up's set-up): what reads the running context reads the director's.
    {
        ScopedRunningContext main_thread(&director.context);
        OnStart();
        init_timing();
        Logger::log("Starting Game...");
        while (running)
            loop_iteration();
    }
    shutdown();
    return 0;
}

void ApplicationBase::initSystems() {
    for (const char* name : {"en_US.utf8", "en_US.UTF-8", "C.UTF-8", "C"})
        if (std::setlocale(LC_ALL, name))
            break;
    std::setlocale(LC_NUMERIC, "C");

    steam.init(&settings);
    steam_ready = steam.initialised;
    if (steam_ready) {
        director.context.player_names = steam.get_friend_names();
        director.context.player_names.push_back(steam.get_persona_name());
    }
    // The platform layer finds the preference folder; the resource layer only lays it out.
    init_user_folder_in(preference_path(maker_name, product_name),
                        steam_ready ? steam.get_steam_id_text() : std::string());

    set_app_services(services_.get());
    // Without a writable user folder the log thread and the crash report both fail, and the
    // program would end with a bare abort: say which folder it is instead.
    if (const std::string fault = user_folder_fault(); !fault.empty())
        Logger::exit_with_message(fault, 1);
    set_frame_allocator(&frame_allocator);
    set_crash_reporter_hooks({&start_crash_reporter, &set_crash_text});
    start_debug_system();
    // The log accepts lines only once its file is open, which its thread does on its own time:
    // wait a little, so that the start-up lines below reach the file.
    for (int i = 0; i < 200 && !log_threads().file_open(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Logger::set_debug_display_callback(
        [this](const std::string& text) { director.DispatchEvent(events::OnDebugDisplayEvent, text); });

    settings.read("settings.txt");
    sync_error_suppression();
    Logger::log("Initiating SDL...");
    if (settings.get_bool("prevent_steam_sdl_rebind", false, true))
        unset_environment_variable("SDL_GAMECONTROLLERCONFIG");
    set_display_lost_hook(&log_lost_display);
    platform_init();

    Logger::log("Initiating Loader Resources...");
    init_data_roots();
    resource_pack().open(resource_layers().data_folder() + "resources.qarc");
    install_swf_drawing();
}

void ApplicationBase::ProcessCmds(int argc, char* argv[]) {
    int i = 0;
    while (i < argc) {
        const std::string arg = argv[i] ? argv[i] : "";
        const bool has_value = i + 1 < argc;
        if (arg == "-modpaths") {
            int first = i + 1;
            int last = argc;  // one past the final path
            if (has_value) {
                const char* text = argv[i + 1];
                char* end = nullptr;
                // A count too large for a long still reads as a count (the largest one): it is
                // a number, not a folder name.
                const long n = std::strtol(text, &end, 0);
                if (*text && end && *end == '\0') {
                    first = i + 2;
                    const long room = argc - first;
                    last = first + static_cast<int>(n <= 0 ? 0 : (n < room ? n : room));
                }
            }
            for (int k = first; k < last; ++k)
                add_mod_folder(argv[k]);
            i = last;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            if (!has_value)
                break;
            const std::string value = argv[i + 1];
            if (arg == "-savesuffix")
                Logger::log("Save File Suffix: " + value);
            else if (arg == "-inheritsave")
                Logger::log("Inherit Save File Suffix: " + value);
            else
                settings.overrides[arg.substr(1)] = value;
            i += 2;
            continue;
        }
        ++i;
    }
    sync_error_suppression();
}

// A rate far outside what a display or a simulation can do turns the tick maths into numbers
// past 64 bits (1e-30 frames a second is 1e39 ticks a frame): keep rates where they make sense.
double ApplicationBase::clamped_rate(const char* key, double rate) {
    const double clamped = std::clamp(rate, kMinRate, kMaxRate);
    if (clamped != rate) {
        char text[160];
        std::snprintf(text, sizeof text, "The setting %s (%g) is outside %g..%g a second: using %g", key, rate,
                      kMinRate, kMaxRate, clamped);
        Logger::warning(text);
    }
    return clamped;
}

void ApplicationBase::init_timing() {
    perf_frequency = counter_frequency > 0 ? counter_frequency : performance_frequency();
    profiler = std::make_unique<FrameProfiler>(perf_frequency, counter());
    director.record_component_count = [this](int64_t n) { profiler->records[FrameProfiler::ComponentCount].add(n); };
    update_rate = settings.get_float("update_rate", 60);
    if (!(update_rate > 0.0)) {
        Logger::log("update_rate must be positive: using 60");
        update_rate = 60.0;
    }
    update_rate = clamped_rate("update_rate", update_rate);
    seconds_per_step = 1.0 / update_rate;
    ticks_per_step = static_cast<int64_t>(seconds_per_step * static_cast<double>(perf_frequency));
    if (ticks_per_step < 1)
        ticks_per_step = 1;
    update_multiplicity = settings.get_int("update_multiplicity", 1);
    // A batch larger than the debt the loop lets pile up never comes: the game would stand still.
    if (update_multiplicity > kMaxUpdateMultiplicity) {
        Logger::warning("The setting update_multiplicity (" + std::to_string(update_multiplicity) + ") is above " +
                        std::to_string(kMaxUpdateMultiplicity) + ": using " + std::to_string(kMaxUpdateMultiplicity));
        update_multiplicity = kMaxUpdateMultiplicity;
    }
    unlock_framerate = settings.get_bool("unlock_framerate", true, true);
    autoplay_mode = false;
    framerate_cap = settings.get_float("framerate_cap", 0);
    if (framerate_cap > 0.0)
        framerate_cap = clamped_rate("framerate_cap", framerate_cap);
    cap_ticks = framerate_cap > 0.0 ? static_cast<int64_t>(static_cast<double>(perf_frequency) / framerate_cap) : 0;
    screenshot_path = settings.get_string("screenshot", "", false);
    if (std::string frames = settings.get_string("screenshot_frame", "", false); !frames.empty())
        screenshot_frame = std::strtoll(frames.c_str(), nullptr, 10);
    if (std::string seconds = settings.get_string("screenshot_seconds", "", false); !seconds.empty()) {
        char* end = nullptr;
        const double value = std::strtod(seconds.c_str(), &end);
        if (end != seconds.c_str() && *end == '\0' && std::isfinite(value) && value >= 0.0)
            screenshot_seconds = value;
        else
            Logger::warning("The setting screenshot_seconds (" + seconds +
                            ") is not a number of seconds: the picture is taken by its frame count");
    }
    if (frame_timing.frequency == 0)
        frame_timing.reset(0.0, perf_frequency);
    running = true;
    resync = true;
    pacing_mark = counter();
    accumulator = 0;
}

void ApplicationBase::restart() {
    restarted = true;
    director.destroy_all();
    shared_scene = director.CreateScene("Shared");
    shared_scene->priority = -std::numeric_limits<double>::infinity();
    director.shared_scene = shared_scene;
    restart_requested = false;
    OnStart();
    resync = true;
}

void ApplicationBase::loop_iteration() {
    if (restart_requested)
        restart();
    int64_t dt = frame_timing.next_frame_time();
    PollEvents();
    if (frame_step_mode) {
        accumulator = ticks_per_step;
        if (step_once) {
            dt = ticks_per_step;
            step_once = false;
        } else {
            dt = 0;
        }
    }
    if (slow_motion)
        dt = static_cast<int64_t>(0.25 * static_cast<double>(dt));
    if (fast_forward)
        dt = 4 * dt;
    frame_time_scale = time_scale;
    const int64_t scaled = static_cast<int64_t>(static_cast<double>(dt) * frame_time_scale);
    accumulator += scaled;
    const bool stalled = accumulator > 8 * ticks_per_step;
    if (stalled)
        resync = true;
    int64_t elapsed = scaled;
    if (resync) {
        // The debt is dropped, but a frame that stalled still runs one fixed step: on a machine
        // that needs more than eight steps' time for every frame, dropping it all would leave the
        // game standing still for good instead of running slowly.
        accumulator = stalled ? ticks_per_step + 1 : ticks_per_step;
        resync = false;
        elapsed = ticks_per_step;
    }
    RunFrame(elapsed);
}

void ApplicationBase::RunFrame(int64_t elapsed) {
    // A multiplicity below one would never pay the time debt back.
    auto multiplicity = [this] { return update_multiplicity < 1 ? 1 : update_multiplicity; };
    auto step = [this](bool unlocked, int64_t* remaining) {
        accumulator -= ticks_per_step;
        FixedStep();
        if (!remaining) {
            if (unlocked)
                UnlockedStep(seconds_per_step);
        } else if (*remaining > ticks_per_step) {
            UnlockedStep(seconds_per_step);
            *remaining -= ticks_per_step;
        }
        OnPostUpdate();
        frame_allocator.reset();
    };
    auto render = [this](double seconds, double alpha) {
        FrameBegin();
        profiler->begin(FrameProfiler::Render, counter());
        zero_draw_statistics();
        render_started_ = true;
        director.render(seconds, alpha);
        last_alpha = alpha;
        ++frames_rendered;
    };

    if (autoplay_mode) {
        FixedStep();
        UnlockedStep(seconds_per_step);
        OnPostUpdate();
        frame_allocator.reset();
        if (std::llabs(autoplay_render_mark - counter()) >= ticks_per_step) {
            accumulator = 0;
            render(seconds_per_step, 1.0);
            FrameEnd();
            autoplay_render_mark = counter();
        }
    } else if (unlock_framerate) {
        int64_t remaining = elapsed;
        while (accumulator > multiplicity() * ticks_per_step)
            for (int32_t k = 0; k < multiplicity(); ++k)
                step(true, &remaining);
        if (remaining > 0)
            UnlockedStep(static_cast<double>(remaining) / static_cast<double>(perf_frequency));
        const double alpha = static_cast<double>(accumulator) / static_cast<double>(ticks_per_step);
        render(static_cast<double>(elapsed) / static_cast<double>(perf_frequency), alpha);
        FrameEnd();
    } else {
        bool stepped = false;
        while (accumulator > multiplicity() * ticks_per_step) {
            for (int32_t k = 0; k < multiplicity(); ++k)
                step(true, nullptr);
            stepped = true;
        }
        if (stepped)
            render(seconds_per_step, 1.0);
        FrameEnd();
    }
    frame_allocator.reset();
}

void ApplicationBase::FixedStep() {
    if (settings.dirty) {
        sync_error_suppression();
        settings.write("settings.txt");
    }
    OnFixedUpdate();
    profiler->begin(FrameProfiler::FixedUpdate, counter());
    director.update();
    profiler->end(FrameProfiler::FixedUpdate, counter());
    ++fixed_steps;
}

void ApplicationBase::UnlockedStep(double seconds) {
    profiler->begin(FrameProfiler::UnlockedUpdate, counter());
    director.unlocked_update(seconds);
    profiler->end(FrameProfiler::UnlockedUpdate, counter());
    ++unlocked_steps;
    unlocked_seconds += seconds;
}

void ApplicationBase::frame_end_timing() {
    // A frame that drew nothing (locked frame rate, no step) has no render time to record.
    if (render_started_)
        profiler->end(FrameProfiler::Render, counter());
    render_started_ = false;
    const DrawCommandList& list = draw_list();
    profiler->records[FrameProfiler::DrawnObjects].pending += frame_drawn_objects;
    profiler->records[FrameProfiler::DrawCalls].pending += list.draw_call_count;
    profiler->records[FrameProfiler::DrawGroups].pending += list.flush_count;
    profiler->records[FrameProfiler::Polygons].pending += frame_polygons;
    profiler->records[FrameProfiler::ShaderSwaps].pending += program_switch_count;
    // A frame that renders nothing still presents: its counts start from zero too.
    zero_draw_statistics();
    if (cap_ticks != 0) {
        const int64_t now = counter();
        const int64_t deadline = pacing_mark + cap_ticks;
        pacing_mark = now;
        if (deadline - now > 0) {
            const int64_t ticks = std::min(deadline - now, cap_ticks);
            sleeper(static_cast<int64_t>(static_cast<__int128>(ticks) * 1000000000 / perf_frequency));
            pacing_mark = deadline;
        }
    }
    if (window) {
        if (!screenshot_path.empty() && screenshot_due()) {
            if (take_screenshot(screenshot_path))
                Logger::log("Screenshot written to " + screenshot_path);
            else
                Logger::log("Could not write the screenshot " + screenshot_path);
            screenshot_path.clear();
            if (quit_after_screenshot) running = false;
        }
        swap_window(window);
    }
    ++frames_presented;
    frame_timing.on_swap(counter());
    profiler->fold_frame(counter());
    OnFrameEnd();
}

bool ApplicationBase::screenshot_due() const {
    // Counted in fixed steps, the game's own clock: the loading screen and a stalled frame's
    // dropped debt add none, and however many frames a step is drawn in, the picture shows the
    // step's state. The margin keeps a whole number of steps from falling short by rounding.
    if (screenshot_seconds > 0.0)
        return static_cast<double>(fixed_steps) * seconds_per_step >= screenshot_seconds - 1e-9;
    return frames_presented + 1 >= screenshot_frame;
}

void ApplicationBase::PollEvents() {
    PlatformEvent event;
    bool close_seen = false;
    while (event_source && event_source(event)) {
        // The platform follows a close request of the last window with a quit event; a quit
        // alone (a signal, the session ending) counts as a close request.
        if (event.type == PlatformEventType::WindowCloseRequested)
            close_seen = true;
        else if (event.type == PlatformEventType::Quit && !close_seen)
            event.type = PlatformEventType::WindowCloseRequested;
        handle_event(event);
    }
}

void ApplicationBase::handle_event(PlatformEvent& event) {
    switch (event.type) {
    case PlatformEventType::WindowCloseRequested:
        if (running) {
            running = false;
            director.DispatchEvent(events::OnApplicationRequestQuit);
        }
        break;
    case PlatformEventType::WindowResized:
    case PlatformEventType::WindowPixelSizeChanged:
        if (window_settings.screen_mode == 0) {
            window_settings.width = event.data1;
            window_settings.height = event.data2;
        }
        break;
    case PlatformEventType::DisplayChanged:
        if (window)
            reset_frame_timing();
        break;
    default:
        break;
    }
    director.DispatchEvent(events::OnSystemEvent, event);
}

void ApplicationBase::reset_frame_timing() {
    frame_timing.reset(display_refresh_rate(window), counter_frequency > 0 ? counter_frequency : performance_frequency());
}

void ApplicationBase::shutdown() {
    OnShutdown();
    director.destroy_all();
    cursor->stop_thread();
    // After the scenes (their players and sources still hold voices), before the platform
    // closes the audio device under the engine's mixing thread.
    AudioEngine::shutdown();
    // The game's application object is never destroyed, so its files, with their shape and text
    // meshes, and the loader's clip go here, once the scenes that drew them are gone. This also
    // stops the atlas's generator thread, which reads the files' bitmaps.
    release_swfs();
    settings.write("settings.txt");
    if (gl_context)
        cursor->release_gl();
    release_graphics();
    if (gl_context) {
        destroy_gl_context(gl_context);
        gl_context = nullptr;
    }
    if (window) {
        destroy_window(window);
        window = nullptr;
    }
    platform_quit();
}

}  // namespace brennic
