// The developer launcher's test scenes in the running game: the program starts on the demo's data
// with "dev_mode" on, a scripted player at the desk clicks the launcher's entry with the mouse and
// plays the scene with the keyboard and the mouse; the child writes what it found to a report and
// a picture of its window, which the test reads.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugDisplay.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/events/EventOutcomes.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/debug/AnimationTest.h"
#include "game/view/debug/EventDebugger.h"
#include "game/view/events/WorldEvent.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/cats/RagdollTest.h"
#include "game/view/cats/TrailerCatCycler.h"
#include "util/ruk/RukObject.h"
#include "tests/common/WarningCapture.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/ClassChooser.h"
#include "game/view/cats/BreedingTest.h"
#include "game/view/cats/SingingCatTest.h"
#include "game/view/dialogue/DialogTest.h"
#include "game/view/effects/ShaderTest.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/MusicVisualizer.h"
#include "game/view/menus/IntroSequence.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/particles/ParticleEditor.h"
#include "game/view/shops/ShopScene.h"
#include "game/view/house/FurnitureEditorScreen.h"
#include "game/view/music/QuilsicController.h"
#include "game/rules/characters/Character.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/view/menus/SwfShapeDisplayer.h"
#include "game/view/menus/WordWrapTest.h"
#include "game/view/minigames/Fishing.h"
#include "game/view/minigames/Minecart.h"
#include "tests/game/app/DeskDevices.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ScriptedPlayer.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::program_test {
namespace {

// What the scripted player does once the entry's scene is open: one step every few frames.
struct Player;
using Step = std::function<void(QuilApplication&, Player&)>;

struct Player {
    Player(std::string file, std::string button_name, std::vector<Step> scene_steps)
        : path(std::move(file)), button(std::move(button_name)), steps(std::move(scene_steps)) {}
    std::string path, button;
    std::vector<Step> steps;
    // Run on every pass with nothing queued, for a pointer that follows something moving.
    Step each_pass;
    std::map<std::string, std::string> found;
    std::deque<PlatformEvent> queued;
    int64_t wait_until = 0;
    // Frames between two steps; a step that waits for something in the scene may shorten it.
    int64_t step_pause = 12;
    size_t step = 0;
    bool clicked = false, done = false;

    void note(const std::string& name, const std::string& value) {
        found[name] = value;
        std::ofstream out(path);
        for (const auto& [k, v] : found) out << k << ": " << v << "\n";
    }
    void idle(int passes) {
        for (int i = 0; i < passes; ++i) queued.push_back(PlatformEvent{});
    }
    void mouse(bool down) {
        PlatformEvent e;
        e.type = down ? PlatformEventType::MouseButtonDown : PlatformEventType::MouseButtonUp;
        e.button = 1;
        queued.push_back(e);
        idle(6);
    }
    void key(int32_t scancode, bool down) {
        PlatformEvent e;
        e.type = down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        e.scancode = scancode;
        queued.push_back(e);
        idle(6);
    }
    void tap(int32_t scancode) {
        key(scancode, true);
        key(scancode, false);
    }
    static void point(QuilApplication& app, double x, double y) {
        if (auto* q = static_cast<app::QuilControls*>(app.director.shared_scene->first_of_type(app::QuilControls::kTypeId)))
            q->warp_mouse(x, y);
    }

    void on_pass(QuilApplication& app) {
        const int64_t frame = app.frames_presented;
        if (each_pass && clicked && !done) each_pass(app, *this);
        if (frame < wait_until || done) return;
        if (!clicked) {
            Scene* house = app.director.GetLiveScene("House");
            auto* launcher = house != nullptr ? house->first_of_type(menus::HousePlaceholder::kTypeId) : nullptr;
            auto* h = static_cast<menus::HousePlaceholder*>(launcher);
            Button* b = h != nullptr && h->panel != nullptr ? h->panel->get_button(button, false) : nullptr;
            if (b == nullptr || frame < 30) return;
            const Vec2D at = b->center_position();
            point(app, at.x, at.y);
            idle(4);
            mouse(true);
            mouse(false);
            clicked = true;
            wait_until = frame + 30;
            return;
        }
        if (step < steps.size()) {
            steps[step++](app, *this);
            wait_until = frame + step_pause;
            return;
        }
        app.screenshot_frame = frame + 1;
        note("done", "yes");
        done = true;
    }
};

// The overlay's lines of the last step.
std::string overlay_text(QuilApplication& app) {
    for (Scene* s : app.director.scenes)
        if (Component* c = s->first_of_type(DebugDisplay::kTypeId)) return static_cast<DebugDisplay*>(c)->shown_text;
    return "";
}

template <class T> T* live(QuilApplication& app, const char* scene) {
    Scene* s = app.director.GetLiveScene(scene);
    return s != nullptr ? static_cast<T*>(s->first_of_type(T::kTypeId)) : nullptr;
}

// The window a run draws in. The software renderer of the test machines fills every pixel of
// every frame, and a run's frames are most of its time: a run whose checks read no point of its
// picture draws a window of a sixteenth of the pixels, unless a developer names a file for the
// picture to look at.
struct WindowSize {
    const char* width;
    const char* height;
};
constexpr WindowSize kFullWindow{"1280", "720"}, kSmallWindow{"320", "180"};
WindowSize small_unless_shown(const char* shot_variable) { return std::getenv(shot_variable) ? kFullWindow : kSmallWindow; }

class DevTestScenesProgram : public ProgramRun {
protected:
    // Runs the game, clicks the entry, plays the steps; the report's lines by name, and the picture.
    std::map<std::string, std::string> play(const std::string& entry, std::vector<Step> steps, const std::string& shot,
                                            int frames = 6000, Step each_pass = {}, WindowSize window = kFullWindow) {
        const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
        const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
        const std::string report = root + "/" + entry + ".txt";
        EXPECT_EXIT(run_program(demo, xdg,
                                {"-screen_mode", "windowed", "-window__width", window.width, "-window_height", window.height,
                                 "-use_device_cursors", "false", "-dev_mode", "true", "-debug_text_visible", "true",
                                 "-screenshot", shot, "-screenshot_frame", "1000000"},
                                frames,
                                [&](QuilApplication& app) {
                                    static Player player(report, entry, std::move(steps));
                                    player.each_pass = each_pass;
                                    feed_scripted_player(app, player, [](QuilApplication& a) {
                                        return player.done && a.frames_presented > a.screenshot_frame + 5;
                                    });
                                    // The player steers what moves and clicks a few frames
                                    // after pointing, at the same steps on a loaded machine.
                                    app.event_source = [&app, fed = app.event_source](PlatformEvent& e) {
                                        one_fixed_step_this_frame(app);
                                        return fed(e);
                                    };
                                }),
                    ::testing::ExitedWithCode(0), "");
        return read_report(report);
    }
    std::string shot_path(const char* env, const std::string& name) const {
        return std::getenv(env) ? std::getenv(env) : root + "/" + name + ".png";
    }
};

struct Picture {
    explicit Picture(const std::string& path) { pixels = stbi_load(path.c_str(), &w, &h, &n, 3); }
    ~Picture() { stbi_image_free(pixels); }
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
        return {p[0], p[1], p[2]};
    }
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = nullptr;
};

