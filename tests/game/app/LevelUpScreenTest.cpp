// The level-up of the running game: the campaign's level-up of a cat opens its screen, a click on
// a card gives the cat that choice and closes the screen behind its swipe, and the slot, saved on
// the way out, gives the cat back with the choice when it is read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battleui/LevelUpScreen.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/CatPetting.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/Menus.h"
#include "platform/InputDevices.h"
#include "platform/PlatformEvent.h"
#include "tests/game/app/DeskDevices.h"
#include "tests/game/app/PassiveCards.h"
#include "tests/game/app/ProgramRun.h"
#include "tests/game/app/ShownTexts.h"
#include "tests/game/app/WatchedPlay.h"

namespace brennic::program_test {
namespace level_up {

// The window is 640 x 360: half the interface screen's pixels.
constexpr float kToWindow = 0.5f;
constexpr int64_t kFrameLimit = 2400;
// Where the cards and the reroll button stand on the interface screen.
constexpr float kFirstCardX = 545.0f, kCardStep = 180.0f, kCardY = 420.0f;
constexpr float kRerollX = 815.0f, kRerollY = 640.0f;

struct Case {
    const char* name;
    const char* cat_class;
    // A reroll first (a Jester has one), then the card taken.
    bool reroll;
    int card;
    // Another transition runs when the card is taken: the screen closes once it has ended.
    bool transition_running;
};

const Case kCases[] = {
    {"first card", "Fighter", false, 0, false},
    {"third card after a reroll", "Jester", true, 2, false},
    {"second card while a transition runs", "Hunter", false, 1, true},
};

battleui::LevelUpScreen* screen_of(Director& d) {
    Scene* s = d.GetLiveScene("LevelUp");
    return s ? static_cast<battleui::LevelUpScreen*>(s->first_of_type(battleui::LevelUpScreen::kTypeId)) : nullptr;
}

std::string spells_of(const cats::CatData& cat) {
    std::string out;
    for (const std::string& s : cat.abilities.spells) out += s + " ";
    return out;
}

// At the launcher's calm house, a new cat of the class, old enough for its first level; null
// while the house is not ready.
cats::CatData* new_cat_for_level_up(Director& d, int64_t frame, const char* cat_class) {
    director::QuilDirector* campaign = director::QuilDirector::live(d);
    Scene* house = d.GetLiveScene("House");
    if (house == nullptr || house->first_of_type(menus::HousePlaceholder::kTypeId) == nullptr ||
        menus::screen_transition_busy(d) || campaign == nullptr || campaign->cat_database == nullptr || frame < 30)
        return nullptr;
    cats::CatData* cat = campaign->cat_database->CreateCat(1);
    if (cat == nullptr) return nullptr;
    cat->set_class(cat_class, true);
    cat->birth_day = campaign->current_day - 400;
    cat->level = 0;
    return cat;
}

// The end of a probe's look at a frame: a stuck run writes where it stood and ends the program at
// once (a quit prompt would wait for a click); the last stage writes the report once and ends the
// run.
template <class P> bool look_over(P& probe, int last, int64_t frame) {
    if (probe.stage < last && frame > kFrameLimit) {
        probe.results["stuck at"] = std::to_string(probe.stage);
        probe.write();
        std::_Exit(3);
    }
    if (probe.stage != last) return false;
    probe.write();
    probe.stage = last + 1;
    return true;
}

// The player: sets a cat of the launcher's campaign up for its first level, lets the campaign
// level it, looks at the screen, clicks the first card and checks the cat and the slot.
struct Probe {
    Case plan{};
    std::string report;
    DeskDevices* pointer = nullptr;
    std::vector<PlatformEvent> queue;
    int stage = 0;
    int64_t since = 0;
    int64_t cat_id = -1;
    std::string offered;
    std::map<std::string, std::string> results;

    void write() {
        std::ofstream out(report);
        for (const auto& [k, v] : results) out << k << ": " << v << "\n";
    }
    // Moves and a press, then a few frames on the spot, then the release.
    void click(float x, float y) {
        for (const PlatformEvent& e : pointer_press(*pointer, x * kToWindow, y * kToWindow)) queue.push_back(e);
        PlatformEvent up = queue.back();
        up.type = PlatformEventType::MouseButtonUp;
        const PlatformEvent rest = queue[queue.size() - 2];
        for (int i = 0; i < 4; ++i) queue.push_back(rest);
        queue.push_back(up);
    }

