// The pause menu in the running game, played by synthetic input: the program runs in a child
// process on the demo data with input devices of the test's own (the mouse is where the script
// puts it) and events the script injects (key presses, clicks, wheel turns); it writes what it
// finds to a report, which the test reads.
#include <gtest/gtest.h>

#include "game/view/dialogue/Tutorial.h"
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/FakeInputDevices.h"
#include "audio/SoundEffect/AudioEngine.h"
#include "audio/backend/NullAudioBackend.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/Startup/CursorState.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/app/ProgramRun.h"
#include "game/app/WatchedPlay.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineText.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/MusicVisualizer.h"
#include "game/view/pause/ControlRebinding.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenu.h"
#include "game/view/pause/PauseMenuScene.h"
#include "platform/InputDevices.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::pause;
using namespace brennic::saves;

namespace brennic {
namespace pause_program_test {

using program_test::ProgramRun;
using program_test::read_text;
using program_test::run_program;

std::string demo_folder() {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    return std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
}

std::map<std::string, std::string> read_report(const std::string& path) {
    std::map<std::string, std::string> found;
    std::istringstream lines(read_text(path));
    for (std::string line; std::getline(lines, line);)
        if (const size_t colon = line.find(": "); colon != std::string::npos)
            found[line.substr(0, colon)] = line.substr(colon + 2);
    return found;
}

// What the first text box below the object authored with that text (a text key) shows now.
std::string shown_text_of(swf::DisplayObject* object, const std::string& authored) {
    if (object == nullptr) return "none";
    if (auto* box = dynamic_cast<swf::TextBoxLayout*>(object))
        if (box->definition != nullptr && box->definition->display_text == authored) return wide_to_utf8(box->text);
    if (auto* container = dynamic_cast<swf::DisplayObjectContainer*>(object))
        for (int i = 0; i < static_cast<int>(container->children.size()); ++i)
            if (std::string found = shown_text_of(container->childAt(i), authored); found != "none") return found;
    return "none";
}

// What the title's board of that key says.
std::string title_caption(QuilApplication& app, const std::string& key) {
    Scene* title = app.director.GetLiveScene("MainMenu");
    auto* panel = title != nullptr ? static_cast<MenuPanel*>(title->first_of_type(MenuPanel::kTypeId)) : nullptr;
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    swf::MovieClip* clip = r != nullptr ? r->get_movieclip() : nullptr;
    auto* box = clip != nullptr ? dynamic_cast<swf::TextBoxLayout*>(clip->getChildByPath(key)) : nullptr;
    return box != nullptr ? wide_to_utf8(box->text) : "none";
}

std::string settings_row(QuilApplication& app, const std::string& key) {
    PauseMenuScene* p = find_pause_scene(app.director);
    PauseMenu* m = p != nullptr ? p->menu : nullptr;
    Renderer* r = m != nullptr && m->panel != nullptr ? m->panel->live_renderer() : nullptr;
    return r != nullptr ? shown_text_of(r->get_movieclip(), key) : "none";
}

// The settings file as key and value.
std::map<std::string, std::string> read_settings(const std::string& path) {
    std::map<std::string, std::string> out;
    std::istringstream lines(read_text(path));
    for (std::string line; std::getline(lines, line);)
        if (const size_t space = line.find(' '); space != std::string::npos)
            out[line.substr(0, space)] = line.substr(space + 1);
    return out;
}

const std::vector<std::string> kWindowArgs = {"-screen_mode", "windowed", "-window__width", "1280",
                                              "-window_height", "720"};
// For a script whose checks read neither a picture nor the window's size: the software renderer of
// the test machines fills every pixel of every frame, and a drawn run's frames are most of its time.
const std::vector<std::string> kSmallWindowArgs = {"-screen_mode", "windowed", "-window__width", "320",
                                                   "-window_height", "180"};

// The value after `name` in a run's arguments.
int window_side(const std::vector<std::string>& args, const std::string& name, int otherwise) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return std::stoi(args[i + 1]);
    return otherwise;
}

// The child's side: a script of steps, one every few frames, each injecting events or looking
// at the game; what it finds goes to the report.
class PauseScript {
public:
    using Look = std::function<void(QuilApplication&, PauseScript&)>;

    // The script's points are the interface screen's (1280 x 720), put on a window of that size.
    PauseScript(std::string report, int width, int height) : report_(std::move(report)), to_window_(width / 1280.0f) {
        devices.focus = true;
        devices.width = width;
        devices.height = height;
    }

    void key(int32_t scancode) {
        steps_.push_back([this, scancode](QuilApplication&) {
            queue(0, PlatformEventType::KeyDown, [scancode](PlatformEvent& e) { e.scancode = scancode; });
            queue(1, PlatformEventType::KeyUp, [scancode](PlatformEvent& e) { e.scancode = scancode; });
        });
    }
    void key_down(int32_t scancode) {
        steps_.push_back([this, scancode](QuilApplication&) {
            queue(0, PlatformEventType::KeyDown, [scancode](PlatformEvent& e) { e.scancode = scancode; });
        });
    }
    void key_up(int32_t scancode) {
        steps_.push_back([this, scancode](QuilApplication&) {
            queue(0, PlatformEventType::KeyUp, [scancode](PlatformEvent& e) { e.scancode = scancode; });
        });
    }
    void mouse_button(int32_t button) {
        steps_.push_back([this, button](QuilApplication&) {
            queue(0, PlatformEventType::MouseButtonDown, [button](PlatformEvent& e) { e.button = button; });
            queue(1, PlatformEventType::MouseButtonUp, [button](PlatformEvent& e) { e.button = button; });
        });
    }
    // A pad's button pressed and let go; the game's controls read the pad that spoke last, a
    // device other than the keyboard's 0.
    void pad_button(int32_t button, int32_t device = 0) {
        steps_.push_back([this, button, device](QuilApplication&) {
            queue(0, PlatformEventType::GamepadButtonDown, [button, device](PlatformEvent& e) {
                e.button = button;
                e.device = device;
            });
            queue(1, PlatformEventType::GamepadButtonUp, [button, device](PlatformEvent& e) {
                e.button = button;
                e.device = device;
            });
        });
    }
    // An axis moved to a value, then back to rest.
    void pad_axis(int32_t axis, int32_t value) {
        steps_.push_back([this, axis, value](QuilApplication&) {
            queue(0, PlatformEventType::GamepadAxis, [axis, value](PlatformEvent& e) {
                e.axis = axis;
                e.axis_value = value;
            });
            queue(1, PlatformEventType::GamepadAxis, [axis](PlatformEvent& e) { e.axis = axis; });
        });
    }
    void wheel(float y) {
        steps_.push_back([this, y](QuilApplication&) {
            queue(0, PlatformEventType::MouseWheel, [y](PlatformEvent& e) { e.y = y; });
        });
    }
    // Moves the mouse onto the pause menu's widget of that name and leaves it there; a click
    // presses and lets go there two and three frames later.
    void point_at(const std::string& name, bool then_click = false) {
        steps_.push_back([this, name, then_click](QuilApplication& app) { move_onto(menu_button(app, name), name, then_click); });
    }
    void click(const std::string& name) { point_at(name, true); }
    // Clicks the button of that name on the panel of a live scene other than the pause menu's.
    void click_in(const std::string& scene, const std::string& name) {
        steps_.push_back([this, scene, name](QuilApplication& app) {
            Scene* s = app.director.GetLiveScene(scene);
            auto* panel = s != nullptr ? static_cast<MenuPanel*>(s->first_of_type(MenuPanel::kTypeId)) : nullptr;
            move_onto(panel != nullptr ? panel->get_button(name, false) : nullptr, scene + " " + name, true);
        });
    }
    // Moves the mouse onto a point of the window and clicks there.
    void click_at(float screen_x, float screen_y) {
        steps_.push_back([this, screen_x, screen_y](QuilApplication&) {
            const float x = screen_x * to_window_, y = screen_y * to_window_;
            devices.mouse_x = x;
            devices.mouse_y = y;
            queue(0, PlatformEventType::MouseMotion, [x, y](PlatformEvent& e) {
                e.x = x;
                e.y = y;
            });
            queue(2, PlatformEventType::MouseButtonDown, [](PlatformEvent& e) { e.button = 1; });
            queue(3, PlatformEventType::MouseButtonUp, [](PlatformEvent& e) { e.button = 1; });
        });
    }
    void look(Look l) {
        steps_.push_back([this, l](QuilApplication& app) { l(app, *this); });
    }
    void note(const std::string& name, const std::string& value) { lines_.push_back(name + ": " + value); }
    // The report as it stands, for a script whose last step ends the program with a picture.
    void write_report() {
        std::ofstream out(report_);
        for (const std::string& l : lines_)
            out << l << "\n";
        for (const auto& [k, v] : heard_)
            out << k << ": " << v << "\n";
        out << "done: yes\n";
    }
    // The play is heard (see Hearing) and the report says what it asked for that the sets lack.
    void hear() { hearing_on_ = true; }