constexpr int32_t kRight = 79, kLeft = 80, kTab = 43, kEquals = 46, kMinus = 45, kR = 21, kSpace = 44, kDown = 81;

// A step repeated every frame until `ready` holds; the step after it waits `then` frames.
Step until_ready(std::function<bool(QuilApplication&, Player&)> ready, int64_t then = 12) {
    return [ready, then](QuilApplication& app, Player& p) {
        p.step_pause = 1;
        if (!ready(app, p)) --p.step;
        else p.step_pause = then;
    };
}

// A click of the mouse put at a point of the screen.
Step click_at(double x, double y) {
    return [x, y](QuilApplication& app, Player& p) {
        Player::point(app, x, y);
        p.idle(4);
        p.mouse(true);
        p.mouse(false);
    };
}

// The art finder over the game's own art: the arrows, zoom and Tab as a player presses them, its
// lines on the overlay, and the view cleared to its pink behind the shape.
TEST_F(DevTestScenesProgram, TheProblemArtFinderStepsThroughTheGamesShapes) {
    const std::string shot = shot_path("QUILL_ARTFINDER_SHOT", "artfinder");
    std::map<std::string, std::string> found = play(
        "problemart",
        {[](QuilApplication& app, Player& p) {
             auto* v = live<menus::SwfShapeDisplayer>(app, "ArtTests");
             p.note("opened", v != nullptr ? "yes" : "no");
             if (v == nullptr) return;
             size_t unreduced = 0;
             for (const menus::ShapeEntry& e : v->entries) unreduced += e.unoptimized_shape != nullptr;
             p.note("shapes", std::to_string(v->entries.size()));
             p.note("unreduced", std::to_string(unreduced));
             p.note("launcher", app.director.GetLiveScene("House") != nullptr ? "open" : "gone");
             p.tap(kLeft);
             p.tap(kRight);
             p.tap(kRight);
         },
         [](QuilApplication& app, Player& p) {
             auto* v = live<menus::SwfShapeDisplayer>(app, "ArtTests");
             if (v == nullptr) return;
             p.note("index", std::to_string(v->current_index));
             p.tap(kEquals);
             p.tap(kEquals);
             p.tap(kMinus);
             p.tap(kTab);
         },
         [](QuilApplication& app, Player& p) {
             auto* v = live<menus::SwfShapeDisplayer>(app, "ArtTests");
             if (v == nullptr) return;
             p.note("zoom", std::to_string(v->renderer->transform->scale.x));
             p.note("optimized", v->show_optimized ? "yes" : "no");
             const std::string text = overlay_text(app);
             p.note("sort line", text.find("SORT BY: Skipped Points (numbers to change)\n") != std::string::npos ? "yes" : "no");
             p.note("hint line", text.find("\n(Press F2 to view wireframes, +/- to zoom)\n") != std::string::npos ? "yes" : "no");
             p.note("shown line", text.find("DISPLAYING: Unoptimized Shape (tab to change)") != std::string::npos ? "yes" : "no");
             // Small in the middle of the view for the picture.
             for (int i = 0; i < 5; ++i) p.tap(kMinus);
         }},
        shot);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["opened"], "yes");
    EXPECT_EQ(found["launcher"], "gone");
    EXPECT_GT(std::stoi(found["shapes"]), 100);
    EXPECT_EQ(found["unreduced"], found["shapes"]) << "every file of the game read again";
    EXPECT_EQ(found["index"], "2");
    EXPECT_EQ(found["zoom"], "1.500000");
    EXPECT_EQ(found["optimized"], "no");
    EXPECT_EQ(found["sort line"], "yes");
    EXPECT_EQ(found["hint line"], "yes");
    EXPECT_EQ(found["shown line"], "yes");
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
    ASSERT_EQ(pic.w, 1280);
    // The clear colour (1, 0.8, 1) beside the shape, as the film look's warm tint leaves it: red
    // and blue well above green, where the game's art around it is cream or darker.
    const std::array<int, 3> clear = pic.at(1100, 560);
    EXPECT_TRUE(clear[0] > clear[1] + 20 && clear[2] > clear[1] + 10) << clear[0] << " " << clear[1] << " " << clear[2];
}

