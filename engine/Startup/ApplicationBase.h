// The engine's application object: start-up, the command line, the window and its GL context,
// the fixed-step main loop with its frame timing, the event pump and shutdown. Exactly one
// exists per process (the game's subclass); the game plugs in through the virtual hooks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/Startup/FrameProfiler.h"
#include "engine/Startup/FrameTiming.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/Startup/SteamAPI.h"
#include "engine/Startup/WindowSettings.h"
#include "platform/PlatformEvent.h"
#include "platform/Window.h"
#include "util/memory/LinearAllocator.h"

namespace brennic {

class CursorState;
class Material;
class RenderTarget;
class RukObject;
class RukResource;
class Scene;
class Shader;
class Texture2D;

namespace swf {
class DefineFont;
class DisplayObject;
class SWF;
class SWFTag;
}  // namespace swf

class ApplicationBase {
public:
    ApplicationBase();
    virtual ~ApplicationBase();
    ApplicationBase(const ApplicationBase&) = delete;
    ApplicationBase& operator=(const ApplicationBase&) = delete;

    // The whole program life; returns the process exit code.
    int appmain(int argc, char* argv[]);

    void initSystems();
    void ProcessCmds(int argc, char* argv[]);
    void initWindow();
    void RefreshWindow();
    void ApplyWindowSettings(WindowSettings s);
    void ToggleFullscreen();
    void SetVsync(bool on);
    void UpdateWindowSize();
    IntSize render_target_size() const;
    void initGraphics();
    void FrameBegin();
    void FrameEnd();
    // Frees what the graphics set-up and the caches made in GL, while the context is current.
    void release_graphics();

    // The resource caches: one object per name for the life of the process, never null.
    Shader* get_shader(const std::string& name);
    Texture2D* get_texture(const std::string& path);
    // For an existing material the shader name is ignored; an empty one gives no shader.
    Material* get_material(const std::string& name, const std::string& shader_name);

    // The loop's parts, public so that tests and benchmarks can drive them with their own clock.
    // init_timing keeps "update_rate" and a set "framerate_cap" within kMinRate..kMaxRate.
    static constexpr double kMinRate = 1.0;
    static constexpr double kMaxRate = 1000.0;
    // A stored "window__width" or "window_height" past this is taken as "the desktop's".
    static constexpr int32_t kMaxWindowSide = 16384;
    // "render_scale" is kept above 0 and at most this; "update_multiplicity" from 1 to
    // kMaxUpdateMultiplicity, the largest batch the loop can gather before it drops a stalled
    // frame's debt (more than eight steps).
    static constexpr double kMaxRenderScale = 8.0;
    static constexpr int32_t kMaxUpdateMultiplicity = 7;
    void init_timing();
    void loop_iteration();
    void RunFrame(int64_t elapsed);
    void FixedStep();
    void UnlockedStep(double seconds);
    void PollEvents();
    void handle_event(PlatformEvent& event);
    void reset_frame_timing();
    void shutdown();

    // Hooks of the game, in the order the start-up calls them.
    virtual void OnInit() {}
    virtual void OnGraphicsReady() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnPostUpdate() {}
    virtual void OnFrameEnd() {}
    virtual void OnShutdown() {}
    virtual void OnCommandLine(int /*argc*/, char* /*argv*/[]) {}
    virtual void RenderLoadingFrame(double seconds);

    // Identity, filled in by the game's constructor.
    std::string maker_name;
    std::string product_name;
    std::string version_text = "0";
    int32_t build_number = -1;

    // Main loop state.
    bool running = false;
    bool frame_step_mode = false;
    bool step_once = false;
    bool slow_motion = false;
    bool fast_forward = false;
    double time_scale = 1.0;
    bool restart_requested = false;
    bool autoplay_mode = false;
    int64_t autoplay_render_mark = 0;
    bool restarted = false;
    bool resync = false;
    bool debug_draw = false;

    Director director;
    // The loop's rates live in the director's context, where its components read them.
    double& frame_time_scale = director.context.frame_time_scale;
    double& update_rate = director.context.update_rate;
    double& seconds_per_step = director.context.step;
    Scene* shared_scene = nullptr;
    bool steam_ready = false;
    SteamAPI steam;
    SettingsFile settings;
    std::unique_ptr<FrameProfiler> profiler;
    LinearAllocator frame_allocator{0x800000, 8};
    FrameTiming frame_timing;
    // The mouse cursor the frame end draws; its sampling thread is joined at shutdown.
    std::unique_ptr<CursorState> cursor;