    static PauseMenu* menu(QuilApplication& app) {
        PauseMenuScene* p = find_pause_scene(app.director);
        return p != nullptr ? p->menu : nullptr;
    }
    static Button* menu_button(QuilApplication& app, const std::string& name) {
        PauseMenu* m = menu(app);
        return m != nullptr && m->panel != nullptr ? m->panel->get_button(name, false) : nullptr;
    }

    // One call per event request of the game's loop.
    bool next(QuilApplication& app, PlatformEvent& e) {
        if (app.frames_presented != frame_) {
            frame_ = app.frames_presented;
            // The frames the script counts between pointing at a button, pressing it and its next
            // step are the game's steps.
            program_test::one_fixed_step_this_frame(app);
            if (hearing_on_) hearing_.listen(app, heard_);
            // The first passes let the title or the battle come up, the title once the intro
            // before it has ended.
            if (pass_ >= 20 || app.director.GetLiveScene("Cutscene") == nullptr)
                ++pass_;
            if (pass_ > 20 && (pass_ - 20) % kFramesPerStep == 0) {
                const size_t step = static_cast<size_t>((pass_ - 20) / kFramesPerStep) - 1;
                if (step < steps_.size())
                    steps_[step](app);
                else if (step == steps_.size())
                    finish();
            }
            due_.clear();
            for (auto it = scheduled_.begin(); it != scheduled_.end();)
                if (it->first <= pass_) {
                    due_.push_back(it->second);
                    it = scheduled_.erase(it);
                } else {
                    ++it;
                }
        }
        if (due_.empty())
            return false;
        e = due_.front();
        due_.erase(due_.begin());
        return true;
    }

    FakeInputDevices devices;

private:
    static constexpr int64_t kFramesPerStep = 8;

    // Moves the mouse onto the button and leaves it there, or clicks it two and three frames
    // later; a missing button goes to the report.
    void move_onto(Button* b, const std::string& what, bool then_click) {
        if (b == nullptr) {
            lines_.push_back("missing: " + what);
            return;
        }
        // The middle of its hit area: the point where navigation leaves the pointer on a board
        // may lie off the board.
        const Vec2D rest_offset = b->offset;
        b->offset = {};
        const Vec2D on_screen = b->center_position();
        b->offset = rest_offset;
        const Vec2D at{on_screen.x * to_window_, on_screen.y * to_window_};
        devices.mouse_x = static_cast<float>(at.x);
        devices.mouse_y = static_cast<float>(at.y);
        queue(0, PlatformEventType::MouseMotion, [at](PlatformEvent& e) {
            e.x = static_cast<float>(at.x);
            e.y = static_cast<float>(at.y);
        });
        if (!then_click) return;
        queue(2, PlatformEventType::MouseButtonDown, [](PlatformEvent& e) { e.button = 1; });
        queue(3, PlatformEventType::MouseButtonUp, [](PlatformEvent& e) { e.button = 1; });
    }

    void queue(int64_t after, PlatformEventType type, const std::function<void(PlatformEvent&)>& fill) {
        PlatformEvent e;
        e.type = type;
        fill(e);
        scheduled_.emplace(pass_ + after, e);
    }
    void finish() {
        write_report();
        queue(1, PlatformEventType::WindowCloseRequested, [](PlatformEvent&) {});
    }