// The animation tester from its launcher entry: ten cats of the rig on the alley's board; the item,
// face and frame keys as a developer presses them, its console commands, and the limbs' flat
// colours, read on the overlay and in the picture.
TEST_F(DevTestScenesProgram, TheAnimationTesterStepsTheCatsThroughTheirFramesAndLooks) {
    const std::string shot = shot_path("QUILL_ANITEST_SHOT", "anitest");
    constexpr int32_t kH = 11, kF = 9, kL = 15, k3 = 32, kZero = 39;
    auto tester = [](QuilApplication& app) { return live<debug::AnimationTest>(app, "AniTests"); };
    auto live_cats = [](debug::AnimationTest* t) {
        int n = 0;
        ComponentListRef<cats::CatParts> all = t->GetSceneComponents<cats::CatParts>();
        for (uint32_t i = 0; i < all.size(); ++i) n += all[i] != nullptr && !all[i]->destroyed && !all[i]->entity->being_destroyed;
        return n;
    };
    auto console = [](QuilApplication& app) {
        for (Scene* s : app.director.scenes)
            if (Component* c = s->first_of_type(DebugConsole::kTypeId)) return static_cast<DebugConsole*>(c);
        return static_cast<DebugConsole*>(nullptr);
    };
    std::map<std::string, std::string> found = play(
        "anitests",
        {[&](QuilApplication& app, Player& p) {
             debug::AnimationTest* t = tester(app);
             p.note("opened", t != nullptr ? "yes" : "no");
             p.note("launcher", app.director.GetLiveScene("House") != nullptr ? "open" : "gone");
             if (t == nullptr) return;
             p.note("cats", std::to_string(live_cats(t)));
             p.note("labels", std::to_string(t->animation_names.size()));
             p.note("hats", std::to_string(t->head_item_count));
             const std::string text = overlay_text(app);
             const std::vector<std::string>& faces = cats::cat_face_table().names;
             p.note("start face", faces.size() > 1 && text.find("\nFace: " + faces[1] + "\n") != std::string::npos ? "second" : text);
             p.note("start items", text.find("\nHat: 0\nNeck: 0\nMask: 0\nWeapon: 0\n") != std::string::npos ? "none" : text);
             // Round every face to the first.
             for (size_t i = 1; i < faces.size(); ++i) p.tap(kF);
             p.note("faces", std::to_string(faces.size()));
             p.tap(kH);
             p.tap(kH);
             p.tap(kRight);
         },
         [&](QuilApplication& app, Player& p) {
             debug::AnimationTest* t = tester(app);
             if (t == nullptr) return;
             const std::string text = overlay_text(app);
             p.note("hat line", text.find("\nHat: 2\n") != std::string::npos ? "2" : text);
             const std::vector<std::string>& faces = cats::cat_face_table().names;
             p.note("face after the last", !faces.empty() && text.find("\nFace: " + faces[0] + "\n") != std::string::npos ? "first" : text);
             ComponentListRef<cats::CatParts> all = t->GetSceneComponents<cats::CatParts>();
             int worn = 0, labelled = 0;
             for (uint32_t i = 0; i < all.size(); ++i) {
                 worn += all[i]->visuals.entry(cats::kPartHeadItem).frame == 1;
                 swf::MovieClip* clip = debug::cat_clip(*all[i]);
                 labelled += clip != nullptr && !clip->currentLabel().empty() && !clip->playing();
             }
             p.note("wearing hat 1", std::to_string(worn));
             p.note("on a label", std::to_string(labelled));
             // Seven cats, the highest digit of the step winning over 0; then the flat limbs.
             p.key(kZero, true);
             p.key(k3 + 4, true);
             p.key(kZero, false);
             p.key(k3 + 4, false);
             p.tap(kL);
         },
         [&](QuilApplication& app, Player& p) {
             debug::AnimationTest* t = tester(app);
             if (t == nullptr) return;
             p.note("respawned", std::to_string(live_cats(t)));
             ComponentListRef<cats::CatParts> all = t->GetSceneComponents<cats::CatParts>();
             int kept_hat = 0;
             for (uint32_t i = 0; i < all.size(); ++i)
                 kept_hat += !all[i]->destroyed && !all[i]->entity->being_destroyed && all[i]->visuals.entry(cats::kPartHeadItem).frame == 1;
             p.note("new cats wearing hat 1", std::to_string(kept_hat));
             const std::string text = overlay_text(app);
             p.note("legend", text.find("Weapon: 0\nRight Arm: Blue\nRight Leg: Red\nRight Ear: White\nLeft Arm:  Yellow\n"
                                        "Left Leg:  Green\nLeft Ear:  Black\n") != std::string::npos ? "shown" : text);
             DebugConsole* c = console(app);
             if (c == nullptr) return;
             // The console's answer is the line before its own "Executed" line.
             const auto answer = [c] { return c->output.size() >= 2 ? c->output[c->output.size() - 2] : std::string(); };
             c->execute("go 4");
             c->execute("lookup IDL");
             p.note("lookup", answer());
             c->execute("movieclip NoSuchClip");
             p.note("no clip", answer());
             p.note("scene", std::to_string(t->scene->serial));
         },
         [&](QuilApplication& app, Player& p) {
             const std::string text = overlay_text(app);
             const size_t at = text.find("Animation: ");
             p.note("go line", at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at));
             debug::AnimationTest* t = tester(app);
             p.note("same scene", t != nullptr && std::to_string(t->scene->serial) == p.found["scene"] ? "yes" : "no");
         }},
        shot);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["opened"], "yes");
    EXPECT_EQ(found["launcher"], "gone");
    EXPECT_EQ(found["cats"], "10");
    EXPECT_GT(std::stoi(found["labels"]), 1) << "the rig's labelled animations";
    EXPECT_GT(std::stoi(found["hats"]), 1);
    EXPECT_EQ(found["start face"], "second");
    EXPECT_EQ(found["start items"], "none");
    EXPECT_EQ(found["hat line"], "2");
    EXPECT_GT(std::stoi(found["faces"]), 2);
    EXPECT_EQ(found["face after the last"], "first");
    EXPECT_EQ(found["wearing hat 1"], "10");
    EXPECT_EQ(found["on a label"], "10") << "every cat stopped on a labelled frame";
    EXPECT_EQ(found["respawned"], "7");
    EXPECT_EQ(found["new cats wearing hat 1"], "7") << "the chosen hat stays on the new cats";
    EXPECT_EQ(found["legend"], "shown");
    EXPECT_EQ(found["go line"].rfind("Animation: 5 (", 0), 0u) << found["go line"];
    EXPECT_EQ(found["no clip"], "No movieclip with linkage: NoSuchClip");
    EXPECT_EQ(found["same scene"], "yes");
    EXPECT_EQ(found["lookup"], "idle, idleF, idleMageF, idleB, idleMageB")
        << "any case of the piece, the rig's labels holding it (its poses facing front and back, a class's own)";
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
    ASSERT_EQ(pic.w, 1280);
    // The left limbs in flat yellow and green, colours the rig's own palette gives no part (its
    // arms and legs drawn without the palette show red and blue), over the whole picture.
    int yellow = 0, green = 0;
    for (int y = 0; y < pic.h; y += 2)
        for (int x = 0; x < pic.w; x += 2) {
            const std::array<int, 3> c = pic.at(x, y);
            yellow += c[0] > 200 && c[1] > 200 && c[2] < 50;
            green += c[1] > 180 && c[0] < 50 && c[2] < 50;
        }
    EXPECT_GT(yellow, 40) << "left arms in yellow";
    EXPECT_GT(green, 10) << "left legs in green";
}

