// The game as its own start-up leaves it, on the demo data: the program runs in a child process
// and, inside its loop, reports what the start-up made and what the running game does with it
// (the listener, a button's sound in the mixer, a placed sound panned, the particle scripts, the
// console command and the script function, a tool window drawn by the render pass, the cursor);
// the picture of its window is read back by the test.
#include <gtest/gtest.h>

#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/backend/NullAudioBackend.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugDisplay.h"
#include "engine/DebugTools/IMGUISceneBase.h"
#include "engine/debugtools/ToolScreen.h"
#include "engine/Startup/CursorState.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "game/app/ProgramRun.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/view/menus/Menus.h"
#include "util/text/StringsDatabase.h"
#include "game/view/particles/GameParticleScripts.h"

using namespace brennic::cats;
using namespace brennic::characters;
using namespace brennic::particles;

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::read_report;
using program_test::read_text;
using program_test::run_program;

// A stand-in of the particle test scene (the class name goes with its id) with one window of a
// colour nothing else on the title screen has, at a fixed place of the 1280 x 720 interface screen.
class ParticleTest : public DeriveComponentWithBoilerplate<ParticleTest, IMGUISceneBase, 1407> {
public:
    void init() {
        test::add_tool_screen(*this);
        init_imgui();
    }
    void build_gui() override {
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1, 0, 1, 1));
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_NoTitleBar);
        ImGui::End();
        ImGui::PopStyleColor();
    }
};

// The first component of the class in any scene, in the director's order.
template <class T> T* first_in_any_scene(Director& d) {
    for (Scene* s : d.scenes)
        if (Component* c = s->first_of_type(T::kTypeId))
            return static_cast<T*>(c);
    return nullptr;
}

// What the child finds, by name: "ok", or what it saw instead. A check never reached says so.
class Probe {
public:
    explicit Probe(std::string report_path) : report_path_(std::move(report_path)) {
        for (const char* name : kChecks)
            results_[name] = "not reached";
    }
    static constexpr const char* kChecks[] = {"listener",      "button sound in the mixer", "placed sound panned",
                                              "particle scripts", "console command",        "script function",
                                              "cursor",           "content",                "title boards"};

    // Counted from the first pass, as the probe's frames are.
    static constexpr int64_t kScreenshotFrame = 40;
    static constexpr int64_t kLastWatchedFrame = 600;

    NullAudioBackend* mixer = nullptr;