    std::string report_;
    // Window pixels per pixel of the interface screen.
    float to_window_ = 1.0f;
    std::vector<std::function<void(QuilApplication&)>> steps_;
    std::multimap<int64_t, PlatformEvent> scheduled_;
    std::vector<PlatformEvent> due_;
    std::vector<std::string> lines_;
    int64_t frame_ = -1;
    int64_t pass_ = 0;
    bool hearing_on_ = false;
    program_test::Hearing hearing_;
    std::map<std::string, std::string> heard_;
};

// Runs the game with the script that `write` writes, and ends the child with the game's code.
void run_script(const std::string& data, const std::string& xdg, std::vector<std::string> args,
                const std::function<void(PauseScript&)>& write, const std::string& report,
                const std::function<void(QuilApplication&)>& before = {}) {
    const int width = window_side(args, "-window__width", 1280), height = window_side(args, "-window_height", 720);
    run_program(data, xdg, std::move(args), 1000000, [&](QuilApplication& app) {
        static PauseScript script(report, width, height);
        write(script);
        if (before)
            before(app);
        app.event_source = [&app](PlatformEvent& e) { return script.next(app, e); };
    });
}

class PauseMenuProgram : public ProgramRun {};

// The game's own mixer, in memory, so that the test can read the buses' volumes.
NullAudioBackend* g_mixer = nullptr;
void use_null_mixer(QuilApplication&) {
    AudioEngine::backend_factory() = [] {
        auto b = std::make_unique<NullAudioBackend>();
        g_mixer = b.get();
        return std::unique_ptr<AudioBackend>(std::move(b));
    };
}

// ---------------------------------------------------------------------------------------------
// Every setting, changed through the menu.

struct SettingCase {
    const char* panel;   // the sidebar button that shows it
    const char* widget;  // what is clicked
    const char* key;     // what settings.txt holds after it
    const char* value;
};

const SettingCase kSettingCases[] = {
    {"pb_gamesettings", "humping_right", "pg_interstitials", "on"},
    {"pb_gamesettings", "autoselect", "autoselect_basic_actions", "true"},
    {"pb_gamesettings", "double_click_empty", "target_empty_requires_doubleclick", "true"},
    {"pb_gamesettings", "max_status_left", "max_status_display", "3"},
    {"pb_gamesettings", "collapse_buffs", "collapse_multiple_elite_buffs", "false"},
    {"pb_gamesettings", "combat_speed_right", "combat_speed", "2"},
    {"pb_gamesettings", "tooltip_size_right", "ui_tooltip_scale", "1.100000"},
    {"pb_gamesettings", "backup_period_right", "save_autobackup_minutes", "30"},
    {"pb_videosettings", "status_size_left", "ui_statusbar_scale", "0.900000"},
    {"pb_videosettings", "vsync", "vsync", "false"},
    {"pb_videosettings", "max_framerate_left", "framerate_cap", "480"},
    {"pb_videosettings", "render_scale_left", "render_scale", "0.900000"},
    {"pb_videosettings", "antialias_left", "antialias", "2"},
    {"pb_videosettings", "vignette_left", "vignette_flicker", "low"},
    {"pb_videosettings", "noise_left", "noise_and_grain", "medium"},
    {"pb_videosettings", "cursormode_right", "use_device_cursors", "false"},
    {"pb_audiosettings", "mastervol_left", "MasterVolume", "60"},
    {"pb_audiosettings", "musicvol_left", "MusicVolume", "90"},
    {"pb_audiosettings", "sfxvol_left", "SFXVolume", "80"},
    {"pb_audiosettings", "meowvol_left", "MeowVolume", "90"},
    {"pb_audiosettings", "housemeowvol_left", "MeowVolumeHouse", "70"},
};

TEST_F(PauseMenuProgram, EverySettingChangedInTheMenuIsStoredOnResumeAndUsedByTheGame) {
    program_test::uncapped_frame_rate = true;  // the menu's frame rate cap is one of the settings changed
    const std::string report = root + "/settings_report.txt";
    const std::string settings_path = user + "settings.txt";
    std::vector<std::string> args = kWindowArgs;
    // The driver's own maximum decides the anti-aliasing list: start below it.
    for (const char* a : {"-antialias", "4", "-SFXVolume", "90", "-MeowVolumeHouse", "80"})
        args.push_back(a);
    EXPECT_EXIT(run_script(demo_folder(), xdg, args, [&](PauseScript& s) {
        s.hear();
        s.key(41);  // the pause key
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            sc.note("opened", m != nullptr ? m->current_panel : "no menu");
            Scene* base = app.director.GetScene("Base");
            sc.note("title paused", base != nullptr && base->paused ? "yes" : "no");
            sc.note("samples", std::to_string(app.window_settings.antialias));
        });
        s.click("pb_settings");
        std::string shown;
        for (const SettingCase& c : kSettingCases) {
            if (shown != c.panel) {
                s.click(c.panel);
                shown = c.panel;
            }
            s.click(c.widget);
        }
        // The fullscreen toggle, on and back off.
        s.click("pb_videosettings");
        s.click("fullscreen");
        s.look([](QuilApplication& app, PauseScript& sc) {
            sc.note("screen mode while full", std::to_string(app.window_settings.screen_mode));
        });
        s.click("fullscreen");
        s.look([settings_path](QuilApplication& app, PauseScript& sc) {
            // Nothing is written while the menu is open.
            sc.note("file while open", read_settings(settings_path)["MasterVolume"]);
            AudioEngine* audio = AudioEngine::instance();
            NullAudioBackend* mixer = g_mixer;
            sc.note("music bus", audio != nullptr && audio->music_main != nullptr && mixer != nullptr
                                     ? std::to_string(mixer->voice_volume(audio->music_main->voice)) : "none");
            sc.note("sfx bus", audio != nullptr && audio->sfx_main != nullptr && mixer != nullptr
                                   ? std::to_string(mixer->voice_volume(audio->sfx_main->voice)) : "none");
            sc.note("screen mode after", std::to_string(app.window_settings.screen_mode));
        });
        s.key(41);  // cancel: back to the pause panel
        s.key(41);  // and the menu closes
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenuScene* p = find_pause_scene(app.director);
            sc.note("paused after", p != nullptr && p->paused ? "yes" : "no");
            Scene* base = app.director.GetScene("Base");
            sc.note("title paused after", base != nullptr && base->paused ? "yes" : "no");
            sc.note("cap", std::to_string(app.framerate_cap));
            sc.note("cap ticks", std::to_string(app.cap_ticks) + " of " + std::to_string(app.perf_frequency));
            sc.note("vsync", app.vsync ? "on" : "off");
            sc.note("render scale", std::to_string(app.window_settings.render_scale));
            sc.note("antialias", std::to_string(app.window_settings.antialias));
            sc.note("cursor mode", app.cursor ? std::to_string(app.cursor->current_mode()) : "none");
        });
    }, report, use_null_mixer), ::testing::ExitedWithCode(0), "");

    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    for (const auto& [k, v] : found)
        EXPECT_NE(k.rfind("missing", 0), 0u) << k << ": " << v;
    EXPECT_EQ(found["opened"], "pause_mainmenu");
    EXPECT_EQ(found["title paused"], "yes");
    EXPECT_EQ(found["samples"], "4");
    EXPECT_EQ(found["file while open"], "70") << "written before the game resumed";
    EXPECT_EQ(found["screen mode while full"], "2");
    EXPECT_EQ(found["screen mode after"], "0");
    EXPECT_EQ(found["paused after"], "no");
    EXPECT_EQ(found["title paused after"], "no");
    // The menu's opening, its panels' boards, toggles and sliders are heard with the demo's sounds.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
    EXPECT_EQ(found["the pause menu's opening"], "ok");
    EXPECT_EQ(found["a board's click"], "ok");

    std::map<std::string, std::string> stored = read_settings(settings_path);
    for (const SettingCase& c : kSettingCases)
        EXPECT_EQ(stored[c.key], c.value) << c.widget;
    EXPECT_EQ(stored["screen_mode"], "windowed");
    EXPECT_EQ(stored["prev_window__width"], "1280");
    EXPECT_EQ(stored["window__width"], "1280");

    // What the running game took from them.
    EXPECT_EQ(found["cap"], std::to_string(480.0));
    EXPECT_EQ(found["vsync"], "off");
    EXPECT_EQ(found["render scale"], std::to_string(0.9));
    EXPECT_EQ(found["antialias"], "2");
    // The cursor the game draws, in either of its two ways.
    EXPECT_TRUE(found["cursor mode"] == std::to_string(kCursorGpu) ||
                found["cursor mode"] == std::to_string(kCursorLatched))
        << found["cursor mode"];
    // The buses follow master 60, music 90, effects 80 at once.
    const double music = 0.9 * 0.6, sfx = 0.8 * 0.6;
    EXPECT_NEAR(std::stod(found["music bus"]), music * music * music, 1e-6);
    EXPECT_NEAR(std::stod(found["sfx bus"]), sfx * sfx * sfx, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Rebinding

std::string bindings_of(QuilControls* c, const std::string& name) {
    std::string out;
    if (c != nullptr)
        for (BindingGroup* g : c->rebindable_groups)
            if (g->name == name)
                for (const Binding& b : g->bindings)
                    out += (out.empty() ? "" : " ") + std::to_string(b.type) + ":" + std::to_string(b.id);
    return out;
}

ControlRebindingButton* slot_of(QuilApplication& app, const std::string& button) {
    Button* b = PauseScript::menu_button(app, button);
    return b != nullptr ? b->GetComponent<ControlRebindingButton>() : nullptr;
}

// What a slot's "control" shows: its label and, under a glyph's label, the frames of the sheet
// it holds and the frame that sheet stopped at.
std::string shown_glyph(ControlRebindingButton* r) {
    Button* button = r != nullptr ? r->button.get() : nullptr;
    swf::MovieClip* clip = button != nullptr ? button->live_movieclip() : nullptr;
    swf::DisplayObject* control = clip != nullptr ? clip->findChild("control") : nullptr;
    if (control == nullptr || control->kind() != 2)
        return "no control";
    auto* shown = static_cast<swf::MovieClip*>(control);
    std::string out = shown->currentLabel();
    if (swf::DisplayObject* sheet = shown->first_child(); sheet != nullptr && sheet->kind() == 2) {
        auto* glyphs = static_cast<swf::MovieClip*>(sheet);
        out += " " + std::to_string(glyphs->frameCount()) + ":" + std::to_string(glyphs->current_frame) +
               (glyphs->playing() ? " playing" : "");
    }
    return out;
}

std::string marks(ControlRebindingButton* r) {
    if (r == nullptr)
        return "no slot";
    return std::string(r->just_changed ? "changed" : "-") + "," + (r->conflicted ? "conflicted" : "-");
}

TEST_F(PauseMenuProgram, RebindingSwapsATakenKeyRefusesWhatCannotMoveAndKeepsItAcrossARestart) {
    const std::string report = root + "/rebind_report.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        s.hear();
        s.key(41);
        s.click("pb_settings");
        s.click("pb_controlsettings");
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            sc.note("panel", m != nullptr ? m->current_panel : "no menu");
            sc.note("select glyph", shown_glyph(slot_of(app, "select_0")));
            sc.note("spell shown", shown_glyph(slot_of(app, "hspell0_0")));
        });
        // E belongs to the second spell: the first spell takes it, the second gets W.
        s.click("hspell0_0");
        s.key(8);
        s.look([](QuilApplication& app, PauseScript& sc) {
            auto* c = static_cast<QuilControls*>(app.director.shared_scene->first_of_type(QuilControls::kTypeId));
            sc.note("hspell0", bindings_of(c, "hspell0"));
            sc.note("hspell1", bindings_of(c, "hspell1"));
            sc.note("hspell0_0 marks", marks(slot_of(app, "hspell0_0")));
            sc.note("hspell1_0 marks", marks(slot_of(app, "hspell1_0")));
        });
        // F belongs to nobody.
        s.click("hweapon_1");
        s.key(9);
        // The left mouse button is select's, whose slot is fixed: nothing moves, the examine
        // slot is cleared and select shows the conflict.
        s.click("examine_0");
        s.mouse_button(1);
        s.look([](QuilApplication& app, PauseScript& sc) {
            auto* c = static_cast<QuilControls*>(app.director.shared_scene->first_of_type(QuilControls::kTypeId));
            sc.note("hweapon", bindings_of(c, "hweapon"));
            sc.note("examine", bindings_of(c, "examine"));
            sc.note("select", bindings_of(c, "select"));
            sc.note("select_0 marks", marks(slot_of(app, "select_0")));
        });
        // A wheel turn on the zoom's neighbour, the skip slot: a wheel binding.
        s.click("skip_1");
        s.wheel(1.0f);
        s.key(41);
        s.key(41);
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenuScene* p = find_pause_scene(app.director);
            sc.note("paused after", p != nullptr && p->paused ? "yes" : "no");
        });
    }, report), ::testing::ExitedWithCode(0), "");

    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    for (const auto& [k, v] : found)
        EXPECT_NE(k.rfind("missing", 0), 0u) << k << ": " << v;
    EXPECT_EQ(found["panel"], "settings_kcontrols");
    // The left mouse button shows the mouse's sheet at its first glyph; a key shows its name.
    EXPECT_EQ(found["select glyph"], "mouse 9:0");
    EXPECT_EQ(found["spell shown"], "fallback");
    // Every shown slot 1 exists, empty where the control had one keyboard binding.
    EXPECT_EQ(found["hspell0"], "1:8 0:0");
    EXPECT_EQ(found["hspell1"], "1:26 0:0");
    EXPECT_EQ(found["hspell0_0 marks"], "-,-") << "the edited slot carries no mark";
    EXPECT_EQ(found["hspell1_0 marks"], "changed,-") << "the moved slot shows its change";
    EXPECT_EQ(found["hweapon"], "1:31 1:9");
    EXPECT_EQ(found["examine"], "0:0 3:2 0:0");
    EXPECT_EQ(found["select"], "5:1 3:0 0:0");
    EXPECT_EQ(found["select_0 marks"], "-,conflicted");
    EXPECT_EQ(found["paused after"], "no");
    // A slot taken up, a key given to it, one swapped away and one refused are heard.
    EXPECT_EQ(found["sounds the sets lack"], "ok");

    std::map<std::string, std::string> stored = read_settings(user + "settings.txt");
    EXPECT_EQ(stored["zcontrolbinding_hspell0_0_buttonid"], "8");
    EXPECT_EQ(stored["zcontrolbinding_hspell1_0_buttonid"], "26");
    EXPECT_EQ(stored["zcontrolbinding_examine_0_type"], "0");
    EXPECT_EQ(stored["zcontrolbinding_skip_2_type"], "4");
    EXPECT_EQ(stored["zcontrolbinding_skip_2_direction"], "1");

    // The next start reads the bindings back, the cleared slot as cleared.
    const std::string second = root + "/rebind_second.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        s.look([](QuilApplication& app, PauseScript& sc) {
            auto* c = static_cast<QuilControls*>(app.director.shared_scene->first_of_type(QuilControls::kTypeId));
            for (const char* name : {"hspell0", "hspell1", "hweapon", "examine", "skip"})
                sc.note(name, bindings_of(c, name));
        });
    }, second), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> again = read_report(second);
    EXPECT_EQ(again["hspell0"], "1:8 0:0");
    EXPECT_EQ(again["hspell1"], "1:26 0:0");
    EXPECT_EQ(again["hweapon"], "1:31 1:9");
    EXPECT_EQ(again["examine"], "0:0 3:2 0:0") << "the cleared slot came back with its default";
    EXPECT_EQ(again["skip"], "5:1 3:1 4:3");
}