// The trailer's cat in the event art: one event animation three seconds in; R makes a new cat in
// a new scene, 1 a plain one.
TEST_F(DevTestScenesProgram, TheTrailerCatsShowANewCatOnEachRestartKey) {
    const std::string shot = shot_path("QUILL_TRAILER_SHOT", "trailer");
    std::vector<Step> steps;
    steps.push_back([](QuilApplication& app, Player& p) {
        auto* c = live<cats::TrailerCatCycler>(app, "Test");
        p.note("opened", c != nullptr ? "yes" : "no");
        p.note("at once", c != nullptr && !c->played.empty() ? "played" : "waits");
    });
    // The animation's three seconds are the game's time, which a fast frame rate spreads over
    // more frames: wait for it rather than for a count of frames.
    steps.push_back(until_ready([](QuilApplication& app, Player&) {
        auto* c = live<cats::TrailerCatCycler>(app, "Test");
        return c == nullptr || !c->played.empty() || c->countdown <= 0;
    }));
    steps.push_back([](QuilApplication& app, Player& p) {
        auto* c = live<cats::TrailerCatCycler>(app, "Test");
        p.note("played", c != nullptr && !c->played.empty() ? "yes" : "no");
        p.note("first scene", c != nullptr ? std::to_string(c->scene->serial) : "none");
        // Names come from a short list and may repeat; the draw's seed does not.
        p.note("first cat", c != nullptr ? wide_to_utf8(c->cat.name) + " " + std::to_string(c->cat.seed) : "none");
        p.tap(30);
    });
    steps.push_back([](QuilApplication& app, Player& p) {
        auto* c = live<cats::TrailerCatCycler>(app, "Test");
        p.note("second scene", c != nullptr ? std::to_string(c->scene->serial) : "none");
        p.note("second cat", c != nullptr ? wide_to_utf8(c->cat.name) + " " + std::to_string(c->cat.seed) : "none");
        p.note("mode", std::to_string(cats::trailer_mode));
        p.note("second played", c != nullptr && c->played.empty() ? "not yet" : "already");
        p.tap(kR);
    });
    steps.push_back([](QuilApplication& app, Player& p) {
        p.note("final mode", std::to_string(cats::trailer_mode));
        int cyclers = 0;
        for (Scene* s : app.director.scenes)
            if (!s->destroy_requested && s->first_of_type(cats::TrailerCatCycler::kTypeId) != nullptr) ++cyclers;
        p.note("cyclers", std::to_string(cyclers));
    });
    std::map<std::string, std::string> found = play("trailercats", std::move(steps), shot);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["opened"], "yes");
    EXPECT_EQ(found["at once"], "waits");
    EXPECT_EQ(found["played"], "yes");
    EXPECT_NE(found["second scene"], found["first scene"]);
    EXPECT_NE(found["second cat"], found["first cat"]);
    EXPECT_EQ(found["mode"], "1");
    EXPECT_EQ(found["second played"], "not yet");
    EXPECT_EQ(found["final mode"], "0");
    EXPECT_EQ(found["cyclers"], "1") << "each earlier scene went";
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
    // Not the unset backdrop's near black: a place's sky above the cat.
    const std::array<int, 3> sky = pic.at(200, 250);
    EXPECT_GT(sky[0] + sky[1] + sky[2], 3 * 0x20) << sky[0] << " " << sky[1] << " " << sky[2];
}

// A trailer cat that gets a class gets one the class data defines, however few it has; with
// none of the trailer's classes defined the cat stays Colorless.
TEST(TrailerCats, ACatIsOnlyGivenAClassTheClassDataDefines) {
    struct Case {
        const char* classes;  // the class data
        std::set<std::string> allowed;
    };
    const Case cases[] = {
        {"Colorless { } Fighter { } Druid { }", {"Colorless", "Fighter", "Druid"}},
        {"Colorless { } Jester { }", {"Colorless", "Jester"}},
        {"Colorless { }", {"Colorless"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classes);
        auto data = std::make_shared<cats::CatContent>();
        data->classes = RukObject::load_from_text(c.classes);
        cats::set_cat_content(data);
        const test::WarningCapture no_art;  // the cats are made without the trailer's art
        Director director;
        Scene* scene = director.CreateScene("Test");
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            auto* cycler = scene->AddComponent<cats::TrailerCatCycler>(scene->create_entity());
            ASSERT_NE(cycler, nullptr);
            seen.insert(cycler->cat.class_name);
        }
        for (const std::string& name : seen) EXPECT_EQ(c.allowed.count(name), 1u) << name << " has no definition";
        EXPECT_EQ(seen.size(), c.allowed.size()) << "every defined class turns up";
        director.destroy_all();
        cats::set_cat_content(nullptr);
    }
}

// The word-wrap test's boxes show their texts; R reads the tables again and builds them anew.
TEST_F(DevTestScenesProgram, TheWordWrapTestShowsItsTextsAndRebuildsThemOnR) {
    const std::string shot = shot_path("QUILL_WORDWRAP_SHOT", "wordwrap");
    auto sample = [](QuilApplication& app) {
        auto* t = live<menus::WordWrapTest>(app, "Test");
        Renderer* r = t != nullptr ? t->GetComponent<Renderer>() : nullptr;
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child("WORDWRAP_SAMPLE")) : nullptr;
        return box != nullptr ? wide_to_utf8(box->text) : std::string("no box");
    };
    std::map<std::string, std::string> found = play(
        "texttester",
        {[sample](QuilApplication& app, Player& p) {
             p.note("before", sample(app));
             p.tap(kR);
         },
         [sample](QuilApplication& app, Player& p) { p.note("after", sample(app)); }},
        shot, 6000, {}, small_unless_shown("QUILL_WORDWRAP_SHOT"));
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["before"].rfind("The alley cats gather", 0), 0u) << found["before"];
    EXPECT_EQ(found["after"], found["before"]);
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
}

// The test house through the launcher: the four strays its save asks for wait by the door of the
// house as it opens, as a new day's would, and the slot keeps them.
TEST_F(DevTestScenesProgram, TheHouseTestOpensWithTheStraysOfTheDayByTheDoor) {
    const std::string shot = shot_path("QUILL_HOUSETEST_SHOT", "housetest");
    auto look = [](QuilApplication& app, Player& p) {
        house::House* home = live<house::House>(app, "House");
        director::QuilDirector* campaign = director::QuilDirector::live(app.director);
        if (home == nullptr || campaign == nullptr) {
            p.note("house", "none");
            return;
        }
        p.note("house", "open");
        p.note("slot", campaign->save.slot_name());
        ComponentListRef<house::HouseCat> cats = home->GetSceneComponents<house::HouseCat>();
        std::string row;
        for (uint32_t k = 0; k < cats.size(); ++k) {
            const house::HouseCat* cat = cats[k];
            if (cat == nullptr) continue;
            const bool known = campaign->cat_database != nullptr && campaign->cat_database->GetCat(cat->cat_id) != nullptr;
            row += std::to_string(std::lround(cat->position().x - home->stray_spawn.x)) + (known ? " " : "? ");
        }
        p.note("strays from the door", row);
        p.note("strays asked for tomorrow", std::to_string(campaign->save.GetIntProperty("min_strays_tomorrow", 0)));
        house::HouseDay saved;
        p.note("kept in the slot", house::load_house_day(*campaign, saved) ? std::to_string(saved.cats.size()) : "unreadable");
    };
    auto wait = [](QuilApplication&, Player& p) { p.idle(30); };
    std::map<std::string, std::string> found = play("housetest", {wait, wait, look}, shot, 6000, {}, small_unless_shown("QUILL_HOUSETEST_SHOT"));
    ASSERT_EQ(found["done"], "yes");
    ASSERT_EQ(found["house"], "open");
    EXPECT_EQ(found["slot"], menus::HousePlaceholder::kTestSave);
    EXPECT_EQ(found["strays from the door"], "0 1 2 3 ") << "four new cats in a row from the stray spot";
    EXPECT_EQ(found["strays asked for tomorrow"], "1");
    EXPECT_EQ(found["kept in the slot"], "4");
}