    // Called at every event pass of the running game. Frames count from the first pass: the
    // loading frames before it are as many as the loading takes on this machine.
    void on_pass(QuilApplication& app) {
        if (first_pass_frame_ < 0) {
            first_pass_frame_ = app.frames_presented;
            // The picture, which ends the run, is taken after the report is written: a machine
            // that presents more loading frames (a faster driver, a slower load) than the probe's
            // thirty frames leave room for would otherwise end the run before the report.
            app.screenshot_frame = first_pass_frame_ + kLastWatchedFrame + kScreenshotFrame;
        }
        const int64_t frame = app.frames_presented - first_pass_frame_;
        if (frame == last_frame_)
            return;
        last_frame_ = frame;
        // The checks begin once the intro has led to the title and the fade from its black is over:
        // the picture taken at their end must show the title at its own colours.
        Scene* fades = app.director.GetLiveScene("Transition");
        const bool fading = fades != nullptr && fades->first_of_type(Transition::kTypeId) != nullptr;
        if (set_up_frame_ < 0 && last_frame_ >= 3 && app.director.GetLiveScene("MainMenu") != nullptr &&
            app.director.GetLiveScene("Cutscene") == nullptr && !fading) {
            set_up_frame_ = last_frame_;
            app.screenshot_frame = app.frames_presented + kLastWatchedFrame + kScreenshotFrame;
            set_up(app);
        } else if (set_up_frame_ >= 0 && last_frame_ > set_up_frame_ && !written_) {
            watch();
            // A sound reaches its voice through the audio thread, which a loaded machine may
            // run late: the watch goes on until every check has its answer or a long while
            // has passed, and the picture waits for the report.
            if (all_ok() || last_frame_ - set_up_frame_ >= kLastWatchedFrame) {
                write();
                written_ = true;
                app.screenshot_frame = app.frames_presented + 10;
            }
        }
    }

private:
    void set_up(QuilApplication& app) {
        Director& d = app.director;
        AudioCore* core = first_in_any_scene<AudioCore>(d);
        if (core == nullptr) {
            results_["listener"] = "no audio core";
            return;
        }
        core_ = core;
        auto* listener = static_cast<AudioListener*>(d.shared_scene->first_of_type(AudioListener::kTypeId));
        results_["listener"] = listener == nullptr ? "none in the shared scene"
                               : listener->spatial ? "places the sounds of every scene"
                                                   : "ok";

        using Factory = void (*)(ParticleSystem*, const RukObject&);
        const Factory* factory = particle_script_factory().target<Factory>();
        results_["particle scripts"] =
            factory != nullptr && *factory == &create_game_particle_script ? "ok" : "the engine's factory";

        // The content was loaded into the director's context, frozen, and is what the rules read
        // on the main thread.
        const ContentDatabase* content = d.context.content.get();
        const CatContent* cats = content != nullptr ? content->get<CatContent>() : nullptr;
        results_["content"] = content == nullptr                                 ? "none in the director's context"
                              : !content->frozen()                               ? "not frozen"
                              : cats == nullptr || content->get<CharacterContent>() == nullptr ? "tables missing"
                              : &cat_content() != cats                           ? "the rules read other content"
                              : cat_content().classes.child_count() == 0           ? "no classes loaded"
                                                                                 : "ok";

        auto* console = first_in_any_scene<DebugConsole>(d);
        if (console == nullptr) {
            results_["console command"] = "no console";
        } else {
            console->execute("soundevent_debug all");
            const int all = core->event_debug;
            console->execute("soundevent_debug off");
            results_["console command"] = all == 2 && core->event_debug == 0
                                              ? "ok"
                                              : "modes " + std::to_string(all) + ", " + std::to_string(core->event_debug);
        }

        Cursor* cursor = Cursor::instance();
        if (cursor == nullptr)
            results_["cursor"] = "none";
        else if (cursor->scene != d.GetScene("Transition"))
            results_["cursor"] = "not in the scene \"Transition\"";
        else if (app.cursor->current_mode() != kCursorGpu && app.cursor->current_mode() != kCursorLatched)
            results_["cursor"] = "mode " + std::to_string(app.cursor->current_mode());
        else
            results_["cursor"] = "ok";

        // The title screen's own boards are buttons, in the scene of the main menu.
        Scene* base = d.GetScene("MainMenu");
        Renderer* title = nullptr;
        if (base != nullptr)
            for (Component* c : base->components_by_type[Renderer::kTypeId])
                if (static_cast<Renderer*>(c)->clip_name == "TitleScreen")
                    title = static_cast<Renderer*>(c);
        if (title == nullptr) {
            results_["button sound in the mixer"] = "no title screen";
        } else {
            auto* panel = title->entity->GetComponent<MenuPanel>();
            std::string boards = panel == nullptr ? "no panel on the title" : "ok";
            for (const char* board : {"btn_play", "btn_settings", "btn_quit", "btn_feedback"})
                if (panel != nullptr && panel->get_button(board, false) == nullptr) boards = std::string(board) + " is no button";
            // Each board hovered, pressed and clicked asks for its style's sound, which the
            // interface's sounds hold.
            if (Button* play = panel != nullptr ? panel->get_button("btn_play", false) : nullptr)
                for (const char* suffix : {"_Hover", "_Press", "_Click"})
                    if (core->FindSoundEvent(play->style + suffix) == nullptr) boards = "no sound " + play->style + suffix;
            results_["title boards"] = boards;
            // The meow board is clicked: it leads to no other screen, so the picture below keeps
            // the title (play would swipe to the save slots over the tool window).
            button_ = PooledHandle<Button>(panel != nullptr ? panel->get_button("btn_feedback", false) : nullptr);
            if (Button* b = button_.get())
                b->click(true);
            results_["button sound in the mixer"] = "no sound";
            // A frame script of the title asks for a sound by name.
            std::vector<Param> args{Param("GenericButton_Hover")};
            swf::ScriptBindings::global().call("PlaySound", args, title->get_movieclip());
            script_source_ = PooledHandle<AudioSource>(title->entity->GetComponent<AudioSource>());
            results_["script function"] = script_source_.valid() ? "no sound" : "no source on the title";
        }

        // A battle-like scene with its own ear at the origin and a hit five units to its right.
        Scene* world = d.CreateScene("Probe3D");
        Entity* ear = world->create_entity();
        world->AddComponent<Transform>(ear);
        world->AddComponent<AudioListener>(ear);
        Entity* hit = world->create_entity();
        world->AddComponent<Transform>(hit)->position = {5.0, 0.0, 0.0};
        placed_ = PooledHandle<AudioSource>(world->AddComponent<AudioSource>(hit));
        results_["placed sound panned"] = placed_.get()->PlaySoundNow("DamageHealthMed", 1, 1, true) < 0 ? "refused" : "not panned";

        Scene* tools = d.CreateScene("Tools");
        tools->AddComponent<ParticleTest>(tools->create_entity());
    }