// ---------------------------------------------------------------------------------------------
// Quitting

// A campaign over a real slot: where the player stands is the case's, and saving writes the
// day a complete save would.
class SlotCampaign : public PauseCampaign {
public:
    SlotCampaign(const std::string& user_folder, int32_t location) : location_(location) {
        save.set_user_folder(user_folder);
        opened = save.Open("steamcampaign01.sav") == SQLSaveFile::OpenStatus::Ok;
    }
    bool real_save() const override { return true; }
    int64_t save_int_property(const std::string& key, int64_t d) override { return save.GetIntProperty(key, d); }
    void set_save_int_property(const std::string& key, int64_t v) override { save.SetIntProperty(key, v); }
    int32_t savescum_location() const override { return location_; }
    bool acted_since_save() const override { return true; }
    int32_t savescum_count() const override { return 0; }
    void store_savescum_location() override { save.SetIntProperty("savescumlocation", location_); }
    void save_adventure() override { save.SetIntProperty("current_day", 8); }
    void save_at_house() override { save.SetIntProperty("current_day", 9); }
    bool party_empty() const override { return false; }
    int32_t act() const override { return 1; }
    bool house_boss_fight() const override { return false; }
    bool is_tutorial_run() const override { return false; }
    void abandon_run() override {}
    void set_backup_minutes(int32_t) override {}

    QuilSaveFile save;
    bool opened = false;

private:
    int32_t location_;
};

struct QuitCase {
    const char* where;      // the scene the player is in
    int32_t location;       // the save-scum place the director records there
    int64_t day;            // the slot's day after the quit
    int64_t savescum;       // and its recorded save-scum place
};

TEST_F(PauseMenuProgram, ClosingTheWindowMidBattleKeepsTheLastCompleteSaveAndRecordsTheSaveScum) {
    const QuitCase cases[] = {
        // A fight is never saved half way: the slot keeps its day, and the quit is a save-scum.
        {"Battle", 1, 7, 1},
        // On the map the run is saved on the way out.
        {"Map", 0, 8, 0},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.where);
        {
            QuilSaveFile save;
            save.set_user_folder(user);
            ASSERT_EQ(save.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
            save.SetIntProperty("current_day", 7);
            save.SetIntProperty("savescumlocation", 0);
            save.Close();
        }
        const std::string report = root + "/quit_" + c.where + ".txt";
        std::vector<std::string> args = kSmallWindowArgs;
        if (std::string(c.where) == "Battle") {
            args.push_back("-testscene");
            args.push_back("battle");
        }
        const std::string folder = user;
        const std::string where = c.where;
        const int32_t location = c.location;
        EXPECT_EXIT(run_script(demo_folder(), xdg, args, [&](PauseScript& s) {
            s.look([folder, where, location](QuilApplication& app, PauseScript& sc) {
                static SlotCampaign campaign(folder, location);
                set_pause_campaign(app.director, &campaign);
                if (where == "Map")
                    app.director.CreateScene("Map");
                sc.note("slot open", campaign.opened ? "yes" : "no");
                sc.note("scene", app.director.GetLiveScene(where) != nullptr ? "live" : "missing");
            });
        }, report), ::testing::ExitedWithCode(0), "");
        std::map<std::string, std::string> found = read_report(report);
        EXPECT_EQ(found["slot open"], "yes");
        EXPECT_EQ(found["scene"], "live");
        QuilSaveFile reopened;
        reopened.set_user_folder(user);
        ASSERT_EQ(reopened.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << reopened.error_message();
        EXPECT_EQ(reopened.GetIntProperty("current_day", -1), c.day);
        EXPECT_EQ(reopened.GetIntProperty("savescumlocation", -1), c.savescum);
        reopened.Close();
    }
}

// ---------------------------------------------------------------------------------------------
// Pausing

std::string pause_state(QuilApplication& app) {
    PauseMenuScene* p = find_pause_scene(app.director);
    std::string out = p != nullptr && p->paused ? "paused" : "running";
    for (const char* name : {"Base", "Held", "Above", "PauseMenu"}) {
        Scene* s = app.director.GetScene(name);
        out += std::string(" ") + name + (s == nullptr ? "?" : s->paused ? "=stopped" : "=on");
    }
    return out + (app.director.shared_scene->paused ? " Shared=stopped" : "");
}

TEST_F(PauseMenuProgram, ThePauseKeyTogglesOnItsPressStopsOnlyTheScenesBelowAndYieldsToAPreventer) {
    const std::string report = root + "/pause_report.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        s.look([](QuilApplication& app, PauseScript&) {
            // A scene stopped before the pause, and one above the pause layer.
            app.director.CreateScene("Held")->paused = true;
            app.director.CreateScene("Above")->priority = 2e6;
        });
        s.key_down(41);
        s.look([](QuilApplication& app, PauseScript& sc) { sc.note("pressed", pause_state(app)); });
        s.look([](QuilApplication& app, PauseScript& sc) { sc.note("held", pause_state(app)); });
        s.key_up(41);
        s.key(41);
        s.look([](QuilApplication& app, PauseScript& sc) { sc.note("pressed again", pause_state(app)); });
        s.look([](QuilApplication& app, PauseScript&) {
            Scene* base = app.director.GetScene("Base");
            base->AddComponent<PausePreventer>(base->create_entity());
        });
        s.key(41);
        s.look([](QuilApplication& app, PauseScript& sc) {
            sc.note("with a preventer", pause_state(app));
            Scene* base = app.director.GetScene("Base");
            if (Component* c = base->first_of_type(PausePreventer::kTypeId))
                c->destroy_entity();
        });
        s.key(41);
        s.look([](QuilApplication& app, PauseScript& sc) {
            sc.note("without it", pause_state(app));
            Scene* base = app.director.GetScene("Base");
            base->AddComponent<PausePreventer>(base->create_entity());
        });
        s.look([](QuilApplication& app, PauseScript& sc) { sc.note("a preventer comes", pause_state(app)); });
    }, report), ::testing::ExitedWithCode(0), "");

    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["pressed"], "paused Base=stopped Held=stopped Above=on PauseMenu=on");
    EXPECT_EQ(found["held"], "paused Base=stopped Held=stopped Above=on PauseMenu=on") << "a held key toggles once";
    EXPECT_EQ(found["pressed again"], "running Base=on Held=stopped Above=on PauseMenu=on")
        << "the scene stopped before stays stopped";
    EXPECT_EQ(found["with a preventer"], "running Base=on Held=stopped Above=on PauseMenu=on");
    EXPECT_EQ(found["without it"], "paused Base=stopped Held=stopped Above=on PauseMenu=on");
    EXPECT_EQ(found["a preventer comes"], "running Base=on Held=stopped Above=on PauseMenu=on");
}