    // One look a frame; true when the run may end.
    bool look(app::QuilApplication& app) {
        Director& d = app.director;
        const int64_t frame = app.frames_presented;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        const bool calm = !menus::screen_transition_busy(d);
        switch (stage) {
            case 0: {
                Scene* house = d.GetLiveScene("House");
                if (house == nullptr || house->first_of_type(menus::HousePlaceholder::kTypeId) == nullptr || !calm ||
                    campaign == nullptr || campaign->cat_database == nullptr || frame < 30)
                    break;
                cats::CatData* cat = campaign->cat_database->CreateCat(1);
                if (cat == nullptr) break;
                cat->set_class(plan.cat_class, true);
                cat->birth_day = campaign->current_day - 400;
                cat->level = 0;
                cat_id = cat->id;
                results["spells before"] = spells_of(*cat);
                campaign->EnterLevelUp({cat});
                stage = 1;
                since = frame;
                break;
            }
            case 1:
                if (battleui::LevelUpScreen* screen = screen_of(d); screen != nullptr && calm && frame - since > 40) {
                    results["opened"] = "yes";
                    results["level"] = std::to_string(screen->cat->level);
                    results["raw texts"] = no_raw_texts(d);
                    if (plan.reroll) {
                        // The picture shows the screen with its reroll, before it is used.
                        app.quit_after_screenshot = false;
                        app.screenshot_frame = frame + 1;
                        click(kRerollX, kRerollY);
                    }
                    stage = 2;
                    since = frame;
                }
                break;
            case 2:
                if (battleui::LevelUpScreen* screen = screen_of(d); screen != nullptr && frame - since > 20) {
                    results["options drawn"] = std::to_string(screen->offer.options.size());
                    offered = screen->offer.shown()[size_t(plan.card)].key;
                    results["offered"] = offered;
                    if (plan.transition_running)
                        if (Scene* layer = d.GetLiveScene("Transition"))
                            if (auto* t = layer->AddComponent<Transition>(layer->create_entity()))
                                t->begin("StartDayTransition", {}, false, false, 0.0);
                    click(kFirstCardX + kCardStep * float(plan.card), kCardY);
                    stage = 3;
                    since = frame;
                }
                break;
            case 3:
                if (screen_of(d) == nullptr && d.GetLiveScene("LevelUp") == nullptr && calm && frame - since > 20) {
                    results["closed"] = "yes";
                    cats::CatData* cat = campaign ? campaign->cat_database->GetCat(cat_id) : nullptr;
                    results["spells after"] = cat ? spells_of(*cat) : "no cat";
                    // Read back from the slot: the cat leaves memory and comes again from its row.
                    if (cat != nullptr) campaign->cat_database->DeleteCat(cat_id);
                    cats::CatData* reread = campaign ? campaign->cat_database->GetCat(cat_id) : nullptr;
                    results["spells reread"] = reread ? spells_of(*reread) : "no cat";
                    results["level reread"] = reread ? std::to_string(reread->level) : "none";
                    stage = 4;
                }
                break;
            default: break;
        }
        return look_over(*this, 4, frame);
    }
};

// The probe's hand at the desk: its queued events one a frame, so that a press and its release
// fall in frames of their own, as a hand's do, and a look at every frame, whose true ends the run.
template <class P> void drive(app::QuilApplication& app, P& probe) {
    static DeskDevices devices(input_devices());
    probe.pointer = &devices;
    set_input_devices(&devices);
    set_input_focus_override(FocusOverride::Focused);
    auto pass = app.event_source;
    app.event_source = [&app, &probe, pass](PlatformEvent& e) {
        static int64_t delivered = -1;
        if (!probe.queue.empty() && delivered != app.frames_presented) {
            delivered = app.frames_presented;
            e = probe.queue.front();
            probe.queue.erase(probe.queue.begin());
            return true;
        }
        if (probe.look(app)) {
            e = PlatformEvent{};
            e.type = PlatformEventType::WindowCloseRequested;
            return true;
        }
        return pass(e);
    };
}

// A probe that hears its play too (see Hearing): its report says what the screen asked for that
// the sound sets lack.
template <class P> struct Heard : P {
    Hearing hearing;
    bool look(app::QuilApplication& app) {
        hearing.listen(app, this->results);
        return P::look(app);
    }
};

class LevelUpScreenRun : public ProgramRun {
protected:
    // The demo in a 640 x 360 window in developer mode, the probe (set up by `set`) at the desk;
    // the report's lines by name.
    template <class P>
    std::map<std::string, std::string> play(const std::string& report, std::function<void(P&)> set,
                                            std::vector<std::string> extra = {}) {
        const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
        const std::string demo = std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
        std::vector<std::string> args = {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                                         "-antialias", "0", "-dev_mode", "true", "-use_device_cursors", "false"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EXIT(run_program(demo, xdg, args, 1 << 30,
                                [set](app::QuilApplication& app) {
                                    static P probe;
                                    set(probe);
                                    drive(app, probe);
                                }),
                    ::testing::ExitedWithCode(0), "");
        return read_report(report);
    }
};

// A reroll and a click on the third card apply the third of the new four, not of the old ones.
TEST_F(LevelUpScreenRun, TheCampaignsLevelUpShowsTheScreenAndTheClickedChoiceIsKeptInTheSlot) {
    for (const Case& plan : kCases) {
        SCOPED_TRACE(plan.name);
        const std::string report = root + "/level_up_" + std::to_string(plan.card) + ".txt";
        const char* shot_env = std::getenv("QUILL_LEVELUP_SHOT");
        const std::string shot = shot_env ? shot_env : root + "/level_up.png";
        std::map<std::string, std::string> found = play<Heard<Probe>>(
            report,
            [report, plan](Heard<Probe>& probe) {
                probe.plan = plan;
                probe.report = report;
            },
            {"-screenshot", shot, "-screenshot_frame", "1000000"});
        EXPECT_EQ(found["stuck at"], "");
        EXPECT_EQ(found["opened"], "yes");
        EXPECT_EQ(found["level"], "1");
        EXPECT_EQ(found["raw texts"], "ok");
        EXPECT_EQ(found["closed"], "yes");
        const std::string offered = found["offered"];
        ASSERT_FALSE(offered.empty());
        EXPECT_EQ(found["spells before"].find(offered + " "), std::string::npos) << "the offer is new to the cat";
        EXPECT_NE(found["spells after"].find(offered + " "), std::string::npos) << found["spells after"];
        EXPECT_EQ(found["spells reread"], found["spells after"]);
        EXPECT_EQ(found["level reread"], "1");
        EXPECT_EQ(found["options drawn"], plan.reroll ? "8" : "4");
        // The screen's opening, its reroll, a card taken and the swipe closing it are the demo's sounds.
        EXPECT_EQ(found["sounds the sets lack"], "ok");
        EXPECT_EQ(found["a board's click"], "ok");
    }
}


// The player pets the preview cat while it chooses: a press held over the cat strokes it, the
// cursor cycling through the stroke's pictures while the cat leans into the hand looking happy;
// a press let go while the cat is still turning into that pose turns it back from the same point
// of the turn; quick clicks make it hiss and look angry.
struct PetProbe {
    std::string report;
    DeskDevices* pointer = nullptr;
    std::vector<PlatformEvent> queue;
    int stage = 0;
    int64_t since = 0;
    std::map<std::string, std::string> results;
    std::set<std::string> cursors;
    int32_t turn_frame = -1;