    int64_t perf_frequency = 1;
    int64_t ticks_per_step = 1;
    int32_t update_multiplicity = 1;
    bool unlock_framerate = true;
    double framerate_cap = 0.0;
    int64_t cap_ticks = 0;
    int64_t accumulator = 0;
    int64_t pacing_mark = 0;

    // Window and graphics.
    WindowHandle window = nullptr;
    GLContextHandle gl_context = nullptr;
    WindowSettings window_settings;
    bool vsync = false;
    bool fixed_aspect = true;
    double virtual_width = 1280.0;
    double virtual_height = 720.0;
    float clear_color[4] = {0.0f, 0.0f, 0.0f, -1.0f};
    bool clear_color_buffer = true;
    bool clear_depth_buffer = true;
    bool clear_stencil_buffer = true;
    std::unique_ptr<RenderTarget> main_target;
    // Where the picture goes in the window (its origin is the top-left pixel of the picture).
    Viewport viewport;
    int32_t window_samples = 0;
    Material* supersampler = nullptr;
    Material* supersampler2i = nullptr;
    Material* supersampler3i = nullptr;
    Material* supersampler4i = nullptr;
    Material* supersamplerNi = nullptr;
    // The presentation material for a render scale above 1 (null at 1 or below).
    Material* presentation_material(double render_scale);

    std::unordered_map<std::string, std::unique_ptr<Shader>> shader_cache;
    std::unordered_map<std::string, std::unique_ptr<Texture2D>> texture_cache;
    std::unordered_map<std::string, std::unique_ptr<Material>> material_cache;
    float refresh_rate = 60.0f;

    // What the loop reads time from and sleeps with; tests and benchmarks replace them.
    std::function<int64_t()> counter;
    int64_t counter_frequency = 0;  // 0: the platform's
    std::function<void(int64_t nanoseconds)> sleeper;
    // The event queue; tests replace it to inject events.
    std::function<bool(PlatformEvent&)> event_source;

    // Counts for tests and the screenshot run.
    int64_t fixed_steps = 0;
    int64_t unlocked_steps = 0;
    double unlocked_seconds = 0.0;
    int64_t frames_rendered = 0;
    int64_t frames_presented = 0;
    double last_alpha = 0.0;

    // A run that writes one picture of its window and quits (the override "-screenshot").
    std::string screenshot_path;
    // The picture is of the frame that presents this count of frames ("-screenshot_frame"), the
    // loading screen's included...
    int64_t screenshot_frame = 60;
    // ...or, when above zero, of the first frame drawn once the game has run this many seconds of
    // its own time ("-screenshot_seconds"). A frame count lands at another moment of the game on
    // every machine, as an unlocked frame rate draws as many frames as the driver manages: a fast
    // one is still on an opening screen where a slow one has long passed it.
    double screenshot_seconds = 0.0;
    bool screenshot_due() const;
    // A test that takes several pictures of one run keeps it going after each.
    bool quit_after_screenshot = true;
    // Row `y` of the window's back buffer (0 the top row) into `rgba` (width * 4 bytes).
    using ScreenshotRows = std::function<void(int32_t y, uint8_t* rgba)>;
    // Hands write_screenshot a reader of the window's back buffer, which reads it from GL a band
    // of rows at a time, so a picture of the window never sits whole in memory beside the game's
    // own. The reader is valid during that call only.
    bool take_screenshot(const std::string& path);
    virtual bool write_screenshot(const std::string& /*path*/, int32_t /*width*/, int32_t /*height*/,
                                  const ScreenshotRows& /*rows*/) {
        return false;
    }

    // Font name -> the name to look up instead (one step, no chains), filled by the game.
    std::unordered_map<std::string, std::string> font_aliases;