// The quit button's transition ends the game on its covered frame, after the settings and the
// bindings are written: the program ends on its own, before its script does.
TEST_F(PauseMenuProgram, QuittingFromTheMenuWritesTheSettingsAndEndsTheGame) {
    const std::string report = root + "/quit_button.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        s.key(41);
        s.click("pb_settings");
        s.click("pb_audiosettings");
        s.click("mastervol_right");
        s.click("pb_back");
        s.click("pb_quit");
        for (int i = 0; i < 20; ++i)
            s.look([](QuilApplication&, PauseScript&) {});
    }, report), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(report)) << "the game ran to the end of the script";
    std::map<std::string, std::string> stored = read_settings(user + "settings.txt");
    EXPECT_EQ(stored["MasterVolume"], "80");
    EXPECT_EQ(stored["zcontrolbinding_pause_numbindings"], "2");
}

std::string axes_of(BindingGroup& g) {
    std::string out;
    for (const Binding& b : g.bindings)
        if (b.type == kInputGamepadAxis)
            out += (out.empty() ? "" : " ") + std::to_string(b.id) + (b.direction > 0 ? "+" : "-");
    return out;
}

TEST_F(PauseMenuProgram, TheGamepadPanelTakesPadButtonsIgnoresAHalfPulledTriggerKeepsSelectAndSwapsTheSticks) {
    const std::string report = root + "/pad_report.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        s.hear();
        s.key(41);
        s.click("pb_settings");
        s.click("pb_controlsettings");
        s.click("gamepad");
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            sc.note("panel", m != nullptr ? m->current_panel : "no menu");
            sc.note("select glyph", shown_glyph(slot_of(app, "select_0")));
        });
        // Escape cannot clear the pad's select.
        s.click("select_0");
        s.key(41);
        // A trigger pulled a little leaves the slot waiting; the north button binds.
        s.click("skip_0");
        s.pad_axis(5, 12000);
        s.look([](QuilApplication& app, PauseScript& sc) {
            ControlRebindingButton* r = slot_of(app, "skip_0");
            sc.note("skip waiting", r != nullptr && r->waiting ? "yes" : "no");
        });
        s.pad_button(3);
        // The pointer's stick moves to the right stick; the camera takes the left.
        s.click("virtual_mouse");
        s.pad_axis(2, 30000);
        s.look([](QuilApplication& app, PauseScript& sc) {
            auto* c = static_cast<QuilControls*>(app.director.shared_scene->first_of_type(QuilControls::kTypeId));
            sc.note("select", bindings_of(c, "select"));
            sc.note("skip", bindings_of(c, "skip"));
            sc.note("pointer", c != nullptr && c->vmouse_controls != nullptr
                                   ? axes_of(c->vmouse_controls->mleft) + " " + axes_of(c->vmouse_controls->mright) + " " +
                                         axes_of(c->vmouse_controls->mup) + " " + axes_of(c->vmouse_controls->mdown)
                                   : "none");
            sc.note("camera", c != nullptr ? axes_of(c->cleft_group) + " " + axes_of(c->cright_group) + " " +
                                                 axes_of(c->cup_group) + " " + axes_of(c->cdown_group)
                                           : "none");
        });
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    for (const auto& [k, v] : found)
        EXPECT_NE(k.rfind("missing", 0), 0u) << k << ": " << v;
    EXPECT_EQ(found["panel"], "settings_gcontrols");
    // The south button, with no pad of a known kind about: the generic family's third glyph.
    EXPECT_EQ(found["select glyph"], "gamepad 169:2");
    EXPECT_EQ(found["select"], "5:1 3:0 0:0") << "the keyboard panel shown first added the empty second slot";
    EXPECT_EQ(found["skip waiting"], "yes");
    EXPECT_EQ(found["skip"], "5:1 3:3 0:0");
    EXPECT_EQ(found["pointer"], "2- 2+ 3- 3+");
    EXPECT_EQ(found["camera"], "0- 0+ 1- 1+");
    // The pad's panel and its slots are heard with the demo's sounds.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
}

TEST_F(PauseMenuProgram, ChoosingALanguageStoresItSwitchesTheTextsAndRebuildsThePanelInIt) {
    const std::string report = root + "/language_report.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        // A player who never chose a language: the game follows the system's.
        s.look([](QuilApplication& app, PauseScript&) { app.settings.set_string("current_language", "system_default"); });
        s.key(41);
        s.click("pb_settings");
        s.look([](QuilApplication& app, PauseScript& sc) {
            Button* back = PauseScript::menu_button(app, "pb_back");
            sc.note("before", back != nullptr ? wide_to_utf8(back->label) : "no back");
            sc.note("language before", strings_database().language());
            sc.note("row before", settings_row(app, "SETTINGS_LABEL_LANGUAGE"));
            sc.note("board before", title_caption(app, "MAIN_MENU_PLAY"));
            sc.note("stored on opening", app.settings.get_string("current_language", "none", false));
        });
        s.click("language_right");
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            Button* back = PauseScript::menu_button(app, "pb_back");
            sc.note("after", back != nullptr ? wide_to_utf8(back->label) : "no back");
            sc.note("language after", strings_database().language());
            sc.note("panel", m != nullptr ? m->current_panel : "no menu");
            SelectorWidget* w = m != nullptr ? m->panel->get_selector("language") : nullptr;
            sc.note("shown", w != nullptr ? w->current : "no selector");
            sc.note("row after", settings_row(app, "SETTINGS_LABEL_LANGUAGE"));
            sc.note("board after", title_caption(app, "MAIN_MENU_PLAY"));
        });
        s.key(41);
        s.key(41);
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["language before"], "en");
    EXPECT_EQ(found["stored on opening"], "system_default") << "opening the panel chose the language in use for the player";
    EXPECT_EQ(found["before"], "Back");
    EXPECT_EQ(found["language after"], "de");
    EXPECT_EQ(found["after"], "Zurück") << "the panel is built again in the new language";
    EXPECT_EQ(found["panel"], "settings_game");
    EXPECT_EQ(found["shown"], "de");
    EXPECT_EQ(read_settings(user + "settings.txt")["current_language"], "de");
    // The rows of the settings and the title's boards below the menu follow the language.
    EXPECT_EQ(found["row before"], "Language");
    EXPECT_EQ(found["row after"], "Sprache");
    EXPECT_EQ(found["board before"], "Play");
    EXPECT_EQ(found["board after"], "Spielen");
}

// With a campaign's slot open, leaving the game settings after a change of language warns that
// some texts change only once the place is left; the panel switch waits for its confirmation.
TEST_F(PauseMenuProgram, LeavingTheGameSettingsOfACampaignInANewLanguageWarnsFirst) {
    const std::string report = root + "/language_warning_report.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        // The slot chosen on the title: its director takes the placeholder's place.
        s.look([](QuilApplication& app, PauseScript& sc) {
            if (director::QuilDirector* placeholder = director::QuilDirector::live(app.director))
                placeholder->destroy_entity();
            director::QuilDirector* d = app.director.shared_scene->AddComponent<director::QuilDirector>(
                app.director.shared_scene->create_entity(), std::string("steamcampaign01.sav"));
            sc.note("slot", d != nullptr && d->real_save && d->open_error.empty() ? "open" : "not open");
        });
        s.key(41);
        s.click("pb_settings");
        s.click("language_right");
        s.click("pb_back");
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            sc.note("panel while warned", m != nullptr ? m->current_panel : "no menu");
            Scene* notice = app.director.GetLiveScene("YesNoPrompt");
            auto* panel = notice != nullptr ? static_cast<MenuPanel*>(notice->first_of_type(MenuPanel::kTypeId)) : nullptr;
            Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
            auto* box = r != nullptr ? dynamic_cast<swf::DynamicTextBox*>(r->find_child("prompt")) : nullptr;
            sc.note("warning", box != nullptr ? wide_to_utf8(box->text) : "none");
        });
        // The OK prompt's one button, left below its text.
        s.click_at(520, 440);
        // Its closing plays before the answer runs.
        s.look([](QuilApplication&, PauseScript&) {});
        s.look([](QuilApplication&, PauseScript&) {});
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            sc.note("panel after", m != nullptr ? m->current_panel : "no menu");
            sc.note("notice after", app.director.GetLiveScene("YesNoPrompt") != nullptr ? "open" : "closed");
        });
        s.key(41);
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["slot"], "open");
    EXPECT_EQ(found["panel while warned"], "settings_game");
    EXPECT_EQ(found["warning"], "Manche Texte wechseln die Sprache erst, wenn dieser Ort verlassen wird.");
    EXPECT_EQ(found["panel after"], "pause_house");
    EXPECT_EQ(found["notice after"], "closed");
}

