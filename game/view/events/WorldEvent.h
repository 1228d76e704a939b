// The world event on screen: the scene "Event" holds an `EventScene` (its camera and render core)
// and a `WorldEvent`, whose clip paces the event. At each step the clip's frame script calls one of
// the functions bound here ("setupTitle", "setupCatChoice", "setupActionChoice",
// "setupNonWheelRoll", "initializeWheel", "setupSpinWheel", "setupResult") and stops; the step
// shows its texts and buttons, and the player's click resumes the clip (`advance`). What happens
// is decided by the rules' `WorldEventRun`; this shows it and hands it the party, the purse and
// the rules stream.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/events/WorldEventRun.h"
#include "game/view/events/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Animator;
class MenuPanel;
class Renderer;
class Scene;
}  // namespace brennic

namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf

namespace brennic::director {
class QuilDirector;
struct PlaceArgs;
}  // namespace brennic::director

namespace brennic::cats {
class CatData;
class CatParts;
}  // namespace brennic::cats
namespace brennic::menus {
class CatSelector;
class SwfCutscene;
}  // namespace brennic::menus

namespace brennic::events {

class WheelOfFate;

class EventScene : public DeriveComponentWithBoilerplate<EventScene, Component, 845> {
public:
    // The scene's render core and camera, then the event on an entity of its own.
    void init(std::string event_name, bool debug_start);
};

class WorldEvent : public DeriveComponentWithBoilerplate<WorldEvent, Component, 2204> {
public:
    void init(std::string event_name, bool debug_start);
    void update() override;

    // Ends the step: the menu cleared, the wheel gone, the clip playing on.
    void advance();

    // The steps the clip calls.
    void setupTitle();
    void initializeSubject();
    void initializeCatWheel();
    void setupCatChoice();
    void setupActionChoice();
    void setupNonWheelRoll();
    void initializeWheel();
    void setupSpinWheel();
    void setupResult();
    void EnableTears();
    void UpdateCatVisuals();
    // Shows the outcome's new item in `clip`, once.
    void SetupNewItem(swf::MovieClip* clip);
    // The outcomes "set_frame" and "set_subject" on the clip's "subject".
    void set_frame(const RukObject& value);
    void set_subject(const RukObject& value);
    // Asks in the scene "SelectAbility" which slot the new spell or passive takes (or skips); the
    // event waits under it, and `on_choice` hears the answer while the event is still there.
    void open_replace_chooser(cats::CatData& cat, bool passive, const std::string& name, const std::string& prompt_key,
                              std::function<void(int32_t)> on_choice);
    // The picture inside the subject clip that "set_frame" turns; null when the clip has none.
    swf::MovieClip* subject_frame() const;
    // Shows the end-button slots of the current stack.
    void setup_end_button();
    // An outcome's cutscene over the event, which rests under it; `on_end` runs once it is over.
    // Its movie's "cat1", "cat2" ... show the run's cutscene cats as they were when the outcome
    // asked for the cutscene, until the movie calls "UpdateCatVisuals".
    void play_cutscene(const std::string& name, std::function<void()> on_end);
    // The cutscene movie's "UpdateCatVisuals": its cats drawn as the outcome left them.
    void show_live_cutscene_cats();
    // The cutscene movie's "PlayInterstitialCatVoice": the voice of its cat `number` (from 1).
    void play_cutscene_cat_voice(const std::string& voice, int32_t number);
    void end() override;

    WorldEventRun run;
    Renderer* clip_renderer = nullptr;
    MenuPanel* menu = nullptr;
    cats::CatParts* cat_parts = nullptr;
    // Plays the subject's reactions on the clip's "cat" (a cat clip with their labels).
    Animator* animator = nullptr;
    // Counting down to the reaction and to the outcome's animation; below 0: nothing armed.
    double cat_animation_delay = -1.0;
    double outcome_animation_delay = -1.0;
    WheelOfFate* wheel = nullptr;
    // The subject clip's topmost child, and the subject clip already set up (once per clip).
    swf::DisplayObjectHandle subject_frame_clip;
    swf::DisplayObjectHandle subject_clip_seen;
    // The party on a carousel while the player picks the subject.
    menus::CatSelector* cat_selector = nullptr;
    bool debug_start = false;
    bool choices_shown = false;
    bool resume_pending = false;
    // An event that cannot be shown goes back to the map as soon as no transition holds it.
    bool leave_when_free = false;
    // The result's headline, as "outcome" shows it.
    std::u16string headline;
    // The stat each shown choice button rolls against, by its number; empty past the shown ones.
    std::array<std::string, 4> choice_stats{};
    // The cat art of the cutscene that plays, one for each of the run's cutscene cats.
    std::vector<PooledHandle<cats::CatParts>> cutscene_cat_parts;
    // The clip was playing when the cutscene took the screen, and plays on once the result shows
    // again; a clip its own frame script stopped stays where it is.
    bool clip_resumes_after_cutscene = false;

private:
    director::QuilDirector* campaign() const;
    // The player's choice taken: remembered as acted upon, then the clip plays on to its roll.
    void pick_option(size_t option);
    void link_buttons();
    CatStats subject_stats() const;
    int32_t party_coins() const;
    // Puts the subject's picture into the clip's "cat".
    void show_subject();
    void leave_if_free();
    // The reaction and the outcome's animation, when their time comes.
    void play_reactions();
    void make_animator();
    // The shell of the stat the hovered choice rolls against grows; the others shrink back.
    void highlight_hovered_stat();
    // The cutscene just made: the event rests, the cats' art, the movie's script functions.
    void set_up_cutscene(menus::SwfCutscene& cutscene);
};

// The running game's Place::Event: the scene's EventScene, set up with the event's name.
Component* open_event_scene(director::QuilDirector& campaign, Scene& scene, const director::PlaceArgs& args);

}  // namespace brennic::events