    // The cat on its cushion, on the interface screen.
    static constexpr float kCatX = 230.0f, kCatY = 420.0f;
    PlatformEvent at(PlatformEventType type) const {
        PlatformEvent e;
        e.type = type;
        e.x = kCatX * kToWindow;
        e.y = kCatY * kToWindow;
        e.button = 1;
        return e;
    }
    void press() {
        for (const PlatformEvent& e : pointer_press(*pointer, kCatX * kToWindow, kCatY * kToWindow)) queue.push_back(e);
    }
    void release() { queue.push_back(at(PlatformEventType::MouseButtonUp)); }
    void write() {
        std::ofstream out(report);
        for (const auto& [k, v] : results) out << k << ": " << v << "\n";
    }

    bool look(app::QuilApplication& app) {
        Director& d = app.director;
        const int64_t frame = app.frames_presented;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        battleui::LevelUpScreen* screen = screen_of(d);
        menus::CatPetter* petter = nullptr;
        if (Scene* s = d.GetLiveScene("LevelUp")) petter = static_cast<menus::CatPetter*>(s->first_of_type(menus::CatPetter::kTypeId));
        Animator* a = petter != nullptr ? petter->animator : nullptr;
        swf::MovieClip* ani = a != nullptr ? a->get_ani_clip() : nullptr;
        const std::string running = a != nullptr && a->running.active ? a->running.animation : "";
        const std::string face = petter != nullptr && petter->parts != nullptr ? petter->parts->face_name : "";
        const Cursor* cursor = Cursor::instance();
        // Once the screen is asked for, one fixed step a frame: the turn advances in step with the
        // looks however loaded the machine is.
        if (stage >= 1) one_fixed_step_this_frame(app);
        switch (stage) {
            case 0:
                if (cats::CatData* cat = new_cat_for_level_up(d, frame, "Fighter")) {
                    campaign->EnterLevelUp({cat});
                    stage = 1;
                    since = frame;
                }
                break;
            case 1:
                if (screen != nullptr && petter != nullptr && !menus::screen_transition_busy(d) && frame - since > 40) {
                    results["petter"] = a != nullptr && petter->renderer != nullptr && petter->parts != nullptr ? "bound" : "unbound";
                    results["idle pose"] = ani != nullptr && ani->definition() != nullptr ? std::to_string(a->current.state) : "none";
                    press();
                    stage = 2;
                    since = frame;
                }
                break;
            case 2:
                // Held for a second: the stroke's cursors, the pose and the face.
                if (cursor != nullptr && cursor->published.name.rfind("pet_frame", 0) == 0)
                    cursors.insert(cursor->published.name);
                if (running == "ClassToNeutral") results["turned into the pose"] = "yes";
                if (frame - since > 60 && queue.empty()) {
                    for (const std::string& c : cursors) results["cursors"] += c + " ";
                    results["held state"] = a != nullptr ? std::to_string(a->current.state) : "none";
                    results["held animation"] = a != nullptr ? a->current.animation : "none";
                    results["held face"] = face;
                    release();
                    stage = 3;
                    since = frame;
                }
                break;
            case 3:
                // Back to idle through the whole turn out; then a press let go during the turn in.
                if (frame - since > 40 && queue.empty()) {
                    results["pose after"] = a != nullptr ? std::to_string(a->current.state) : "none";
                    press();
                    stage = 4;
                    since = frame;
                }
                break;
            case 4:
                if (running == "ClassToNeutral" && ani != nullptr) turn_frame = ani->current_frame;
                if (turn_frame >= 2 && queue.empty() && results.count("let go at") == 0) {
                    results["let go at"] = std::to_string(turn_frame);
                    release();
                }
                if (running == "ClassFromNeutral" && ani != nullptr && results.count("let go at") != 0) {
                    results["turned back"] = std::to_string(ani->frameCount()) + " " + std::to_string(ani->current_frame) + " " +
                                             std::to_string(turn_frame);
                    stage = 5;
                    since = frame;
                }
                if (frame - since > 120) {
                    results["turned back"] = "never, " + running;
                    stage = 5;
                }
                break;
            case 5:
                // Eight quick clicks, in under a second.
                if (frame - since > 40 && queue.empty()) {
                    for (int i = 0; i < 8; ++i) {
                        queue.push_back(at(PlatformEventType::MouseButtonDown));
                        for (int k = 0; k < 2; ++k) queue.push_back(at(PlatformEventType::MouseMotion));
                        release();
                        for (int k = 0; k < 2; ++k) queue.push_back(at(PlatformEventType::MouseMotion));
                    }
                    stage = 6;
                    since = frame;
                }
                break;
            case 6:
                if (running == "hiss") results["hissed"] = "yes";
                if (queue.empty() && frame - since > 10) {
                    results["angry face"] = face;
                    results["angry"] = petter != nullptr && petter->angry ? "yes" : "no";
                    stage = 7;
                }
                break;
            default: break;
        }
        return look_over(*this, 7, frame);
    }
};

TEST_F(LevelUpScreenRun, ThePlayerPetsThePreviewCatTurnsItBackFromAnUnfinishedPoseAndMakesItHiss) {
    const std::string report = root + "/level_up_petting.txt";
    std::map<std::string, std::string> found = play<Heard<PetProbe>>(report, [report](Heard<PetProbe>& probe) { probe.report = report; });
    std::string seen;
    for (const auto& [k, v] : found) seen += k + ": " + v + "\n";
    EXPECT_EQ(found["stuck at"], "") << seen;
    EXPECT_EQ(found["petter"], "bound");
    EXPECT_EQ(found["idle pose"], "0");
    // Held: every picture of the stroke, the petting pose reached through its turn, a happy face.
    EXPECT_EQ(found["cursors"], "pet_frame1 pet_frame2 pet_frame3 pet_frame4 ") << seen;
    EXPECT_EQ(found["turned into the pose"], "yes");
    EXPECT_EQ(found["held state"], std::to_string(menus::kPettedState));
    EXPECT_EQ(found["held animation"], "beingPet");
    EXPECT_EQ(found["held face"], "happy");
    EXPECT_EQ(found["pose after"], "0");
    // Let go early in the twelve-frame turn, the cat turns back from where it had got to (the turn
    // out played from its start, or after the turn in had finished, would stand at frame 0 or 1).
    std::istringstream back(found["turned back"]);
    int32_t frames = 0, now = 0, let_go = 0;
    ASSERT_TRUE(back >> frames >> now >> let_go) << seen;
    EXPECT_EQ(frames, 12);
    EXPECT_LT(let_go, 9) << "the turn was still under way";
    EXPECT_NEAR(now, frames - let_go, 2) << seen;
    EXPECT_GE(now, 4) << seen;
    EXPECT_EQ(found["hissed"], "yes") << seen;
    EXPECT_EQ(found["angry face"], "angry");
    EXPECT_EQ(found["angry"], "yes");
    // The strokes, the purr and the hiss are the demo's sounds.
    EXPECT_EQ(found["sounds the sets lack"], "ok");
}

// The preview cat is a figure of its own, drawn through the pane's spot: a mage turns to face the
// player as the screen opens and as it closes, and stands in its class's own pose.
struct PreviewProbe {
    std::string report, shots;
    DeskDevices* pointer = nullptr;
    std::vector<PlatformEvent> queue;
    int stage = 0;
    int64_t since = 0;
    std::map<std::string, std::string> results;