// The M key mutes the game and gives it back its usual volume: the setting and the buses follow.
TEST_F(PauseMenuProgram, TheMKeyMutesTheGameAndGivesItsVolumeBack) {
    const std::string report = root + "/mute_report.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        auto note_volume = [](const char* when) {
            return [when](QuilApplication& app, PauseScript& sc) {
                AudioEngine* audio = AudioEngine::instance();
                NullAudioBackend* mixer = g_mixer;
                sc.note(std::string(when) + " setting", std::to_string(app.director.context.settings->get_int("MasterVolume", -1)));
                sc.note(std::string(when) + " music bus",
                        audio != nullptr && audio->music_main != nullptr && mixer != nullptr
                            ? (mixer->voice_volume(audio->music_main->voice) > 0.0f ? "sounding" : "silent")
                            : "none");
            };
        };
        s.look(note_volume("before"));
        s.key(16);
        s.look(note_volume("muted"));
        s.key(16);
        s.look(note_volume("again"));
    }, report, use_null_mixer), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["before setting"], "70");
    EXPECT_EQ(found["before music bus"], "sounding");
    EXPECT_EQ(found["muted setting"], "0");
    EXPECT_EQ(found["muted music bus"], "silent");
    EXPECT_EQ(found["again setting"], "70");
    EXPECT_EQ(found["again music bus"], "sounding");
}

// The developer's start ("dev_mode") opens the developer launcher in place of the title; the
// pause menu's return to the title clears the flag by which the launcher restarts into the normal
// game, so that the restart opens the launcher again.
// Escape opens no pause menu under the notice a damaged slot shows, and on the save slots it is
// their own way back: the title comes back with no pause menu left open over it, and the next
// Escape, at the title, opens the menu as always.
TEST_F(PauseMenuProgram, EscapeOpensNoPauseMenuUnderTheSlotsNoticeNorOverTheTitleTheyGoBackTo) {
    std::filesystem::create_directories(user + "saves");
    std::ofstream(user + "saves/steamcampaign03.sav", std::ios::binary) << "not a save\n";
    const std::string report = root + "/slots_escape_report.txt";
    auto note_screens = [](const char* when) {
        return [when](QuilApplication& app, PauseScript& sc) {
            PauseMenuScene* p = find_pause_scene(app.director);
            sc.note(std::string(when) + " title", app.director.GetLiveScene("MainMenu") != nullptr ? "open" : "closed");
            sc.note(std::string(when) + " slots", app.director.GetLiveScene("SaveSelectionScreen") != nullptr ? "open" : "closed");
            sc.note(std::string(when) + " notice", app.director.GetLiveScene("Notice") != nullptr ? "open" : "closed");
            sc.note(std::string(when) + " pause menu", p != nullptr && p->paused ? "open" : "closed");
        };
    };
    auto wait = [](PauseScript& s, int steps) {
        for (int i = 0; i < steps; ++i) s.look([](QuilApplication&, PauseScript&) {});
    };
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        s.click_in("MainMenu", "btn_play");
        wait(s, 12);
        s.click_in("SaveSelectionScreen", "bounds2");
        wait(s, 12);
        s.key(41);
        wait(s, 8);
        s.look(note_screens("under the notice"));
        s.click_in("Notice", "ok");
        wait(s, 12);
        s.look(note_screens("told"));
        s.key(41);
        wait(s, 12);
        s.look(note_screens("after escape"));
        s.key(41);
        wait(s, 6);
        s.look(note_screens("at the title"));
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["missing"], "");
    EXPECT_EQ(found["under the notice notice"], "open") << "the damaged slot is told of";
    EXPECT_EQ(found["under the notice pause menu"], "closed");
    EXPECT_EQ(found["told notice"], "closed");
    EXPECT_EQ(found["told slots"], "open");
    EXPECT_EQ(found["told pause menu"], "closed");
    EXPECT_EQ(found["after escape slots"], "closed");
    EXPECT_EQ(found["after escape title"], "open");
    EXPECT_EQ(found["after escape pause menu"], "closed") << "the slots' Escape is not the pause menu's";
    EXPECT_EQ(found["at the title pause menu"], "open");
}

