// The game's overrides of the application hooks.
#include "game/view/app/QuilApplication.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineShape.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugScene.h"
#include "game/view/battlescene/BattleTestScene.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/TacticsTest.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/CatTestScenes.h"
#include "game/view/effects/ShaderTest.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/CoreComponents/PersistentParts.h"
#include "rendering/PngWriter.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/content/GameContent.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/view/battlefield/AbilityNamePopup.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/view/app/QuilControls.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/effects/FilmLook.h"
#include "game/view/music/GameAudio.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/ProgramServices.h"
#include "audio/SoundEffect/SoundData.h"
#include "platform/Platform.h"
#include <unordered_set>
#define XXH_INLINE_ALL
#include <xxhash.h>
#include "game/view/particles/GameParticleScripts.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenuScene.h"
#include "engine/Startup/CursorState.h"
#include "rendering/RenderTarget.h"
#include "platform/Window.h"
#include "rendering/StencilStack.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "resource_manager/ResourceTypes.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::app {

namespace {

constexpr int32_t kBuildNumber = 20695;

// Made before main by the initialiser below; also on first use, should another initialiser ask
// first. Never destroyed: it lives until the process ends.
[[maybe_unused]] QuilApplication* const g_application = &quil_application();

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// What the pause menu changes of the running program: the window, the picture, the pacing of
// frames, the settings file and the main loop.
class ApplicationPauseHost : public pause::PauseHost {
public:
    explicit ApplicationPauseHost(ApplicationBase& app) : app_(app) {}
    bool windowed() const override { return app_.window_settings.screen_mode == 0; }
    void toggle_fullscreen() override {
        if (app_.window)
            app_.ToggleFullscreen();
    }
    int32_t antialias() const override { return app_.window_settings.antialias; }
    // The frame's picture is made again with the new count at the next frame.
    void set_antialias(int32_t samples) override { app_.window_settings.antialias = samples; }
    int32_t max_samples() const override { return app_.window ? max_render_target_samples() : 0; }
    bool vsync() const override { return app_.vsync; }
    void set_vsync(bool on) override {
        if (app_.window)
            app_.SetVsync(on);
        else
            app_.settings.set_bool("vsync", on);
    }
    double framerate_cap() const override { return app_.framerate_cap; }
    void set_framerate_cap(double cap) override {
        app_.framerate_cap = cap;
        app_.cap_ticks = cap > 0.0 ? static_cast<int64_t>(static_cast<double>(app_.perf_frequency) / cap) : 0;
    }
    double render_scale() const override { return app_.window_settings.render_scale; }
    void set_render_scale(double scale) override { app_.window_settings.render_scale = scale; }
    void set_cursor_mode(int32_t mode) override {
        if (app_.cursor)
            brennic::set_cursor_mode(*app_.cursor, mode);
    }
    bool steam_deck() const override { return app_.steam.initialised && app_.steam.is_steam_deck(); }
    void set_settings_saving(bool enabled) override { app_.settings.save_enabled = enabled; }
    void save_settings() override { app_.settings.write("settings.txt"); }
    void set_time_scale(double scale) override { app_.time_scale = scale; }
    void request_restart() override { app_.restart_requested = true; }
    bool running() const override { return app_.running; }
    void set_running(bool on) override { app_.running = on; }

private:
    ApplicationBase& app_;
};

// What the start-up and the developer commands ask of the running program: the loader, the
// swap interval, the cursor, the restart, the cutscenes' movies and the memory reports.
class ApplicationProgramServices : public menus::ProgramServices {
public:
    explicit ApplicationProgramServices(ApplicationBase& app) : app_(app) {}
    bool restarted() const override { return app_.restarted; }
    void request_restart() override { app_.restart_requested = true; }
    void fade_loader(double seconds) override {
        if (app_.loader_clip == nullptr || !app_.window || seconds <= 0.0)
            return;
        double remaining = seconds;
        int64_t last = performance_counter();
        // The game's steps wait meanwhile; the last frame drawn is black.
        do {
            const int64_t now = performance_counter();
            const double dt = static_cast<double>(now - last) / static_cast<double>(std::max<int64_t>(app_.perf_frequency, 1));
            last = now;
            remaining -= dt;
            app_.loader_darkness = std::clamp(1.0 - remaining / seconds, 0.0, 1.0);
            app_.draw_loading_frame(dt);
        } while (remaining > 0.0);
        app_.loader_darkness = 0.0;
    }
    void set_swap_interval(int32_t interval) override {
        if (app_.window)
            brennic::set_swap_interval(interval);
    }
    int32_t cursor_mode() const override { return app_.cursor ? app_.cursor->current_mode() : 0; }
    void set_cursor_mode(int32_t mode) override {
        if (app_.cursor)
            brennic::set_cursor_mode(*app_.cursor, mode);
    }
    swf::DisplayObject* load_movie(const std::string& path, double curve_resolution) override {
        swf::SWF* file = app_.load_swf(path, false, false, curve_resolution);
        return file != nullptr ? file->instantiate_root() : nullptr;
    }
    void unload_movie(const std::string& path) override { app_.unload_swf(path); }
    std::vector<swf::SWF*> loaded_art_files() override { return app_.swfs; }
    void set_clear_colour(const std::array<float, 4>& colour) override {
        for (size_t i = 0; i < colour.size(); ++i)
            app_.clear_color[i] = colour[i];
    }
    std::array<float, 4> clear_colour() const override {
        return {app_.clear_color[0], app_.clear_color[1], app_.clear_color[2], app_.clear_color[3]};
    }
    void reset_atlas_placements() override { swf::bitmap_fill_atlas().reset_placement(); }
    int32_t atlas_page_count() const override {
        return static_cast<int32_t>(swf::bitmap_fill_atlas().layers.size());
    }
    int32_t atlas_duplicate_count() const override {
        int32_t duplicates = 0;
        std::unordered_set<uint64_t> seen;
        for (const menus::TextureRecord& t : records())
            if (t.has_pixels && !seen.insert(t.pixel_hash).second)
                ++duplicates;
        return duplicates;
    }
    int32_t write_atlas_pages(const std::string& name) override {
        swf::bitmap_fill_atlas().dump_layers(name);
        return atlas_page_count();
    }
    std::vector<menus::TextureRecord> textures() override { return records(); }
    int64_t tessellate_all_shapes() override {
        int64_t shapes = 0;
        for (swf::SWF* file : app_.swfs)
            for (swf::SWFTag* tag : file->dictionary.tags)
                if (auto* shape = dynamic_cast<swf::DefineShape*>(tag)) {
                    // Built once, under the tag's own guard: the draw may build the same shape.
                    shape->ensure_built();
                    // Shapes are otherwise triangulated at their first draw.
                    if (shape->tesselator != nullptr && !shape->tesselator->tesselated)
                        shape->tesselator->tesselate();
                    ++shapes;
                }
        return shapes;
    }
    std::vector<std::string> cached_files() override { return cached_file_keys(); }
    uint64_t sound_bytes() override { return SoundData::loaded_bytes.load(); }
    std::vector<std::string> friend_names() override {
        return app_.steam.initialised ? app_.steam.get_friend_names() : std::vector<std::string>{};
    }

private:
    std::vector<menus::TextureRecord> records() const {
        swf::BitmapFillAtlas& atlas = swf::bitmap_fill_atlas();
        std::lock_guard lock(atlas.lock);
        std::vector<menus::TextureRecord> out;
        for (uint32_t i = 0; i < atlas.slot_count(); ++i) {
            swf::BitmapSlot& slot = atlas.slot(static_cast<int32_t>(i));
            if (!slot.in_use)
                continue;
            menus::TextureRecord r;
            r.width = slot.width;
            r.height = slot.height;
            r.bytes = slot.pixels != nullptr ? slot.pixel_bytes : 0;
            r.has_pixels = slot.pixels != nullptr && slot.pixel_bytes > 0;
            r.pixel_bytes = slot.pixel_bytes;
            if (r.has_pixels)
                r.pixel_hash = XXH3_64bits(slot.pixels, static_cast<size_t>(slot.pixel_bytes));
            out.push_back(r);
        }
        return out;
    }