    void write() {
        std::ofstream out(report);
        for (const auto& [k, v] : results) out << k << ": " << v << "\n";
    }
    void shoot(app::QuilApplication& app, const char* name, int64_t frame) {
        app.quit_after_screenshot = false;
        app.screenshot_path = shots + "/" + name + ".png";
        app.screenshot_frame = frame + 1;
    }
    static swf::ReferenceRenderer* spot_child(battleui::LevelUpScreen& screen) {
        Renderer* art = screen.pane != nullptr ? screen.pane->live_renderer() : nullptr;
        auto* spot = dynamic_cast<swf::DisplayObjectContainer*>(art != nullptr ? art->find_child("catspot") : nullptr);
        if (spot == nullptr || spot->children.size() != 1) return nullptr;
        return dynamic_cast<swf::ReferenceRenderer*>(spot->children[0]);
    }

    bool look(app::QuilApplication& app) {
        Director& d = app.director;
        const int64_t frame = app.frames_presented;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        battleui::LevelUpScreen* screen = screen_of(d);
        Animator* a = screen != nullptr ? screen->cat_animator : nullptr;
        if (a != nullptr && a->running.active && a->running.animation == "StartTurn")
            results[stage < 5 ? "turned on opening" : "turned on closing"] = "yes";
        switch (stage) {
            case 0:
                if (cats::CatData* cat = new_cat_for_level_up(d, frame, "Mage")) {
                    campaign->EnterLevelUp({cat});
                    // The pointer rests in an empty corner, away from the cards that answer it.
                    PlatformEvent move;
                    move.type = PlatformEventType::MouseMotion;
                    move.x = pointer->mouse_x = 8.0f;
                    move.y = pointer->mouse_y = 8.0f;
                    queue.push_back(move);
                    stage = 1;
                    since = frame;
                }
                break;
            case 1:
                if (screen != nullptr && a != nullptr && !menus::screen_transition_busy(d) && frame - since > 60) {
                    Renderer* figure = screen->cat_renderer;
                    results["figure"] = figure != nullptr ? figure->clip_name : "none";
                    results["figure hidden"] = figure != nullptr && !figure->visible ? "yes" : "no";
                    swf::ReferenceRenderer* r = spot_child(*screen);
                    results["spot draws the figure"] =
                        r != nullptr && figure != nullptr && r->liveTarget() == figure->display ? "yes" : "no";
                    for (const char* name : {"idle", "idleF", "idleB"})
                        results[std::string("alias ") + name] = a->aliases.count(name) ? a->aliases.at(name) : "none";
                    swf::MovieClip* clip = figure != nullptr ? figure->get_movieclip() : nullptr;
                    results["pose"] = clip != nullptr ? clip->currentLabel() : "none";
                    shoot(app, "with_cat", frame);
                    stage = 2;
                    since = frame;
                }
                break;
            case 2:
                // The same screen with the spot drawing nothing.
                if (frame - since > 5 && screen != nullptr) {
                    if (swf::ReferenceRenderer* r = spot_child(*screen)) r->setTarget(nullptr);
                    shoot(app, "without_cat", frame);
                    stage = 3;
                    since = frame;
                }
                break;
            case 3:
                if (frame - since > 5 && screen != nullptr) {
                    if (swf::ReferenceRenderer* r = spot_child(*screen)) r->setTarget(screen->cat_renderer->display);
                    results.erase("turned on closing");
                    for (const PlatformEvent& e : pointer_press(*pointer, kFirstCardX * kToWindow, kCardY * kToWindow))
                        queue.push_back(e);
                    PlatformEvent up = queue.back();
                    up.type = PlatformEventType::MouseButtonUp;
                    queue.push_back(up);
                    stage = 5;
                    since = frame;
                }
                break;
            case 5:
                if (screen == nullptr && d.GetLiveScene("LevelUp") == nullptr && frame - since > 20) stage = 6;
                break;
            default: break;
        }
        return look_over(*this, 6, frame);
    }
};

TEST_F(LevelUpScreenRun, ThePreviewCatIsDrawnThroughThePanesSpotInItsClasssPoseAndTurnsToThePlayer) {
    const std::string report = root + "/level_up_preview.txt";
    const std::string shots = root;
    std::map<std::string, std::string> found = play<PreviewProbe>(report, [report, shots](PreviewProbe& probe) {
        probe.report = report;
        probe.shots = shots;
    });
    std::string seen;
    for (const auto& [k, v] : found) seen += k + ": " + v + "\n";
    EXPECT_EQ(found["stuck at"], "") << seen;
    EXPECT_EQ(found["figure"], "CatTest");
    EXPECT_EQ(found["figure hidden"], "yes");
    EXPECT_EQ(found["spot draws the figure"], "yes");
    // The mage's way of standing, in both facings, and shown facing the player.
    EXPECT_EQ(found["alias idle"], "idleMage");
    EXPECT_EQ(found["alias idleF"], "idleMageF");
    EXPECT_EQ(found["alias idleB"], "idleMageB");
    EXPECT_EQ(found["pose"], "idleMageF");
    EXPECT_EQ(found["turned on opening"], "yes") << seen;
    EXPECT_EQ(found["turned on closing"], "yes") << seen;

    // Drawn: on and above the cushion (the spot stands at 115, 260 of the window) the cat changes many
    // 8 x 8 blocks of the picture (averaged against the film look's grain), and no other block.
    int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
    unsigned char* with = stbi_load((shots + "/with_cat.png").c_str(), &w, &h, &n, 3);
    unsigned char* without = stbi_load((shots + "/without_cat.png").c_str(), &w2, &h2, &n, 3);
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    ASSERT_EQ(w, w2);
    ASSERT_EQ(h, h2);
    constexpr int kBlock = 8;
    int near_spot = 0, elsewhere = 0;
    std::string where;
    for (int by = 0; by + kBlock <= h; by += kBlock)
        for (int bx = 0; bx + kBlock <= w; bx += kBlock) {
            double diff = 0.0;
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int y = by; y < by + kBlock; ++y)
                    for (int x = bx; x < bx + kBlock; ++x) {
                        const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c);
                        sum += double(with[at]) - double(without[at]);
                    }
                diff += std::abs(sum) / double(kBlock * kBlock);
            }
            if (diff <= 24.0) continue;
            if (bx >= 40 && bx < 216 && by >= 120 && by < 280) {
                ++near_spot;
            } else {
                ++elsewhere;
                where += "(" + std::to_string(bx) + "," + std::to_string(by) + ") ";
            }
        }
    stbi_image_free(with);
    stbi_image_free(without);
    EXPECT_GT(near_spot, 20) << seen;
    // A cat drawn out of its place changes dozens of blocks; a block or two may twinkle on the
    // cards between the two pictures.
    EXPECT_LE(elsewhere, 2) << where;
}