    // The sound of a source that has reached the mixer: a voice that runs, fed into the bus of
    // the channel of its event.
    std::string heard(AudioSource* source, const std::string& data_path, const std::string& channel) {
        if (source == nullptr)
            return "no source";
        for (PlayingSound* s : source->sounds) {
            if (s == nullptr || s->data == nullptr || s->data->path != data_path)
                continue;
            if (s->voice == nullptr)
                return "waiting for its voice";
            if (!mixer->voice_running(s->voice))
                return "voice not running";
            if (mixer->voice_output(s->voice) != core_->channel(channel).bus->voice)
                return "voice not on the bus of " + channel;
            return "ok";
        }
        return "no sound";
    }

    void watch() {
        if (core_ == nullptr)
            return;
        if (results_["button sound in the mixer"] != "ok")
            if (Button* b = button_.get())
                results_["button sound in the mixer"] =
                    heard(b->GetComponent<AudioSource>(), "audio/ui/click.wav", "UISFX_main");
        if (results_["script function"] != "ok")
            results_["script function"] = heard(script_source_.get(), "audio/ui/tick.wav", "UISFX_main");
        if (AudioSource* s = placed_.get(); s != nullptr && !s->sounds.empty()) {
            const double pan = s->sounds[0]->pan;
            // To the listener's right: panned right.
            results_["placed sound panned"] = pan > 0.5 ? "ok" : "pan " + std::to_string(pan);
        }
    }

    bool all_ok() const {
        for (const auto& [name, result] : results_)
            if (result != "ok") return false;
        return true;
    }

    void write() {
        std::ofstream out(report_path_);
        for (const auto& [name, result] : results_)
            out << name << ": " << result << "\n";
    }

    std::string report_path_;
    std::map<std::string, std::string> results_;
    int64_t first_pass_frame_ = -1;
    int64_t last_frame_ = -1;
    int64_t set_up_frame_ = -1;
    bool written_ = false;
    AudioCore* core_ = nullptr;
    PooledHandle<Button> button_;
    PooledHandle<AudioSource> script_source_;
    PooledHandle<AudioSource> placed_;
};

class GameStartUp : public ProgramRun {};