    ApplicationBase& app_;
};

}  // namespace

QuilApplication& quil_application() {
    static QuilApplication* const application = new QuilApplication();
    return *application;
}

std::string quil_version_text(int32_t build_number, const std::string& separator) {
    return "1.0" + separator + std::to_string(build_number);
}

QuilApplication::QuilApplication() {
    build_number = kBuildNumber;
    version_text = quil_version_text(build_number, ".b");
    version_label = quil_version_text(build_number, "[s:.5][c:666666].");
    maker_name = "Brennic";
    product_name = "Quillmoor";
}

void QuilApplication::OnInit() {
    // Top-level masks are never erased; nesting up to four levels deep is tested by depth.
    stencil_mode = 2;
    stencil_mode_limit = 4;
    swf::ShapeBuildSettings& shapes = swf::shape_build_settings();
    swf::set_curve_resolution(settings.get_float("curve_resolution", 5));
    shapes.simplify = true;
    shapes.min_point_distance = 0.25f;
    shapes.collinear_angle = 1.0f;
    interpolate_movieclips = settings.get_bool("interpolate_movieclips", true, true);
    swf::interpolate_movieclips = interpolate_movieclips;
    // Characters instantiate as display objects from here on, and frame scripts can reach the
    // persistent parts of the renderer that draws them.
    swf::install_display_hooks();
    PersistentRandomizedParts::register_script_bindings();

    swf::bitmap_fill_atlas().min_layers = 3;
    // From here on a scene that comes or goes lets the bitmaps shown so far give their atlas
    // room to the next scene's, when room runs short.
    director.atlas_mark_on_scene_change = true;
    swf::bitmap_fill_atlas().mark_all_evictable();
    // "[st:diff]" marks what changed: green and bold.
    swf::text_styles()["diff"] = swf::TextStyle{
        [](swf::GlyphStyle& style, swf::TextBoxLayout* layout) {
            if (layout) layout->apply_command("c:006600", style);
            if (layout) layout->apply_command("b", style);
        },
        [](swf::GlyphStyle& style, swf::TextBoxLayout* layout) {
            if (layout) layout->apply_command("/b", style);
            if (layout) layout->apply_command("/c", style);
        }};

    if (auto remap = get_ruk_or_leave_out("data/font_remap.ruk", "content"))
        read_font_aliases(remap->object, font_aliases);
}