using battleui::TipRect;
using battleui::ToolTip;

// The pointer rests on the badge under the preview cat's cushion: the cat's mutations explain
// themselves in boxes that stand beside the pointer, on the screen and clear of each other, while
// the cat itself only stands in as a picture.
struct MutationProbe {
    std::string report;
    DeskDevices* pointer = nullptr;
    std::vector<PlatformEvent> queue;
    int stage = 0;
    int64_t since = 0;
    std::map<std::string, std::string> results;

    // The badge, on the interface screen.
    static constexpr float kBadgeX = 230.0f, kBadgeY = 600.0f;
    void write() {
        std::ofstream out(report);
        for (const auto& [k, v] : results) out << k << ": " << v << "\n";
    }
    void rest_on_badge() {
        for (const PlatformEvent& e : pointer_press(*pointer, kBadgeX * kToWindow, kBadgeY * kToWindow))
            if (e.type == PlatformEventType::MouseMotion) queue.push_back(e);
    }
    static std::string rect_text(const TipRect& r) {
        std::ostringstream out;
        out << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
        return out.str();
    }

    bool look(app::QuilApplication& app) {
        Director& d = app.director;
        const int64_t frame = app.frames_presented;
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        battleui::LevelUpScreen* screen = screen_of(d);
        if (stage >= 1) one_fixed_step_this_frame(app);
        switch (stage) {
            case 0:
                if (cats::CatData* cat = new_cat_for_level_up(d, frame, "Fighter")) {
                    // The head of frame 8 is one of the demo's mutations.
                    for (cats::CatPartEntry& e : cat->visuals.parts)
                        if (e.id == cats::CatPartID::head) {
                            e.frame = 8;
                            e.placed = true;
                        }
                    // A new cat's other parts are drawn at random and may be mutations too:
                    // each has a box of its own.
                    int32_t mutations = 0;
                    for (const cats::MutationKey& key : cat->GetMutationKeys())
                        mutations += cats::cat_content().GetMutation(key).exists() ? 1 : 0;
                    results["mutations"] = std::to_string(mutations);
                    // A disorder it brought home, for the pane's cards to show beside what the
                    // level gives.
                    cat->abilities.passive_slots[cats::CatAbilitySlots::kDisorder0] = {"Superstitious", 1};
                    // Spells it knows, one raised a level, and slots left empty, for the pane's
                    // ability cards to show apart from the new abilities it is offered.
                    cat->abilities.spells = {{"Fireball2", "None", "Mend", "None"}};
                    campaign->EnterLevelUp({cat});
                    stage = 1;
                    since = frame;
                }
                break;
            case 1:
                if (screen != nullptr && !menus::screen_transition_busy(d) && frame - since > 40) {
                    results["passive cards"] = passive_cards(screen->pane, screen->cat);
                    results["ability cards"] = ability_cards(screen->pane, screen->cat);
                    rest_on_badge();
                    stage = 2;
                    since = frame;
                }
                break;
            case 2:
                if (frame - since > 90 && queue.empty()) {
                    ToolTip* tip = ToolTip::of(d);
                    results["parts"] = screen != nullptr && screen->cat_parts != nullptr ? std::to_string(screen->cat_parts->id) : "none";
                    results["main key"] = tip != nullptr ? tip->main_key : "no tooltip";
                    Renderer* main = tip != nullptr ? tip->main.renderer.get() : nullptr;
                    results["main shown"] = main != nullptr && main->visible ? "yes" : "no";
                    if (main != nullptr && main->visible) results["main at"] = rect_text(tip->main.bounds(*tip));
                    int32_t sides = 0;
                    if (tip != nullptr)
                        for (ToolTip::Box& b : tip->secondary) {
                            Renderer* r = b.renderer.get();
                            if (r == nullptr || !r->visible) continue;
                            results["side " + std::to_string(sides++) + " at"] = rect_text(b.bounds(*tip));
                        }
                    results["sides"] = std::to_string(sides);
                    const TipRect pointer_at = tip != nullptr ? tip->cursor_rect() : TipRect{};
                    results["pointer at"] = rect_text(pointer_at);
                    app.quit_after_screenshot = false;
                    app.screenshot_frame = frame + 1;
                    stage = 3;
                    since = frame;
                }
                break;
            case 3:
                if (frame - since > 3) stage = 4;
                break;
            default: break;
        }
        return look_over(*this, 4, frame);
    }
};