    // Start-up loading of SWF files. The list "swfs/swflist.ruk" names the loader and the game
    // files; the loader shows while the game files load on the loading thread.
    void read_swf_list();
    // The SWF reader's file source (the resource caches), the loader's tessellation, atlas and
    // instantiation hooks, and the text boxes' lookups of symbols and fonts; before any file
    // is read.
    void install_swf_drawing();
    // The loading phase: the loader is read and shown, then every game file loads on the
    // loading thread while the main thread draws loader frames.
    void load_start_up_swfs();
    // The file "swfs/" + name, loaded once (a second call returns the same file). A file that does
    // not exist stops the program with an error naming it; one the reader refuses gives null (the
    // reader names it). The second argument has no effect.
    swf::SWF* load_swf(const std::string& name, bool unused = false, bool defer_parse = false,
                       double resolution_scale = 1.0);
    void unload_swf(const std::string& name);
    void process_animation_merges(swf::SWF* file);
    // Parses every deferred file of `swfs` on up to swf_parse_threads threads; refused files
    // are dropped from `swfs` with a warning naming them.
    void parse_swfs();
    // Runs the task on a new thread and draws loading frames until it has finished.
    void RunWhileLoading(std::function<void()> task);
    // Destroys every loaded file and the loader (the display objects made from them go first).
    void release_swfs();
    void note_refused_swf(const std::string& refusal);
    // One loading-screen frame: frame start, the loader drawn, frame end.
    void draw_loading_frame(double seconds);
    // Builds the plain, gradient and full standard programs once. The graphics set-up builds
    // none: the loading frames draw every fill with one (loading_program()), so the first frame
    // waits for one program, and the first frame that is not a loading frame builds the others.
    void build_standard_shaders();
    enum class Standard { plain, gradient, full };
    // Builds one standard material's program if the material is the application's own and has
    // none yet (linked now unless `link` is false: then at its first draw); the material drawn as
    // that standard one.
    Material* build_standard_shader(Standard which, bool link = true);
    // The standard material the loading frames draw every standard fill with, its program built
    // (once): the gradient one, or the full one for a loader with bitmaps.
    Material* loading_program();
    // The loading program's premultiplying twin, its program built, which the loading frames
    // draw their standard fills with under the frame's own blend (DrawCommandList::
    // premultiplied_as); none for the full program or a data folder without one.
    Material* loading_premultiplied_program();
    bool loader_has_bitmaps() const;
    // The texture atlases around loading: settings before the loader, the gradient texture
    // after the loader and after the game files, the bitmap generator after loading.
    void configure_bitmap_atlas();
    void upload_gradient_atlas();
    void start_bitmap_atlas_generation();
    // The per-file curve resolution of the list, 1.0 when it gives none.
    double per_file_curve_resolution(const std::string& name) const;

    std::shared_ptr<RukResource> swf_list;  // keeps swf_list_root alive
    const RukObject* swf_list_root = nullptr;
    std::string loader_swf_name = "loader.swf";
    std::vector<std::string> game_swf_names;
    std::unique_ptr<swf::SWF> loader_swf;
    swf::DisplayObject* loader_clip = nullptr;
    // How far the loading frames darken the loader towards black (0 not at all, 1 black).
    double loader_darkness = 0.0;
    // Every file load_swf loaded, in load order; owned.
    std::vector<swf::SWF*> swfs;
    // The reader's refusal of each file that was dropped from `swfs` as damaged ("swfs/x.swf: ...").
    std::vector<std::string> refused_swfs;
    // Threads of the parallel parse, the loading thread included; 0: one per hardware thread.
    unsigned swf_parse_threads = 0;
    // Loading frames drawn, and the counter at the first one and at the end of loading.
    int64_t loading_frames = 0;
    int64_t first_loading_frame_counter = 0;
    int64_t loading_done_counter = 0;
    // While a loading frame is drawn: its main target gets depth and stencil only if it tests them.
    bool drawing_loading_frame = false;

    // Exported class name -> character (null: a remembered miss); emptied whenever the loaded
    // files change. The loader file is never searched.
    std::unordered_map<std::string, swf::SWFTag*> symbol_cache;
    swf::SWFTag* find_symbol(const std::string& class_name);

    // The process-wide instance (set by the constructor).
    static ApplicationBase* instance;

private:
    static double clamped_rate(const char* key, double rate);

    class Services;
    std::unique_ptr<Services> services_;
    class ShellServices;
    std::unique_ptr<ShellServices> shell_;
    bool render_started_ = false;
    void sync_error_suppression();
    void restart();
    void frame_end_timing();
};

ApplicationBase& application();

// A new display object of the exported class (a movie clip for sprites), or null.
swf::DisplayObject* instantiate_symbol(const std::string& class_name);
// The font exported under the name (after one step of font_aliases), or null when the name is
// not exported or is not a font.
swf::DefineFont* find_font(const std::string& name);

// What the parsed SWF list "swfs/swflist.ruk" names: the loader file (a scalar "loader", else
// "loader.swf") and the game files ("game" entries, single or lists), in order.
struct SwfListNames {
    std::string loader = "loader.swf";
    std::vector<std::string> game;
    // Entries that name no file (a bracket where a name stands): left out, each said here.
    std::vector<std::string> left_out;
};
SwfListNames swf_list_names(const RukObject& root);
// The list's curve resolution factor for one file ("per_file_curve_resolution"), 1 without one.
double swf_list_curve_resolution(const RukObject& root, const std::string& file);
// Adds the aliases of a parsed font remap file (alias name = font name) to the aliases.
void read_font_aliases(const RukObject& remap, std::unordered_map<std::string, std::string>& aliases);

}  // namespace brennic