// The ragdoll test: the mouse held down on the screen hangs the cat there in its ragdoll pose;
// let go, it stands again.
TEST_F(DevTestScenesProgram, TheRagdollTestHangsTheCatAtTheMouse) {
    const std::string shot = shot_path("QUILL_RAGDOLL_SHOT", "ragdoll");
    std::map<std::string, std::string> found = play(
        "ragdolltest",
        {[](QuilApplication& app, Player& p) {
             auto* r = live<cats::RagdollTest>(app, "Test");
             p.note("opened", r != nullptr ? "yes" : "no");
             Player::point(app, 900, 200);
             p.idle(4);
             p.mouse(true);
             p.mouse(false);
         },
         [](QuilApplication& app, Player& p) {
             auto* r = live<cats::RagdollTest>(app, "Test");
             Renderer* cat = r != nullptr && r->cat_transform != nullptr ? r->cat_transform->GetComponent<Renderer>() : nullptr;
             p.note("let go frame", cat != nullptr && cat->get_movieclip() ? std::to_string(cat->get_movieclip()->current_frame) : "none");
             Player::point(app, 900, 200);
             p.idle(4);
             PlatformEvent e;
             e.type = PlatformEventType::MouseButtonDown;
             e.button = 1;
             p.queued.push_back(e);
             p.idle(20);
         },
         [](QuilApplication& app, Player& p) {
             auto* r = live<cats::RagdollTest>(app, "Test");
             Renderer* cat = r != nullptr && r->cat_transform != nullptr ? r->cat_transform->GetComponent<Renderer>() : nullptr;
             p.note("held label", cat != nullptr && cat->get_movieclip() ? cat->get_movieclip()->currentLabel() : "none");
             Camera* camera = r != nullptr ? r->FindSceneComponent<Camera>() : nullptr;
             const Vec2D mouse = camera != nullptr ? camera->mouse_position() : Vec2D{};
             const bool at_mouse = r != nullptr && r->cat_transform != nullptr &&
                                   std::abs(r->cat_transform->position.x - mouse.x) < 1e-6 &&
                                   std::abs(r->cat_transform->position.y - (mouse.y - 0.5)) < 1e-6;
             p.note("at mouse", at_mouse ? "yes" : "no");
             auto* rag = cat != nullptr ? cat->GetComponent<CatRagdoll>() : nullptr;
             p.note("ragdoll", rag != nullptr && rag->active ? "hanging" : "not hanging");
             p.note("right of centre", r != nullptr && r->cat_transform != nullptr && r->cat_transform->position.x > 5 ? "yes" : "no");
         }},
        shot, 6000, {}, small_unless_shown("QUILL_RAGDOLL_SHOT"));
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["opened"], "yes");
    EXPECT_EQ(found["let go frame"], "0");
    EXPECT_EQ(found["held label"], "ragdoll");
    EXPECT_EQ(found["at mouse"], "yes");
    EXPECT_EQ(found["ragdoll"], "hanging") << "the pose's markers build the skeleton";
    EXPECT_EQ(found["right of centre"], "yes");
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
}