TipRect read_rect(const std::string& text) {
    TipRect r{};
    std::istringstream in(text);
    in >> r[0] >> r[1] >> r[2] >> r[3];
    return r;
}

TEST_F(LevelUpScreenRun, PointingAtTheBadgeUnderTheCushionExplainsTheMutationsBesideThePointer) {
    const std::string report = root + "/level_up_mutations.txt";
    const char* shot_env = std::getenv("QUILL_LEVELUP_MUTATION_SHOT");
    const std::string shot = shot_env ? shot_env : root + "/level_up_mutations.png";
    std::map<std::string, std::string> found = play<MutationProbe>(
        report, [report](MutationProbe& probe) { probe.report = report; }, {"-screenshot", shot, "-screenshot_frame", "1000000"});
    std::string seen;
    for (const auto& [k, v] : found) seen += k + ": " + v + "\n";
    EXPECT_EQ(found["stuck at"], "") << seen;
    ASSERT_NE(found["parts"], "none") << seen;
    // The cat's passives stand on the pane's cards, each as its own picture.
    EXPECT_EQ(found["passive cards"], "ok") << seen;
    // And so do its attack and the spells it already knows.
    EXPECT_EQ(found["ability cards"], "ok") << seen;
    EXPECT_EQ(found["main key"], "mut_info" + found["parts"]) << seen;
    ASSERT_EQ(found["main shown"], "yes") << seen;
    ASSERT_NE(found["mutations"], "0") << "the mutated head is one\n" << seen;
    ASSERT_EQ(found["sides"], found["mutations"]) << "a box for each mutation\n" << seen;
    const TipRect main = read_rect(found["main at"]);
    const TipRect hand = read_rect(found["pointer at"]);
    const auto on_screen = [](const TipRect& r) { return r[0] >= 0 && r[1] <= 1280 && r[2] >= 0 && r[3] <= 720 && r[1] > r[0] && r[3] > r[2]; };
    const auto apart = [](const TipRect& a, const TipRect& b) { return a[1] <= b[0] || b[1] <= a[0] || a[3] <= b[2] || b[3] <= a[2]; };
    EXPECT_TRUE(on_screen(main)) << seen;
    for (int i = 0; i < std::stoi(found["sides"]); ++i) {
        const TipRect side = read_rect(found["side " + std::to_string(i) + " at"]);
        EXPECT_TRUE(on_screen(side)) << "side " << i << "\n" << seen;
        EXPECT_TRUE(apart(main, side)) << "side " << i << "\n" << seen;
    }
    EXPECT_TRUE(apart(main, hand)) << "the box covers the pointer\n" << seen;
    // Beside the pointer, not where the hidden figure of the cat stands.
    const double hand_x = (hand[0] + hand[1]) / 2, hand_y = (hand[2] + hand[3]) / 2;
    const double gap_x = std::max({0.0, main[0] - hand_x, hand_x - main[1]});
    const double gap_y = std::max({0.0, main[2] - hand_y, hand_y - main[3]});
    EXPECT_LT(std::max(gap_x, gap_y), 80.0) << seen;
}

}  // namespace level_up
}  // namespace brennic::program_test