void QuilApplication::OnGraphicsReady() {
    if (window)
        set_window_title(window, "Quillmoor!");
    for (const auto& table : ResourceManager::load_all_csv("data/text", ".csv", false))
        if (table)
            strings_database().load_table(table->rows, "data/text");
    choose_language();
}

void QuilApplication::choose_language() {
    std::string code = lower(steam.game_language_code());
    if (code == "es")
        code = "sp";
    const std::string previous = settings.get_string("prev_steam_language", "default", true);
    if (previous != code) {
        settings.set_string("prev_steam_language", code);
        // An empty key reads as empty text in every language table: this lists them all.
        const std::vector<std::string> tables = strings_database().languages_with_text("", u"");
        if (code == "mmm" || std::find(tables.begin(), tables.end(), code) != tables.end())
            settings.set_string("current_language", code);
    }
    const std::string chosen = settings.get_string("current_language", "system_default", true);
    const std::vector<std::string> tables = strings_database().table_languages();
    if (chosen != "system_default" && chosen != "mmm" && std::find(tables.begin(), tables.end(), chosen) == tables.end()) {
        // A translation mod taken out leaves its language in the settings; the game would not
        // start again until the file was edited. The setting stays for when the mod comes back.
        Logger::warning("settings.txt: key \"current_language\": \"" + chosen +
                        "\" is a language the game's texts do not have; the game shows English");
        strings_database().set_language("system_default");
        return;
    }
    strings_database().set_language(chosen);
}