TEST_F(GameStartUp, TheStartedGameSoundsDrawsItsToolsAndItsCursor) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/report.txt";
    const std::string shot = root + "/shot.png";
    EXPECT_EXIT(run_program(demo, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-use_device_cursors", "false", "-screenshot", shot,
                             // Until the probe sets it from the first pass.
                             "-screenshot_frame", "1000000"},
                            1000,
                            [report](QuilApplication& app) {
                                static Probe probe(report);
                                // The game's own mixer, in memory: nothing plays out or ends on
                                // its own while the probe looks.
                                AudioEngine::backend_factory() = [] {
                                    auto b = std::make_unique<NullAudioBackend>();
                                    probe.mixer = b.get();
                                    return std::unique_ptr<AudioBackend>(std::move(b));
                                };
                                auto pass = app.event_source;
                                app.event_source = [&app, pass](PlatformEvent& e) {
                                    probe.on_pass(app);
                                    return pass(e);
                                };
                            }),
                ::testing::ExitedWithCode(0), "");

    std::map<std::string, std::string> found = read_report(report);
    for (const char* name : Probe::kChecks)
        EXPECT_EQ(found[name], "ok") << name;

    // The tool window is in the picture of the window, where the interface screen puts it (at
    // half size: the window is 640 x 360), and the title screen around it.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    ASSERT_EQ(w, 640);
    const std::array<int, 3> inside = at(150, 100);
    EXPECT_TRUE(inside[0] > 200 && inside[1] < 80 && inside[2] > 200)
        << "window colour " << inside[0] << " " << inside[1] << " " << inside[2];
    const std::array<int, 3> outside = at(400, 300);
    EXPECT_FALSE(outside[0] > 200 && outside[1] < 80 && outside[2] > 200) << "the window stays in its place";
    stbi_image_free(pixels);
}

// Every passive class the demo's data names: the keys of each "passives" object of its ruk
// files (a cat passive's, an item's, an item set's, a buff's, a character's, a mutation's).
std::set<std::string> passive_classes_the_demo_names(const std::string& demo) {
    std::set<std::string> names;
    auto walk = [&names](auto&& self, const RukObject& node) -> void {
        for (const RukObject& c : node.children) {
            if (c.name == "passives" && c.type == RukObject::Type::Object)
                for (const RukObject& entry : c.children) names.insert(entry.name);
            if (c.is_container()) self(self, c);
        }
    };
    for (const auto& file : std::filesystem::recursive_directory_iterator(demo + "/data"))
        if (file.path().extension() == ".ruk") walk(walk, RukObject::load_from_text(read_text(file.path().string())));
    return names;
}

// The running game's own start-up installs the makers of passives by name: on a character of its
// developer battle every passive class and status class there is so far is built by its name,
// through the same attach the cat slots, items and elite buffs use, and abilities reach them too;
// so is every class the demo's data names.
TEST_F(GameStartUp, TheRunningGameBuildsEveryPassiveClassByTheNameDataGivesIt) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string report = root + "/passives.txt";
    const std::set<std::string> data_names = passive_classes_the_demo_names(demo);
    ASSERT_TRUE(data_names.count("TintItem") && data_names.count("AddStrength")) << "the walk finds the data's names";
    EXPECT_EXIT(run_program(demo, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-testscene", "battle"},
                            30,
                            [report, data_names](QuilApplication& app) {
                                auto pass = app.event_source;
                                app.event_source = [&app, pass, report, data_names](PlatformEvent& e) {
                                    static bool done = false;
                                    Character* c = nullptr;
                                    for (Scene* s : app.director.scenes)
                                        if (!c && !s->destroy_requested)
                                            c = static_cast<Character*>(s->first_of_type(Character::kTypeId));
                                    if (!done && c) {
                                        done = true;
                                        static const RukObject one = RukObject::load_from_text("stacks 1");
                                        // A class may end its bearer as it arrives (a bomb in the
                                        // battle's rain is defused): the next goes on a fighter
                                        // still standing.
                                        auto standing = [&app, &c]() -> Character* {
                                            if (c != nullptr && !c->dead && !c->destroyed) return c;
                                            c = nullptr;
                                            for (Scene* s : app.director.scenes)
                                                if (ComponentTypeList* list = !s->destroy_requested ? s->type_list(Character::kTypeId) : nullptr)
                                                    for (Component* item : *list)
                                                        if (auto* f = static_cast<Character*>(item); !c && f && !f->dead && !f->destroyed) c = f;
                                            return c;
                                        };
                                        std::ofstream out(report);
                                        for (std::string_view name : passives::buildable_passive_names()) {
                                            Character* bearer = standing();
                                            passives::Passive* p = bearer ? attach_passive(std::string(name), bearer, one, false) : nullptr;
                                            // A status of a base class may stack onto an instance of a class derived from it.
                                            out << name << ": " << (p && p->IsA(std::string(name)) ? "ok" : "missing") << "\n";
                                        }
                                        for (const std::string& name : data_names) {
                                            Character* bearer = standing();
                                            passives::Passive* p = bearer ? attach_passive(name, bearer, one, false) : nullptr;
                                            out << "data " << name << ": " << (p && p->IsA(name) ? "ok" : "missing") << "\n";
                                        }
                                        out << "abilities: " << (abilities::passive_links().attach_passive_by_name ? "ok" : "missing") << "\n";
                                    }
                                    return pass(e);
                                };
                            }),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    std::vector<std::string_view> names = passives::buildable_passive_names();
    for (std::string_view must : {"TintItem", "Buddy", "TunnelVision", "Bleed", "Lifesteal", "Exhaustion"})
        EXPECT_NE(std::find(names.begin(), names.end(), must), names.end()) << must;
    names.push_back("abilities");
    for (std::string_view name : names) EXPECT_EQ(found[std::string(name)], "ok") << name;
    for (const std::string& name : data_names) EXPECT_EQ(found["data " + name], "ok") << name;
}