// The fishing minigame: a click sends the cat from the shore into the pool, the pointer put on the
// big fish draws it there, with a click to dash at it when near; a fish touched by the mouth is
// held there and weighs the cat down; the pointer then leads the cat up out of the water, and
// falling back in it treads water with its catch, for good. R builds a fresh game in a new scene
// with the same input. The pool is drawn afresh in every game, so a dive that ends without a
// catch (the air ran out, or a jellyfish stung the fish loose) is played again after R, up to
// four games. The game runs one fixed step a frame, as for every launcher scene here, so that
// the player steers, and the picture is taken, at the same steps on a loaded machine.
TEST_F(DevTestScenesProgram, TheFishingCatCatchesAFishCarriesItOutOfThePoolAndRestartsOnR) {
    const std::string shot = shot_path("QUILL_FISHING_SHOT", "fishing");
    using minigames::AttachedFish;
    using minigames::FishingCat;
    using minigames::FishingFishBase;
    using minigames::FishingMinigameScene;
    // The virtual screen's point of a world point, through the game's camera (30 pixels a unit,
    // zoomed out by its scale, y up).
    auto on_screen = [](const FishingMinigameScene& game, Vec2D world) {
        const Transform& t = *game.camera->transform;
        const double px = FishingMinigameScene::kPixelsPerUnit;
        return Vec2D{640.0 + (world.x - t.position.x) * px / t.scale.x, 360.0 - (world.y - t.position.y) * px / t.scale.y};
    };
    // The minigame reads the pointer through its own control set: every set of the shared scene
    // is put on the point, as the system's mouse would be.
    auto point = [](QuilApplication& app, Vec2D at) {
        if (ComponentTypeList* sets = app.director.shared_scene->type_list(ControlSet::kTypeId))
            for (Component* c : sets->items) static_cast<ControlSet*>(c)->warp_mouse(at.x, at.y);
    };
    auto held = [](QuilApplication& app) {
        std::vector<AttachedFish*> out;
        Scene* s = app.director.GetLiveScene("MiniGame");
        if (ComponentTypeList* l = s != nullptr ? s->type_list(AttachedFish::kTypeId) : nullptr)
            for (Component* c : l->items)
                if (!c->destroyed) out.push_back(static_cast<AttachedFish*>(c));
        return out;
    };
    // What the player does every frame of a dive: hunt the big fish (whichever fish the mouth
    // meets is a catch), dash at it from close by when heading its way; with a catch, swim
    // straight up and out. A dive that ended without one is started again with R and a click.
    static int games = 1;
    static int64_t restart_at = 0;
    static int64_t caught_at = 0;
    auto play_dive = [held, on_screen, point](QuilApplication& app, Player& p) {
        auto* game = live<FishingMinigameScene>(app, "MiniGame");
        auto* cat = live<FishingCat>(app, "MiniGame");
        if (game == nullptr || game->camera == nullptr || cat == nullptr || p.found.count("ended") != 0) return;
        if (app.frames_presented < restart_at) return;
        const std::vector<AttachedFish*> caught = held(app);
        if (cat->surfaced || cat->drowned) {
            if (cat->surfaced && !caught.empty()) {
                p.note("ended", "surfaced");
                p.note("held after", std::to_string(caught.size()));
                p.note("mass after", std::to_string(cat->mass));
                return;
            }
            if (games >= 4) {
                p.note("ended", cat->drowned ? "drowned" : "surfaced");
                return;
            }
            ++games;
            p.tap(kR);
            Player::point(app, 640, 500);
            p.idle(30);
            p.mouse(true);
            p.mouse(false);
            restart_at = app.frames_presented + 60;
            return;
        }
        if (!cat->started || cat->in_air) return;
        if (p.found.count("swimming") == 0) p.note("swimming", "yes");
        if (cat->air_meter != nullptr && p.found.count("meter") == 0) p.note("meter", "yes");
        const Vec2D at{cat->transform->position.x, cat->transform->position.y};
        if (!caught.empty()) {
            if (p.found.count("caught") == 0) {
                FishingFishBase* fish = nullptr;
                for (Component* c : caught.front()->entity->components)
                    if (c != nullptr && c->has_type(FishingFishBase::kTypeId)) fish = static_cast<FishingFishBase*>(c);
                const minigames::FishingMouth mouth = cat->GetMouthAttachPoint();
                p.note("caught", std::to_string(caught.size()));
                p.note("caught in game", std::to_string(games));
                p.note("big one", fish != nullptr && fish->has_type(minigames::FishingFish_Big::kTypeId) ? "yes" : "no");
                p.note("held still", fish != nullptr && !fish->enabled ? "yes" : "no");
                p.note("held in front", fish != nullptr && fish->renderer != nullptr && fish->renderer->layer == minigames::kFishingCaughtLayer ? "yes" : "no");
                p.note("mouth gap", fish != nullptr ? std::to_string(std::hypot(fish->transform->position.x - mouth.x, fish->transform->position.y - mouth.y)) : "none");
                caught_at = app.frames_presented;
            }
            // The cat weighs what it holds at the start of its own update, which may come after
            // the catch in the same step or a frame later.
            if (p.found.count("mass") == 0 && (cat->mass > 1.0 || app.frames_presented > caught_at + 30)) {
                p.note("mass", std::to_string(cat->mass));
                // On a slow machine a second fish may meet the mouth before the first weighing,
                // so every fish held counts.
                double held_weight = 0.0;
                for (AttachedFish* a : caught)
                    for (Component* c : a->entity->components)
                        if (c != nullptr && c->has_type(FishingFishBase::kTypeId)) held_weight += static_cast<FishingFishBase*>(c)->weight;
                p.note("weighed with", std::to_string(caught.size()));
                p.note("held weight", std::to_string(held_weight));
            }
            point(app, on_screen(*game, {at.x, game->water_level + 4.0}));
            return;
        }
        auto* fish = live<minigames::FishingFish_Big>(app, "MiniGame");
        if (fish == nullptr || fish->transform == nullptr || !fish->enabled) return;
        const Vec2D to{fish->transform->position.x - at.x, fish->transform->position.y - at.y};
        point(app, on_screen(*game, {fish->transform->position.x, std::min(fish->transform->position.y, game->water_level - 1.5)}));
        const double apart = std::hypot(to.x, to.y);
        const double heading = apart > 0.0 ? (to.x * cat->facing.x + to.y * cat->facing.y) / apart : 0.0;
        if (cat->dash_state == 0 && apart < 4.5 && heading > 0.9 && cat->air > 1.0) {
            p.mouse(true);
            p.mouse(false);
        }
    };
    std::vector<Step> steps;
    steps.push_back([](QuilApplication& app, Player& p) {
        auto* game = live<FishingMinigameScene>(app, "MiniGame");
        auto* cat = live<FishingCat>(app, "MiniGame");
        p.note("opened", game != nullptr && cat != nullptr ? "yes" : "no");
        p.note("launcher", app.director.GetLiveScene("House") != nullptr ? "open" : "gone");
        p.note("waits", cat != nullptr && !cat->started ? "yes" : "no");
        Player::point(app, 640, 500);
        p.idle(4);
        p.mouse(true);
        p.mouse(false);
    });
    steps.push_back(until_ready([](QuilApplication&, Player& p) { return p.found.count("ended") != 0; }, 60));
    steps.push_back([held](QuilApplication& app, Player& p) {
        auto* cat = live<FishingCat>(app, "MiniGame");
        auto* game = live<FishingMinigameScene>(app, "MiniGame");
        p.note("still surfaced", cat != nullptr && cat->surfaced ? "yes" : "no");
        p.note("held a second later", std::to_string(held(app).size()));
        p.note("first scene", game != nullptr ? std::to_string(game->owning_scene()->serial) : "none");
        p.tap(kR);
    });
    steps.push_back([](QuilApplication& app, Player& p) {
        auto* game = live<FishingMinigameScene>(app, "MiniGame");
        auto* cat = live<FishingCat>(app, "MiniGame");
        p.note("second scene", game != nullptr ? std::to_string(game->owning_scene()->serial) : "none");
        p.note("fresh cat", cat != nullptr && !cat->started && !cat->surfaced && cat->mass == 1.0 ? "yes" : "no");
        int games_open = 0;
        for (Scene* s : app.director.scenes)
            if (!s->destroy_requested && s->first_of_type(FishingMinigameScene::kTypeId) != nullptr) ++games_open;
        p.note("games", std::to_string(games_open));
        ComponentTypeList* inputs = app.director.shared_scene->type_list(minigames::FishingInput::kTypeId);
        p.note("inputs", std::to_string(inputs != nullptr ? inputs->items.size() : 0));
    });
    std::map<std::string, std::string> found = play("fishing", std::move(steps), shot, 12000, play_dive);
    std::string seen;
    for (const auto& [k, v] : found) seen += k + ": " + v + "\n";
    SCOPED_TRACE(seen);
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["opened"], "yes");
    EXPECT_EQ(found["launcher"], "gone");
    EXPECT_EQ(found["waits"], "yes");
    EXPECT_EQ(found["swimming"], "yes") << "the click sent the cat into the pool";
    EXPECT_EQ(found["meter"], "yes");
    // The catch: held still at the mouth, drawn in front of the cat, and the cat is heavier.
    ASSERT_EQ(found["ended"], "surfaced");
    EXPECT_EQ(found["held still"], "yes");
    EXPECT_EQ(found["held in front"], "yes");
    EXPECT_LT(std::stod(found["mouth gap"]), 0.05);
    EXPECT_GE(std::stoi(found["weighed with"]), 1);
    EXPECT_NEAR(std::stod(found["mass"]), 1.0 + std::stod(found["held weight"]), 1e-5);
    // Out of the water and back in, the cat keeps what it carries, and the game is over.
    EXPECT_GE(std::stoi(found["held after"]), 1);
    EXPECT_GT(std::stod(found["mass after"]), 1.0);
    EXPECT_EQ(found["still surfaced"], "yes");
    EXPECT_EQ(found["held a second later"], found["held after"]);
    EXPECT_NE(found["second scene"], found["first scene"]);
    EXPECT_EQ(found["fresh cat"], "yes");
    EXPECT_EQ(found["games"], "1");
    EXPECT_EQ(found["inputs"], "1") << "the restart reuses the shared input";
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
    // The pool's deep water, blue over red, across the view below its middle: most of a line
    // right of the shore, since a fish or a jellyfish may swim over any one point of it.
    int blue = 0, points = 0;
    std::string colours;
    for (int x = 200; x < 1240; x += 8, ++points) {
        const std::array<int, 3> at = pic.at(x, 600);
        if (at[2] > at[0] + 20) ++blue;
        else colours += std::to_string(x) + ": " + std::to_string(at[0]) + " " + std::to_string(at[1]) + " " + std::to_string(at[2]) + "\n";
    }
    EXPECT_GT(blue, points * 3 / 4) << colours;
}