void QuilApplication::OnStart() {
    swf::fallback_font = find_font("NotoSans");
    // The console and the overlay are there in every run, drawn over every other scene; they
    // come first, so that everything set up after them can register its console commands.
    DebugScene* overlay = DebugScene::create_overlay(director);
    // Every screen's tooltips, the pause menu's too, draw on the layer over them.
    battleui::ToolTipScene::create_layer(director);
    // Before any particle system reads its scripts.
    init_custom_particle_scripts();
    // Battle characters play their steps through their animators and clips.
    static AnimatorCharacterView character_pictures;
    set_character_view(director, &character_pictures);
    // The content is read once and then only read, through the director's context; what it
    // names wrongly is logged with its file and entry.
    {
        ContentErrors errors;
        director.context.use_content(load_game_content(errors));
        // A file left out takes everything it defines with it, and what goes wrong later (a
        // missing ability, a character without art) cannot say which file is to blame: the
        // player is told of it.
        const std::vector<std::string>& left_out = errors.files_left_out();
        for (const std::string& problem : errors.messages()) {
            if (std::find(left_out.begin(), left_out.end(), problem) != left_out.end())
                Logger::warning(problem, "content");
            else
                Logger::log(problem, "content");
            if (overlay != nullptr && overlay->console != nullptr) overlay->console->print(problem);
        }
        // Kept for the title's notice and the debug overlay: the log alone reaches no player.
        menus::content_problems(director).messages = errors.messages();
    }
    // The battles' characters play their animation states on their animators.
    install_character_look(director);
    // Abilities are built by name from the content's definitions, and a cast shows its banner
    // and darkening through the battle's presentation.
    character_makers().ability = [](Character* owner, const std::string& name) -> Ability* {
        return create_ability(owner, name, nullptr).release();
    };
    // Every character thinks with the brain its data names.
    ai::install_brains();
    // Passives and statuses named by data (cat slots, items, mutations, elite buffs, an
    // ability's bonus passives) are built by their class name, every class there is so far.
    if (!character_makers().passive_with_data) passives::install_passive_makers();
    static BattleAbilityPresentation ability_view;
    set_ability_presentation(&ability_view);
    // Shots, spell bursts and their sounds are drawn and played by the battle's presentation;
    // a spell's hit waits for its clip's castpoint, a landed shot for its hit animation.
    static CombatEffectPresentation effect_view;
    director.set_presentation(&effect_view);
    // A spell picks the art that faces its caster among the loaded clips.
    // Through the current application, so the check outlives no application that ends.
    SpellParticle::symbol_exists = [](std::string_view name) {
        ApplicationBase* app = ApplicationBase::instance;
        return app != nullptr && app->find_symbol(std::string(name)) != nullptr;
    };
    // Automatic play races through its battles: no waiting for the screen, one fixed step a pass
    // as fast as the machine goes, a picture at most once a step's length of real time.
    battlescene::LevelAutoPlay::fast_play = [](bool on) {
        set_swap_interval(on ? 0 : 1);
        if (ApplicationBase* app = ApplicationBase::instance) app->autoplay_mode = on;
    };
    // Nobody listens to the battles it plays unattended: their characters' animations make no sound.
    AnimationAudioEvents::silenced = [](const AnimationAudioEvents& sounds) {
        const ApplicationBase* app = ApplicationBase::instance;
        if (app == nullptr || !app->autoplay_mode) return false;
        const auto* battle = sounds.FindSceneComponent<battlescene::TacticsTest>();
        return battle != nullptr && battle->autoplay;
    };
    // The cats' face placements come from the loaded head art.
    install_cat_head_placements(director.context.shell);
    // Radio mode: the base scene sets the game up as at every start and opens the music
    // visualiser, playing the house radio, in place of the intro; it needs no title art.
    const bool radio_mode = settings.get_bool("radiomode", false, false);
    const std::string test_scene = settings.get_string("testscene", "", false);
    // The title screen and everything behind it hang off the base scene; without the title's art
    // (a data folder of another shape) the loader stays on screen.
    // A developer battle whose level cannot be fought on leaves the title standing.
    Scene* base = !radio_mode && !test_scene.empty() && test_scene != "battle" ? nullptr : director.CreateScene("Base");
    if (base != nullptr && !radio_mode && find_symbol("TitleScreen") == nullptr) {
        Entity* view = base->create_entity();
        if (auto* core = base->AddComponent<RenderCore>(view, 48)) {
            core->pixels_per_unit = 1.0;
            core->y_sign = 1;
        }
        if (auto* camera = base->AddComponent<Camera>(view))
            camera->set_screen_space({virtual_width, virtual_height});
        if (loader_clip != nullptr)
            if (auto* renderer = base->AddComponent<Renderer>(base->create_entity(), std::string("none"))) {
                renderer->set_display_object(loader_clip);
                renderer->owns_display = false;
            }
        base = nullptr;
    }
    // Whoever opens a battle, the player plays it through its interface.
    battleui::set_battles_have_interface(director, true);
    // A developer scene instead of the title: "pedigreetest" (breeding by hand), "familytree" (the
    // family tree of a kitten four generations deep), "singingtest" (voices and singing),
    // "shadertest" (one full-screen shader over the frame) or "battle" (the battle of the level
    // "testlevel" names).
    bool test_opened = !test_scene.empty() && test_scene != "battle";
    if (test_scene == "pedigreetest" || test_scene == "familytree" || test_scene == "singingtest")
        open_cat_test_scene(director, test_scene);
    if (test_scene == "shadertest") open_shader_test(director);
    if (test_scene == "battle") {
        // "testseed" replays one battle: the same seed gives the same battle.
        const std::string seed_text = settings.get_string("testseed", "", false);
        const uint64_t seed = std::strtoull(seed_text.c_str(), nullptr, 10);
        // A level that cannot be fought on is reported and the title stays.
        test_opened = battlescene::open_battle_test_scene(
                          director, settings.get_string("testlevel", battlescene::kDefaultTestLevel, false),
                          seed_text.empty() ? nullptr : &seed) != nullptr;
    }
    if (test_opened && base != nullptr && !radio_mode) {
        base->destroy_requested = true;
        base = nullptr;
    }
    // The pause layer lies over whichever scene runs; it pauses everything below it.
    static ApplicationPauseHost pause_host(*this);
    pause::set_pause_host(director, &pause_host);
    static ApplicationProgramServices program_services(*this);
    menus::set_program_services(director, &program_services);
    pause::create_pause_layer(director);
    // The film look goes over every scene but the overlay; its console commands need the console.
    if (Scene* post = director.CreateScene("PostProcess"))
        post->AddComponent<TopLevelPostProcessEffects>(post->create_entity());
    // The game's controls live in the shared scene from the start, so the player's bindings are
    // read (and every group's keys written) on the first run, before any screen asks for them.
    if (shared_scene && !shared_scene->first_of_type(QuilControls::kTypeId))
        shared_scene->AddComponent<QuilControls>(shared_scene->create_entity());
    // The sound sets and the music director, silent: the intro is heard in silence, and each
    // screen after it (the title, a campaign) starts its own music and ambience.
    start_game_audio(director);
    // The layer of transitions carries the game's own mouse cursor.
    if (TransitionScene* transitions = TransitionScene::create_layer(director))
        transitions->CreateSceneComponent<Cursor>();
    // The base scene sets up the campaign director and opens the title screen.
    if (base != nullptr) {
        menus::title_version_label() = version_label;
        menus::quit_game() = [this] { running = false; };
        base->AddComponent<menus::GameBase>(base->create_entity());
    }
}

void QuilApplication::OnPostUpdate() { steam.store_stats_if_pending(); }

bool QuilApplication::write_screenshot(const std::string& path, int32_t width, int32_t height,
                                       const ScreenshotRows& rows) {
    return write_png_dropping_alpha(path, width, height, rows);
}

}  // namespace brennic::app