// A copy of the demo with one file of injuries that does not parse: the game starts, and at the title a
// notice says there was one content problem and where it is listed; the console holds it and the
// debug overlay lists it, naming the file, as the log does.
TEST_F(GameStartUp, TheTitleCountsTheContentProblemsAndTheOverlayAndConsoleListThem) {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
    const std::string copy = root + "/demo";
    const std::string report = root + "/notice.txt";
    if (!child) {
        std::filesystem::copy(demo, copy, std::filesystem::copy_options::recursive);
        std::ofstream(copy + "/data/injuries.ruk", std::ios::trunc) << "str { id 0 stats [ str -1 }\n";
    }
    EXPECT_EXIT(run_program(copy, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360"}, 1500,
                            [report](QuilApplication& app) {
                                auto pass = app.event_source;
                                app.event_source = [&app, pass, report](PlatformEvent& e) {
                                    static int title_frames = 0;
                                    Director& d = app.director;
                                    Scene* title = d.GetLiveScene("MainMenu");
                                    auto* menu = title ? static_cast<menus::MainMenu*>(title->first_of_type(menus::MainMenu::kTypeId)) : nullptr;
                                    // A few steps at the title, so that the overlay shows a step's lines.
                                    if (menu != nullptr && menu->panel != nullptr && ++title_frames == 5) {
                                        std::ofstream out(report);
                                        Renderer* r = menu->panel->live_renderer();
                                        auto* box = r ? dynamic_cast<swf::DynamicTextBox*>(r->find_child("content_notice")) : nullptr;
                                        out << "notice: " << (box ? wide_to_utf8(box->text) : std::string("no field")) << "\n";
                                        auto* display = first_in_any_scene<DebugDisplay>(d);
                                        std::string shown = display ? display->shown_text : std::string("no overlay");
                                        std::replace(shown.begin(), shown.end(), '\n', '|');
                                        out << "overlay: " << shown << "\n";
                                        auto* console = first_in_any_scene<DebugConsole>(d);
                                        int listed = 0;
                                        if (console)
                                            for (const std::string& line : console->output)
                                                if (line.find("data/injuries.ruk") != std::string::npos) ++listed;
                                        out << "console lines: " << listed << "\n";
                                        app.running = false;
                                    }
                                    return pass(e);
                                };
                            }),
                ::testing::ExitedWithCode(0), "");
    std::map<std::string, std::string> found = read_report(report);
    EXPECT_EQ(found["notice"], "1 content problem: listed in logs/debug.log and in the console");
    EXPECT_EQ(found["console lines"], "1");
    const std::string overlay = found["overlay"];
    EXPECT_NE(overlay.find("content problems: 1|"), std::string::npos) << overlay;
    EXPECT_NE(overlay.find("data/injuries.ruk"), std::string::npos) << overlay;
    EXPECT_NE(read_text(user + "logs/debug.log").find("data/injuries.ruk"), std::string::npos);
}

}  // namespace
}  // namespace brennic