// The minecart minigame from its launcher button: the cart jumps the first rock with down and
// jump held as a player would press them, the overlay's "score" line reads 1, and the next rock,
// not jumped, ends the run in a new scene with the best score kept. The game runs one fixed step
// a frame, as for every launcher scene here, so that the jump lands where it is pressed however
// loaded the machine is.
TEST_F(DevTestScenesProgram, TheMinecartJumpsARockScoresAndACrashStartsAgain) {
    const std::string shot = shot_path("QUILL_MINECART_SHOT", "minecart");
    auto run = [](QuilApplication& app) { return live<minigames::MinecartScene>(app, minigames::kMinecartSceneName); };
    auto player_x = [run](QuilApplication& app) {
        minigames::MinecartScene* m = run(app);
        auto* p = m != nullptr ? m->FindSceneComponent<minigames::MinecartPlayer>() : nullptr;
        return p != nullptr && p->transform != nullptr ? p->transform->position.x : -1.0;
    };
    static minigames::MinecartScene* first = nullptr;
    std::vector<Step> steps;
    steps.push_back([run](QuilApplication& app, Player& p) {
        first = run(app);
        p.note("opened", first != nullptr ? "yes" : "no");
        p.note("launcher", app.director.GetLiveScene("House") != nullptr ? "open" : "gone");
        p.note("campaign", director::QuilDirector::live(app.director) != nullptr ? "kept" : "dropped");
        PlatformEvent down;
        down.type = PlatformEventType::KeyDown;
        down.scancode = kDown;
        p.queued.push_back(down);
    });
    // Jump is pressed here and read by the step after, with down still held.
    steps.push_back(until_ready([player_x](QuilApplication& app, Player& p) {
        if (player_x(app) < 27.4) return false;
        PlatformEvent jump;
        jump.type = PlatformEventType::KeyDown;
        jump.scancode = kSpace;
        p.queued.push_back(jump);
        return true;
    }));
    steps.push_back([](QuilApplication&, Player& p) {
        p.key(kSpace, false);
        p.key(kDown, false);
    });
    steps.push_back(until_ready([player_x, run](QuilApplication& app, Player& p) {
        if (player_x(app) < 31.0 && run(app) == first) return false;
        p.note("score line", overlay_text(app).find("score: 1\nhighscore: 0") != std::string::npos ? "yes" : "no");
        p.note("passed the rock", run(app) == first ? "yes" : "no");
        return true;
    }));
    steps.push_back(until_ready([run](QuilApplication& app, Player&) { return run(app) != first; }));
    steps.push_back([run](QuilApplication& app, Player& p) {
        minigames::MinecartScene* now = run(app);
        p.note("rebuilt", now != nullptr && now != first ? "yes" : "no");
        p.note("new score", now != nullptr ? std::to_string(now->score) : "none");
        p.note("highscore", std::to_string(minigames::minecart_highscore));
        int runs = 0;
        for (Scene* s : app.director.scenes) runs += s->name == minigames::kMinecartSceneName;
        p.note("runs", std::to_string(runs));
    });
    // Far enough into the new run for the picture to hold the first rock ahead.
    steps.push_back(until_ready([player_x](QuilApplication& app, Player&) { return player_x(app) >= 23.0; }));
    std::map<std::string, std::string> found = play("minecarts", std::move(steps), shot, 6000, {}, small_unless_shown("QUILL_MINECART_SHOT"));
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["opened"], "yes");
    EXPECT_EQ(found["launcher"], "gone");
    EXPECT_EQ(found["campaign"], "dropped");
    EXPECT_EQ(found["passed the rock"], "yes");
    EXPECT_EQ(found["score line"], "yes");
    EXPECT_EQ(found["rebuilt"], "yes");
    EXPECT_EQ(found["new score"], "0");
    EXPECT_EQ(found["highscore"], "1");
    EXPECT_EQ(found["runs"], "1");
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
}

// The world-event debugger from its launcher button: the adventure opens on the developer's road
// of events with the "Event Debug" window over the map. An event and an outcome chosen in its two
// lists with the mouse are what the next event node plays: the chosen event, rolled as the chosen
// side; afterwards both lists show random again.
TEST_F(DevTestScenesProgram, TheEventDebuggerChoosesTheEventAndTheOutcomeTheMapPlaysNext) {
    const std::string shot = shot_path("QUILL_EVENTDEBUG_SHOT", "eventdebug");
    auto debugger = [](QuilApplication& app) { return live<debug::DebugMapUI>(app, "DebugMapUI"); };
    auto event = [](QuilApplication& app) { return live<events::WorldEvent>(app, "Event"); };
    std::vector<Step> steps;
    steps.push_back(until_ready([debugger](QuilApplication& app, Player& p) {
        Scene* map = app.director.GetLiveScene("Map");
        if (map == nullptr || map->inactive || debugger(app) == nullptr) return false;
        p.note("launcher", app.director.GetLiveScene("House") != nullptr ? "open" : "gone");
        p.note("names", std::to_string(debugger(app)->event_names.size()));
        return true;
    }, 30));
    // The window's first list and its fifth entry (the fourth event by name, an event without a
    // choice of cat whose options all have a bad side), then the second list and its fourth entry.
    steps.push_back(click_at(108, 96));
    steps.push_back(click_at(110, 184));
    steps.push_back(click_at(108, 119));
    steps.push_back(click_at(110, 190));
    steps.push_back([debugger](QuilApplication& app, Player& p) {
        debug::DebugMapUI* ui = debugger(app);
        p.note("chosen", ui != nullptr ? ui->forced_event : "none");
        p.note("fourth name", ui != nullptr && ui->event_names.size() > 3 ? ui->event_names[3] : "none");
        p.note("chosen outcome", ui != nullptr ? ui->forced_outcome : "none");
        p.note("stored", app.director.context.settings->get_string("eventdebug_force_event", "", false));
    });
    // The road's first node after the gate.
    steps.push_back(click_at(250, 400));
    steps.push_back(until_ready([event](QuilApplication& app, Player& p) {
        events::WorldEvent* e = event(app);
        if (e == nullptr) return false;
        p.note("played", e->run.event_name);
        p.note("forced result", std::to_string(e->run.forced_result));
        p.note("forced reward", e->run.context.forced_reward);
        return true;
    }, 30));
    steps.push_back([debugger](QuilApplication& app, Player& p) {
        debug::DebugMapUI* ui = debugger(app);
        p.note("event after", ui != nullptr ? ui->forced_event : "none");
        click_at(820, 560)(app, p);
    });
    steps.push_back(
        until_ready([event](QuilApplication& app, Player&) { return event(app) != nullptr && event(app)->choices_shown; }, 30));
    steps.push_back(click_at(820, 380));
    steps.push_back(until_ready([event, debugger](QuilApplication& app, Player& p) {
        events::WorldEvent* e = event(app);
        if (e == nullptr || e->headline.empty()) return false;
        p.note("result", std::to_string(e->run.context.result));
        p.note("outcome after", debugger(app) != nullptr ? debugger(app)->forced_outcome : "none");
        return true;
    }, 30));
    std::map<std::string, std::string> found = play("eventdebug", std::move(steps), shot, 6000, {}, small_unless_shown("QUILL_EVENTDEBUG_SHOT"));
    ASSERT_EQ(found["done"], "yes");
    EXPECT_EQ(found["launcher"], "gone");
    EXPECT_GT(std::stoi(found["names"]), 10);
    EXPECT_EQ(found["chosen"], found["fourth name"]);
    EXPECT_EQ(found["chosen outcome"], "bad - common");
    EXPECT_EQ(found["stored"], found["chosen"]);
    EXPECT_EQ(found["played"], found["chosen"]);
    EXPECT_EQ(found["forced result"], std::to_string(events::kResultFail));
    EXPECT_EQ(found["forced reward"], "bad");
    EXPECT_EQ(found["event after"], "force event");
    EXPECT_EQ(found["result"], std::to_string(events::kResultFail));
    EXPECT_EQ(found["outcome after"], "force outcome");
    Picture pic(shot);
    ASSERT_NE(pic.pixels, nullptr) << shot;
}