// The pad walks the title's boards and a used slot's delete button with the pointer resting on
// the board it reaches: the next step starts from there, and the south button presses that board.
TEST_F(PauseMenuProgram, ThePadRestsThePointerOnEachTitleBoardAndOnADeleteButtonAndPressesIt) {
    {
        QuilSaveFile save;
        save.set_user_folder(user);
        ASSERT_EQ(save.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        ASSERT_TRUE(save.Commit());
        save.Close();
    }
    const std::string report = root + "/pad_boards_report.txt";
    constexpr int32_t kPad = 1, kSouth = 0, kUp = 11, kDown = 12, kLeft = 13;
    // The button of the scene's panel under the pointer, by the name the panel registered.
    auto note_pointer = [](const char* scene, std::vector<const char*> names, std::string when) {
        return [scene, names, when](QuilApplication& app, PauseScript& sc) {
            Scene* s = app.director.GetLiveScene(scene);
            auto* panel = s != nullptr ? static_cast<MenuPanel*>(s->first_of_type(MenuPanel::kTypeId)) : nullptr;
            auto* manager = s != nullptr ? static_cast<ButtonManager*>(s->first_of_type(ButtonManager::kTypeId)) : nullptr;
            Button* under = manager != nullptr ? manager->button_under_mouse(false, true) : nullptr;
            std::string found = under != nullptr ? "unnamed" : "none";
            for (const char* name : names)
                if (panel != nullptr && under != nullptr && panel->get_button(name, false) == under) found = name;
            sc.note(when, found);
        };
    };
    const std::vector<const char*> boards = {"btn_play", "btn_settings", "btn_quit", "btn_feedback"};
    const std::vector<const char*> slot_buttons = {"bounds0", "bounds1", "bounds2", "b0.terminate", "b1.terminate",
                                                   "b2.terminate"};
    auto wait = [](PauseScript& s, int steps) {
        for (int i = 0; i < steps; ++i) s.look([](QuilApplication&, PauseScript&) {});
    };
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        for (int i = 0; i < 4; ++i) {
            s.pad_button(kDown, kPad);
            s.look(note_pointer("MainMenu", boards, "down " + std::to_string(i)));
        }
        for (int i = 0; i < 3; ++i) {
            s.pad_button(kUp, kPad);
            s.look(note_pointer("MainMenu", boards, "up " + std::to_string(i)));
        }
        s.pad_button(kSouth, kPad);
        wait(s, 12);
        s.look([](QuilApplication& app, PauseScript& sc) {
            sc.note("slots", app.director.GetLiveScene("SaveSelectionScreen") != nullptr ? "open" : "closed");
        });
        // The pointer stays where the title left it, over the last slot: over to the first one.
        s.pad_button(kLeft, kPad);
        s.pad_button(kLeft, kPad);
        s.look(note_pointer("SaveSelectionScreen", slot_buttons, "slots first"));
        s.pad_button(kDown, kPad);
        s.look(note_pointer("SaveSelectionScreen", slot_buttons, "slots down"));
        s.pad_button(kSouth, kPad);
        wait(s, 6);
        s.look([](QuilApplication& app, PauseScript& sc) {
            sc.note("asked", app.director.GetLiveScene("YesNoPrompt") != nullptr ? "yes" : "no");
        });
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    const std::pair<const char*, const char*> rests[] = {
        {"down 0", "btn_play"}, {"down 1", "btn_settings"}, {"down 2", "btn_quit"}, {"down 3", "btn_feedback"},
        {"up 0", "btn_quit"},   {"up 1", "btn_settings"},   {"up 2", "btn_play"},   {"slots first", "bounds0"},
        {"slots down", "b0.terminate"}};
    for (const auto& [when, board] : rests) EXPECT_EQ(found[when], board) << when;
    EXPECT_EQ(found["slots"], "open") << "the south button on Play";
    EXPECT_EQ(found["asked"], "yes") << "the south button on the used slot's delete button";
}

// Escape opens the pause menu and its quit to the title restarts the game; a few frames pass.
void quit_to_the_title(PauseScript& s) {
    s.key(41);
    s.click("pb_menu");
    for (int i = 0; i < 12; ++i) s.look([](QuilApplication&, PauseScript&) {});
}

TEST_F(PauseMenuProgram, TheDevelopersStartOpensTheLauncherAndTheReturnToTheTitleCountsItAgain) {
    const std::string report = root + "/dev_start_report.txt";
    std::vector<std::string> args = kSmallWindowArgs;
    args.insert(args.end(), {"-dev_mode", "true"});
    auto note_start = [](const char* when) {
        return [when](QuilApplication& app, PauseScript& sc) {
            Scene* notice = app.director.GetLiveScene("Notice");
            auto* panel = notice != nullptr ? static_cast<MenuPanel*>(notice->first_of_type(MenuPanel::kTypeId)) : nullptr;
            Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
            auto* box = r != nullptr ? dynamic_cast<swf::DynamicTextBox*>(r->find_child("text")) : nullptr;
            sc.note(std::string(when) + " notice", box != nullptr ? wide_to_utf8(box->text) : "none");
            director::QuilDirector* d = director::QuilDirector::live(app.director);
            sc.note(std::string(when) + " launcher home", d != nullptr && d->dev_launcher_home ? "yes" : "no");
            sc.note(std::string(when) + " title", app.director.GetLiveScene("MainMenu") != nullptr ? "open" : "closed");
            sc.note(std::string(when) + " skip flag", skip_dev_launcher ? "set" : "clear");
            sc.note(std::string(when) + " notice scene", notice != nullptr ? std::to_string(notice->serial) : "none");
            Scene* house = app.director.GetLiveScene("House");
            sc.note(std::string(when) + " launcher",
                    house != nullptr && house->first_of_type(menus::HousePlaceholder::kTypeId) != nullptr ? "open" : "closed");
            sc.note(std::string(when) + " launcher scene", house != nullptr ? std::to_string(house->serial) : "none");
        };
    };
    EXPECT_EXIT(run_script(demo_folder(), xdg, args, [&](PauseScript& s) {
        s.look(note_start("first"));
        // As the launcher's own restart into the game would leave it.
        s.look([](QuilApplication&, PauseScript&) { skip_dev_launcher = true; });
        quit_to_the_title(s);
        s.look(note_start("after the restart"));
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["first notice"], "none");
    EXPECT_EQ(found["first launcher"], "open");
    EXPECT_EQ(found["first launcher home"], "yes");
    EXPECT_EQ(found["first title"], "closed");
    EXPECT_EQ(found["after the restart skip flag"], "clear");
    EXPECT_EQ(found["after the restart launcher"], "open");
    EXPECT_NE(found["after the restart launcher scene"], found["first launcher scene"]) << "the game was not set up again";
}

// Radio mode is a start of the whole game with the music visualiser in place of the intro: the
// base scene, the campaign director and the base's console commands are there, and the pause
// menu's return to the title restarts into the intro, as the mode holds for one run only.
TEST_F(PauseMenuProgram, RadioModeSetsTheGameUpAroundTheVisualiserAndTheReturnToTheTitleLeavesIt) {
    const std::string report = root + "/radio_report.txt";
    std::vector<std::string> args = kSmallWindowArgs;
    args.insert(args.end(), {"-radiomode", "true"});
    auto note_start = [](const char* when) {
        return [when](QuilApplication& app, PauseScript& sc) {
            const std::string w(when);
            Scene* test = app.director.GetLiveScene("Test");
            sc.note(w + " visualiser", test != nullptr && test->first_of_type(music::MusicVisualizer::kTypeId) != nullptr
                                           ? "open"
                                           : "closed");
            Scene* base = app.director.GetLiveScene("Base");
            sc.note(w + " base", base != nullptr && base->first_of_type(menus::GameBase::kTypeId) != nullptr ? "set up"
                                                                                                         : "missing");
            director::QuilDirector* d = director::QuilDirector::live(app.director);
            sc.note(w + " director", d == nullptr ? "none" : d->dev_launcher_home ? "launcher home" : "no launcher home");
            DebugConsole* console = program_test::live_console(app.director);
            bool reset = false;
            if (console != nullptr)
                for (const ConsoleCommand& c : console->commands) reset = reset || (c.name == "soft_reset" && c.live());
            sc.note(w + " soft_reset", reset ? "registered" : "missing");
            sc.note(w + " radio setting", app.settings.get_bool("radiomode", false, false) ? "on" : "off");
            Scene* cutscene = app.director.GetLiveScene("Cutscene");
            auto* intro = cutscene != nullptr ? static_cast<menus::SwfCutscene*>(cutscene->first_of_type(menus::SwfCutscene::kTypeId))
                                              : nullptr;
            sc.note(w + " intro", intro != nullptr && intro->name == "game_intro" ? "playing" : "none");
        };
    };
    EXPECT_EXIT(run_script(demo_folder(), xdg, args, [&](PauseScript& s) {
        s.look(note_start("first"));
        quit_to_the_title(s);
        s.look(note_start("after the restart"));
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["first visualiser"], "open");
    EXPECT_EQ(found["first base"], "set up");
    EXPECT_EQ(found["first director"], "launcher home");
    EXPECT_EQ(found["first soft_reset"], "registered");
    EXPECT_EQ(found["first radio setting"], "off") << "the next start is an ordinary one";
    EXPECT_EQ(found["first intro"], "none");
    EXPECT_EQ(found["after the restart visualiser"], "closed");
    EXPECT_EQ(found["after the restart base"], "set up");
    EXPECT_EQ(found["after the restart intro"], "playing");
    EXPECT_EQ(found["after the restart director"], "no launcher home");
    EXPECT_EQ(found.count("missing"), 0u) << found["missing"];
}

// What the completion hints show of a clip of the panel: its frame, or its label when it has one.
std::string hint_frame(QuilApplication& app, const std::string& path) {
    PauseMenu* m = PauseScript::menu(app);
    Renderer* r = m != nullptr && m->panel != nullptr ? m->panel->live_renderer() : nullptr;
    swf::DisplayObject* at = nullptr;
    size_t from = 0;
    while (r != nullptr && from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (at == nullptr) {
            at = r->find_child(name);
        } else {
            auto* container = dynamic_cast<swf::DisplayObjectContainer*>(at);
            at = container != nullptr ? container->getChildByName(name) : nullptr;
        }
        if (at == nullptr || slash == std::string::npos) break;
        from = slash + 1;
    }
    auto* clip = dynamic_cast<swf::MovieClip*>(at);
    if (clip == nullptr) return "none";
    if ((clip->display_flags & swf::kVisible) == 0) return "hidden";
    const std::string label = clip->currentLabel();
    return label.empty() ? std::to_string(clip->current_frame) : label;
}

// The pause panels of a campaign show its progress beside the sidebar: at home the unlocked
// classes' collars (the colourless one once it earned a checkmark), the house boss met and the
// map's open areas with their best results; on a run the collars of the cats that set out, dimmed
// for a class no cat still on the run wears, and the chapter the run is in.
TEST_F(PauseMenuProgram, ThePausePanelsOfACampaignShowItsCollarsHouseBossAndMap) {
    {
        QuilSaveFile save;
        save.set_user_folder(user);
        ASSERT_EQ(save.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        // Only the classes unlocked here, whatever locked content this process has read before.
        save.LoadLockedContent(RukObject::shared_null);
        save.UnlockClass("Colorless");
        save.UnlockClass("Mage");
        save.UnlockClass("Fighter");
        save.SaveUnlocks();
        save.CacheIntProperty("game_began", 1);
        save.CacheIntProperty("mapflag_AlleyUnlocked", 1);
        save.CacheIntProperty("mapflag_RooftopUnlocked", 1);
        save.CacheIntProperty("mapflag_DesertUnlocked", 1);
        ASSERT_TRUE(save.Commit());
        save.Close();
    }
    const std::string report = root + "/hints_report.txt";
    EXPECT_EXIT(run_script(demo_folder(), xdg, kSmallWindowArgs, [&](PauseScript& s) {
        // The slot chosen on the title; its progression records as the campaign has earned them.
        s.look([](QuilApplication& app, PauseScript&) {
            if (director::QuilDirector* placeholder = director::QuilDirector::live(app.director))
                placeholder->destroy_entity();
            director::QuilDirector* d = app.director.shared_scene->AddComponent<director::QuilDirector>(
                app.director.shared_scene->create_entity(), std::string("steamcampaign01.sav"));
            d->progression->completion_records = {{"any", "alley", {1, 2}, 1}, {"Colorless", "rooftop_boss", {0, -1}, 1}};
            d->progression->house_boss = "RatKing";
            // Past the tutorial: no guide takes the keys while the panels are looked at.
            d->save.CacheIntProperty("tutorial_skipped", 1);
            if (dialogue::Tutorial* guide = dialogue::campaign_guide(app.director)) guide->Dismiss();
        });
        s.key(41);
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            sc.note("house panel", m != nullptr ? m->current_panel : "no menu");
            for (const char* path : {"collars", "collars/collar0/collar", "collars/collar1/collar", "collars/collar2/collar",
                                     "map", "map/alley", "map/rooftop", "map/meadow", "map/alley/current", "RatKing"})
                sc.note(std::string("house ") + path, hint_frame(app, path));
            Button* collar = PauseScript::menu_button(app, "collar1");
            sc.note("house collar1 tooltip", collar != nullptr ? wide_to_utf8(collar->description) + " " + wide_to_utf8(collar->label) : "none");
        });
        s.key(41);
        // Out on a run: three cats set out, the fighter has left the party.
        s.look([](QuilApplication& app, PauseScript&) {
            director::QuilDirector* d = director::QuilDirector::live(app.director);
            d->save.SetIntProperty("on_adventure", 1);
            d->chapter_id = "rooftop";
            std::vector<int64_t> ids;
            for (const char* cls : {"Tank", "Fighter", "Druid"}) {
                cats::CatData* cat = d->cat_database->CreateCat(0);
                cat->class_name = cls;
                ids.push_back(cat->id);
            }
            d->starting_party = ids;
            d->party = {ids[0], ids[2]};
            d->act = 1;
        });
        s.key(41);
        s.look([](QuilApplication& app, PauseScript& sc) {
            PauseMenu* m = PauseScript::menu(app);
            sc.note("run panel", m != nullptr ? m->current_panel : "no menu");
            for (const char* path : {"collars", "collars/collar0/collar", "collars/collar1/collar", "collars/collar2/collar",
                                     "collars/collar0", "collars/collar1", "collars/collar2", "map/rooftop/current",
                                     "map/alley/current", "map/home/current"})
                sc.note(std::string("run ") + path, hint_frame(app, path));
        });
        s.key(41);
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    const std::pair<const char*, const char*> expected[] = {
        {"house panel", "pause_house"},
        // Mage and Fighter in the save's order, then the colourless collar for its checkmark.
        {"house collars", "2"},
        {"house collars/collar0/collar", "Mage"},
        {"house collars/collar1/collar", "Fighter"},
        {"house collars/collar2/collar", "Colorless"},
        {"house collar1 tooltip", "class_tooltip Fighter"},
        // The desert is open: the map's second frame; the alley's best result was 2.
        {"house map", "2"},
        {"house map/alley", "3"},
        {"house map/rooftop", "0"},
        {"house map/meadow", "hidden"},
        {"house map/alley/current", "hidden"},
        {"house RatKing", "undefeated"},
        {"run panel", "pause_adventure"},
        // Sorted: Druid, Fighter, Tank; the fighter's collar is dimmed.
        {"run collars", "2"},
        {"run collars/collar0/collar", "Druid"},
        {"run collars/collar1/collar", "Fighter"},
        {"run collars/collar2/collar", "Tank"},
        {"run collars/collar0", "0"},
        {"run collars/collar1", "1"},
        {"run collars/collar2", "0"},
        {"run map/rooftop/current", "0"},
        {"run map/alley/current", "hidden"},
        {"run map/home/current", "hidden"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(found[key], value) << key;
}

// A collar of the pause panel explains its class while the pointer rests on it: the class's name,
// what it is for and its stat changes, in a box drawn over the menu on the tooltip's own layer.
TEST_F(PauseMenuProgram, ACollarPointedAtExplainsItsClassInABoxOverTheMenu) {
    {
        QuilSaveFile save;
        save.set_user_folder(user);
        ASSERT_EQ(save.Open("steamcampaign01.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        // Only the classes unlocked here, whatever locked content this process has read before.
        save.LoadLockedContent(RukObject::shared_null);
        save.UnlockClass("Mage");
        save.UnlockClass("Fighter");
        save.SaveUnlocks();
        save.CacheIntProperty("game_began", 1);
        ASSERT_TRUE(save.Commit());
        save.Close();
    }
    const std::string report = root + "/collar_report.txt";
    const std::string shot = std::getenv("QUILL_COLLAR_SHOT") ? std::getenv("QUILL_COLLAR_SHOT") : root + "/collar.png";
    std::vector<std::string> args = kWindowArgs;
    for (const char* a : {"-use_device_cursors", "false", "-screenshot", shot.c_str(), "-screenshot_frame", "1000000"})
        args.emplace_back(a);
    EXPECT_EXIT(run_script(demo_folder(), xdg, args, [&](PauseScript& s) {
        s.look([](QuilApplication& app, PauseScript& sc) {
            // The pointer is where the script puts it, also for what hovers.
            set_input_devices(&sc.devices);
            if (director::QuilDirector* placeholder = director::QuilDirector::live(app.director))
                placeholder->destroy_entity();
            app.director.shared_scene->AddComponent<director::QuilDirector>(app.director.shared_scene->create_entity(),
                                                                            std::string("steamcampaign01.sav"));
        });
        s.key(41);
        s.look([](QuilApplication& app, PauseScript& sc) {
            battleui::ToolTip* tip = battleui::ToolTip::of(app.director);
            sc.note("before", tip != nullptr && tip->IsMainBoxVisible() ? "shown" : "none");
            PauseMenu* m = PauseScript::menu(app);
            sc.note("panel", m != nullptr ? m->current_panel : "no menu");
        });
        s.point_at("collar1");
        s.look([](QuilApplication& app, PauseScript& sc) {
            battleui::ToolTip* tip = battleui::ToolTip::of(app.director);
            if (tip == nullptr) {
                sc.note("tooltip", "none");
                return;
            }
            const Renderer* r = tip->main.renderer.get();
            sc.note("visible", tip->IsMainBoxVisible() ? "yes" : "no");
            sc.note("key", tip->main_key);
            sc.note("clip", r != nullptr ? r->clip_name : "none");
            sc.note("layer", r != nullptr && r->owning_scene() != nullptr ? r->owning_scene()->name : "none");
            for (const char* field : {"itemname", "desc"}) {
                auto it = tip->main.request.texts.find(field);
                std::string shown = it != tip->main.request.texts.end() ? wide_to_utf8(it->second) : "none";
                for (size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at))
                    shown.replace(at, 1, " / ");
                sc.note(field, shown);
            }
            PauseMenu* m = PauseScript::menu(app);
            const bool explained = m != nullptr && m->GetComponent<battleui::AbilityTooltip>() != nullptr;
            sc.note("menu explains", explained ? "yes" : "no");
            if (Button* b = PauseScript::menu_button(app, "collar1")) {
                const Vec2D at = b->center_position();
                sc.note("pointer", std::to_string(int(at.x)) + " " + std::to_string(int(at.y)));
            }
        });
        // The picture ends the program.
        s.look([&shot](QuilApplication& app, PauseScript& sc) {
            sc.write_report();
            app.screenshot_path = shot;
            app.screenshot_frame = app.frames_presented + 1;
        });
    }, report), ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    ASSERT_EQ(found["done"], "yes");
    const std::pair<const char*, const char*> expected[] = {
        {"before", "none"},
        {"panel", "pause_house"},
        {"visible", "yes"},
        {"key", "class_Fighter"},
        {"clip", "InventoryTooltip"},
        {"layer", "ToolTip"},
        {"itemname", "Fighter"},
        {"desc", "Takes the blows in front and deals them back. / +1 [img:str], +1 [img:con], -1 [img:int]"},
        {"menu explains", "yes"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(found[key], value) << key;
    // The picture (the window is the virtual screen): the box's dark board above the pointer,
    // where the menu's own art is lighter.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    ASSERT_EQ(w, 1280);
    const auto at = [&](double x, double y) {
        const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    int x = -1, y = -1;
    std::istringstream(found["pointer"]) >> x >> y;
    ASSERT_TRUE(x >= 100 && x < w && y >= 40 && y < h) << found["pointer"];
    const std::array<int, 3> board = at(x - 100, y - 40);
    const std::array<int, 3> want = {0x1f, 0x16, 0x29};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(board[i], want[i], 30) << "the box's board at " << x << " " << y;
    stbi_image_free(pixels);
}

}  // namespace pause_program_test
}  // namespace brennic