// A launcher entry clicked with the mouse in the running game: the scene it opens, the screen
// in it, and whether the launcher goes or stays behind.
struct EntryCase {
    const char* entry;
    const char* scene;
    uint32_t type;
    const char* launcher;
};

class LauncherEntriesProgram : public DevTestScenesProgram {
protected:
    // Each entry in a game of its own: the scene and its screen open, no notice; a battle is
    // also reported with its level, its cats and its music.
    void open_each(const std::vector<EntryCase>& cases) {
        using Case = EntryCase;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entry);
            const std::string scene = c.scene;
            const uint32_t type = c.type;
            auto opened = [scene, type](QuilApplication& app, Player&) {
                Scene* s = app.director.GetLiveScene(scene);
                return s != nullptr && s->first_of_type(type) != nullptr;
            };
            auto look = [scene, type](QuilApplication& app, Player& p) {
                p.note("opened", "yes");
                Scene* house = app.director.GetLiveScene("House");
                p.note("launcher", house != nullptr && house->first_of_type(menus::HousePlaceholder::kTypeId) != nullptr ? "stays" : "gone");
                p.note("notice", app.director.GetLiveScene("Notice") != nullptr ? "shown" : "none");
                if (scene != "Battle") return;
                auto* battle = static_cast<battlescene::TacticsTest*>(app.director.GetLiveScene("Battle")->first_of_type(type));
                p.note("level", battle->level_name);
                int32_t cats = 0;
                for (const characters::Character* ch : battlefield::scene_characters(*battle)) cats += ch->is_player_cat ? 1 : 0;
                p.note("cats", std::to_string(cats));
                auto* music = static_cast<music::QuilsicController*>(app.director.shared_scene->first_of_type(music::QuilsicController::kTypeId));
                p.note("music", music != nullptr ? music->current_music + " on layer " + std::to_string(music->layer) : "none");
            };
            auto wait = [](QuilApplication&, Player& p) { p.idle(20); };
            std::map<std::string, std::string> found =
                play(c.entry, {until_ready(opened), wait, look}, root + "/" + c.entry + ".png", 4000, {}, kSmallWindow);
            // No fatal check inside the loop: the child that plays a later entry runs the earlier
            // rows' checks on empty reports before it reaches its own.
            EXPECT_EQ(found["done"], "yes");
            if (found["done"] != "yes") continue;
            EXPECT_EQ(found["opened"], "yes");
            EXPECT_EQ(found["launcher"], c.launcher);
            EXPECT_EQ(found["notice"], "none");
            if (std::string(c.entry) == "houseboss6") {
                EXPECT_EQ(found["level"], "levels/house_bosses/pyrophinavszaratana.lvl");
                EXPECT_EQ(found["cats"], "4") << "the launcher's party of four";
                EXPECT_EQ(found["music"], "kaiju|intro on layer 3");
            }
            if (std::string(c.entry) == "kaijubr") {
                EXPECT_EQ(found["cats"], "0");
                EXPECT_EQ(found["music"], "kaiju on layer 3");
            }
        }
    }
};

// The entries that start from a save or leave for a battle, a shop or an editor: each opens the
// scene and the screen it names, and the launcher goes (the adventure's class chooser keeps it
// paused below). The house boss fights its own level with the launcher's party under its theme.
TEST_F(LauncherEntriesProgram, TheSaveBattleShopAndEditorEntriesOpenWhatTheyName) {
    open_each({
        // The class chooser pauses the launcher's scene: the run's embark ends it.
        {"adventure", "ClassChooser", menus::ClassChooser::kTypeId, "stays"},
        {"campaign1", "Cutscene", menus::BeaniesIntroSequence::kTypeId, "gone"},  // a new slot begins a new game
        {"tutorial", "Cutscene", menus::BeaniesIntroSequence::kTypeId, "gone"},
        {"houseboss6", "Battle", battlescene::TacticsTest::kTypeId, "gone"},
        {"kaijubr", "Battle", battlescene::TacticsTest::kTypeId, "gone"},
        {"furnitureeditor", "House", house::FurnitureEditor::kTypeId, "gone"},
        {"shoptests", "Shop", shops::ShopScene::kTypeId, "gone"},
        {"particletest", "ParticleTest", particles::ParticleTest::kTypeId, "gone"},
        {"particletest2d", "ParticleTest", particles::ParticleTest::kTypeId, "gone"},
    });
}

// The developer battle and the test benches each open their scene and the launcher goes.
TEST_F(LauncherEntriesProgram, TheBattleAndTestBenchEntriesOpenWhatTheyName) {
    open_each({
        {"combatdebug", "Battle", battlescene::TacticsTest::kTypeId, "gone"},
        {"dialogtest", "DialogTest", dialogue::DialogTest::kTypeId, "gone"},
        {"shaderdebug", "ShaderTest", effects::ShaderTest::kTypeId, "gone"},
    });
}

// The cat and music benches each open their scene; the cutscene viewer plays over the launcher,
// which waits behind it.
TEST_F(LauncherEntriesProgram, TheCatMusicAndCutsceneEntriesOpenWhatTheyName) {
    open_each({
        {"pedigreetest", "Test", cats::BreedingTest::kTypeId, "gone"},
        {"singingtest", "Test", cats::SingingCatTest::kTypeId, "gone"},
        {"radioviz", "Test", music::MusicVisualizer::kTypeId, "gone"},
        {"cutscenes", "Cutscene", menus::SwfCutscene::kTypeId, "stays"},
    });
}

}  // namespace
}  // namespace brennic::program_test
